#include "shell/frame_gfx.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/fs.h"

namespace {

cPalEntry gPaletteFile[256];
cPalEntry gPaletteCur[256];

}  // namespace

cFrameGfx DefaultFrameGfx()
{
    cFrameGfx g{};
    g.IsDirect3D = [] { return false; };
    g.PresentD3D = [](int32_t) -> int32_t { return 1; };
    g.WaitVBlank = [] {};
    g.FlipPrimary = [](int32_t) {};
    g.PrimaryLost = [] { return false; };
    g.DDRestore = [] { return true; };
    g.RestoreSurfaceTables = [] { return true; };
    g.DrawFpsText = [](int32_t, const char*) {};
    // Without a renderer there is no table to fill; a missing file still fails.
    g.LoadBlendTable = [](const char* path) {
        std::string real = plat::ResolveProjectPath(path ? path : "");
        std::ifstream in(real, std::ios::binary);
        return !real.empty() && in.good();
    };
    g.LoadPaletteFromFile = [](cPalEntry* p) {
        std::copy(std::begin(gPaletteFile), std::end(gPaletteFile), p);
        return true;
    };
    g.PaletteFile = [] { return gPaletteFile; };
    g.PaletteCur = [] { return gPaletteCur; };
    g.SetDisplayPalette = [](int32_t, int32_t, const cPalEntry*) {};
    return g;
}

cFrameGfx& FrameGfx()
{
    static cFrameGfx g = DefaultFrameGfx();
    return g;
}

void RotatePalette(cPalEntry* out, int32_t first, int32_t last, int32_t count, int32_t direction, const cPalEntry* src)
{
    if (out != src) std::copy(src, src + 256, out);
    if (first < 0 || last > 255 || first > last) return;
    const int32_t len = last - first + 1;
    if (count < 0 || count > len) return;
    cPalEntry* b = out + first;
    if (direction == 1) std::rotate(b, b + count, b + len);
    else if (direction == 0) std::rotate(b, b + (len - count) % len, b + len);
}
