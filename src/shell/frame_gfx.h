// The drawing library's services that the frame driver and the colour-set
// palette call, in one table so that tests can stand in for the renderer.
// The defaults are the library's own functions.
#pragma once
#include <cstdint>

#include "graphics/dd_types.h"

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
    bool (*LoadPaletteFromFile)(PALETTEENTRY* palette);
    PALETTEENTRY* (*PaletteFile)();
    PALETTEENTRY* (*PaletteCur)();
    // Sets entries of the display palette (8-bit DirectDraw).
    void (*SetDisplayPalette)(int32_t first, int32_t count, const PALETTEENTRY* entries);
};

// Restores the lost surfaces of the screens, game objects, messages and digit
// strips after DDRestore (DirectDraw).
bool RestoreSurfaceTables();

// The services in use; tests replace entries.
cFrameGfx& FrameGfx();
cFrameGfx DefaultFrameGfx();

