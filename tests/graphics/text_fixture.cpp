/*
 * Builds a complete drawing session for text tests and reads its pixels back. The TextScene
 * constructor writes four BMP files, starts the library on them, loads the palette, then the
 * pictures, and last makes the fonts and digit strips, since the later steps use what the earlier
 * ones made. It returns at the first step that fails and leaves m_bOk false, so a test has to
 * check Ok() before it draws. Pictures and fonts name their colours by the same palette entries,
 * which is what lets a test look for a frame, a letter or text by entry.
 */
#include "text_fixture.h"

#include <cstring>
#include <filesystem>

#include "platform/bmp.h"
#include "platform/display.h"
#include "platform/text.h"

namespace texttest {

namespace {

// Entries without a name get a ramp that stays below 256 in each channel up to entry 255, which
// gives 63, 85 and 251. Neighbours can share a colour: 4 and 5 both give 0x01013F.
uint32_t Colour(int32_t i)
{
    switch (i) {
    case kKey: return 0xFF00FF;
    case kInk: return 0x141830;
    case kPaper: return 0xE8E4D8;
    case kLetter: return 0xF09020;
    case kFrame: return 0xC8C8DC;
    case kText: return 0xFFFFFF;
    default: break;
    }
    uint32_t r = static_cast<uint32_t>(i) / 4, g = static_cast<uint32_t>(i) / 3, b = 60 + static_cast<uint32_t>(i) * 3 / 4;
    return r << 16 | g << 8 | b;
}

// idx holds w * h palette entries, row after row without padding, each below 256.
void Save(const char* name, int32_t w, int32_t h, const std::vector<uint32_t>& idx)
{
    uint32_t pal[256];
    for (int i = 0; i < 256; ++i) pal[i] = Colour(i);
    std::filesystem::create_directories("bmp");
    plat::SaveBmp(std::string("bmp/") + name, w, h, idx.data(), pal);
}

void WritePictures()
{
    std::vector<uint32_t> p(16 * 24, kKey);
    // Entry n lies at column n % 16 of row 8 + n / 16, so 255 ends up in the last dot; the top
    // eight rows stay kKey.
    for (int32_t n = 0; n < 256; ++n) p[static_cast<size_t>(8 + n / 16) * 16 + n % 16] = static_cast<uint32_t>(n);
    Save("pal.bmp", 16, 24, p);

    // A window background of blue bands, 640 x 480.
    std::vector<uint32_t> w(640 * 480);
    // Entries 40 to 63 in bands four rows high, repeating every 96 rows.
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) w[static_cast<size_t>(y) * 640 + x] = static_cast<uint32_t>(40 + (y / 4) % 24);
    Save("window.bmp", 640, 480, w);

    // Letters a to z in 16 x 16 cells: an outlined box with the letter's
    // number of dots along its bottom, so each cell differs.
    std::vector<uint32_t> s(26 * 16 * 16, kKey);
    for (int32_t k = 0; k < 26; ++k)
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                bool edge = (x == 2 || x == 13) && y >= 2 && y <= 13;
                edge = edge || ((y == 2 || y == 13) && x >= 2 && x <= 13);
                // k % 9 is the width searched, and its even columns get dots: for x, k is 23, the
                // span is 4 to 8 and the dots are at 4, 6 and 8. For b there is one, at 4.
                bool dot = y == 10 && x >= 4 && x < 4 + (k % 9) && (x & 1) == 0;
                if (edge || dot) s[static_cast<size_t>(y) * 416 + k * 16 + x] = kLetter;
            }
    Save("symbol.bmp", 416, 16, s);

    // 16 columns x 10 rows of 4 x 4 cells, each cell its own colour.
    std::vector<uint32_t> d(64 * 40);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 64; ++x) d[static_cast<size_t>(y) * 64 + x] = static_cast<uint32_t>(16 + (y / 4) * 16 + x / 4);
    Save("cells.bmp", 64, 40, d);
}

}  // namespace

