// Glyph caches of a font: rendered characters kept in the cells of a surface,
// so that text is drawn by blits instead of by the font engine. The
// single-byte cache holds every byte code in a 16 x 16 grid; the full-width
// cache starts with a fixed table of common characters and then takes every
// new character it is asked for until it is full. Nothing is ever evicted.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/dd_surface.h"

enum : int32_t { GLYPHCACHE_HALF = 0, GLYPHCACHE_FULL = 1 };

class cGlyphCache {
public:
    struct cGlyph {
        char aChar[2];  // lead and trail byte
        int32_t nNumber;
        int32_t nX, nY;
    };

    cGlyphCache(int32_t kind, int32_t cellW, int32_t cellH, int32_t columns, int32_t rows);
    ~cGlyphCache();
    cGlyphCache(const cGlyphCache&) = delete;
    cGlyphCache& operator=(const cGlyphCache&) = delete;

    // Gives a full-width character the next free cell; false when full.
    bool AddGlyph(const char* ch);
    // Blits the cell of a single-byte code.
    void DrawCell(DDSURFACEDATA* dst, int32_t x, int32_t y, char code, int32_t flags);
    // Blits the cell of a cached full-width character; false when not cached.
    bool DrawGlyph(DDSURFACEDATA* dst, int32_t x, int32_t y, const char* ch, int32_t flags);
    // The first entry of the character, or null.
    const cGlyph* Find(const char* ch) const;

    int32_t m_nKind;
    int32_t m_nCellW, m_nCellH;
    int32_t m_nColumns, m_nRows;
    int32_t m_nCapacity;
    DDSURFACEDATA m_SD;
    std::vector<cGlyph> m_vGlyphs;
    int32_t m_nCount = 0;
};

// The full-width characters every full-width cache starts with, in order.
extern const char* const kFullAddTableUtf8;
// The same as Shift-JIS bytes.
const char* FullAddTable();
// Cells of a full-width cache in each personality (columns, rows).
void FullAddCacheSize(int32_t pitch, int32_t lineHeight, int32_t& columns, int32_t& rows);
