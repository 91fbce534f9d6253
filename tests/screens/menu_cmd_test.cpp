// The menu lists: counting and picking enabled entries, the box they are
// drawn in, and what a player sees of one in each personality.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../support/golden.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_graphics.h"
#include "graphics/dd.h"
#include "platform/display.h"
#include "platform/text.h"
#include "project/sysdata.h"

namespace {

using gfxtest::Mode;

cCmd Menu(std::initializer_list<std::pair<int32_t, std::string>> entries)
{
    cCmd cmd;
    for (const auto& [enabled, label] : entries) {
        cCmdItem& item = cmd.emplace_back();
        item.m_bEnabled = enabled;
        item.m_strLabel = label;
    }
    return cmd;
}

TEST(MenuCmdTest, EnabledEntriesAreCountedAndPickedInIndexOrder)
{
    const cCmd cmd = Menu({{0, "A"}, {1, "B"}, {1, "C"}, {0, "D"}, {5, "E"}});
    EXPECT_EQ(cCmd::CountEnabled(cmd), 3);
    EXPECT_EQ(cCmd::GetCmdNum(0, cmd), 1);
    EXPECT_EQ(cCmd::GetCmdNum(1, cmd), 2);
    EXPECT_EQ(cCmd::GetCmdNum(2, cmd), 4);
    // Beyond the enabled entries, before them, or in a menu of disabled ones: 0.
    EXPECT_EQ(cCmd::GetCmdNum(3, cmd), 0);
    EXPECT_EQ(cCmd::GetCmdNum(-1, cmd), 0);
    const cCmd none = Menu({{0, "A"}, {0, "B"}});
    EXPECT_EQ(cCmd::CountEnabled(none), 0);
    EXPECT_EQ(cCmd::GetCmdNum(0, none), 0);
    EXPECT_EQ(cCmd::GetCmdNum(0, cCmd{}), 0);
}

TEST(MenuCmdTest, BoxIsSizedByTheLongestEnabledLabelInCharacters)
{
    struct Case {
        const char* what;
        cCmd cmd;
        int32_t longest;
    };
    const std::string lone = std::string("ab") + '\x82';  // a lead byte with no trail byte
    const Case cases[] = {
        {"Latin", Menu({{1, "Start"}, {1, "Options"}}), 7},
        {"two-byte characters count one", Menu({{1, SJ("はじめから")}, {1, "Go"}}), 5},
        {"mixed", Menu({{1, SJ("音量 Vol")}}), 6},
        {"a disabled label is not measured", Menu({{1, "Quit"}, {0, "A much longer label"}}), 4},
        {"a lone lead byte at the end counts one", Menu({{1, lone}}), 3},
        {"empty labels", Menu({{1, ""}, {1, ""}}), 0},
        {"no entries", cCmd{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cCmd::LongestLabel(c.cmd), c.longest);
        // The box centred on x: its left edge is half its width to the left.
        EXPECT_EQ(cCmd::BoxX(320, c.cmd), c.longest ? 320 - (c.longest + 1) * 8 : 320);
    }
}

// The demo project's pictures and fonts, as the runtime starts them.
class MenuDrawTest : public demotest::MakeDemoTest, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        MakeDemoTest::SetUp();
        gfx_ = std::make_unique<demotest::DemoGraphics>(GetParam());
        ASSERT_TRUE(gfx_->m_bOk);
        ASSERT_TRUE(gfx_->LoadFilePictures());
        ASSERT_TRUE(gfx_->CreateRuntimeFonts());
    }
    void TearDown() override
    {
        gfx_.reset();
        MakeDemoTest::TearDown();
    }
    // A background of its own, so the golden does not depend on what an
    // untouched back buffer holds.
    static void Background() { DDFillRect(&BackBuffer, 0, 0, 640, 480, 20); }
    // The part of the frame around the menus.
    static std::vector<uint32_t> Crop(const std::vector<uint32_t>& frame, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        std::vector<uint32_t> out;
        for (int32_t r = y; r < y + h; ++r)
            out.insert(out.end(), frame.begin() + r * 640 + x, frame.begin() + r * 640 + x + w);
        return out;
    }

    std::unique_ptr<demotest::DemoGraphics> gfx_;
};

TEST_P(MenuDrawTest, LatinAndJapaneseLabelsWithADisabledEntry)
{
    const cCmd cmd = Menu({{1, SJ("はじめから")}, {1, "Continue"}, {0, "Hidden, not drawn"},
                           {1, SJ("オプション Options")}, {1, SJ("終了")}});
    Background();
    const int32_t x = cCmd::BoxX(160, cmd);
    cCmd::Draw(&BackBuffer, x, 24, cmd);
    const std::vector<uint32_t> frame = gfx_->Frame();
    ASSERT_EQ(frame.size(), 640u * 480u);
    EXPECT_EQ(test::CheckGolden("screens", std::string("menu_") + gfxtest::ModeName(GetParam()),
                                Crop(frame, 0, 0, 320, 112), 320, 112),
              "");
}

TEST_P(MenuDrawTest, EmptyLabelsDrawNothingAndAWideBoxIsClipped)
{
    Background();
    const std::vector<uint32_t> before = gfx_->Frame();
    Background();
    cCmd::Draw(&BackBuffer, 100, 100, Menu({{1, ""}, {1, ""}, {0, "disabled"}}));
    cCmd::Draw(&BackBuffer, 100, 100, cCmd{});
    EXPECT_EQ(gfx_->Frame(), before);

    // Far wider than the screen, and reaching past its edges on both sides.
    Background();
    cCmd::Draw(&BackBuffer, -300, 470, Menu({{1, std::string(120, 'W') + '\x82'}, {1, "x"}}));
    const std::vector<uint32_t> wide = gfx_->Frame();
    EXPECT_NE(wide, before);
    EXPECT_EQ(Crop(wide, 0, 0, 640, 460), Crop(before, 0, 0, 640, 460));
}

INSTANTIATE_TEST_SUITE_P(Personalities, MenuDrawTest, ::testing::Values(Mode::kD3D32, Mode::kDD8),
                         [](const auto& info) { return std::string(gfxtest::ModeName(info.param)); });

}  // namespace
