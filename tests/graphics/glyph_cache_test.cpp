// Glyph caches: their sizes per personality, the fixed table, growth, a full
// cache, and cached glyphs against the font engine's own.
#include <gtest/gtest.h>

#include "platform/text.h"
#include "text_fixture.h"

using namespace texttest;
using gfxtest::Mode;

namespace {

// A cell of 40 x 30 gives a 640 x 480 surface (16 x 16 cells) under DirectDraw but 1000 x 960 (25
// x 32 cells) under Direct3D, so the grid has to be taken from the cache and not from the screen
// size.
TEST(GlyphCache, SizesPerPersonality)
{
    struct Case {
        Mode mode;
        int32_t pitch, lineHeight, columns, rows;
    } cases[] = {
        {Mode::kD3D32, 16, 16, 32, 32}, {Mode::kDD8, 16, 16, 32, 30}, {Mode::kD3D32, 10, 10, 32, 32},
        {Mode::kDD32, 10, 10, 32, 30},  {Mode::kDD8, 40, 30, 16, 16}, {Mode::kD3D32, 40, 30, 25, 32},
    };
    for (const Case& c : cases) {
        TextScene s(c.mode, 640, 480, {FontDef(16, c.pitch, c.lineHeight, 1)});
        ASSERT_TRUE(s.Ok()) << s.Log();
        const cGlyphCache& full = *s.Fonts(0).m_lpFastFont_FullAdd;
        EXPECT_EQ(full.m_nColumns, c.columns) << gfxtest::ModeName(c.mode) << " " << c.pitch;
        EXPECT_EQ(full.m_nRows, c.rows) << gfxtest::ModeName(c.mode) << " " << c.pitch;
        EXPECT_EQ(full.m_SD.nWidth, c.columns * c.pitch);
        EXPECT_EQ(full.m_SD.nHeight, c.rows * c.lineHeight);
        const cGlyphCache& half = *s.Fonts(0).m_lpFastFont_Half;
        EXPECT_EQ(half.m_nCapacity, 256);
        EXPECT_EQ(half.m_SD.nWidth, 16 * c.pitch);
        // The fixed table has 256 entries and the smallest grid here, 16 x 16, holds just that
        // many, so no case starts with a cut table.
        EXPECT_EQ(full.m_nCount, std::min(256, c.columns * c.rows));
    }
}

TEST(GlyphCache, FixedTableAndItsSecondTo)
{
    TextScene s(Mode::kDD8, 640, 480, {FontDef(16, 16, 16, 1)});
    ASSERT_TRUE(s.Ok()) << s.Log();
    const cGlyphCache& full = *s.Fonts(0).m_lpFastFont_FullAdd;
    ASSERT_EQ(full.m_nCount, 256);
    std::string to = SJ("ト");
    int32_t entries = 0;
    for (const auto& g : full.m_vGlyphs) entries += g.aChar[0] == to[0] && g.aChar[1] == to[1];
    EXPECT_EQ(entries, 2);
    // Find has to return the earlier of the two entries.
    const cGlyphCache::cGlyph* found = full.Find(to.c_str());
    ASSERT_TRUE(found);
    EXPECT_LT(found->nNumber, 200);  // the first one, after "テ"
    const cGlyphCache::cGlyph* zero = full.Find(SJ("０"));
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->nX, 0);
    EXPECT_EQ(zero->nY, 0);
    // Entry 33 is in row 1 of 32 columns.
    EXPECT_EQ(full.m_vGlyphs[33].nX, 16);
    EXPECT_EQ(full.m_vGlyphs[33].nY, 16);
}

// あ is in the fixed table, 漢 and 字 are not, so the first text takes the count from 256 to 258.
// Numbers follow the order of appearance: 漢 becomes 256, and 256 / 32 columns puts it in row 8,
// column 0, at y = 128. The second text has the same characters in another order and must add
// nothing.
TEST(GlyphCache, GrowsWithNewCharactersOnly)
{
    for (Mode m : {Mode::kD3D32, Mode::kDD8}) {
        TextScene s(m, 640, 480, {FontDef(16, 16, 16, 1)});
        ASSERT_TRUE(s.Ok()) << s.Log();
        Font& f = s.Fonts(0);
        const cGlyphCache& full = *f.m_lpFastFont_FullAdd;
        f.DrawText(&BackBuffer, 0, 0, SJ("あ漢字"), 0);
        EXPECT_EQ(full.m_nCount, 258);
        const cGlyphCache::cGlyph* kan = full.Find(SJ("漢"));
        ASSERT_TRUE(kan);
        EXPECT_EQ(kan->nNumber, 256);
        EXPECT_EQ(kan->nX, 0);
        EXPECT_EQ(kan->nY, 8 * 16);
        f.DrawText(&BackBuffer, 0, 20, SJ("字漢あ"), 0);
        EXPECT_EQ(full.m_nCount, 258);
        // The new glyph was drawn into its cell.
        bool inked = false;
        // PalNumToRGB gives the text colour as the surface stores it, so one comparison serves
        // both modes.
        for (DWORD p : Pixels(const_cast<DDSURFACEDATA*>(&full.m_SD), 0, 128, 16, 16)) inked = inked || p == PalNumToRGB(kText);
        EXPECT_TRUE(inked) << gfxtest::ModeName(m);
    }
}

