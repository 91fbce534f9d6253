// Japanese and Latin text in the three fonts of the runtime, in a text box and
// from the digit strips, compared with images that were looked at when made.
#include <gtest/gtest.h>

#include "platform/text.h"
#include "text_fixture.h"

using namespace texttest;

namespace {

void SceneText(TextScene& s)
{
    DDFillSurface(&BackBuffer, kInk);
    // Fonts 0 and 2 draw a to z from the letter picture whatever their pitch.
    s.Fonts(0).DrawText(&BackBuffer, 4, 4, SJ("FONT 0: ABC 0123 ﾃｷｽﾄ 日本語の文字"), 0);
    s.Fonts(1).bBitmapLetters = 0;
    s.Fonts(1).DrawTextBox(&BackBuffer, 12, 24, 0, 0, SJ("こんにちは、世界！\nHello, World 123\n漢字とカナ　ｶﾀｶﾅ"), 8);
    s.Fonts(1).bBitmapLetters = 1;
    s.Fonts(1).DrawText(&BackBuffer, 12, 84, "BITMAP abc", 0);
    s.Fonts(2).DrawText(&BackBuffer, 4, 108, SJ("大きな字 BIG"), 0);
    s.Fonts(1).bCenterGlyph = 1;
    s.Fonts(1).DrawText(&BackBuffer, 12, 148, SJ("中央 AB 漢"), 0);
    s.Fonts(1).bCenterGlyph = 0;
    DDNumber(&BackBuffer, 4, 176, 10, 10, s.Digits(0), 0, 0, 1, 9876543, 0, 0, 0);
    DDNumber(&BackBuffer, 4, 190, 16, 16, s.Digits(1), 0, 0, 1, 2024, 0, 0, 0);
    DDNumber(&BackBuffer, 100, 176, 32, 32, s.Digits(2), 0, 0, 1, 375, 0, 0, 0);
}

class TextGolden : public ::testing::TestWithParam<gfxtest::Mode> {};

TEST_P(TextGolden, ThreeFontsMatch)
{
    auto defs = RuntimeFontDefs();
    TextScene s(GetParam(), 320, 240, {defs.begin(), defs.end()});
    ASSERT_TRUE(s.Ok()) << s.Log();
    SceneText(s);
    std::vector<uint32_t> frame = s.Frame();
    ASSERT_EQ(frame.size(), 320u * 240u);
    EXPECT_EQ(gfxtest::CheckGolden(std::string("text_") + gfxtest::ModeName(GetParam()), frame, 320, 240), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, TextGolden,
                         ::testing::Values(gfxtest::Mode::kD3D32, gfxtest::Mode::kDD8, gfxtest::Mode::kDD32,
                                           gfxtest::Mode::kD3D16, gfxtest::Mode::kD3D16Window, gfxtest::Mode::kDD16),
                         [](const auto& info) { return std::string(gfxtest::ModeName(info.param)); });

// The screen starts black and opaque: smoothed glyph edges blend into it as
// into any opaque picture, whether or not anything was drawn there first.
TEST(TextGoldenBack, UntouchedDirect3DBackBufferBlendsGlyphEdges)
{
    std::vector<uint32_t> untouched, overBlack;
    for (bool fillFirst : {false, true}) {
        auto defs = RuntimeFontDefs(1, 1, 1);
        auto plain = RuntimeFontDefs(0, 0, 0);
        // The cached fonts draw the upper half, fonts of the same sizes
        // without caches the lower half.
        TextScene s(gfxtest::Mode::kD3D32, 200, 128, {defs.begin(), defs.end()});
        ASSERT_TRUE(s.Ok()) << s.Log();
        if (fillFirst) DDFillSurfaceColor(&BackBuffer, 0xFF000000);
        Font direct[3];
        for (int32_t i = 0; i < 3; ++i) {
            const cFontDef& d = plain[static_cast<size_t>(i)];
            ASSERT_TRUE(direct[i].Create(d.szFace, d.nWidth, d.nHeight, d.nPitch, d.nLineHeight, d.nColorNum, nullptr,
                                         d.nFrameWidth, d.nFrameColorNum, nullptr, 0));
        }
        for (int32_t i = 0; i < 3; ++i) {
            int32_t y[3] = {4, 18, 34};
            s.Fonts(i).bBitmapLetters = 0;
            s.Fonts(i).DrawText(&BackBuffer, 4, y[i], SJ("漢字かな Text 12"), 0);
            direct[i].DrawText(&BackBuffer, 4, y[i] + 60, SJ("漢字かな Text 12"), 0);
        }
        (fillFirst ? overBlack : untouched) = s.Frame();
        for (Font& f : direct) f.Release();
    }
    ASSERT_EQ(untouched.size(), 200u * 128u);
    EXPECT_TRUE(untouched == overBlack);
    // The upper half is drawn from the caches, the lower by the font engine:
    // both have edge dots between the black and the white of the text.
    int32_t blended[2] = {};
    for (size_t i = 0; i < untouched.size(); ++i) {
        uint32_t c = untouched[i] & 0xFFFFFF;
        if (c != 0 && c != 0xFFFFFF) ++blended[i / 200u < 60u ? 0 : 1];
    }
    EXPECT_GT(blended[0], 300);
    EXPECT_GT(blended[1], 300);
    EXPECT_EQ(gfxtest::CheckGolden("text_untouched_d3d32", untouched, 200, 128), "");
}

}  // namespace
