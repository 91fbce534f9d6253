// The drawing library started with the runtime's three fonts over pictures our
// own code writes: a palette, a window picture and the bitmap letters a to z.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx_fixture.h"
#include "graphics/dd.h"

namespace texttest {

// Entries of the text palette.
enum : uint8_t { kKey = 0, kInk = 1, kPaper = 2, kLetter = 3, kFrame = 240, kText = 241 };

// Pictures of the fixture table.
enum : int32_t { kPicPal, kPicWindow, kPicSymbol, kPicDigitFont, kPicCount };

// The font table of the runtime with the given cache kinds.
std::array<cFontDef, 3> RuntimeFontDefs(int32_t cache0 = 1, int32_t cache1 = 1, int32_t cache2 = 0);
// A definition of one font with these sizes.
cFontDef FontDef(int32_t height, int32_t pitch, int32_t lineHeight, int32_t cache);

class TextScene {
public:
    // Starts the library and the three fonts (unless defs is empty).
    TextScene(gfxtest::Mode mode, int32_t width, int32_t height, const std::vector<cFontDef>& defs);
    ~TextScene();
    TextScene(const TextScene&) = delete;
    TextScene& operator=(const TextScene&) = delete;

    bool Ok() const { return m_bOk; }
    DDSURFACEDATA* Pic(int32_t i) { return &m_aSD[i]; }
    Font& Fonts(int32_t i) { return m_aFonts[i]; }
    DDSURFACEDATA* Digits(int32_t i) { return &m_aDigitSD[i]; }
    std::vector<uint32_t> Frame();
    std::string Log() { return m_env.Log(); }
    int32_t m_nWidth, m_nHeight;

private:
    test::TempDir m_dir;
    test::LogAndWindow m_env;
    DDSURFACEDATA m_aSD[kPicCount];
    cPictureDef m_aDef[kPicCount];
    Font m_aFonts[3];
    DDSURFACEDATA m_aDigitSD[3];
    bool m_bOk = false;
};

// A pixel of a surface in the personality's encoding.
DWORD PixelAt(DDSURFACEDATA* sd, int32_t x, int32_t y);
// The pixels of a rectangle.
std::vector<DWORD> Pixels(DDSURFACEDATA* sd, int32_t x, int32_t y, int32_t w, int32_t h);

}  // namespace texttest
