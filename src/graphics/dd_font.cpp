/*
 * Draws text through a font engine, through glyph caches or from a picture of letters.
 * Font::Create opens the face and sets up the caches; DrawText then either draws straight into a
 * render target or goes through the Work picture, and DrawChars decides character by character
 * whether a cache or the engine supplies it. Full-width glyphs enter their cache at first use, and
 * Restore redraws the caches after a loss. CreateFonts also binds the second font to the
 * system-text boxes and the save-slot lists, so it has to run before those are drawn.
 */
#include "graphics/dd_font.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <utility>

#include "base/box.h"
#include "base/log.h"
#include "graphics/dd_batch.h"
#include "graphics/dd_blit.h"
#include "graphics/dd_colour.h"
#include "graphics/dd_context.h"
#include "graphics/dd_fill.h"
#include "graphics/dd_font_engine.h"
#include "graphics/dd_scene.h"
#include "graphics/dd_sjis.h"
#include "platform/font.h"
#include "platform/msgqueue.h"
#include "platform/text.h"
#include "project/save_slots.h"
#include "project/systext.h"

namespace {

// x or y of a box that is centred on the window picture.
constexpr int32_t kCentred = 10000;
// The full-width space only advances.
bool IsFullWidthSpace(const char* p) { return static_cast<unsigned char>(p[0]) == 0x81 && static_cast<unsigned char>(p[1]) == 0x40; }

// Walks fixed-pitch text: each character (1 or 2 bytes) with the offset of its
// cell; a line feed starts the next line.
template <class Fn>
void WalkCells(const char* text, int32_t pitch, int32_t lineHeight, Fn&& fn)
{
    int32_t ox = 0, oy = 0;
    for (const char* p = text; *p;) {
        if (*p == '\n') {
            oy += lineHeight;
            ox = 0;
            ++p;
            continue;
        }
        int32_t n = IsDbcsChar(p) ? 2 : 1;
        fn(p, n, ox, oy);
        // One- and two-byte characters both advance by one pitch: at pitch 16 three characters of
        // either kind sit at 0, 16 and 32.
        ox += pitch;
        p += n;
    }
}

bool HasSurface(const DDSURFACEDATA& sd) { return sd.lpDT || sd.lpDDS; }

// A missing face is reported once per name, however many fonts use it.
void LogFallback(const char* face, const std::string& path)
{
    static std::set<std::string> logged;
    std::string name = face ? face : "";
    if (!logged.insert(name).second) return;
    RunLog(SJ("フォント「%s」が見つからないため %s で代用します"), name.c_str(), path.c_str());
}

// The common text font the system texts' boxes are drawn with.
Font* lpSysTextFont = nullptr;
void DrawSysTextBox(int32_t x, int32_t y, int32_t w, int32_t h, const std::string& text)
{
    if (lpSysTextFont) lpSysTextFont->DrawTextBox(&BackBuffer, x, y, w, h, text.c_str(), 0);
}

// The save-slot lists draw with the common text font.
void BindSlotListDrawing()
{
    cSlotDrawHook hook;
    hook.frame = [](DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h) {
        if (lpSysTextFont) lpSysTextFont->DrawWindow(dst, x, y, w, h);
    };
    hook.fill = [](DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t palNum) {
        DDFillRect(dst, x, y, w, h, palNum);
    };
    hook.text = [](DDSURFACEDATA* dst, int32_t x, int32_t y, const std::string& text) {
        if (lpSysTextFont) lpSysTextFont->DrawText(dst, x, y, text.c_str(), 0);
    };
    SetSlotDrawHook(std::move(hook));
}

}  // namespace

Font::Font() = default;
Font::~Font() { Release(); }

// A successful Create leaves only one of the two faces set, the one for the personality active at
// that time; after Release the result is null.
plat::cFontFace* Font::Face() const { return lpDTCon ? lpFont.get() : hFont.get(); }

DWORD Font::EnginePixel() const
{
    if (!lpDTCon && DDInitParams.nBpp == 8) return static_cast<DWORD>(nColorNum) & 0xFF;
    if (!lpDTCon && DDInitParams.nBpp == 16) {
        // GDI keeps the top bits of each channel on a 16-bit surface.
        const CHANNELMASKS& c = ChannelMasks;
        // With a five-bit channel 128 becomes 128 * 32 / 256 = 16 and 255 becomes 31; a channel
        // without bits gives 0.
        auto put = [&c](DWORD v, int32_t k) { return (v * (c.dwMask[k] + 1) / 256) << c.nShift[k]; };
        return put(dwColor >> 16 & 0xFF, CH_RED) | put(dwColor >> 8 & 0xFF, CH_GREEN) | put(dwColor & 0xFF, CH_BLUE);
    }
    return dwColor;
}

