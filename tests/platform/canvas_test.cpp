/*
 * Draws on small in-memory canvases and reads single pixels back to check clipping, text and alpha
 * blending. Colours are 0xAARRGGBB, and each test compares against the background its canvas was
 * created with. The last test needs no canvas: it checks how typed UTF-8 becomes the Shift-JIS
 * that the text calls take.
 */
#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/text.h"
#include "platform/uievent.h"

namespace {

using plat::cCanvas;

// Counts the pixels that differ from the background, so it can tell that text was drawn without
// fixing the shape of its glyphs.
int Ink(const cCanvas& c, uint32_t background)
{
    int n = 0;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) n += c.Pixel(x, y) != background;
    return n;
}

TEST(Canvas, ShapesAreClipped)
{
    cCanvas c(8, 6, 0xFF000000u);
    c.Fill(-2, -2, 4, 4, 0xFFFF0000u);  // only 2 x 2 inside
    c.SetClip(4, 0, 4, 6);
    // The frame covers columns 2 to 5 and rows 1 to 3. The clip begins at column 4, so its left
    // edge at column 2 is lost and its right edge at column 5 stays.
    c.Frame(2, 1, 4, 3, 0xFF00FF00u);   // the left half is clipped away
    // Without this the line below would lose columns 0 to 3.
    c.ResetClip();
    c.Line(0, 5, 7, 5, 0xFF0000FFu);
    EXPECT_EQ(c.Pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(c.Pixel(2, 2), 0xFF000000u);
    EXPECT_EQ(c.Pixel(2, 1), 0xFF000000u);  // clipped
    EXPECT_EQ(c.Pixel(5, 1), 0xFF00FF00u);
    EXPECT_EQ(c.Pixel(5, 2), 0xFF00FF00u);
    EXPECT_EQ(c.Pixel(4, 2), 0xFF000000u);  // inside the frame
    EXPECT_EQ(c.Pixel(7, 5), 0xFF0000FFu);
    EXPECT_EQ(c.Pixel(8, 5), 0u);  // outside the canvas
}

TEST(Canvas, JapaneseTextIsDrawnFromShiftJis)
{
    if (!cCanvas::HasFont()) GTEST_SKIP() << "no Japanese font installed";
    EXPECT_EQ(cCanvas::TextWidth(SJ("ゲーム開始"), 12), 5 * 12);
    EXPECT_EQ(cCanvas::TextWidth("Start", 12), 5 * 6);
    cCanvas c(80, 20, 0xFFFFFFFFu);
    // Text returns the width it advanced: two full-width characters of 12 make 24.
    EXPECT_EQ(c.Text(2, 2, SJ("描画"), 0xFF000000u, 12), 24);
    int ink = Ink(c, 0xFFFFFFFFu);
    EXPECT_GT(ink, 30);
    // Nothing below the line box, nothing for control characters.
    for (int x = 0; x < 80; ++x) EXPECT_EQ(c.Pixel(x, 2 + cCanvas::LineHeight(12) + 1), 0xFFFFFFFFu);
    cCanvas d(80, 20, 0xFFFFFFFFu);
    EXPECT_EQ(d.Text(0, 0, "\r\n\t", 0xFF000000u, 12), 0);
    EXPECT_EQ(Ink(d, 0xFFFFFFFFu), 0);
}

TEST(Canvas, BlitBlendsByAlpha)
{
    cCanvas dst(2, 1, plat::Rgb(0, 0, 0));
    cCanvas src(2, 1, 0xFFFFFFFFu);
    src.Pixels()[1] = 0x80FFFFFFu;
    dst.Blit(src, 0, 0);
    EXPECT_EQ(dst.Pixel(0, 0), 0xFFFFFFFFu);
    // White at alpha 0x80 over black gives 255 * 128 / 255 = 128 in each colour channel; the
    // lowest one is enough to check.
    EXPECT_EQ(dst.Pixel(1, 0) & 0xFF, 0x80u);
}

TEST(UiInput, TypedTextBecomesShiftJisAndUnholdableCharactersAreRefused)
{
    EXPECT_EQ(plat::InputTextToSjis("aア"), std::string("a") + SJ("ア"));
    EXPECT_EQ(plat::InputTextToSjis("a😀b"), "ab");
    EXPECT_EQ(plat::InputTextToSjis("한"), "");  // Hangul is not in the code page
    EXPECT_EQ(plat::InputTextToSjis("x\xE3\x82"), "x");  // a cut-off sequence
}

}  // namespace
