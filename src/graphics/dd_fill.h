// Solid drawing: fills with a palette number or a pixel colour, points,
// outlines, framed windows, circles and numbers from a strip of digit cells.
#pragma once
#include <cstdint>

#include "graphics/dd_surface.h"

void DDFillRect(DDSURFACEDATA* sd, int32_t x, int32_t y, int32_t w, int32_t h, DWORD palNum);
void DDFillSurface(DDSURFACEDATA* sd, DWORD palNum);
// colour: Direct3D 32-bit ARGB; DirectDraw a pixel value.
void DDFillRectColor(DDSURFACEDATA* sd, int32_t x, int32_t y, int32_t w, int32_t h, DWORD colour);
void DDFillSurfaceColor(DDSURFACEDATA* sd, DWORD colour);
void DDPutPixel(DDSURFACEDATA* sd, int32_t x, int32_t y, DWORD palNum);
// An outline of thickness t inside the rectangle.
void DDBox(DDSURFACEDATA* sd, int32_t x, int32_t y, int32_t w, int32_t h, int32_t t, DWORD palNum);
// The top-left w x h of backSD at (x, y), framed by an outline of thickness t outside it.
void DDWindow(DDSURFACEDATA* sd, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* backSD, int32_t t, DWORD palNum);
void DDCircle(DDSURFACEDATA* sd, int32_t cx, int32_t cy, int32_t r, DWORD palNum);
// The decimal digits of value, right-aligned (or centred) in minDigits cells.
void DDNumber(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t cellW, int32_t cellH, DDSURFACEDATA* src, int32_t sx,
              int32_t sy, int32_t flags, DWORD value, int32_t minDigits, int32_t centre, int32_t reserved);