// The window and letter pictures are kept as pointers, so they must last as long as the font draws
// with them. False is returned only when the face cannot be opened; a failed surface asks the
// window to close and still returns true.
bool Font::Create(const char* face, int32_t width, int32_t height, int32_t pitch, int32_t lineHeight, int32_t colorNum,
                  DDSURFACEDATA* windowSD, int32_t frameWidth, int32_t frameColorNum, DDSURFACEDATA* bitmapFontSD,
                  int32_t cache)
{
    szFace = face;
    nCharWidth = width;
    nCharHeight = height;
    nPitch = pitch;
    nLineHeight = lineHeight;
    nColorNum = colorNum;
    dwColor = 0;
    if (colorNum >= 0 && colorNum < 256) {
        const PALETTEENTRY& e = PaletteFile[colorNum];
        if (lpDTCon) {
            dwColor = ARGB(255, e.peRed, e.peGreen, e.peBlue);
        } else if (DDInitParams.nBpp == 16) {
            // The entry holds the display's channel widths: GDI takes 8 bits.
            const CHANNELMASKS& c = ChannelMasks;
            // A full five-bit 31 widens to 255, which EnginePixel brings back to 31; the test
            // keeps a channel without bits from dividing by zero.
            auto widen = [&c](DWORD v, int32_t k) { return c.dwMask[k] ? v * 255 / c.dwMask[k] : 0; };
            dwColor = widen(e.peRed, CH_RED) << 16 | widen(e.peGreen, CH_GREEN) << 8 | widen(e.peBlue, CH_BLUE);
        } else {
            dwColor = static_cast<DWORD>(e.peRed) << 16 | static_cast<DWORD>(e.peGreen) << 8 | e.peBlue;
        }
    }
    lpWindowSD = windowSD;
    nFrameWidth = frameWidth;
    nFrameColorNum = frameColorNum;
    lpBitmapFontSD = bitmapFontSD;
    bBitmapLetters = bitmapFontSD != nullptr;

    plat::FontFile file = plat::FindFontFile(face ? face : "");
    std::unique_ptr<plat::cFontFace> opened;
    // The Direct3D font is always made at its natural width; only GDI takes the width.
    if (!file.strPath.empty()) opened = plat::cFontFace::Open(file.strPath, height, lpDTCon ? 0 : width);
    if (!opened) {
        // An empty path means no file was found, so the message names the one looked for;
        // otherwise the file was found but could not be opened.
        const std::string& named = file.strPath.empty() ? file.strLookedFor : file.strPath;
        RunLogErr(SJ("フォントファイル %s が見つかりません！"), named.c_str());
        ErrBoxF(SJ("フォントファイル %s が見つかりません！"), named.c_str());
        return false;
    }
    if (file.bFallback) LogFallback(face, file.strPath);
    // The old faces go only after the new one has opened. Both are cleared, so that a font created
    // again under the other personality does not keep its former face.
    hFont.reset();
    lpFont.reset();
    (lpDTCon ? lpFont : hFont) = std::move(opened);

    // Under Direct3D the work picture only serves text drawn into a texture
    // that is no render target, which is rare: it is made at its first use.
    m_nWorkW = BackBuffer.nWidth;
    m_nWorkH = BackBuffer.nHeight;
    if (!lpDTCon && !HasSurface(Work) && !DDCreateSurface(&Work, m_nWorkW, m_nWorkH, 1, 0, 0, nullptr, 0)) {
        ErrLogF("DDCreateSurface Font::Work");
        PostMessageA(hWndMain, WM_CLOSE, 0, 0);
        return true;
    }

    if (lpDTCon) nSerial = lpDTCon->nFontSerial++;
    else if (lpDDCon) nSerial = lpDDCon->nFontSerial++;
    // A font created again is already in the list and must not be entered twice.
    if (std::find(FontList.begin(), FontList.end(), this) == FontList.end()) FontList.push_back(this);

    bCache = cache;
    // Cached glyphs belong to the former face, size and colour, so both caches are dropped even
    // when no new ones follow.
    m_lpFastFont_Half.reset();
    m_lpFastFont_FullAdd.reset();
    if (!cache) return true;
    // The pitch and line height are the cell size, so without them there is no cache. bCache stays
    // set in that case, which is why the drawing code tests the cache pointers as well.
    if (!pitch || !lineHeight) {
        ErrLogF("%s", SJ("※フォントクラスで文字間が未設定！"));
        return true;
    }
    m_lpFastFont_Half = std::make_unique<cGlyphCache>(GLYPHCACHE_HALF, pitch, lineHeight, 16, 16);
    if (!DDSurfacePixels(&m_lpFastFont_Half->m_SD)) {
        ErrLogF("m_lpFastFont_Half Err");
        PostMessageA(hWndMain, WM_CLOSE, 0, 0);
    }
    MakeHalfCache(0);
    int32_t columns = 0, rows = 0;
    FullAddCacheSize(pitch, lineHeight, columns, rows);
    m_lpFastFont_FullAdd = std::make_unique<cGlyphCache>(GLYPHCACHE_FULL, pitch, lineHeight, columns, rows);
    if (!DDSurfacePixels(&m_lpFastFont_FullAdd->m_SD)) {
        ErrLogF("m_lpFastFont_FullAdd Err");
        PostMessageA(hWndMain, WM_CLOSE, 0, 0);
    }
    MakeFullAddCache(0);
    return true;
}

