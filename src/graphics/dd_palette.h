// Palette operations: blending a range toward a colour, rotating a range, the
// 8-bit blend table and palette entries as pixels of the DirectDraw display.
#pragma once
#include <cstdint>

#include "graphics/dd_types.h"

constexpr int32_t kBlendTableSize = 65536;
// Row = the colour below, column = the colour drawn half-transparently over it.
extern BYTE BlendTable[kBlendTableSize];

// Entries first..last of palOut := those of palSrc mixed with (red, green,
// blue); level 256 is the source colour, 0 the colour. Flags become 1.
void DDBlendPalette(PALETTEENTRY* palOut, int32_t first, int32_t last, int32_t level, BYTE red, BYTE green, BYTE blue,
                    const PALETTEENTRY* palSrc);
// palOut := palSrc with first..last rotated by count places, toward higher
// indices (direction 0) or lower ones (1). palOut may be palSrc.
void DDRotatePalette(PALETTEENTRY* palOut, int32_t first, int32_t last, int32_t count, int32_t direction,
                     const PALETTEENTRY* palSrc);
// Reads the 65536-byte table file (Windows-form path in the project); false
// only when it cannot be opened. A shorter file fills only its own length.
bool DDLoadBlendTable(BYTE* table, const char* path);
// A palette entry as a 16-bit pixel of the display's channel layout; channel
// values are taken unscaled.
WORD DDPalToRGB16(const PALETTEENTRY& entry);
