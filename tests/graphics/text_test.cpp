// Measuring, text boxes, bitmap letters, grid text and the font set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "platform/font.h"
#include "platform/text.h"
#include "project/systext.h"
#include "base/timing.h"
#include "text_fixture.h"

using namespace texttest;
using gfxtest::Mode;

namespace {

// The same table as a vector, the form TextScene takes.
std::vector<cFontDef> Runtime(int32_t cache0 = 1, int32_t cache1 = 1, int32_t cache2 = 0)
{
    auto d = RuntimeFontDefs(cache0, cache1, cache2);
    return {d.begin(), d.end()};
}

bool AnyOf(const std::vector<DWORD>& px, DWORD v)
{
    for (DWORD p : px)
        if (p == v) return true;
    return false;
}

TEST(ShiftJis, CountsAndLines)
{
    // CountChars counts characters and skips line ends, while LineLen counts bytes up to the line
    // end: two characters of two bytes give 2 and 4.
    std::string two = SJ("あい\n");
    EXPECT_EQ(CountChars(two.c_str()), 2);
    EXPECT_EQ(CountChars("ab\ncd"), 4);
    EXPECT_EQ(CountChars("\x81"), 1);  // a lead byte at the end is one byte
    EXPECT_EQ(LineLen(two.c_str()), 4);
    EXPECT_EQ(LineLen("abc"), 3);
    EXPECT_TRUE(IsDbcsChar(SJ("漢")));
    // A lead byte before a line end forms no pair, otherwise the line end would be swallowed as a
    // second byte.
    EXPECT_FALSE(IsDbcsChar("\x81\x0A"));
    EXPECT_FALSE(IsDbcsChar("\xB1\x40"));  // half-width katakana is no lead byte
    struct Case {
        const char* text;
        int32_t w, h;
    } cases[] = {{SJ("あい\nう"), 32, 32}, {"", 0, 16}, {"abc\n", 48, 32}, {SJ("x\n\nあいうx"), 64, 48}};
    // Every character takes a full pitch of 16, even a Latin one, and the widest line counts: the
    // last case has four characters in its third line, so 64 x 48. An empty text is still one line
    // high, and a line end at the close opens another line.
    for (const Case& c : cases) {
        SIZE s = MeasureFixedPitch(c.text, 16, 16);
        EXPECT_EQ(s.cx, c.w) << c.text;
        EXPECT_EQ(s.cy, c.h) << c.text;
    }
}

TEST(Font, CreatesFromTheTableWithItsPictures)
{
    TextScene s(Mode::kDD8, 160, 120, Runtime());
    ASSERT_TRUE(s.Ok()) << s.Log();
    Font& f = s.Fonts(1);
    EXPECT_EQ(f.nPitch, 16);
    EXPECT_EQ(f.nLineHeight, 16);
    EXPECT_EQ(f.lpWindowSD, s.Pic(kPicWindow));
    EXPECT_EQ(f.lpBitmapFontSD, s.Pic(kPicSymbol));
    EXPECT_TRUE(f.bBitmapLetters);
    EXPECT_EQ(f.nSerial, 1);
    // The list keeps the fonts in the order they were created, so the last one is font 2.
    ASSERT_EQ(FontList.size(), 3u);
    EXPECT_EQ(FontList.back(), &s.Fonts(2));
    // Fonts 0 and 1 were asked for with cache kind 1, font 2 with 0, which makes no glyph cache.
    EXPECT_TRUE(s.Fonts(0).m_lpFastFont_Half && s.Fonts(1).m_lpFastFont_FullAdd);
    EXPECT_FALSE(s.Fonts(2).m_lpFastFont_Half);
    // Digit strips are ten pitches wide.
    EXPECT_EQ(s.Digits(2)->nWidth, 320);
    EXPECT_EQ(s.Digits(2)->nHeight, 32);
    // In this 8-bit mode a pixel is the palette entry itself, so kText is compared without
    // conversion.
    EXPECT_TRUE(AnyOf(Pixels(s.Digits(1), 0, 0, 160, 16), kText));
    s.Fonts(1).Release();
    s.Fonts(1).Release();  // a second release does nothing
    EXPECT_EQ(FontList.size(), 2u);
    // A released font draws a window as a font never created does.
    Font never;
    // Refills the screen before drawing and returns all of it, so neither window inherits dots
    // from the other and a stray dot anywhere shows.
    auto window = [&](Font& font) {
        DDFillSurface(&BackBuffer, kInk);
        font.DrawWindow(&BackBuffer, 10, 10, 100, 60);
        return Pixels(&BackBuffer, 0, 0, 160, 120);
    };
    EXPECT_FALSE(f.lpWindowSD || f.lpBitmapFontSD || f.bBitmapLetters);
    // Release has to put the sizes back to those of a new Font, not just drop the pictures;
    // DrawWindow would otherwise still use the old frame width.
    EXPECT_EQ(std::tie(f.nCharHeight, f.nPitch, f.nLineHeight, f.nFrameWidth),
              std::tie(never.nCharHeight, never.nPitch, never.nLineHeight, never.nFrameWidth));
    EXPECT_EQ(window(f), window(never));
}

TEST(Font, CharacterWidthReachesOnlyTheDirectDrawFont)
{
    struct Case {
        Mode mode;
        bool narrowed;
    } cases[] = {{Mode::kD3D32, false}, {Mode::kDD8, true}, {Mode::kDD32, true}};
    for (const Case& c : cases) {
        // The two definitions differ in nWidth alone, so a difference in the advance of A comes
        // from that field. With two fonts the scene makes no digit strips.
        cFontDef narrow = FontDef(16, 16, 16, 0), natural = FontDef(16, 16, 16, 0);
        narrow.nWidth = 4;
        TextScene s(c.mode, 160, 120, {narrow, natural});
        ASSERT_TRUE(s.Ok()) << s.Log();
        // Under Direct3D the face is held in lpFont, otherwise in hFont; lpDTCon tells which
        // applies.
        plat::cFontFace* a = lpDTCon ? s.Fonts(0).lpFont.get() : s.Fonts(0).hFont.get();
        plat::cFontFace* b = lpDTCon ? s.Fonts(1).lpFont.get() : s.Fonts(1).hFont.get();
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->Advance("A", 1) < b->Advance("A", 1), c.narrowed) << gfxtest::ModeName(c.mode);
    }
}