void Font::Release()
{
    hFont.reset();
    lpFont.reset();
    m_lpFastFont_Half.reset();
    m_lpFastFont_FullAdd.reset();
    DDReleaseSurface(&Work);
    // Nor does it keep the sizes, pictures and frame of its last Create: a
    // released font measures and draws as one never created does.
    szFace = nullptr;
    nCharWidth = nCharHeight = nPitch = nLineHeight = nColorNum = 0;
    dwColor = 0;
    bCenterGlyph = 0;
    m_nWorkW = m_nWorkH = 0;
    lpWindowSD = nullptr;
    nFrameWidth = nFrameColorNum = 0;
    lpBitmapFontSD = nullptr;
    bBitmapLetters = 0;
    bCache = 0;
    FontList.remove(this);
    // The hooks bound by CreateFonts stay installed, so they must not be left with a pointer to a
    // released font.
    if (lpSysTextFont == this) lpSysTextFont = nullptr;
}

void Font::Restore()
{
    cGlyphCache* caches[2] = {m_lpFastFont_Half.get(), m_lpFastFont_FullAdd.get()};
    if (lpDTCon) {
        for (cGlyphCache* c : caches) {
            if (!c || !c->m_SD.bLost) continue;
            if (c == m_lpFastFont_Half.get()) MakeHalfCache(1);
            else MakeFullAddCache(1);
            c->m_SD.bLost = 0;
        }
        return;
    }
    // The work picture needs no redraw, since DrawText fills the part it uses each time.
    if (Work.lpDDS) Work.lpDDS->bLost = 0;
    // Unlike under Direct3D, a cache is redrawn here without looking at its mark, which is cleared
    // first.
    for (cGlyphCache* c : caches) {
        if (!c || !c->m_SD.lpDDS) continue;
        c->m_SD.lpDDS->bLost = 0;
        if (c == m_lpFastFont_Half.get()) MakeHalfCache(1);
        else MakeFullAddCache(1);
    }
}

SIZE Font::Measure(const char* text)
{
    if (nPitch) return MeasureFixedPitch(text, nPitch, nLineHeight);
    SIZE s;
    MeasureText(s, text);
    return s;
}

// The width is that of the widest line and the height counts the lines, including an empty last
// one: an A followed by a line feed measures two lines, and empty or null text one. Without a face
// the width stays 0 while the height is still counted.
void Font::MeasureText(SIZE& size, const char* text)
{
    size = SIZE{};
    plat::cFontFace* face = Face();
    int32_t lines = 0;
    for (const char* p = text ? text : "";; ++lines) {
        int32_t len = LineLen(p);
        if (face && len > 0) size.cx = std::max(size.cx, face->TextWidth(std::string_view(p, static_cast<size_t>(len))));
        p += len;
        if (*p != '\n') {
            ++lines;
            break;
        }
        ++p;
    }
    size.cy = lines * nLineHeight;
}

