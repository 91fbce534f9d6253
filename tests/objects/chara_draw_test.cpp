// What characters draw through each chara effect, scaled and not, in the
// three personalities, and damaged effect records and definitions drawn
// under the sanitizers.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "../support/golden.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_graphics.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/chara.h"
#include "objects/sprite_info.h"
#include "project/database.h"
#include "project/record_default.h"
#include "project/sysdata.h"
#include "scene_fixture.h"

namespace {

using gfxtest::Mode;

cCharaEffectRec Effect(int32_t kind, std::array<int32_t, 5> p)
{
    // The fields other than the kind and the five parameters keep the defaults of a new record.
    cCharaEffectRec r = MakeDefaultRecord<cCharaEffectRec>();
    r.m_nKind = kind;
    for (int i = 0; i < 5; ++i) r.m_nParam[i] = p[i];
    return r;
}

// The editor defaults of kinds 1 to 16 (time, start, end, p4, p5).
const std::array<int32_t, 5> kDefaults[17] = {
    {},
    {5, 0, 32, 0, 0},   {5, 0, 32, 4, 0},    {5, 0, 32, 4, 0},     {5, 0, 32, 2, 2},   {5, 0, 32, 2, 2},
    {10, 2, 0, 0, 0},   {10, 0, 1440, 0, 0}, {10, 0, 1440, 0, 0},  {10, 0, 256, 0, 0}, {5, 32, 0, 2, 0},
    {10, 32, 64, 0, 0}, {10, 100, 5, 0, 0},  {10, 1, 4, 100, 0},   {10, 9999, 0, 0, 0}, {10, 1, 8, 0, 0},
    {10, 1, 4, 0, 0},
};

// Runs each test once per graphics mode. The effect records, animation sets and run-time effect
// tables are globals, so SetUp fills them and TearDown empties them again for the next test.
class CharaDraw : public demotest::MakeDemoTest, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        MakeDemoTest::SetUp();
        m_gfx = std::make_unique<demotest::DemoGraphics>(GetParam());
        ASSERT_TRUE(m_gfx->m_bOk);
        ASSERT_TRUE(m_gfx->LoadFilePictures());
        int32_t work[] = {67, 68, 69, 70};
        ASSERT_TRUE(DDLoadPictures(SysBitmapSDs, work, 4));
        // The 8-bit blends (colour change, half transparency, the blur's tint) need the blend table.
        ASSERT_TRUE(DDLoadBlendTable(BlendTable, "bmp\\hbt\\hbt00.dat"));
        SelectChipSheets();
        // A uniform background gives each golden picture a known starting frame, since the
        // characters do not cover all of it.
        DDFillRect(&BackBuffer, 0, 0, 640, 480, 20);
        Database.m_vecAnimeSet.assign(1, cAnimeSetRec{});
        // Record 0 is the empty effect and kind k lands at index k, so a test can pass the kind
        // straight to Start and compare it with m_nIndex.
        Database.m_vecCharaEffect.assign(1, Effect(0, {}));
        for (int32_t k = 1; k <= 16; ++k) Database.m_vecCharaEffect.push_back(Effect(k, kDefaults[k]));
        // Adding or changing records calls for both of these calls again, as the test with the
        // damaged records does.
        Database.MakeEffectWorkCopies();
        BuildCharaEffectTables(CharaEffectRt0, CharaEffectRt1);
    }
    void TearDown() override
    {
        Database.m_vecCharaEffect.clear();
        Database.m_vecCharaEffectWork.clear();
        Database.m_vecAnimeSet.clear();
        CharaEffectRt0.clear(), CharaEffectRt1.clear();
        // Two of the tests turn this switch on. Resetting it here keeps their choice from reaching
        // the next test.
        SysData.m_bD3DGraphicSwitch = 0;
        // The reverse of SetUp: the graphics go before the base fixture they were created on top
        // of.
        m_gfx.reset();
        MakeDemoTest::TearDown();
    }
    // A 32 x 48 character at scale s, pinned at (x, y).
    static void Make(cChara& c, int32_t s, int32_t x, int32_t y)
    {
        c.m_Def.m_nGiant = static_cast<int8_t>(s);
        c.m_Def.m_nSheet = 0;
        c.m_nChip = 1;
        c.m_nBaseSprW = 32, c.m_nBaseSprH = 48;
        // Only the current size carries the scale; the base size stays 32 x 48. Scale 2 gives 64 x
        // 96.
        c.m_nSprW = 32 * s, c.m_nSprH = 48 * s;
        c.m_bPinX = c.m_bPinY = 1;
        c.m_nPinX = x, c.m_nPinY = y;
    }
    std::string Check(const char* what)
    {
        // The mode name is part of the golden's name, so each mode is compared with a picture of
        // its own.
        return test::CheckGolden("objects", std::string(what) + "_" + gfxtest::ModeName(GetParam()), m_gfx->Frame(),
                                 640, 480);
    }
    // Rows: scale 1 kinds 1-8 and 9-16, then scale 2 the same; each effect
    // stepped `steps(pass length in frames)` frames into its first pass and
    // drawn frozen there.
    template <class Steps>
    void DrawEveryKind(Steps steps)
    {
        for (int32_t s : {1, 2}) {
            for (int32_t k = 1; k <= 16; ++k) {
                cChara c;
                const int32_t col = (k - 1) % 8, row = (k - 1) / 8;
                // Columns are 80 dots apart, enough for the 64-dot width at scale 2. Kind 10 has
                // column 1 and row 1: (88, 72) at scale 1 and (88, 256) at scale 2. The last
                // sprite ends at x 632 and y 352, inside the 640 x 480 frame.
                Make(c, s, 8 + col * 80, s == 1 ? 8 + row * 64 : 144 + row * 112);
                c.m_CharaEffect.Start(k, 0, 0);
                // Times are in tenths of a second, 6 frames each at 60 frames a second: a time of
                // 5 is passed to steps as 30, a time of 10 as 60.
                for (int32_t n = 0; n < steps(kDefaults[k][0] * 6); ++n) c.StepEffect(0);
                c.Draw(&BackBuffer, 1);
                // An effect that ends sets its index to 0, so this shows that the steps stayed
                // within the pass and the picture really contains kind k.
                EXPECT_EQ(c.m_CharaEffect.m_nIndex, k);
            }
        }
    }
    objtest::cTestScene m_scene;
    std::unique_ptr<demotest::DemoGraphics> m_gfx;
};

