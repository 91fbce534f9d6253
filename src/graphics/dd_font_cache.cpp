// Drawing the contents of a font's glyph caches (first set-up and after a loss).
#include <algorithm>
#include <string>

#include "graphics/dd_fill.h"
#include "graphics/dd_font.h"
#include "graphics/dd_sjis.h"

void Font::DrawCacheText(cGlyphCache& cache, const std::string& text)
{
    DDFillSurface(&cache.m_SD, 0);
    int32_t letters = bBitmapLetters, cached = bCache;
    bBitmapLetters = 0;
    bCache = 0;
    DrawText(&cache.m_SD, 0, 0, text.c_str(), 0);
    bBitmapLetters = letters;
    bCache = cached;
}

void Font::MakeHalfCache(int32_t restore)
{
    (void)restore;
    if (!m_lpFastFont_Half) return;
    // Row 0 stays empty: codes 0 to 15 are never drawn. Code n lands in cell
    // (n mod 16, n / 16), except where a lead byte pairs with the byte after it.
    std::string text = "\n";
    for (int32_t r = 1; r < 16; ++r) {
        for (int32_t c = 0; c < 16; ++c) text += static_cast<char>(r * 16 + c);
        text += '\n';
    }
    DrawCacheText(*m_lpFastFont_Half, text);
}

void Font::MakeFullAddCache(int32_t restore)
{
    cGlyphCache* cache = m_lpFastFont_FullAdd.get();
    if (!cache || cache->m_nColumns <= 0) return;
    if (!restore) {
        const char* table = FullAddTable();
        for (const char* p = table; p[0] && p[1] && cache->AddGlyph(p); p += 2) {
        }
    }
    std::string text;
    int32_t n = std::min(cache->m_nCapacity, static_cast<int32_t>(cache->m_vGlyphs.size()));
    for (int32_t k = 0; k < n; ++k) {
        text.append(cache->m_vGlyphs[static_cast<size_t>(k)].aChar, 2);
        if ((k + 1) % cache->m_nColumns == 0) text += '\n';
    }
    DrawCacheText(*cache, text);
}