bool Font::BitmapFontReady() const
{
    return lpBitmapFontSD && (lpBitmapFontSD->lpDT ? lpBitmapFontSD->lpDT->lpSurface != nullptr : lpBitmapFontSD->lpDDS != nullptr);
}

void Font::DrawText(DDSURFACEDATA* dst, int32_t x, int32_t y, const char* text, int32_t flags)
{
    if (!dst || !text) return;
    // With letters set, DrawChars leaves out a to z for DrawBitmapText to supply; with other flags
    // the font draws them too, beneath the picture's.
    bool letters = bBitmapLetters && flags == 0;
    if (lpDTCon) {
        // Redirection comes first, because the memory type tested below must be that of the
        // surface really drawn to.
        DDRedirectShared(dst);
        DDRedirectBackBuffer(dst);
        if (!dst->lpDT) return;
        if (dst->lpDT->nMemType == DTMEMORYTYPE_VIDEO_RT) {
            if (!bCache) DDBeginScene();
            DrawChars(dst, x, y, dst, x, y, text, letters);
            DrawBitmapText(dst, x, y, text);
            return;
        }
    }
    // Only the text's own rectangle is filled and read, so a late work
    // picture draws the same.
    if (lpDTCon && !HasSurface(Work)) DDCreateSurfaceInFrame(&Work, m_nWorkW, m_nWorkH, 1, 0, 0);
    if (!HasSurface(Work)) return;
    SIZE s = Measure(text);
    DDFillRect(&Work, 0, 0, s.cx, s.cy, 0);
    // Characters without a cached glyph are drawn into Work at its origin, while cached glyphs go
    // straight to dst at (x, y). The blit below then adds the first kind to the second.
    DrawChars(&Work, 0, 0, dst, x, y, text, letters);
    // Under Direct3D the picture letters join Work before the blit; under DirectDraw they are
    // blitted onto dst after it.
    if (lpDTCon) DrawBitmapText(&Work, 0, 0, text);
    DDBlt(dst, x, y, s.cx, s.cy, &Work, 0, 0, 1);
    if (!lpDTCon) DrawBitmapText(dst, x, y, text);
}

void Font::DrawTextF(DDSURFACEDATA* dst, int32_t x, int32_t y, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(256, format ? format : "", args);
    va_end(args);
    DrawText(dst, x, y, text.c_str(), 0);
}

// surface with (x, y) receives characters drawn by the engine, cacheDst with (cx, cy) those copied
// from a cache; in fixed-pitch text both positions move by the same cell offsets.
void Font::DrawChars(DDSURFACEDATA* surface, int32_t x, int32_t y, DDSURFACEDATA* cacheDst, int32_t cx, int32_t cy,
                     const char* text, bool letters)
{
    DDBeginBatch(1);
    if (nPitch) {
        // If the picture is not ready the font draws the letters itself; DrawBitmapText makes the
        // same test, so they are not lost.
        bool bitmap = letters && BitmapFontReady();
        WalkCells(text, nPitch, nLineHeight, [&](const char* p, int32_t n, int32_t ox, int32_t oy) {
            if (n == 2) {
                if (!IsFullWidthSpace(p)) DrawFullWidth(surface, x + ox, y + oy, cacheDst, cx + ox, cy + oy, p);
                return;
            }
            char c = *p;
            if (c == ' ' || (bitmap && c >= 'a' && c <= 'z')) return;  // the letters come from the picture later
            if (bCache && cacheDst && m_lpFastFont_Half) m_lpFastFont_Half->DrawCell(cacheDst, cx + ox, cy + oy, c, 1);
            else DrawStr(surface, x + ox, y + oy, p, 1);
        });
    } else if (plat::cFontFace* face = Face()) {
        // Proportional: each line as the font engine lays it out.
        int32_t line = 0;
        // No cache and no DrawStr offsets here: the pen moves on by the engine's advance for the
        // character.
        for (const char* p = text;; ++line) {
            int32_t len = LineLen(p), ox = 0;
            for (const char* q = p; q < p + len;) {
                int32_t n = IsDbcsChar(q) ? 2 : 1;
                dd::EngineDrawChar(*face, surface, x + ox, y + line * nLineHeight, q, n, EnginePixel());
                ox += face->Advance(q, n);
                q += n;
            }
            p += len;
            if (*p != '\n') break;
            ++p;
        }
    }
    DDEndBatch();
}

