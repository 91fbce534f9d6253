/*
 * Draws rectangles, lines, other canvases and text into an array of 32-bit pixels. After Resize
 * has set up the array, drawing ends in Fill or Blend, which both keep to the clip rectangle, so
 * the other drawing methods may be given coordinates outside the canvas. Text converts Shift-JIS
 * to code points, fetches glyphs from a font cache shared by the whole process and blends their
 * coverage at a moving pen position.
 */
#include "platform/canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/font.h"
#include "platform/text.h"

namespace plat {

namespace {

// left counts right from the pen and top counts up from the baseline; coverage holds w * h bytes
// with no padding between rows.
struct Glyph {
    int left = 0, top = 0, w = 0, h = 0, advance = 0;
    std::vector<uint8_t> coverage;
};

// One face shared by every canvas; FreeType objects are not thread-safe.
class cFontCache {
public:
    static cFontCache& Get()
    {
        static cFontCache cache;
        return cache;
    }
    bool Ok() const { return m_pFace != nullptr; }
    std::mutex& Mutex() { return m_mutex; }

    // Call with the mutex held.
    const Glyph& Find(uint32_t code, int px)
    {
        // The size is part of the key, since the same character is rendered anew for each px.
        auto key = std::make_pair(code, px);
        auto it = m_glyphs.find(key);
        if (it != m_glyphs.end()) return it->second;
        Glyph g;
        // Used when the glyph cannot be loaded: ASCII and half-width katakana advance by half the
        // size, others by all of it, so at 16 px the steps are 8 and 16.
        g.advance = code < 0x80 || (code >= 0xFF61 && code <= 0xFF9F) ? px / 2 : px;
        if (m_pFace && FT_Set_Pixel_Sizes(m_pFace, 0, px) == 0 &&
            FT_Load_Char(m_pFace, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
            FT_GlyphSlot s = m_pFace->glyph;
            g.left = s->bitmap_left;
            g.top = s->bitmap_top;
            g.w = static_cast<int>(s->bitmap.width);
            g.h = static_cast<int>(s->bitmap.rows);
            // FreeType gives advances in 64ths of a pixel; adding 32 rounds to the nearest, so 544
            // (8.5 pixels) becomes 9.
            g.advance = static_cast<int>((s->advance.x + 32) >> 6);
            g.coverage.resize(static_cast<size_t>(g.w) * g.h);
            // Light hinting keeps thin strokes (an underscore) that full hinting
            // rounds away; the curve darkens the faint ones at small sizes.
            for (int y = 0; y < g.h; ++y)
                for (int x = 0; x < g.w; ++x) {
                    int c = s->bitmap.buffer[y * s->bitmap.pitch + x];
                    // Leaves 0 and 255 as they are and lifts the values between: 64 becomes 112.
                    g.coverage[static_cast<size_t>(y) * g.w + x] = static_cast<uint8_t>(255 - (255 - c) * (255 - c) / 255);
                }
        }
        // A glyph that failed to load is stored too, blank, and not tried again. References into a
        // std::map survive later insertions, so the returned one stays valid.
        return m_glyphs.emplace(key, std::move(g)).first->second;
    }

    int Ascender(int px)
    {
        if (!m_pFace || !m_pFace->units_per_EM) return px * 7 / 8;
        // Scales the ascender to pixels and rounds up: 880 of 1024 units at 16 px is 13.75, giving
        // 14.
        return static_cast<int>((static_cast<long>(m_pFace->ascender) * px + m_pFace->units_per_EM - 1) / m_pFace->units_per_EM);
    }

private:
    cFontCache()
    {
        // The Gothic face, else whatever the system names its Japanese Gothic.
        std::string path = FindFontFileByName(kDefaultFontFile);
        if (path.empty()) path = FindFontFileByName("fonts-japanese-gothic.ttf");
        // Leaving m_pFace null is no error for callers: text then draws nothing but still advances
        // by the fallback widths.
        if (path.empty() || FT_Init_FreeType(&m_lib) != 0) return;
        if (FT_New_Face(m_lib, path.c_str(), 0, &m_pFace) != 0) m_pFace = nullptr;
    }
    ~cFontCache()
    {
        // The face belongs to the library, so it is released first.
        if (m_pFace) FT_Done_Face(m_pFace);
        if (m_lib) FT_Done_FreeType(m_lib);
    }

    FT_Library m_lib = nullptr;
    FT_Face m_pFace = nullptr;
    std::mutex m_mutex;
    std::map<std::pair<uint32_t, int>, Glyph> m_glyphs;
};

// Code points of a UTF-8 text (the converter's output is always well formed).
std::vector<uint32_t> CodePoints(std::string_view sjis)
{
    std::string u = SjisToUtf8(sjis);
    std::vector<uint32_t> out;
    // The lead byte gives the sequence length and each following byte adds six bits: E3 81 82
    // becomes 0x3042.
    for (size_t i = 0; i < u.size();) {
        auto c = static_cast<unsigned char>(u[i]);
        uint32_t cp = c;
        size_t n = 1;
        if (c >= 0xF0) cp = c & 0x07, n = 4;
        else if (c >= 0xE0) cp = c & 0x0F, n = 3;
        else if (c >= 0xC0) cp = c & 0x1F, n = 2;
        for (size_t k = 1; k < n && i + k < u.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(u[i + k]) & 0x3F);
        i += n;
        // Control characters, line breaks among them, are dropped, so a text stays on one line.
        if (cp >= 0x20) out.push_back(cp);
    }
    return out;
}

}  // namespace

void cCanvas::Resize(int w, int h, uint32_t fill)
{
    m_nW = std::max(w, 0);
    m_nH = std::max(h, 0);
    m_vPixels.assign(static_cast<size_t>(m_nW) * m_nH, fill);
    ResetClip();
}

uint32_t cCanvas::Pixel(int x, int y) const
{
    // Reading ignores the clip rectangle; only the canvas edges count.
    if (x < 0 || y < 0 || x >= m_nW || y >= m_nH) return 0;
    return m_vPixels[static_cast<size_t>(y) * m_nW + x];
}

void cCanvas::SetClip(int x, int y, int w, int h)
{
    m_nClipL = std::clamp(x, 0, m_nW);
    m_nClipT = std::clamp(y, 0, m_nH);
    // Clamping against the left edge already set means the rectangle can be empty but not
    // inverted. On a canvas 100 wide, x = -10 and w = 30 give 0 to 20.
    m_nClipR = std::clamp(x + std::max(w, 0), m_nClipL, m_nW);
    m_nClipB = std::clamp(y + std::max(h, 0), m_nClipT, m_nH);
}

void cCanvas::ResetClip() { SetClip(0, 0, m_nW, m_nH); }

void cCanvas::Fill(int x, int y, int w, int h, uint32_t colour)
{
    int l = std::max(x, m_nClipL), t = std::max(y, m_nClipT);
    int r = std::min(x + w, m_nClipR), b = std::min(y + h, m_nClipB);
    for (int yy = t; yy < b; ++yy)
        std::fill_n(m_vPixels.begin() + static_cast<ptrdiff_t>(yy) * m_nW + l, std::max(r - l, 0), colour);
}

void cCanvas::Frame(int x, int y, int w, int h, uint32_t colour)
{
    // Without this an empty frame would still draw, as the far edges would fall one pixel before x
    // and y.
    if (w <= 0 || h <= 0) return;
    Fill(x, y, w, 1, colour);
    Fill(x, y + h - 1, w, 1, colour);
    Fill(x, y, 1, h, colour);
    Fill(x + w - 1, y, 1, h, colour);
}

void cCanvas::Line(int x0, int y0, int x1, int y1, uint32_t colour)
{
    // Bresenham's method with dy kept negative, so one error term serves all directions. Both
    // tests can succeed in one step, which moves diagonally: (0,0) to (3,1) paints (0,0), (1,0),
    // (2,1), (3,1).
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Fill(x0, y0, 1, 1, colour);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void cCanvas::Blit(const cCanvas& src, int x, int y)
{
    for (int yy = 0; yy < src.m_nH; ++yy) {
        int ty = y + yy;
        if (ty < m_nClipT || ty >= m_nClipB) continue;
        for (int xx = 0; xx < src.m_nW; ++xx) {
            int tx = x + xx;
            if (tx < m_nClipL || tx >= m_nClipR) continue;
            uint32_t c = src.m_vPixels[static_cast<size_t>(yy) * src.m_nW + xx];
            // The source's top byte acts as its opacity. The forced 0xFF reaches the target only
            // at full opacity, since partial blending keeps the target's own top byte.
            Blend(tx, ty, c | 0xFF000000u, static_cast<uint8_t>(c >> 24));
        }
    }
}

void cCanvas::Blend(int x, int y, uint32_t colour, uint8_t coverage)
{
    if (x < m_nClipL || y < m_nClipT || x >= m_nClipR || y >= m_nClipB || coverage == 0) return;
    uint32_t& d = m_vPixels[static_cast<size_t>(y) * m_nW + x];
    if (coverage == 255) {
        d = colour;
        return;
    }
    auto mix = [&](int shift) {
        uint32_t s = (colour >> shift) & 0xFF, t = (d >> shift) & 0xFF;
        // Adding 127 rounds the division to the nearest: 255 over 0 at coverage 128 gives 128.
        return ((s * coverage + t * (255 - coverage) + 127) / 255) << shift;
    };
    d = (d & 0xFF000000u) | mix(16) | mix(8) | mix(0);
}

int cCanvas::Text(int x, int y, std::string_view sjis, uint32_t colour, int px)
{
    auto& cache = cFontCache::Get();
    // Held for the whole text because Find changes both the shared face and the glyph map.
    std::lock_guard lock(cache.Mutex());
    // y is the top of the line, so the baseline lies one ascender below it.
    int base = y + cache.Ascender(px);
    int pen = x;
    for (uint32_t cp : CodePoints(sjis)) {
        const Glyph& g = cache.Find(cp, px);
        for (int gy = 0; gy < g.h; ++gy)
            for (int gx = 0; gx < g.w; ++gx)
                Blend(pen + g.left + gx, base - g.top + gy, colour, g.coverage[static_cast<size_t>(gy) * g.w + gx]);
        pen += g.advance;
    }
    // The advance is returned whatever was clipped, and equals TextWidth for the same text and
    // size.
    return pen - x;
}

int cCanvas::TextWidth(std::string_view sjis, int px)
{
    auto& cache = cFontCache::Get();
    std::lock_guard lock(cache.Mutex());
    int w = 0;
    for (uint32_t cp : CodePoints(sjis)) w += cache.Find(cp, px).advance;
    return w;
}

// Depends on the size alone, not on the font: 16 px gives 21.
int cCanvas::LineHeight(int px) { return px + px / 4 + 1; }

bool cCanvas::HasFont() { return cFontCache::Get().Ok(); }

}  // namespace plat