TEST(Font, ProjectChoiceGoesIntoTheTable)
{
    auto defs = RuntimeFontDefs(2, 2, 0);
    std::string longFace(300, 'F');
    // The 300-byte name is cut to 255 bytes. The choice of 1 replaces cache kind 2 in the first
    // two fonts, while a font with kind 0 stays without a cache.
    ApplyFontChoice(defs.data(), 3, longFace.c_str(), 1);
    EXPECT_EQ(std::string(defs[2].szFace), std::string(255, 'F'));
    EXPECT_EQ(defs[0].nCache, 1);
    EXPECT_EQ(defs[1].nCache, 1);
    EXPECT_EQ(defs[2].nCache, 0);
}

TEST(Font, MissingFaceFallsBackWithOneLine)
{
    std::vector<cFontDef> defs = Runtime();
    for (cFontDef& d : defs) std::strcpy(d.szFace, "Face Nobody Has");
    TextScene s(Mode::kD3D32, 160, 120, defs);
    ASSERT_TRUE(s.Ok()) << s.Log();
    std::string log = s.Log();
    size_t first = log.find(SJ("Face Nobody Has"));
    ASSERT_NE(first, std::string::npos) << log;
    // Three fonts ask for the missing face, yet its name may appear in the log once.
    EXPECT_EQ(log.find(SJ("Face Nobody Has"), first + 1), std::string::npos);
    DDFillSurface(&BackBuffer, kInk);
    s.Fonts(1).DrawText(&BackBuffer, 0, 0, SJ("漢"), 0);
    // This mode stores colours, not entries, so kText goes through PalNumToRGB first.
    EXPECT_TRUE(AnyOf(Pixels(&BackBuffer, 0, 0, 16, 16), PalNumToRGB(kText)));
}

TEST(Font, NoFontFileStopsWithABoxNamingIt)
{
    // The fonts are created inside the TextScene constructor, so the search roots have to be
    // emptied before it. They are restored right after it, ahead of the checks, because the
    // setting outlives this test.
    plat::SetFontSearchRoots({});
    TextScene s(Mode::kDD8, 160, 120, Runtime());
    plat::ResetFontSearchRoots();
    EXPECT_FALSE(s.Ok());
    EXPECT_NE(s.Log().find("ipag.ttf"), std::string::npos) << s.Log();
}

