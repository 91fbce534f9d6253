// The drawing library's services that the frame driver and the colour-set
// palette call. The library binds them when it starts; until then a stand-in
// without a renderer shows nothing and keeps the palettes here.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// One palette entry in the library's layout: red, green, blue, flags.
struct cPalEntry {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};

struct cFrameGfx {
    bool (*IsDirect3D)();
    // Direct3D: ends the scene, paces to fps and presents; 0 when the device is lost.
    int32_t (*PresentD3D)(int32_t fps);
    // DirectDraw: waits for the start of the vertical blank.
    void (*WaitVBlank)();
    // DirectDraw: flips, or with bCopy copies the back buffer to the primary surface.
    void (*FlipPrimary)(int32_t bCopy);
    // DirectDraw: the primary surface reports that it is lost.
    bool (*PrimaryLost)();
    bool (*DDRestore)();
    // Restores (and reloads) every lost surface of the surface tables; false
    // when a reload fails.
    bool (*RestoreSurfaceTables)();
    // The frame-rate text: bPlain with the first font at 549, 469, otherwise in
    // a text box with the second font at 495, 463 sized to the text.
    void (*DrawFpsText)(int32_t bPlain, const char* text);
    // The 65 536-byte blend table of 8-bit colour.
    bool (*LoadBlendTable)(const char* path);
    // The palette of the first fixed bitmap (256 entries).
    bool (*LoadPaletteFromFile)(cPalEntry* palette);
    cPalEntry* (*PaletteFile)();
    cPalEntry* (*PaletteCur)();
    // Sets entries of the display palette (8-bit DirectDraw).
    void (*SetDisplayPalette)(int32_t first, int32_t count, const cPalEntry* entries);
};

// The services in use; the drawing library (and tests) replace entries.
cFrameGfx& FrameGfx();
// The stand-in without a renderer.
cFrameGfx DefaultFrameGfx();

// Copies src to out, then rotates entries first..last by count places: toward
// lower indices with direction 1 (the first count entries wrap to the end),
// toward higher ones with direction 0. out may be src.
void RotatePalette(cPalEntry* out, int32_t first, int32_t last, int32_t count, int32_t direction, const cPalEntry* src);
