// The colour model of the drawing library: the 256-entry palettes, the
// transparent ("transmit") colour of each personality and the palette numbers
// by which callers name colours.
#pragma once
#include <cstdint>

#include "graphics/dd_surface.h"
#include "graphics/dd_types.h"

extern PALETTEENTRY PaletteFile[256];  // the palette of picture 0
extern PALETTEENTRY PaletteCur[256];   // the palette shown now (fades work on it)

bool DDLoadPaletteFromFile(PALETTEENTRY* palette, const char* file, int32_t reserved);
void DDSetTransmit(BYTE red, BYTE green, BYTE blue);
bool DDSetTransmitFromFile(const char* file);
// A palette number as a pixel of the active personality.
DWORD PalNumToRGB(DWORD palNum);
// Takes the palette from the 16 x 16 pixel block at (0, 8) of a picture. Pixels
// the picture does not have leave their entries alone. Always 1.
int32_t DDSetPalette_UnPal(PALETTEENTRY* palOut, DDSURFACEDATA* sd);
// Sets entries of the display palette (8-bit DirectDraw).
void DDSetDisplayPalette(int32_t first, int32_t count, const PALETTEENTRY* entries);
// In 8-bit DirectDraw, display palette entry 0 (the key colour) is black while a
// file dialog is open, and the current palette's again once it has closed.
// Nothing happens in any other mode.
void DDFileDlgPalette(bool bOpen);

namespace dd {
// A colour of 8-bit channels as a pixel of the display (DirectDraw 16), each
// channel scaled as value x mask / 255.
DWORD ScaleToDisplay(DWORD red, DWORD green, DWORD blue);
// The value the device's clear writes into target for colour (0xAARRGGBB; at
// 16 bits the back-buffer transmit colour is laid out from its 5-bit channels).
uint32_t ClearValue(const cPixelBuffer& target, DWORD colour);
}  // namespace dd
