// Fonts of the drawing library: fixed-pitch Shift-JIS text in one colour, text
// boxes on a window picture, the letters a to z from a bitmap picture, glyph
// caches, and the digit strips numbers are blitted from. Under Direct3D text
// is smoothed and blended; under DirectDraw it is hard-edged, and at 8 bits
// written as the palette index of the text colour, so fades keep it in step.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "base/strformat.h"
#include "graphics/dd_glyph_cache.h"
#include "graphics/dd_surface.h"

namespace plat {
class cFontFace;
}

// One font definition of the fixed font table.
struct cFontDef {
    char szFace[256] = {};
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nPitch = 0;
    int32_t nLineHeight = 0;
    int32_t nColorNum = 0;
    int32_t nWindowSD = 0;  // index into the fixed surface table
    int32_t nFrameWidth = 0;
    int32_t nFrameColorNum = 0;
    int32_t nBitmapFontSD = 0;  // index into the fixed surface table
    int32_t nCache = 0;         // 0 off, 1 on, 2 the System.ini setting of the back end
};

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // False after its own box when no font file can be found at all.
    bool Create(const char* face, int32_t width, int32_t height, int32_t pitch, int32_t lineHeight, int32_t colorNum,
                DDSURFACEDATA* windowSD, int32_t frameWidth, int32_t frameColorNum, DDSURFACEDATA* bitmapFontSD,
                int32_t cache);
    void Release();
    // Draws the glyph caches again after a device or surface loss.
    void Restore();

    void DrawText(DDSURFACEDATA* dst, int32_t x, int32_t y, const char* text, int32_t flags);
    void DrawTextF(DDSURFACEDATA* dst, int32_t x, int32_t y, const char* format, ...) RT_PRINTF(5, 6);
    // x or y of 10000 centres the box on the window picture.
    void DrawWindow(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h);
    void DrawTextBox(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, const char* text, int32_t margin);
    void DrawTextBoxEx(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, const char* text, int32_t margin);
    void DrawTextBoxF(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, const char* format, ...)
        RT_PRINTF(7, 8);
    // Width of the widest line and the height of all lines.
    void MeasureText(SIZE& size, const char* text);

    void MakeHalfCache(int32_t restore);
    void MakeFullAddCache(int32_t restore);

    int32_t nSerial = 0;
    std::unique_ptr<plat::cFontFace> hFont;   // DirectDraw
    std::unique_ptr<plat::cFontFace> lpFont;  // Direct3D
    const char* szFace = nullptr;
    int32_t nCharWidth = 0, nCharHeight = 0;
    int32_t nPitch = 0;
    int32_t nLineHeight = 0;
    int32_t nColorNum = 0;
    DWORD dwColor = 0;  // Direct3D ARGB; DirectDraw 0x00RRGGBB
    int32_t bCenterGlyph = 0;
    DDSURFACEDATA Work;
    int32_t m_nWorkW = 0, m_nWorkH = 0;  // the work picture's size, from the back buffer at Create
    DDSURFACEDATA* lpWindowSD = nullptr;
    int32_t nFrameWidth = 0;
    int32_t nFrameColorNum = 0;
    DDSURFACEDATA* lpBitmapFontSD = nullptr;
    int32_t bBitmapLetters = 0;
    int32_t bCache = 0;
    std::unique_ptr<cGlyphCache> m_lpFastFont_Half;
    std::unique_ptr<cGlyphCache> m_lpFastFont_FullAdd;

private:
    plat::cFontFace* Face() const;
    // The pixel the font engine writes.
    DWORD EnginePixel() const;
    SIZE Measure(const char* text);
    void DrawChars(DDSURFACEDATA* surface, int32_t x, int32_t y, DDSURFACEDATA* cacheDst, int32_t cx, int32_t cy,
                   const char* text, bool letters);
    void DrawFullWidth(DDSURFACEDATA* surface, int32_t x, int32_t y, DDSURFACEDATA* cacheDst, int32_t cx, int32_t cy,
                       const char* ch);
    void DrawStr(DDSURFACEDATA* surface, int32_t x, int32_t y, const char* ch, int32_t n);
    void DrawBitmapText(DDSURFACEDATA* dst, int32_t x, int32_t y, const char* text);
    bool BitmapFontReady() const;
    void DrawCacheText(cGlyphCache& cache, const std::string& text);
};

// What start-up puts into the font table before CreateFonts: the face the
// project chose (FontName of its font number; cut to fit) and, for cache kind 2,
// the glyph-cache setting of the running back end.
void ApplyFontChoice(cFontDef* defs, int32_t count, const char* face, int32_t cacheSetting);

// Every font Font::Create has set up, in creation order.
extern std::list<Font*>& FontList;

// Font i from definition i, with the window and bitmap-letter pictures taken
// from the fixed surface table. Binds the system texts' box drawer to font 1.
// False after its own box when a font cannot be made.
bool CreateFonts(Font* fonts, const cFontDef* defs, int32_t count);
// Each font's strip of the digits 0 to 9, one pitch per digit.
bool CreateDigitSurfaces(DDSURFACEDATA* sds, const cPictureDef* pictureDefs, int32_t count, Font* fonts,
                         const cFontDef* fontDefs);
void DrawDigitStrip(DDSURFACEDATA* sd, Font& font);

// Text from a picture of 16 columns of cellW x cellH glyph cells, one byte per cell.
void DDText(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t cellW, int32_t cellH, DDSURFACEDATA* fontSD, const char* text);
void DDTextF(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t cellW, int32_t cellH, DDSURFACEDATA* fontSD,
             const char* format, ...) RT_PRINTF(7, 8);
