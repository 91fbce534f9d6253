// The font engine of both personalities over the platform's rasteriser: what
// the Direct3D font draws through its sprite (smoothed, blended in the text
// colour) and what the GDI text output writes on a DirectDraw surface
// (hard-edged, every covered pixel set to the text colour).
#pragma once
#include <cstdint>

#include "graphics/dd_surface.h"

namespace plat {
class cFontFace;
}

namespace dd {

// Draws one character (1 or 2 Shift-JIS bytes) with its cell's top-left at
// (x, y). pixel: Direct3D an ARGB colour; DirectDraw the pixel written (at 8
// bits a palette index).
void EngineDrawChar(plat::cFontFace& face, DDSURFACEDATA* sd, int32_t x, int32_t y, const char* ch, int32_t n,
                    DWORD pixel);
// The extent GDI reports for one character: its advance and the cell height.
SIZE EngineMeasureChar(plat::cFontFace& face, const char* ch, int32_t n);

}  // namespace dd