// Draws text with the cached font 0 and the uncached font 1 of the same
// definition; returns both pictures.
std::pair<std::vector<DWORD>, std::vector<DWORD>> CachedAndUncached(TextScene& s, const char* text, int32_t w, int32_t h)
{
    // Both fonts draw on the same back buffer, so the first picture is copied out before the
    // second fill wipes it. The pair is returned with the cached one first.
    DDFillSurface(&BackBuffer, kInk);
    s.Fonts(0).DrawText(&BackBuffer, 5, 7, text, 0);
    auto cached = Pixels(&BackBuffer, 0, 0, w, h);
    DDFillSurface(&BackBuffer, kInk);
    s.Fonts(1).DrawText(&BackBuffer, 5, 7, text, 0);
    return {cached, Pixels(&BackBuffer, 0, 0, w, h)};
}

TEST(GlyphCache, CachedGlyphsDrawTheEnginePixelsUnderDirectDraw)
{
    for (Mode m : {Mode::kDD8, Mode::kDD32}) {
        TextScene s(m, 320, 240, {FontDef(16, 16, 16, 1), FontDef(16, 16, 16, 0)});
        ASSERT_TRUE(s.Ok()) << s.Log();
        // Set alike in both fonts, so that the cache is the one difference left between them.
        s.Fonts(0).bBitmapLetters = s.Fonts(1).bBitmapLetters = 0;
        // A table character, one added now, ASCII and half-width katakana.
        std::string text = SJ("あ漢Ag\xB1ｶ\n０！字");
        auto [cached, uncached] = CachedAndUncached(s, text.c_str(), 140, 40);
        EXPECT_EQ(cached, uncached) << gfxtest::ModeName(m);
        // Only 漢 and 字 were new: 256 + 2. ASCII and half-width katakana take no cell in this
        // cache.
        EXPECT_EQ(s.Fonts(0).m_lpFastFont_FullAdd->m_nCount, 258);
        // Drawn again from the cache, still the same.
        auto again = CachedAndUncached(s, text.c_str(), 140, 40);
        EXPECT_EQ(again.first, uncached);
    }
}

TEST(GlyphCache, FullCacheSendsNewCharactersToTheEngineEveryTime)
{
    // 40 x 30 cells on 640 x 480: 16 x 16 = 256 cells, all taken by the table.
    TextScene s(Mode::kDD8, 640, 480, {FontDef(28, 40, 30, 1), FontDef(28, 40, 30, 0)});
    ASSERT_TRUE(s.Ok()) << s.Log();
    const cGlyphCache& full = *s.Fonts(0).m_lpFastFont_FullAdd;
    ASSERT_EQ(full.m_nCapacity, 256);
    ASSERT_EQ(full.m_nCount, 256);
    // Two rounds, because a character that found no cell must miss again the next time and still
    // be drawn right.
    for (int i = 0; i < 2; ++i) {
        auto [cached, uncached] = CachedAndUncached(s, SJ("漢"), 60, 50);
        EXPECT_EQ(cached, uncached);
        // Two blank pictures would also be equal, so some text pixels have to be there.
        EXPECT_NE(std::count(cached.begin(), cached.end(), static_cast<DWORD>(kText)), 0);
        EXPECT_EQ(full.m_nCount, 256);
        EXPECT_FALSE(full.Find(SJ("漢")));
    }
}

TEST(GlyphCache, HalfWidthKatakanaTakesItsCell)
{
    TextScene s(Mode::kDD8, 320, 240, {FontDef(16, 16, 16, 1)});
    ASSERT_TRUE(s.Ok()) << s.Log();
    DDFillSurface(&BackBuffer, kInk);
    s.Fonts(0).DrawText(&BackBuffer, 40, 50, "\xB1", 0);
    DDSURFACEDATA* half = &s.Fonts(0).m_lpFastFont_Half->m_SD;
    // In the half-width cache the byte itself is the cell number: 0xB1 is 177 = 11 * 16 + 1, hence
    // column 1, row 11.
    auto cell = Pixels(half, 1 * 16, 11 * 16, 16, 16), drawn = Pixels(&BackBuffer, 40, 50, 16, 16);
    int32_t inked = 0;
    for (size_t i = 0; i < cell.size(); ++i) {
        // Only text-coloured pixels of the cell may arrive; the others leave the ground as it was.
        EXPECT_EQ(drawn[i], cell[i] == kText ? kText : kInk) << i;
        inked += cell[i] == kText;
    }
    // An empty cell would pass the loop above, so a minimum of ink is asked for.
    EXPECT_GT(inked, 10);
}

TEST(GlyphCache, RestoreDrawsAddedCharactersInTheirCells)
{
    for (Mode m : {Mode::kD3D32, Mode::kDD8}) {
        TextScene s(m, 640, 480, {FontDef(16, 16, 16, 1)});
        ASSERT_TRUE(s.Ok()) << s.Log();
        Font& f = s.Fonts(0);
        f.DrawText(&BackBuffer, 0, 0, SJ("漢"), 0);
        cGlyphCache& full = *f.m_lpFastFont_FullAdd;
        // 漢 is entry 256, whose cell starts at (0, 128); Restore has to bring these pixels back.
        auto before = Pixels(&full.m_SD, 0, 128, 16, 16);
        // The loss takes the pixels of both caches.
        DDFillSurface(&full.m_SD, 0);
        DDFillSurface(&f.m_lpFastFont_Half->m_SD, 0);
        full.m_SD.bLost = f.m_lpFastFont_Half->m_SD.bLost = 1;
        // Restore has to redraw the entries it already has, each in its old cell: adding them anew
        // would move the count past 257.
        f.Restore();
        EXPECT_EQ(Pixels(&full.m_SD, 0, 128, 16, 16), before) << gfxtest::ModeName(m);
        EXPECT_EQ(full.m_nCount, 257);
        EXPECT_EQ(full.Find(SJ("漢"))->nNumber, 256);
    }
}

}  // namespace
