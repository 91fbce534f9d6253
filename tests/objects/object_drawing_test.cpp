// What items, carried-item balloons, the hero's box overlays and its sight
// mask draw, in two personalities, on the demo's pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/golden.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_graphics.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/player.h"
#include "objects/sprite_info.h"
#include "scene_fixture.h"
#include "stage/stage.h"
#include "stage/stage_load.h"

namespace {

using gfxtest::Mode;

class ObjectDraw : public demotest::MakeDemoTest, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        MakeDemoTest::SetUp();
        m_gfx = std::make_unique<demotest::DemoGraphics>(GetParam());
        ASSERT_TRUE(m_gfx->m_bOk);
        ASSERT_TRUE(m_gfx->LoadFilePictures());
        SelectChipSheets();
        DDFillRect(&BackBuffer, 0, 0, 640, 480, 20);
    }
    void TearDown() override
    {
        lpSightMaskSD = nullptr;
        DDReleaseSurfaceVec(m_vMask);
        Heroes.clear();
        m_gfx.reset();
        MakeDemoTest::TearDown();
    }
    static void PlaceOnScreen(cObj& o, int32_t x, int32_t y)
    {
        o.m_rcPos.left = 320 + x + o.m_nOfsX;
        o.m_rcPos.top = 320 + y + o.m_nOfsY;
        o.ClampX(2), o.ClampY(2);
        o.UpdateScreenRect();
    }
    std::string Check(const char* what)
    {
        return test::CheckGolden("objects", std::string(what) + "_" + gfxtest::ModeName(GetParam()), m_gfx->Frame(),
                                 640, 480);
    }
    objtest::cTestScene m_scene;
    std::unique_ptr<demotest::DemoGraphics> m_gfx;
    cVecChk<DDSURFACEDATA> m_vMask;
    cVecChk<cPictureDef> m_vMaskInfo;
};

TEST_P(ObjectDraw, ItemsBalloonsAndOverlays)
{
    // An item's two frames: one drawn 15 times, one 16 (the 16th shows frame
    // 1), one frozen after them; then one with its mark and one whose mark
    // switch is 2.
    cItemDef def;
    def.m_nChip = 1;
    def.m_nMark = 17;
    cItem items[5];
    for (int32_t i = 0; i < 5; ++i) {
        def.m_nMarkShow = i == 3 ? 1 : i == 4 ? 2 : 0;
        items[i].Setup(i, def, 0);
        PlaceOnScreen(items[i], 16 + i * 40, 16);
    }
    for (int32_t n = 0; n < 14; ++n) items[0].Draw(nullptr, 0);
    items[0].Draw(&BackBuffer, 0);
    for (int32_t n = 0; n < 15; ++n) items[1].Draw(nullptr, 0);
    items[1].Draw(&BackBuffer, 0);
    items[2].m_anime = items[1].m_anime;
    items[2].Draw(&BackBuffer, 1);
    EXPECT_EQ(items[2].m_anime.m_nTick, items[1].m_anime.m_nTick);
    items[3].Draw(&BackBuffer, 0);
    items[4].Draw(&BackBuffer, 0);

    // Carried coins over three walkers on their 63rd, 64th and 96th draws.
    cItemDef coin;
    coin.m_nChip = 2;
    cItem held;
    held.Setup(9, coin, 1);
    cCharaList charas;
    for (int32_t k : {63, 64, 96}) {
        cChara& c = charas.emplace_back();
        c.Setup(k, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, kMoveWalk, 0);
        c.m_Held.CopyFrom(held);
        PlaceOnScreen(c, 16 + static_cast<int32_t>(charas.size()) * 48, 120);
        DDFillRect(&BackBuffer, c.m_rcScreen.left, c.m_rcScreen.top, 32, 32, 2);
        for (int32_t n = 1; n < k; ++n) c.DrawBalloon(nullptr);
        c.DrawBalloon(&BackBuffer);
        EXPECT_EQ(c.m_nBalloonFrames, k % 96);
    }

    // The four overlays, filled then outlined, over two heroes.
    const int32_t colours[4] = {0, 1, 2, 3};
    std::copy_n(colours, 4, Stage.m_anBoxColour);
    Stage.m_anHeroExtraBox[0] = Stage.m_anHeroExtraBox[1] = 28;
    for (int32_t mode : {1, 2}) {
        std::fill_n(Stage.m_anBoxShow, 4, mode);
        cCharaDef heroDef;
        heroDef.m_nBoxKind = 1;
        cPlayer& hero = Heroes.emplace_back();
        SetupPlayer(hero, mode, heroDef, 0, 0);
        PlaceOnScreen(hero, 60 + mode * 60, 240);
        hero.UpdateScreenRect();
        hero.Draw(&BackBuffer, 0);
        EXPECT_EQ(hero.m_vBoxOverlay.front().nCycle, 1);
    }
    EXPECT_EQ(Check("items_overlays"), "");
}

TEST_P(ObjectDraw, SightMaskCentredOnTheHero)
{
    ASSERT_TRUE(DDAddSurface(m_vMask, m_vMaskInfo, 1280, 960, 1, 0, 0, nullptr));
    DDSURFACEDATA* mask = &m_vMask[0];
    // Dark everywhere but a transparent window of 64 x 64 at the centre, and
    // a marker 20 dots right of it.
    DDFillSurface(mask, 1);
    DDFillRect(mask, 608, 448, 64, 64, 0);
    DDFillRect(mask, 700, 470, 8, 8, 3);
    lpSightMaskSD = mask;

    cPlayer hero;
    hero.Setup(0, 0, 0, 0, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, kMoveWalk, 0);
    hero.m_rcScreen = {300, 200, 331, 231};
    hero.m_Def.m_nSightShape = 0;
    hero.DrawSightMask(&BackBuffer);  // sight mode 0 draws nothing
    hero.m_Def.m_nSightShape = 1;
    hero.DrawSightMask(nullptr);
    hero.DrawSightMask(&BackBuffer);  // from (324, 264)
    EXPECT_EQ(Check("sight"), "");
}

INSTANTIATE_TEST_SUITE_P(Personalities, ObjectDraw, ::testing::Values(Mode::kD3D32, Mode::kDD8),
                         [](const ::testing::TestParamInfo<Mode>& info) { return gfxtest::ModeName(info.param); });

}  // namespace
