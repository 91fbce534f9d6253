/*
 * Gives characters fixed-size cells on one surface and blits them from there. AddGlyph only
 * records a position; Font draws the characters afterwards in list order, so list index and cell
 * must stay in step. Single-byte codes need no list, as the code itself gives the cell.
 */
#include "graphics/dd_glyph_cache.h"

#include <algorithm>

#include "graphics/dd_blit.h"
#include "graphics/dd_context.h"
#include "platform/text.h"

const char* const kFullAddTableUtf8 =
    "０１２３４５６７８９ー～、。．！？「」（）・…※→↑↓←＋－＝○●×ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"
    "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚあいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ"
    "まみむめもやゆよらりるれろわをんがぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉっゃゅょアイウエオ"
    "カキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲンガギグゲゴザジズゼゾダヂヅデ"
    "トバビブベボヴパピプペポァィゥェォッャュョ□■☆★％＆＜＞：";

const char* FullAddTable() { return SJ(kFullAddTableUtf8); }

void FullAddCacheSize(int32_t pitch, int32_t lineHeight, int32_t& columns, int32_t& rows)
{
    // Zero columns or rows make a capacity of 0, so AddGlyph refuses every character.
    columns = rows = 0;
    if (pitch <= 0 || lineHeight <= 0) return;
    if (lpDTCon) {
        // A pitch of 48 gives 21 columns; a pitch of 24 would give 42 and is cut to 32.
        columns = std::min(1024 / pitch, 32);
        rows = std::min(1024 / lineHeight, 32);
    } else {
        columns = std::min(BackBuffer.nWidth / pitch, 32);
        rows = std::min(BackBuffer.nHeight / lineHeight, 30);
    }
}

cGlyphCache::cGlyphCache(int32_t kind, int32_t cellW, int32_t cellH, int32_t columns, int32_t rows)
    : m_nKind(kind), m_nCellW(cellW), m_nCellH(cellH), m_nColumns(columns), m_nRows(rows), m_nCapacity(columns * rows)
{
    DDCreateSurface(&m_SD, columns * cellW, rows * cellH, 1, 0, 0, nullptr, 0);
}

cGlyphCache::~cGlyphCache() { DDReleaseSurface(&m_SD); }

bool cGlyphCache::AddGlyph(const char* ch)
{
    if (!ch || m_nCount >= m_nCapacity || m_nColumns <= 0) return false;
    // With 32 columns, number 33 lands in column 1 of row 1. Duplicates are not checked here.
    cGlyph g{{ch[0], ch[1]}, m_nCount, (m_nCount % m_nColumns) * m_nCellW, (m_nCount / m_nColumns) * m_nCellH};
    m_vGlyphs.push_back(g);
    ++m_nCount;
    return true;
}

void cGlyphCache::DrawCell(DDSURFACEDATA* dst, int32_t x, int32_t y, char code, int32_t flags)
{
    if (m_nColumns <= 0) return;
    // Where char is signed, bytes from 0x80 up would give negative cells. With 16 columns, 0x41 is
    // column 1, row 4.
    auto c = static_cast<unsigned char>(code);
    DDBlt(dst, x, y, m_nCellW, m_nCellH, &m_SD, (c % m_nColumns) * m_nCellW, (c / m_nColumns) * m_nCellH, flags);
}

const cGlyphCache::cGlyph* cGlyphCache::Find(const char* ch) const
{
    if (!ch) return nullptr;
    for (const cGlyph& g : m_vGlyphs)
        if (g.aChar[0] == ch[0] && g.aChar[1] == ch[1]) return &g;
    return nullptr;
}

bool cGlyphCache::DrawGlyph(DDSURFACEDATA* dst, int32_t x, int32_t y, const char* ch, int32_t flags)
{
    const cGlyph* g = Find(ch);
    if (!g) return false;
    DDBlt(dst, x, y, m_nCellW, m_nCellH, &m_SD, g->nX, g->nY, flags);
    return true;
}