void Font::DrawFullWidth(DDSURFACEDATA* surface, int32_t x, int32_t y, DDSURFACEDATA* cacheDst, int32_t cx, int32_t cy,
                         const char* ch)
{
    cGlyphCache* cache = m_lpFastFont_FullAdd.get();
    if (!bCache || !cacheDst || !cache) {
        DrawStr(surface, x, y, ch, 2);
        return;
    }
    // A character met for the first time falls through: AddGlyph reserves a cell, the glyph is
    // drawn into the cache surface, and the second DrawGlyph copies it out.
    if (cache->DrawGlyph(cacheDst, cx, cy, ch, 1)) return;
    if (!cache->AddGlyph(ch)) {
        // Full: this character goes through the font engine every time.
        DrawStr(surface, x, y, ch, 2);
        return;
    }
    const cGlyphCache::cGlyph& g = cache->m_vGlyphs.back();
    if (lpDTCon) {
        if (plat::cFontFace* face = Face()) dd::EngineDrawChar(*face, &cache->m_SD, g.nX, g.nY, ch, 2, EnginePixel());
    } else {
        DrawStr(&cache->m_SD, g.nX, g.nY, ch, 2);
    }
    cache->DrawGlyph(cacheDst, cx, cy, ch, 1);
}

void Font::DrawStr(DDSURFACEDATA* surface, int32_t x, int32_t y, const char* ch, int32_t n)
{
    plat::cFontFace* face = Face();
    if (!face) return;
    int32_t px = x, py = y;
    // The middle of the glyph is put on the middle of the cell: at pitch 16 a glyph 10 wide starts
    // at x + 8 - 5 = x + 3.
    if (bCenterGlyph) {
        SIZE s = dd::EngineMeasureChar(*face, ch, n);
        px = x + nPitch / 2 - s.cx / 2;
        py = y + nLineHeight / 2 - s.cy / 2;
    } else if (n == 1) {
        px = x + nPitch / 8;
        py = y + nLineHeight / 16 - 1;
    }
    dd::EngineDrawChar(*face, surface, px, py, ch, n, EnginePixel());
}

void Font::DrawBitmapText(DDSURFACEDATA* dst, int32_t x, int32_t y, const char* text)
{
    if (!bBitmapLetters || !BitmapFontReady() || !nPitch) return;
    DDBeginBatch(0);
    WalkCells(text, nPitch, nLineHeight, [&](const char* p, int32_t n, int32_t ox, int32_t oy) {
        // The picture holds a to z in one row of cells, so c is read at 2 * nPitch. Testing n
        // keeps the bytes of a two-byte character from passing for letters.
        if (n == 1 && *p >= 'a' && *p <= 'z')
            DDBlt(dst, x + ox, y + oy, nPitch, nLineHeight, lpBitmapFontSD, nPitch * (*p - 'a'), 0, 1);
    });
    DDEndBatch();
}

void Font::DrawWindow(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h)
{
    int32_t backW = lpWindowSD ? lpWindowSD->nWidth : 0, backH = lpWindowSD ? lpWindowSD->nHeight : 0;
    if (x == kCentred) x = backW / 2 - w / 2;
    if (y == kCentred) y = backH / 2 - h / 2;
    DDWindow(dst, x, y, w, h, lpWindowSD, nFrameWidth, static_cast<DWORD>(nFrameColorNum));
}

void Font::DrawTextBox(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, const char* text, int32_t margin)
{
    DrawTextBoxEx(dst, x, y, w, h, text, margin);
}

void Font::DrawTextBoxEx(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, const char* text, int32_t margin)
{
    if (!text) text = "";
    // A size of 0 fits the box to the text, with the margin counted on the left only: text 80 wide
    // and margin 8 give 88. It is settled before centring, which needs the final size.
    if (w == 0 || h == 0) {
        SIZE s = Measure(text);
        if (w == 0) w = margin + s.cx;
        if (h == 0) h = s.cy;
    }
    int32_t backW = lpWindowSD ? lpWindowSD->nWidth : 0, backH = lpWindowSD ? lpWindowSD->nHeight : 0;
    if (x == kCentred) x = backW / 2 - w / 2;
    if (y == kCentred) y = backH / 2 - h / 2;
    DDWindow(dst, x, y, w, h, lpWindowSD, nFrameWidth, static_cast<DWORD>(nFrameColorNum));
    DrawText(dst, x + margin, y, text, 0);
}

