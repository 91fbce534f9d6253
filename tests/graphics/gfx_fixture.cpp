/*
 * Writes a set of small palette bitmaps, starts the drawing library over them in one mode and
 * hands back the frames it presents. The constructor writes the files first, then starts the
 * library, reads the palette and the transmit setting from pal.bmp and loads the pictures last;
 * m_bOk turns true only if that whole chain succeeds. The library keeps its state in globals such
 * as PaletteCur, so one renderer has to be gone before the next is built.
 */
#include "gfx_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/bmp.h"
#include "platform/display.h"
#include "platform/options.h"
#include "platform/png.h"
#include "../support/golden.h"

namespace gfxtest {

namespace {
// Boxes of this binary are answered, never shown.
class cHeadless : public ::testing::Environment {
public:
    void SetUp() override
    {
        plat::Options o;
        o.bHeadless = true;
        plat::SetRunOptions(o);
    }
};
::testing::Environment* const Headless = ::testing::AddGlobalTestEnvironment(new cHeadless);
}  // namespace

// Needs 0 to 255: a negative index would read before the table. Past the twelve fixed entries the
// colour is computed, so 200 gives red 200, green 55 and blue 600 & 255 = 88.
uint32_t PaletteColour(int32_t i)
{
    static const uint32_t fixed[kRamp] = {0xFF00FF, 0x000000, 0xFFFFFF, 0xDC2828, 0x28B43C, 0x2850DC,
                                          0xF0DC28, 0x3C3C46, 0xAAAAB4, 0xF08C1E, 0x28C8DC, 0x8C3CB4};
    if (i < kRamp) return fixed[i];
    uint32_t r = static_cast<uint32_t>(i), g = 255 - r, b = (r * 3) & 0xFF;
    return r << 16 | g << 8 | b;
}

namespace {

// idx holds one palette number per pixel, w * h of them, row by row.
void Save(const char* name, int32_t w, int32_t h, const std::vector<uint32_t>& idx)
{
    uint32_t pal[256];
    for (int i = 0; i < 256; ++i) pal[i] = PaletteColour(i);
    std::filesystem::create_directories("bmp");
    plat::SaveBmp(std::string("bmp/") + name, w, h, idx.data(), pal);
}

// Cell 0: a flag shape facing right; cell 1: diagonal stripes with a white
// top and left edge. Both are asymmetric, so mirroring shows.
uint32_t CharaPixel(int32_t x, int32_t y)
{
    // The order decides the overlaps: (5, 5) lies in both the yellow bar and the red pole and
    // comes out yellow.
    if (x < 32) {
        if (x >= 4 && x <= 27 && y >= 4 && y <= 9) return kYellow;
        if (x >= 4 && x <= 20 && y >= 14 && y <= 18) return kGreen;
        if (x >= 4 && x <= 10 && y >= 4 && y <= 27) return kRed;
        if (x >= 26 && x <= 29 && y >= 24 && y <= 29) return kBlue;
        return kKey;
    }
    int32_t cx = x - 32;
    if (y == 0 || cx == 0) return kWhite;
    if (cx > 20 && y > 20) return kOrange;
    return (cx + y) % 8 < 4 ? kBlue : kKey;
}

}  // namespace

void WritePictures()
{
    std::vector<uint32_t> p(16 * 24, kKey);
    // Below eight rows of kKey each palette number appears once; 200 lands in row 20, column 8.
    for (int32_t n = 0; n < 256; ++n) p[static_cast<size_t>(8 + n / 16) * 16 + n % 16] = static_cast<uint32_t>(n);
    Save("pal.bmp", 16, 24, p);

    std::vector<uint32_t> c(64 * 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 64; ++x) c[static_cast<size_t>(y) * 64 + x] = CharaPixel(x, y);
    Save("chara.bmp", 64, 32, c);

    // The white marks are tested first, so they also cross the key band in rows 6 to 9. The ramp
    // ends at 12 + 255 * 243 / 256 = 254, inside the palette.
    std::vector<uint32_t> s(256 * 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 256; ++x)
            s[static_cast<size_t>(y) * 256 + x] = x % 32 == 0 ? kWhite : (y >= 6 && y <= 9 ? kKey : kRamp + (x * 243) / 256);
    Save("strip.bmp", 256, 16, s);

    std::vector<uint32_t> b(160 * 120);
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 160; ++x)
            b[static_cast<size_t>(y) * 160 + x] = ((x / 8 + y / 8) & 1) ? kGrey : kLight;
    Save("back.bmp", 160, 120, b);

