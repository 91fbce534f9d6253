// Effects that move pixels geometrically: a lens laid on the picture and a
// picture rotated about a pivot. True when they ran or had nothing to do,
// false when a lock failed (and, for the lens, for a negative or empty one).
#pragma once
#include <cstdint>

#include "graphics/dd_surface.h"

// A disc of radius around (cx, cy) of dst shows the source around (scx, scy),
// magnified toward the centre by strength. transFlag has no effect at the
// depths drawn here; clearFlag 1 makes the Direct3D lens write 0 wherever its
// square has nothing to show.
bool DDLens(DDSURFACEDATA* dst, int32_t cx, int32_t cy, int32_t radius, int32_t strength, DDSURFACEDATA* src, int32_t scx,
            int32_t scy, int32_t transFlag, int32_t clearFlag);
// The w x h rectangle at (sx, sy) rotated clockwise by angle degrees about its
// pivot (measured from its corner), the pivot landing on (cx, cy) of dst.
bool DDRotate(DDSURFACEDATA* dst, int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t pivotX, int32_t pivotY, int32_t angle,
              DDSURFACEDATA* src, int32_t sx, int32_t sy, int32_t transFlag);