TEST(Font, BitmapLettersAndFullWidthSpace)
{
    for (Mode m : {Mode::kD3D32, Mode::kDD8}) {
        TextScene s(m, 160, 120, Runtime());
        ASSERT_TRUE(s.Ok()) << s.Log();
        DDFillSurface(&BackBuffer, kInk);
        // Five bytes but four cells of 16 from x = 8: a at 8, b at 24, the full-width space at 40
        // and x at 56.
        std::string text = std::string("ab") + SJ("　") + "x";
        s.Fonts(1).DrawText(&BackBuffer, 8, 8, text.c_str(), 0);
        DWORD letter = PalNumToRGB(kLetter), ink = PalNumToRGB(kInk);
        // Each cell is a letter cell of the picture: its box edge at (2, 2).
        for (int32_t cell : {0, 1, 3}) EXPECT_EQ(PixelAt(&BackBuffer, 8 + cell * 16 + 2, 8 + 2), letter) << cell;
        // The space leaves its cell untouched, and so is the cell after the last letter, at 72.
        EXPECT_EQ(Pixels(&BackBuffer, 8 + 32, 8, 16, 16), std::vector<DWORD>(256, ink));
        EXPECT_EQ(Pixels(&BackBuffer, 8 + 64, 8, 16, 16), std::vector<DWORD>(256, ink));
        // 'x' is cell 23: its dots (23 % 9 = 5 of them) along row 10.
        EXPECT_EQ(PixelAt(&BackBuffer, 8 + 48 + 8, 8 + 10), letter);
        EXPECT_EQ(PixelAt(&BackBuffer, 8 + 16 + 6, 8 + 10), ink);  // 'b' has one dot
        // With the switch off the font engine draws them.
        s.Fonts(1).bBitmapLetters = 0;
        // Without this fill the box corners of the first drawing would still be there and the
        // check below would fail.
        DDFillSurface(&BackBuffer, kInk);
        s.Fonts(1).DrawText(&BackBuffer, 8, 8, "ab", 0);
        EXPECT_NE(PixelAt(&BackBuffer, 8 + 2, 8 + 2), letter);
    }
}

TEST(Font, TextBoxSizesItselfToTheText)
{
    TextScene s(Mode::kDD8, 320, 240, Runtime());
    ASSERT_TRUE(s.Ok()) << s.Log();
    DDFillSurface(&BackBuffer, kInk);
    s.Fonts(1).bBitmapLetters = 0;
    // A width and height of 0 ask for the size of the text: three pitches of 16 plus the margin of
    // 8 give 56, and one line gives 16. The window covers x 20 to 75 and y 30 to 45, so its frame
    // lies at 19 and 76, and at 46 below.
    s.Fonts(1).DrawTextBox(&BackBuffer, 20, 30, 0, 0, "ABC", 8);
    // Window 56 x 16 framed one dot outside it.
    EXPECT_EQ(PixelAt(&BackBuffer, 19, 35), kFrame);
    EXPECT_EQ(PixelAt(&BackBuffer, 20 + 56, 35), kFrame);
    EXPECT_EQ(PixelAt(&BackBuffer, 20 + 57, 35), kInk);
    EXPECT_EQ(PixelAt(&BackBuffer, 30, 30 + 16), kFrame);
    EXPECT_EQ(PixelAt(&BackBuffer, 30, 30 + 17), kInk);
    // The text starts at x + 8: nothing of it left of there.
    EXPECT_FALSE(AnyOf(Pixels(&BackBuffer, 20, 30, 8, 16), kText));
    EXPECT_TRUE(AnyOf(Pixels(&BackBuffer, 28, 30, 16, 16), kText));
}