    // Each digit is a plain 6 x 10 block in an 8 x 12 cell, told apart by colour: digit 3 has
    // number 72.
    std::vector<uint32_t> d(80 * 12, kKey);
    for (int32_t k = 0; k < 10; ++k)
        for (int32_t y = 1; y < 11; ++y)
            for (int32_t x = 1; x < 7; ++x) d[static_cast<size_t>(y) * 80 + k * 8 + x] = kRamp + k * 20;
    Save("digits.bmp", 80, 12, d);
}

Renderer::Renderer(Mode mode, int32_t width, int32_t height, int32_t windowMode)
    : m_mode(mode), m_nWidth(width), m_nHeight(height)
{
    WritePictures();
    auto def = [&](int32_t i, const char* file, int32_t transmit, int32_t mirrorW, DDSURFACEDATA* share) {
        std::strcpy(m_aDef[i].szFile, file);
        m_aDef[i].bTransmit = transmit;
        m_aDef[i].nMirrorW = mirrorW;
        m_aDef[i].lpShareSD = share;
    };
    def(kPicPal, "bmp\\pal.bmp", 1, 0, nullptr);
    def(kPicChara, "bmp\\chara.bmp", 1, 0, nullptr);
    def(kPicMirror, "bmp\\Chara.BMP", 1, 32, nullptr);
    // Points at the surface of kPicChara, which comes earlier in the load order below.
    def(kPicShared, "bmp\\chara.bmp", 1, 32, &m_aSD[kPicChara]);
    def(kPicStrip, "bmp\\strip.bmp", 1, 0, nullptr);
    def(kPicBack, "bmp\\back.bmp", 0, 0, nullptr);
    def(kPicTarget, "E", 1, 0, nullptr);
    m_aDef[kPicTarget].nWidth = 64;
    m_aDef[kPicTarget].nHeight = 64;
    def(kPicDigits, "bmp\\digits.bmp", 1, 0, nullptr);
    // An early return leaves m_bOk false, so Ok() has to be checked before drawing.
    if (!DDInit(IsD3D(mode), hWndMain, width, height, BppOf(mode), 0, WindowModeOf(mode, windowMode), 1, 60, 0, m_aSD,
                m_aDef, kPicCount, 0))
        return;
    if (!DDLoadPaletteFromFile(PaletteFile, "bmp\\pal.bmp", 0)) return;
    std::memcpy(PaletteCur, PaletteFile, sizeof PaletteCur);
    if (!DDSetTransmitFromFile("bmp\\pal.bmp")) return;
    int32_t all[kPicCount];
    for (int32_t i = 0; i < kPicCount; ++i) all[i] = i;
    m_bOk = DDLoadPictures(m_aSD, all, kPicCount);
}

Renderer::~Renderer()
{
    // The body runs before the members are destroyed, so the library is released while m_aSD still
    // exists. This also happens after a failed start.
    DDRelease();
    plat::DisplayResetFrames();
}

std::vector<uint32_t> Renderer::Frame() { return PresentFrame(); }

std::string CheckGolden(const std::string& name, const std::vector<uint32_t>& rgb, int32_t width, int32_t height)
{
    return test::CheckGolden("graphics", name, rgb, width, height);
}

}  // namespace gfxtest
