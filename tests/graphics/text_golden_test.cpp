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

INSTANTIATE_TEST_SUITE_P(Scenes, TextGolden, ::testing::Values(gfxtest::Mode::kD3D32, gfxtest::Mode::kDD8, gfxtest::Mode::kDD32),
                         [](const auto& info) { return std::string(gfxtest::ModeName(info.param)); });

}  // namespace