TEST_P(CharaDraw, EveryKindHalfwayScaledAndNot)
{
    // 15 steps for the kinds with time 5, 30 for those with time 10.
    DrawEveryKind([](int32_t pass) { return pass / 2; });
    EXPECT_EQ(Check("chara_effects"), "");
}

// The start value, and the last frame of the pass before it ends (the end
// value less one step).
TEST_P(CharaDraw, EveryKindAtItsStartAndEndScaledAndNot)
{
    DrawEveryKind([](int32_t) { return 0; });
    EXPECT_EQ(Check("chara_effects_start"), "");
    // The second round draws at the same places. Without a fresh background, pixels of the first
    // round would show through wherever the new sprites leave gaps.
    DDFillRect(&BackBuffer, 0, 0, 640, 480, 20);
    DrawEveryKind([](int32_t pass) { return pass - 1; });
    EXPECT_EQ(Check("chara_effects_end"), "");
}

TEST_P(CharaDraw, MarkHighlightAndGauges)
{
    cChara plain, marked, hit;
    Make(plain, 1, 40, 60);
    Make(marked, 2, 120, 40);
    marked.m_Def.m_nMarkShow = 1, marked.m_Def.m_nMark = 17;
    marked.m_Def.m_nInvincible = 1, marked.m_Def.m_nInvincibleOpt = 3;
    SysData.m_bD3DGraphicSwitch = 1;
    plain.Draw(&BackBuffer, 0);
    marked.Draw(&BackBuffer, 0);
    // 10 damage at 100: a 45-dot bar with a 5-dot part that shrinks over 60 frames.
    Make(hit, 1, 240, 60);
    // Make does not go through ResetForStage, so maximum and current HP are set by hand. With a
    // maximum of 0, AddHp would start no gauge.
    hit.m_Def.m_nMhp = 100, hit.m_nHp = 100;
    hit.m_Def.m_nMsp = 10, hit.m_nSp = 10;
    // 90 of 100 HP on a 50-dot scale is a width of 45. The lost part starts at -5 and shrinks by 5
    // / 60 a frame.
    hit.AddHp(-10, 1, 1);
    EXPECT_EQ(hit.m_gaugeHp.m_nWidth, 45);
    int32_t frames = 0;
    for (; hit.m_gaugeHp.m_nFramesLeft > 0; ++frames) {
        // Tested before this frame's gauge call, so 30 calls have gone by: -5 + 30 * 5 / 60 =
        // -2.5. This is the one frame that goes into the picture.
        if (frames == 30) {
            EXPECT_NEAR(hit.m_gaugeHp.m_dLostWidth, -2.5, 1e-9);
            hit.Draw(&BackBuffer, 0);
            hit.DrawHpGauge(&BackBuffer);
        } else {
            // Without a surface the gauge still counts down, so the loop can run through its 120
            // frames while drawing just one.
            hit.DrawHpGauge(nullptr);
        }
        // Compared exactly: the lost part has to finish at 0 itself, not at a small remainder of
        // the repeated additions.
        if (frames == 60) { EXPECT_EQ(hit.m_gaugeHp.m_dLostWidth, 0); }
    }
    EXPECT_EQ(frames, 120);
    EXPECT_EQ(Check("chara_marks"), "");
}