TEST(Font, WindowCentresOnItsPicture)
{
    TextScene s(Mode::kDD8, 640, 480, Runtime(0, 0, 0));
    ASSERT_TRUE(s.Ok()) << s.Log();
    DDFillSurface(&BackBuffer, kInk);
    // A coordinate of 10000 asks for centring. In 640 x 480 the window starts at (640 - 200) / 2 =
    // 220 and (480 - 100) / 2 = 190, with the frame one dot outside: 219 on the left, 420 on the
    // right, 189 on top.
    s.Fonts(1).DrawWindow(&BackBuffer, 10000, 10000, 200, 100);
    EXPECT_EQ(PixelAt(&BackBuffer, 219, 240), kFrame);
    EXPECT_EQ(PixelAt(&BackBuffer, 420, 240), kFrame);
    EXPECT_EQ(PixelAt(&BackBuffer, 300, 189), kFrame);
    EXPECT_EQ(PixelAt(&BackBuffer, 218, 240), kInk);
}

TEST(Font, FormattedTextIsCutAtItsBuffer)
{
    TextScene s(Mode::kD3D32, 160, 120, Runtime());
    ASSERT_TRUE(s.Ok()) << s.Log();
    std::string longText(2000, 'A');
    s.Fonts(1).DrawTextF(&BackBuffer, 0, 0, "%s", longText.c_str());
    s.Fonts(1).DrawTextBoxF(&BackBuffer, 0, 0, 0, 0, "%s%s", longText.c_str(), SJ("漢"));
    // 254 letters and a two-byte character make 256 bytes, so a cut at 255 leaves a lone lead byte
    // for the drawing code to deal with.
    std::string cutLead = std::string(254, 'A') + SJ("漢");  // 255 bytes cut mid-character
    s.Fonts(0).DrawTextF(&BackBuffer, 0, 0, "%s", cutLead.c_str());
    // No pixel is checked: the test passes by getting here without a crash or a sanitizer stop.
    SUCCEED();
}

TEST(Font, SystemTextBoxesUseTheCommonFont)
{
    TextScene s(Mode::kDD8, 320, 240, Runtime());
    ASSERT_TRUE(s.Ok()) << s.Log();
    DDFillSurface(&BackBuffer, kInk);
    DrawSysTexts(40, 40, 0, 1, false);
    // The box is drawn at (40, 40) and its frame one dot outside, so the 2 x 2 dots from (39, 39)
    // take in its corner.
    EXPECT_TRUE(AnyOf(Pixels(&BackBuffer, 39, 39, 2, 2), kFrame));
}

TEST(GridText, CellsRowsAndWrapping)
{
    TextScene s(Mode::kDD8, 160, 120, {});
    ASSERT_TRUE(s.Ok()) << s.Log();
    DDFillSurface(&BackBuffer, kInk);
    // Gives the palette entry expected for a byte. Its high half is the row and its low half the
    // column, with the two katakana ranges moved up into the ten rows of the picture: 0xB1 goes
    // from row 11 to 1 and gives 16 + 16 + 1 = 33, 0xC0 from row 12 to 8 and gives 144. The
    // highest, 0xDD, lands in row 9, the last one.
    auto cell = [](int32_t b) {
        int32_t row = b / 16;
        if (b >= 0xA6 && b <= 0xBF) row -= 10;
        else if (b >= 0xC0 && b <= 0xDD) row -= 4;
        return static_cast<DWORD>(16 + row * 16 + b % 16);
    };
    // The line end goes back to the starting x of 4 and down one cell height, so z is at (4, 8).
    DDText(&BackBuffer, 4, 4, 4, 4, s.Pic(kPicDigitFont), "A\xB1\xC0\nz");
    EXPECT_EQ(PixelAt(&BackBuffer, 4, 4), cell('A'));
    EXPECT_EQ(PixelAt(&BackBuffer, 8, 4), cell(0xB1));  // row 11 - 10
    EXPECT_EQ(PixelAt(&BackBuffer, 12, 4), cell(0xC0));
    EXPECT_EQ(PixelAt(&BackBuffer, 4, 8), cell('z'));
    // 45 cells of 4 on a 160-dot screen: 40 on the first row, the rest at x.
    DDFillSurface(&BackBuffer, kInk);
    DDTextF(&BackBuffer, 0, 20, 4, 4, s.Pic(kPicDigitFont), "%s", std::string(45, 'B').c_str());
    EXPECT_EQ(PixelAt(&BackBuffer, 39 * 4, 20), cell('B'));
    EXPECT_EQ(PixelAt(&BackBuffer, 4 * 4, 24), cell('B'));
    // Five letters are left for the second row, in columns 0 to 4, so column 5 still shows the
    // fill.
    EXPECT_EQ(PixelAt(&BackBuffer, 5 * 4, 24), kInk);
}

