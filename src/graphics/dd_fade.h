// Screen fades, one step per call until a call reports the fade complete.
// Direct3D darkens the finished frame with a black quad (the scene keeps
// moving); DirectDraw at 8 bits blends the display palette; DirectDraw in high
// colour fades a copy of the frame taken at the first step (the picture stands
// still).
#pragma once
#include <cstdint>

#include "graphics/dd_surface.h"
#include "graphics/dd_types.h"

// Angles in degrees of the fade in progress, per direction and personality.
struct DDFADEANGLES {
    double dFadeOutD3D = 90.0;
    double dFadeOutDD = 90.0;
    double dFadeInD3D = 0.0;
    double dFadeInDD = 0.0;
};
extern DDFADEANGLES DDFadeAngles;

// True on the call that completes the fade (it draws the end state).
bool DDFadeOut(PALETTEENTRY* palOut, int32_t first, int32_t last, BYTE red, BYTE green, BYTE blue, double step,
               const PALETTEENTRY* palSrc, bool finishNow);
bool DDFadeIn(PALETTEENTRY* palOut, int32_t first, int32_t last, BYTE red, BYTE green, BYTE blue, double step,
              const PALETTEENTRY* palSrc, bool finishNow);
// The level a fade draws at an angle: Direct3D 0..255, DirectDraw 0..256.
int32_t DDFadeLevel(double angle, bool d3d);
// dst := src mixed with (red, green, blue), level 256 the picture and 0 the
// colour (DirectDraw in high colour). 0 when a surface cannot be locked.
int32_t DDFade_UnPal(DDSURFACEDATA* dst, int32_t level, BYTE red, BYTE green, BYTE blue, DDSURFACEDATA* src);
