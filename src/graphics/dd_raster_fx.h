// Raster effects made of ordinary blits: a sine wave of rows or columns,
// strips pushed apart, a picture turning about its axis and a picture burst
// into four quarters. They allocate nothing; the wave, the burst and the
// split into strips go out through one unsorted sprite batch.
#pragma once
#include <cstdint>

#include "graphics/dd_surface.h"

// frequency: whole sine periods across the rectangle; amplitude in dots;
// phase in degrees; slice: thickness of a strip; vertical 0 shifts rows
// sideways, else columns up and down.
void DDWave(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, int32_t frequency, double amplitude,
            int32_t phase, int32_t slice, DDSURFACEDATA* src, int32_t sx, int32_t sy, int32_t flags, int32_t vertical);
// Odd strips move by -offset, even ones by +offset; strip 0 is a plain blit.
// Returns 1 (the blits report nothing).
int32_t DDSplit(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, int32_t strip, int32_t offset,
                DDSURFACEDATA* src, int32_t sx, int32_t sy, int32_t flags, int32_t vertical);
// The front (or, past the narrowest point, the back) picture of sw x sh squeezed
// into the rectangle narrowed by the phase; vertical 0 narrows the width, 1 the
// height. Returns 1 when it drew, 0 when nothing was issued.
int32_t DDRotateDepth(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* srcFront, int32_t fx,
                      int32_t fy, DDSURFACEDATA* srcBack, int32_t bx, int32_t by, int32_t sw, int32_t sh, int32_t flags,
                      int32_t phase, int32_t vertical);
// Four quarters of the picture, each moved distance dots outward on both axes.
void DDBurst(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx, int32_t sy,
             int32_t distance, int32_t flags);
// The disc of radius around (scx, scy) of src copied to the same place around
// (cx, cy) of dst as strips of stripH rows (1: row by row), kept within halfW
// dots left and right and halfH above and below the centre. 0 when radius or
// stripH is not positive, else 1.
int32_t DDCircleCopy(DDSURFACEDATA* dst, int32_t cx, int32_t cy, int32_t halfW, int32_t halfH, int32_t radius,
                     int32_t stripH, DDSURFACEDATA* src, int32_t scx, int32_t scy, int32_t flags);