cFontDef FontDef(int32_t height, int32_t pitch, int32_t lineHeight, int32_t cache)
{
    cFontDef d;
    std::strcpy(d.szFace, SJ("ＭＳ ゴシック"));
    d.nHeight = height;
    d.nPitch = pitch;
    d.nLineHeight = lineHeight;
    d.nColorNum = kText;
    // This and nBitmapFontSD are indexes into the picture table given to DDInit, not pointers.
    d.nWindowSD = kPicWindow;
    d.nFrameWidth = 1;
    d.nFrameColorNum = kFrame;
    d.nBitmapFontSD = kPicSymbol;
    d.nCache = cache;
    return d;
}

std::array<cFontDef, 3> RuntimeFontDefs(int32_t cache0, int32_t cache1, int32_t cache2)
{
    return {FontDef(9, 10, 10, cache0), FontDef(16, 16, 16, cache1), FontDef(30, 32, 32, cache2)};
}

TextScene::TextScene(gfxtest::Mode mode, int32_t width, int32_t height, const std::vector<cFontDef>& defs)
    : m_nWidth(width), m_nHeight(height)
{
    WritePictures();
    const char* files[kPicCount] = {"bmp\\pal.bmp", "bmp\\window.bmp", "bmp\\symbol.bmp", "bmp\\cells.bmp"};
    for (int32_t i = 0; i < kPicCount; ++i) {
        std::strcpy(m_aDef[i].szFile, files[i]);
        m_aDef[i].bTransmit = i != kPicWindow;
    }
    if (!DDInit(gfxtest::IsD3D(mode), hWndMain, width, height, gfxtest::BppOf(mode), 0, gfxtest::WindowModeOf(mode, 1), 1,
                60, 0, m_aSD, m_aDef, kPicCount, 0))
        return;
    if (!DDLoadPaletteFromFile(PaletteFile, files[kPicPal], 0)) return;
    std::memcpy(PaletteCur, PaletteFile, sizeof PaletteCur);
    if (!DDSetTransmitFromFile(files[kPicPal])) return;
    int32_t all[kPicCount] = {0, 1, 2, 3};
    if (!DDLoadPictures(m_aSD, all, kPicCount)) return;
    if (!defs.empty()) {
        // m_aFonts has three places, so defs may hold at most three definitions.
        if (!CreateFonts(m_aFonts, defs.data(), static_cast<int32_t>(defs.size()))) return;
        cPictureDef strip[3];
        for (auto& s : strip) s.bTransmit = 1;
        // Strips are made for a full set of three fonts; with fewer, the digit surfaces stay as
        // constructed.
        if (defs.size() == 3 && !CreateDigitSurfaces(m_aDigitSD, strip, 3, m_aFonts, defs.data())) return;
    }
    m_bOk = true;
}

// Also runs after a constructor that stopped early, so fonts and strips may never have been made.
// They are released before the library is shut down.
TextScene::~TextScene()
{
    for (auto& f : m_aFonts) f.Release();
    for (auto& sd : m_aDigitSD) DDReleaseSurface(&sd);
    DDRelease();
    plat::DisplayResetFrames();
}

std::vector<uint32_t> TextScene::Frame() { return gfxtest::PresentFrame(); }

DWORD PixelAt(DDSURFACEDATA* sd, int32_t x, int32_t y)
{
    cSurfaceLock lock;
    // A failed lock or a point outside gives 0xDEADBEEF, so a wrong position fails a comparison
    // instead of reading foreign memory. The lock comes first because the bounds are read from it.
    if (!lock.Lock(sd) || x < 0 || y < 0 || x >= lock.m_nWidth || y >= lock.m_nHeight) return 0xDEADBEEF;
    return lock.m_pBits[static_cast<size_t>(y) * lock.m_nPitch + x];
}

std::vector<DWORD> Pixels(DDSURFACEDATA* sd, int32_t x, int32_t y, int32_t w, int32_t h)
{
    std::vector<DWORD> out;
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i) out.push_back(PixelAt(sd, x + i, y + j));
    return out;
}

}  // namespace texttest
