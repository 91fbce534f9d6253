// Pixel effects that rework a source rectangle into a destination: the box
// blur and the mosaic. They work on the Direct3D pixels and on DirectDraw at
// 32 bits; true when they ran or had nothing to do, false when a lock failed.
#pragma once
#include <cstdint>

#include "graphics/dd_surface.h"

// Each pixel becomes the average of the 2rx x 2ry window that reaches one dot
// further up and left; transFlag 1 skips transparent pixels.
bool DDBlur(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, int32_t rx, int32_t ry, DDSURFACEDATA* src,
            int32_t sx, int32_t sy, int32_t transFlag);
// Cells of block x block dots from the rectangle's corner, each of one colour
// (Direct3D: its top-left pixel; DirectDraw: the average).
bool DDMosaic(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, int32_t block, DDSURFACEDATA* src,
              int32_t sx, int32_t sy, int32_t transFlag);
