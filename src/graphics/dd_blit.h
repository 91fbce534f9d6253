// Copies between surfaces: the stretch blit DDDraw3D at the core, the plain
// blit most callers use, their clipping and the blend settings of a draw.
#pragma once
#include <cstdint>

#include "graphics/dd_surface.h"

// A diffuse colour with its colour operation, for a tinted draw.
struct DDBLENDSETTINGS {
    DWORD dwDiffuse = 0xFFFFFFFF;
    int32_t nColorOp = 4;
};

void DDSetDiffuse(DWORD colour);
void DDResetDiffuse();
void DDSetColorOp(int32_t op);
void DDResetColorOp();
void DDSetAlphaOp(int32_t op);
void DDResetAlphaOp();

// flags 1: pixels of the source's transparent colour are not drawn; 0: every pixel.
// A negative source width or height reads the source backwards (mirrors).
void DDBlt(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx, int32_t sy,
           int32_t flags);
void DDDraw3D(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx, int32_t sy,
              int32_t sw, int32_t sh, int32_t flags);
void DDBltBlend(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx, int32_t sy,
                int32_t flags, const DDBLENDSETTINGS* settings);
void DDBltStretchBlend(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx,
                       int32_t sy, int32_t sw, int32_t sh, int32_t flags, const DDBLENDSETTINGS* settings);

// Clips a blit to both surfaces; false when nothing is left to draw.
bool DDClip(DDSURFACEDATA* dst, int32_t& x, int32_t& y, int32_t& w, int32_t& h, DDSURFACEDATA* src, int32_t& sx,
            int32_t& sy, int32_t& sw, int32_t& sh);
// A source rectangle inside a mirror cell of a shared surface, read mirrored.
void DDMirrorCell(DDSURFACEDATA* src, int32_t& sx, int32_t& sy, int32_t& sw, int32_t& sh);
