/*
 * Follows a font from its face name to its pixels: a Shift-JIS face name is mapped to a file, the
 * file is opened at a cell height, and characters are measured and rendered as coverage images.
 * The tests expect the IPA fonts to be installed, since they check exact file names and metrics.
 * The search roots are global, so a test that changes them must restore them.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace {

TEST(FontFile, SystemFacesMapToTheIpaFaces)
{
    struct Case {
        const char* face;
        const char* file;
        bool fallback;
    } cases[] = {
        {"ＭＳ ゴシック", "ipag.ttf", false},
        {"ＭＳ Ｐゴシック", "ipagp.ttf", false},
        {"IPAGothic", "ipag.ttf", false},  // a family name of an installed font
        {"No Such Face", "ipag.ttf", true},
        {"", "ipag.ttf", true},
    };
    for (const Case& c : cases) {
        plat::FontFile f = plat::FindFontFile(plat::Utf8ToSjis(c.face));
        ASSERT_FALSE(f.strPath.empty()) << c.face;
        // Only the last path component is compared, because the folder depends on where the fonts
        // are installed.
        EXPECT_EQ(f.strPath.substr(f.strPath.rfind('/') + 1), c.file) << c.face;
        EXPECT_EQ(f.bFallback, c.fallback) << c.face;
    }
}

TEST(FontFile, NoFolderFindsNothingAndNamesTheDefault)
{
    plat::SetFontSearchRoots({});
    plat::FontFile f = plat::FindFontFile(plat::Utf8ToSjis("ＭＳ ゴシック"));
    // Restored before the checks, so that the later tests find their fonts whatever the outcome
    // here.
    plat::ResetFontSearchRoots();
    EXPECT_TRUE(f.strPath.empty());
    EXPECT_EQ(f.strLookedFor, plat::kDefaultFontFile);
}

TEST(FontFace, ShiftJisCharacters)
{
    std::string a = plat::Utf8ToSjis("あ"), wave = plat::Utf8ToSjis("～");
    EXPECT_EQ(plat::SjisCharToCodePoint("A", 1), 0x41u);
    // Byte 0x5C is the yen sign in the Japanese single-byte set, hence U+00A5 and not the
    // backslash.
    EXPECT_EQ(plat::SjisCharToCodePoint("\\", 1), 0xA5u);
    // Half-width katakana run in step from 0xA1 at U+FF61, so 0xB1 is 16 further on, at U+FF71.
    EXPECT_EQ(plat::SjisCharToCodePoint("\xB1", 1), 0xFF71u);  // half-width katakana a
    EXPECT_EQ(plat::SjisCharToCodePoint("\x81", 1), 0u);      // a lone lead byte
    EXPECT_EQ(plat::SjisCharToCodePoint(a.c_str(), 2), 0x3042u);
    // The Windows mapping gives the full-width tilde U+FF5E here, where other Shift-JIS tables
    // give U+301C.
    EXPECT_EQ(plat::SjisCharToCodePoint(wave.c_str(), 2), 0xFF5Eu);
}

TEST(FontFace, CellMetricsAndMasks)
{
    std::string path = plat::FindFontFileByName("ipag.ttf");
    ASSERT_FALSE(path.empty());
    auto face = plat::cFontFace::Open(path, 16, 0);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->CellHeight(), 16);
    EXPECT_EQ(face->Ascent(), 14);
    std::string kan = plat::Utf8ToSjis("漢");
    EXPECT_EQ(face->Advance("A", 1), 8);
    EXPECT_EQ(face->Advance(kan.c_str(), 2), 16);
    // Two half-width cells of 8 and one full-width cell of 16.
    EXPECT_EQ(face->TextWidth(plat::Utf8ToSjis("AB漢")), 32);

    plat::GlyphImage mask, smooth;
    ASSERT_TRUE(face->Render(kan.c_str(), 2, false, mask));
    ASSERT_TRUE(face->Render(kan.c_str(), 2, true, smooth));
    bool onlyFull = true, partial = false;
    // Without smoothing, coverage is all or nothing; with it, at least one edge pixel must lie in
    // between.
    for (uint8_t c : mask.vCoverage) onlyFull = onlyFull && (c == 0 || c == 255);
    for (uint8_t c : smooth.vCoverage) partial = partial || (c > 0 && c < 255);
    EXPECT_TRUE(onlyFull);
    EXPECT_TRUE(partial);
    // The glyph lies inside its cell.
    EXPECT_GE(mask.nLeft, 0);
    EXPECT_GE(mask.nTop, 0);
    EXPECT_LE(mask.nLeft + mask.nWidth, 16);
    EXPECT_LE(mask.nTop + mask.nHeight, 16);
    plat::GlyphImage none;
    EXPECT_FALSE(face->Render("\x81", 1, true, none));
    EXPECT_TRUE(none.vCoverage.empty());
    EXPECT_FALSE(plat::cFontFace::Open(path, 0, 0));
    EXPECT_FALSE(plat::cFontFace::Open("/no/such/font.ttf", 16, 0));
}

// A character rendered again, in either order of smooth and mask and after
// others, is the image a fresh face renders; the advance comes along.
TEST(FontFace, RenderedAgainIsTheSameImage)
{
    const std::string path = plat::FindFontFileByName("ipag.ttf");
    ASSERT_FALSE(path.empty());
    // The second face renders nothing until the comparison, so its images cannot depend on earlier
    // calls.
    auto face = plat::cFontFace::Open(path, 16, 0), fresh = plat::cFontFace::Open(path, 16, 0);
    ASSERT_TRUE(face && fresh);
    const std::string kan = plat::Utf8ToSjis("漢");
    auto same = [](const plat::GlyphImage& a, const plat::GlyphImage& b) {
        return a.nLeft == b.nLeft && a.nTop == b.nTop && a.nWidth == b.nWidth && a.nHeight == b.nHeight &&
               a.nAdvance == b.nAdvance && a.vCoverage == b.vCoverage;
    };
    plat::GlyphImage g;
    // The length argument is in bytes: 1 for the letter, 2 for the kanji.
    for (const char* ch : {kan.c_str(), "A", kan.c_str()})
        for (bool smooth : {true, false}) ASSERT_TRUE(face->Render(ch, ch[0] == 'A' ? 1 : 2, smooth, g));
    // The mask comes first now, the reverse of the order above, so an image kept for the other
    // kind would show up as a difference.
    for (bool smooth : {false, true}) {
        plat::GlyphImage want;
        ASSERT_TRUE(fresh->Render(kan.c_str(), 2, smooth, want));
        ASSERT_TRUE(face->Render(kan.c_str(), 2, smooth, g));
        EXPECT_TRUE(same(g, want)) << (smooth ? "smooth" : "mask");
    }
    // g still holds the kanji with its advance of 16, so 8 proves that the advance is written
    // again with the image.
    ASSERT_TRUE(face->Render("A", 1, true, g));
    EXPECT_EQ(g.nAdvance, 8);
}

}  // namespace