// With statistics asked for, the Direct3D pacer writes its figures onto the
// back buffer in the bitmap font it was given, from (0, 16) on.
TEST(GridText, PacingStatisticsUseTheBitmapFont)
{
    TextScene s(Mode::kD3D32, 160, 120, {});
    ASSERT_TRUE(s.Ok()) << s.Log();
    FrameTimingReset();
    DDFillSurface(&BackBuffer, kInk);
    // Read back from the filled screen, so it is in the encoding that Pixels returns.
    const DWORD ink = PixelAt(&BackBuffer, 0, 0);
    // True when anything but the fill is in the 64 x 16 rectangle at y.
    auto drawn = [ink](int32_t y) {
        const std::vector<DWORD> px = Pixels(&BackBuffer, 0, y, 64, 16);
        return std::count(px.begin(), px.end(), ink) != static_cast<std::ptrdiff_t>(px.size());
    };
    EXPECT_TRUE(WaitFrameD3D(60, 0, s.Pic(kPicDigitFont)));
    EXPECT_FALSE(drawn(16)) << "not asked for";
    FrameTimingReset();
    // The second argument is the switch for the figures; the rest of the call is as before.
    EXPECT_TRUE(WaitFrameD3D(60, 1, s.Pic(kPicDigitFont)));
    EXPECT_TRUE(drawn(16));
    // The figures start at y = 16, so the 16 rows above must still be plain fill.
    EXPECT_FALSE(drawn(0));
    FrameTimingReset();
}

}  // namespace

namespace {

// Under Direct3D the font's work picture is made by the first text drawn into
// a texture that is no render target. That first draw must match a later one:
// the same pixels, and the device's target left as a later draw leaves it.
TEST(Font, Direct3DWorkPictureIsMadeByItsFirstUse)
{
    TextScene s(Mode::kD3D32, 160, 120, Runtime());
    ASSERT_TRUE(s.Ok()) << s.Log();
    Font& f = s.Fonts(2);
    // Creating the font does not make its work picture, so the draw into first below really is the
    // first use.
    EXPECT_EQ(f.Work.lpDT, nullptr);

    DDSURFACEDATA target, first, later;
    ASSERT_TRUE(DDCreateSurface(&target, 32, 32, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    ASSERT_TRUE(DDCreateSurface(&first, 96, 32, 1, 0, DTMEMORYTYPE_SYSTEM, nullptr, 0));
    ASSERT_TRUE(DDCreateSurface(&later, 96, 32, 1, 0, DTMEMORYTYPE_SYSTEM, nullptr, 0));
    f.DrawText(&target, 0, 0, "ab", 0);
    EXPECT_EQ(f.Work.lpDT, nullptr) << "a render target is drawn on directly";

    // Sets the same render target before each draw, so the target found afterwards can be compared
    // between the first draw and the later one.
    auto draw = [&](DDSURFACEDATA& sd) {
        DDSetRenderTarget(0, &target);
        f.DrawText(&sd, 0, 0, "ab", 0);
        return lpDevice->lpRenderTarget;
    };
    cPixelBuffer* afterFirst = draw(first);
    ASSERT_NE(f.Work.lpDT, nullptr);
    // The work picture has the size of the screen, not of the 96 x 32 texture drawn into.
    EXPECT_EQ(f.Work.nWidth, 160);
    EXPECT_EQ(f.Work.nHeight, 120);
    EXPECT_EQ(draw(later), afterFirst);
    const std::vector<DWORD> px = Pixels(&first, 0, 0, 96, 32);
    // Without this check two empty textures would pass the comparison below.
    EXPECT_TRUE(std::any_of(px.begin(), px.end(), [](DWORD p) { return p != 0; })) << "the text reaches the texture";
    EXPECT_EQ(Pixels(&later, 0, 0, 96, 32), px);

    // The device gets its home target back before target is released, so it is not left pointing
    // at a released surface.
    DDSetRenderTarget(0, lpDTCon->lpHomeTarget);
    DDReleaseSurface(&later);
    DDReleaseSurface(&first);
    DDReleaseSurface(&target);
}

}  // namespace
