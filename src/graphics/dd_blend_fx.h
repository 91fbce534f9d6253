// Effects that mix colours: a picture drawn half-transparently, tinted toward
// a palette colour, and the whole screen multiplied by a colour. Under
// Direct3D each draws one quad when the destination is a render target and
// the source is not a system-memory texture; elsewhere it works on pixels.
#pragma once
#include <cstdint>

#include "graphics/dd_surface.h"
#include "graphics/dd_types.h"

// alpha 0..255 is the source's transparency on the Direct3D quad (0 opaque,
// 255 invisible); the pixel paths always mix half and half. transFlag 1 skips
// transparent source pixels; blendTable is the 8-bit blend table. False when
// a lock failed.
bool DDBltAlpha(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx, int32_t sy,
                int32_t transFlag, const BYTE* blendTable, int32_t alpha);
bool DDBltHalf(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx, int32_t sy,
               int32_t transFlag, const BYTE* blendTable);
// The source tinted toward palette entry palNum: strength 1 is half way, 2 to
// 4 ever closer to the colour; 0 draws nothing.
bool DDBlendColor(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx,
                  int32_t sy, int32_t transFlag, const PALETTEENTRY* palette, const BYTE* blendTable, int32_t palNum,
                  int32_t strength);
// The whole destination mixed with itself multiplied by the colour, nAlpha 255
// leaving it as it is (Direct3D only; the rectangle is not used). Always 1.
int32_t DDChangeColor(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, int32_t nAlpha,
                      BYTE bRed, BYTE bGreen, BYTE bBlue);
int32_t DDChangeColorEx(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t nAlpha,
                        BYTE red, BYTE green, BYTE blue);
