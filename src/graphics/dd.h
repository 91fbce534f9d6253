// The drawing library: everything the game draws goes through these calls.
#pragma once
#include "graphics/dd_batch.h"
#include "graphics/dd_blit.h"
#include "graphics/dd_colour.h"
#include "graphics/dd_context.h"
#include "graphics/dd_fade.h"
#include "graphics/dd_fill.h"
#include "graphics/dd_font.h"
#include "graphics/dd_palette.h"
#include "graphics/dd_scene.h"
#include "graphics/dd_sjis.h"
#include "graphics/dd_surface.h"