void Font::DrawTextBoxF(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(512, format ? format : "", args);
    va_end(args);
    DrawTextBoxEx(dst, x, y, w, h, text.c_str(), 0);
}

void ApplyFontChoice(cFontDef* defs, int32_t count, const char* face, int32_t cacheSetting)
{
    for (int32_t i = 0; defs && i < count; ++i) {
        std::snprintf(defs[i].szFace, sizeof defs[i].szFace, "%s", face ? face : "");
        // A 2 marks a font that follows the setting. Once it is replaced by another value, a later
        // call no longer changes that font's caching.
        if (defs[i].nCache == 2) defs[i].nCache = cacheSetting;
    }
}

bool CreateFonts(Font* fonts, const cFontDef* defs, int32_t count)
{
    if (!fonts || !defs) return false;
    auto picture = [](int32_t index) -> DDSURFACEDATA* {
        if (!DDInitParams.lpSDTable || index < 0 || index >= DDInitParams.nTableCount) return nullptr;
        return &DDInitParams.lpSDTable[index];
    };
    for (int32_t i = 0; i < count; ++i) {
        const cFontDef& d = defs[i];
        if (!fonts[i].Create(d.szFace, d.nWidth, d.nHeight, d.nPitch, d.nLineHeight, d.nColorNum, picture(d.nWindowSD),
                             d.nFrameWidth, d.nFrameColorNum, picture(d.nBitmapFontSD), d.nCache))
            return false;
    }
    if (count > 1) {
        lpSysTextFont = &fonts[1];
        SetSysTextBoxDrawer(&DrawSysTextBox);
        BindSlotListDrawing();
    }
    return true;
}

bool CreateDigitSurfaces(DDSURFACEDATA* sds, const cPictureDef* pictureDefs, int32_t count, Font* fonts,
                         const cFontDef* fontDefs)
{
    if (!sds || !pictureDefs || !fonts || !fontDefs) return false;
    for (int32_t i = 0; i < count; ++i) {
        const cPictureDef& p = pictureDefs[i];
        // Ten digit cells of the font's pitch side by side, the layout DDNumber reads at sx +
        // cellW * digit.
        DDCreateSurface(&sds[i], 10 * fontDefs[i].nPitch, fontDefs[i].nLineHeight, p.bTransmit, p.nDDMemType, p.nD3DMemType,
                        p.lpShareSD, 0);
        DrawDigitStrip(&sds[i], fonts[i]);
    }
    return true;
}

void DrawDigitStrip(DDSURFACEDATA* sd, Font& font)
{
    // Cleared first, so that a repeated call does not leave old digits under new ones.
    DDFillSurface(sd, 0);
    font.DrawText(sd, 0, 0, "0123456789", 0);
}

void DDText(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t cellW, int32_t cellH, DDSURFACEDATA* fontSD, const char* text)
{
    if (!dst || !fontSD || !text || cellW <= 0) return;
    if (lpDTCon) DDBeginBatch(0);
    int32_t o = 0;
    for (const char* p = text; *p; ++p) {
        auto b = static_cast<unsigned char>(*p);
        if (b == '\n') {
            o = 0;
            y += cellH;
            continue;
        }
        // The sheet has 16 columns, so A (0x41) is column 1 of row 4. The half-width katakana are
        // moved to rows that printable ASCII does not use: 0xB1 from row 11 to row 1, 0xC5 from
        // row 12 to row 8.
        int32_t column = b % 16, row = b / 16;
        if (b >= 0xA6 && b <= 0xBF) row -= 10;
        else if (b >= 0xC0 && b <= 0xDD) row -= 4;
        DDBlt(dst, x + o, y, cellW, cellH, fontSD, cellW * column, cellH * row, 1);
        o += cellW;
        // The wrap counts from the start of the text, not from the screen edge: at width 640 with
        // cells of 16 the line breaks after 40 characters whatever x is.
        if (o >= DDInitParams.nWidth) {
            o = 0;
            y += cellH;
        }
    }
    if (lpDTCon) DDEndBatch();
}

void DDTextF(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t cellW, int32_t cellH, DDSURFACEDATA* fontSD,
             const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(256, format ? format : "", args);
    va_end(args);
    DDText(dst, x, y, cellW, cellH, fontSD, text.c_str());
}
