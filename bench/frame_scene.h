// A typical frame for measuring and showing the drawing library: a 640 x 480
// background, 300 keyed 32 x 32 sprites and 200 fills. Header only; the
// pictures are written by our own code.
#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/dd.h"
#include "platform/bmp.h"

namespace scene {

enum : int32_t { kPicPal, kPicBack, kPicSprites, kPicCount };

inline uint32_t Colour(int32_t i)
{
    if (i == 0) return 0xFF00FF;  // transparent
    uint32_t r = static_cast<uint32_t>((i * 37) & 0xFF), g = static_cast<uint32_t>((i * 91 + 40) & 0xFF);
    uint32_t b = static_cast<uint32_t>((i * 53 + 90) & 0xFF);
    return r << 16 | g << 8 | b;
}

// Writes bmp/pal.bmp, bmp/back.bmp and bmp/sprites.bmp into dir.
inline void WritePictures(const std::filesystem::path& dir)
{
    uint32_t pal[256];
    for (int32_t i = 0; i < 256; ++i) pal[i] = Colour(i);
    std::filesystem::create_directories(dir / "bmp");
    std::vector<uint32_t> p(16 * 24, 0);
    for (int32_t n = 0; n < 256; ++n) p[static_cast<size_t>(8 + n / 16) * 16 + n % 16] = static_cast<uint32_t>(n);
    plat::SaveBmp((dir / "bmp/pal.bmp").string(), 16, 24, p.data(), pal);
    std::vector<uint32_t> back(640 * 480);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
            back[static_cast<size_t>(y) * 640 + x] = static_cast<uint32_t>(16 + ((x / 40 + y / 40) % 2) * 8 + y * 12 / 480);
    plat::SaveBmp((dir / "bmp/back.bmp").string(), 640, 480, back.data(), pal);
    // Eight 32 x 32 sprites: a ring of one colour around a diamond of another.
    std::vector<uint32_t> spr(256 * 32, 0);
    for (int32_t k = 0; k < 8; ++k)
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x) {
                int32_t dx = x - 16, dy = y - 16, d2 = dx * dx + dy * dy;
                uint32_t c = 0;
                if (d2 < 15 * 15 && d2 >= 11 * 11) c = static_cast<uint32_t>(100 + k * 16);
                else if ((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) < 9) c = static_cast<uint32_t>(200 + k * 4);
                spr[static_cast<size_t>(y) * 256 + k * 32 + x] = c;
            }
    plat::SaveBmp((dir / "bmp/sprites.bmp").string(), 256, 32, spr.data(), pal);
}

// The start-up's graphics steps over the scene's picture table; the current
// directory must be the folder the pictures were written to.
inline bool Start(bool bD3D, int32_t bpp, int32_t windowMode, DDSURFACEDATA* sds, cPictureDef* defs)
{
    const char* files[kPicCount] = {"bmp\\pal.bmp", "bmp\\back.bmp", "bmp\\sprites.bmp"};
    for (int32_t i = 0; i < kPicCount; ++i) {
        defs[i] = cPictureDef{};
        std::strcpy(defs[i].szFile, files[i]);
        defs[i].bTransmit = i != kPicBack;
    }
    if (!DDInit(bD3D, nullptr, 640, 480, bpp, 0, windowMode, 1, 60, 0, sds, defs, kPicCount, 0)) return false;
    if (!DDLoadPaletteFromFile(PaletteFile, files[kPicPal], 0)) return false;
    std::memcpy(PaletteCur, PaletteFile, sizeof PaletteCur);
    if (!DDSetTransmitFromFile(files[kPicPal])) return false;
    int32_t all[kPicCount] = {0, 1, 2};
    return DDLoadPictures(sds, all, kPicCount);
}

// Draws frame number n (the sprites move with n).
inline void Draw(DDSURFACEDATA* sds, uint32_t n)
{
    DDBlt(&BackBuffer, 0, 0, 640, 480, &sds[kPicBack], 0, 0, 0);
    for (uint32_t i = 0; i < 200; ++i) {
        int32_t x = static_cast<int32_t>((i * 97 + n * 3) % 660) - 10, y = static_cast<int32_t>((i * 61) % 490) - 5;
        DDFillRect(&BackBuffer, x, y, 12 + static_cast<int32_t>(i % 5) * 4, 6 + static_cast<int32_t>(i % 3) * 3, 40 + i % 60);
    }
    for (uint32_t i = 0; i < 300; ++i) {
        int32_t x = static_cast<int32_t>((i * 131 + n * 2) % 672) - 16, y = static_cast<int32_t>((i * 89 + n) % 512) - 16;
        DDBlt(&BackBuffer, x, y, 32, 32, &sds[kPicSprites], static_cast<int32_t>(i % 8) * 32, 0, 1);
    }
}

// Shows the back buffer: the present of the active personality.
inline void Present()
{
    if (lpDTCon) DDPresent(0, 0, nullptr);
    else DDFlipPrimary(0);
}

// The personalities every effect benchmark is registered for.
struct cMode {
    const char* name;
    bool bD3D;
    int32_t bpp;
};
inline constexpr cMode kModes[] = {{"Direct3D32", true, 32}, {"DirectDraw8", false, 8}, {"DirectDraw32", false, 32}};

}  // namespace scene