TEST_P(CharaDraw, DamagedRecordsAndDefinitionsDrawCleanly)
{
    // Split count 0, kinds 17 and -1, p4 of 2^30 on the lens, split, wave and circle.
    Database.m_vecCharaEffect.push_back(Effect(2, {5, 0, 32, 0, 0}));
    Database.m_vecCharaEffect.push_back(Effect(3, {5, 0, 32, -7, 0}));
    Database.m_vecCharaEffect.push_back(Effect(17, {5, 0, 32, 0, 0}));
    Database.m_vecCharaEffect.push_back(Effect(-1, {5, 0, 32, 0, 0}));
    for (int32_t k : {2, 4, 10, 12})
        Database.m_vecCharaEffect.push_back(Effect(k, {5, 0, 1 << 30, 1 << 30, 1 << 30}));
    // From -2^30 to 2^30 is a span of 2^31, one more than int32_t can hold, so a difference taken
    // in 32 bits would overflow.
    for (int32_t k = 1; k <= 16; ++k) Database.m_vecCharaEffect.push_back(Effect(k, {1, -(1 << 30), 1 << 30, -1, -1}));
    Database.MakeEffectWorkCopies();
    BuildCharaEffectTables(CharaEffectRt0, CharaEffectRt1);
    SysData.m_bD3DGraphicSwitch = 1;
    for (int32_t e = 1; e < Database.m_vecCharaEffect.Count(); ++e) {
        for (int32_t s : {1, 2, 127, -1}) {
            for (int32_t h : {-1, 10, 3}) {
                cChara c;
                Make(c, 1, 300, 200);
                // Set after Make, so the sprite sizes remain those of scale 1 while the definition
                // claims another scale, up to 127, the largest signed byte, or a negative one.
                c.m_Def.m_nGiant = static_cast<int8_t>(s);
                c.m_Def.m_nInvincible = 1, c.m_Def.m_nInvincibleOpt = static_cast<uint8_t>(h);
                c.m_Def.m_nMarkShow = 1, c.m_Def.m_nMark = -5;
                c.m_CharaEffect.Start(e, 2, 0);
                for (int32_t n = 0; n < 3; ++n) c.Draw(&BackBuffer, 0);
                // On side 1 the death display lasts no longer than the effect; on side 0 a further
                // second would follow.
                c.m_nSide = 1;
                c.DrawDying(&BackBuffer, 0);
            }
        }
    }
    // No picture is compared here. Beyond surviving the draws, the test asks that none of these
    // values is reported as an error that closes the window.
    EXPECT_EQ(env_->Closes(), 0);
}

// The instances are named after their mode, so a failing test and its golden carry the same mode
// name.
INSTANTIATE_TEST_SUITE_P(Personalities, CharaDraw, ::testing::Values(Mode::kD3D32, Mode::kDD8, Mode::kDD32),
                         [](const ::testing::TestParamInfo<Mode>& info) { return gfxtest::ModeName(info.param); });

}  // namespace
