// The screen effects over a finished picture: frame by frame as they run and
// frozen, in each personality, and the damaged records that must end or stay
// bounded.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/random.h"
#include "../support/golden.h"
#include "screen_fx_fixture.h"
#include "flow/flow_share.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "stage/cond.h"
#include "stage/flow.h"
#include "shell/shell_state.h"
#include "stage/stage_load.h"

namespace {

using gfxtest::Mode;
using screenfx::Defaults;
using screenfx::Rec;
using screenfx::kGround;
using screenfx::kMark;
using screenfx::kUncovered;

class ScreenEffect : public screenfx::ScreenEffectBase, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        MakeDemoTest::SetUp();
        Start(GetParam());
    }
};

TEST_P(ScreenEffect, MoveStartsAtItsStartPointOverColour16AndEndsAtTheEnd)
{
    ASSERT_NE(Rgb(kGround), Rgb(kUncovered));
    ASSERT_NE(Rgb(kMark), Rgb(kGround));
    Run(Rec(kScrEffMove, {10, 100, 50, 400, -30}));
    Frame(0);
    EXPECT_EQ(At(100, 50), Rgb(kMark));
    EXPECT_EQ(At(107, 57), Rgb(kMark));
    EXPECT_EQ(At(99, 50), Rgb(kUncovered));
    EXPECT_EQ(At(0, 0), Rgb(kUncovered));
    EXPECT_EQ(At(200, 200), Rgb(kGround));

    // Frozen frames keep the picture where it is.
    const int32_t x = Scene().m_scrEffect.m_nStart, y = Scene().m_scrEffect.m_nEnd;
    for (int32_t i = 0; i < 5; ++i) Frame(1);
    EXPECT_EQ(Scene().m_scrEffect.m_nStart, x);
    EXPECT_EQ(Scene().m_scrEffect.m_nEnd, y);

    // The value climbs by sixths and is compared truncated, so the pass runs
    // until it reaches 11: 66 steps and the frame that ends it. The picture
    // travels at 30 dots and -8 dots per tenth, the last frames past the end point.
    std::vector<int32_t> xs{x};
    while (Running() && xs.size() < 1000) {
        Frame(0);
        xs.push_back(Scene().m_scrEffect.m_nStart);
    }
    EXPECT_EQ(xs.size(), 67u);  // one entry a frame
    EXPECT_EQ(xs[1], 105);      // 100 + 30 * 1/6
    EXPECT_NEAR(xs[60], 400, 1);  // ten tenths: the end point, give or take the added sixths
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]);
    EXPECT_FALSE(VirOn());
}

TEST_P(ScreenEffect, ShakeSwingsBySixteenFifteenthsAndTurnsExactlyAtTheAmplitude)
{
    Run(Rec(kScrEffShakeH, {10, 4, 4, 0, 0}));
    std::vector<double> offsets;
    std::vector<int32_t> markX;
    while (Running() && offsets.size() < 200) {
        Frame(0);
        // The picture drawn this frame sits at the offset before the swing.
        for (int32_t x = 0; x < 16; ++x)
            if (At(x, 4) == Rgb(kMark)) {
                markX.push_back(x);
                break;
            }
        offsets.push_back(Scene().m_scrEffect.m_dValue2);
    }
    ASSERT_EQ(offsets.size(), 67u);
    const double c = 16.0 / 15.0;
    EXPECT_DOUBLE_EQ(offsets[0], c);
    EXPECT_DOUBLE_EQ(offsets[1], 2 * c);
    EXPECT_DOUBLE_EQ(offsets[2], 3 * c);
    EXPECT_EQ(offsets[3], 4.0);   // 4 4/15 held at the amplitude
    EXPECT_DOUBLE_EQ(offsets[4], 4 - c);
    int32_t turns = 0;
    for (double d : offsets) {
        EXPECT_LE(std::fabs(d), 4.0);
        turns += std::fabs(d) == 4.0;
    }
    EXPECT_GE(turns, 7);  // four swings over the time
    // The picture sits at trunc of the offset; the bare strip on its left is colour 16.
    ASSERT_EQ(markX.size(), 67u);
    EXPECT_EQ(markX[0], 0);
    EXPECT_EQ(markX[1], 1);
    EXPECT_EQ(markX[4], 4);
    Run(Rec(kScrEffShakeH, {10, 4, 4, 0, 0}));
    for (int32_t i = 0; i < 4; ++i) Frame(0);  // drawn at 3.2
    // The strip is trunc(d + 1) wide; the picture covers its last column.
    EXPECT_EQ(At(0, 200), Rgb(kUncovered));
    EXPECT_EQ(At(2, 200), Rgb(kUncovered));
    EXPECT_EQ(At(3, 200), Rgb(kGround));
    EXPECT_EQ(At(3, 4), Rgb(kMark));
}

TEST_P(ScreenEffect, SplitStripsAreTheScreenDividedRoundedUp)
{
    struct Case {
        int32_t count, strip;
    } cases[] = {{15, 32}, {7, 69}};
    for (const Case& k : cases) {
        // A fixed offset of 20: start = end, the value stays 20.
        Run(Rec(kScrEffSplitH, {10, 20, 20, k.count, 0}));
        Frame(0);
        // The middle mark's column: even strips move right, odd ones left.
        auto markAt = [&](int32_t y) { return At(316 + 20, y) == Rgb(kMark) ? 1 : At(316 - 20, y) == Rgb(kMark) ? -1 : 0; };
        const int32_t strip = k.strip;
        // Rows 236..243 hold the mark; its strip decides the side.
        const int32_t s = 238 / strip;
        EXPECT_EQ(markAt(238), s % 2 == 0 ? 1 : -1) << k.count;
        // The first row of the second strip has moved the other way.
        EXPECT_EQ(At(0, strip - 1), Rgb(kUncovered)) << k.count;   // even strip: bare on the left
        EXPECT_EQ(At(639, strip), Rgb(kUncovered)) << k.count;     // odd strip: bare on the right
        EXPECT_EQ(At(639, strip - 1), Rgb(kGround)) << k.count;
        EXPECT_EQ(At(0, strip), Rgb(kGround)) << k.count;
    }
}

TEST_P(ScreenEffect, ZoomAtItsNormalWidthCopiesAndAtTwiceShowsTheWindowOnTheHero)
{
    const std::vector<uint32_t> plain = (DrawPicture(), m_gfx->Frame());
    Run(Rec(kScrEffZoom, {10, 640, 640, 0, 0}));
    PlaceHero(100, 100);
    EXPECT_EQ(Frame(0), plain);

    struct Case {
        int32_t heroX, heroY;  // top left of the 32 x 32 hero
        int32_t x0, y0;        // the window's corner
    } cases[] = {
        {304, 224, 160, 120},  // centred on the hero
        {600, 440, 320, 240},  // kept inside at the bottom right
        {10, 20, 0, 0},        // and at the top left
    };
    for (const Case& k : cases) {
        Heroes.clear();
        PlaceHero(k.heroX, k.heroY);
        Run(Rec(kScrEffZoom, {10, 1280, 1280, 0, 0}));
        Frame(0);
        // The middle mark (316..323, 236..243) lands doubled inside the window.
        const int32_t mx = (316 - k.x0) * 2 + 3, my = (236 - k.y0) * 2 + 3;
        if (mx >= 0 && mx < 640 && my >= 0 && my < 480) {
            EXPECT_EQ(At(mx, my), Rgb(kMark)) << k.heroX;
            EXPECT_EQ(At(mx - 6, my), Rgb(kGround)) << k.heroX;
        }
        // The corner mark doubled, or the middle one at the corner of a window kept inside.
        if (k.x0 == 0) {
            EXPECT_EQ(At(3, 3), Rgb(kMark)) << k.heroX;
        }
        if (k.x0 == 320) {
            EXPECT_EQ(At(5, 5), Rgb(kMark)) << k.heroX;
            EXPECT_EQ(At(10, 10), Rgb(kGround)) << k.heroX;
        }
        EXPECT_NE(At(0, 0), Rgb(kUncovered));
    }
}

TEST_P(ScreenEffect, BlinkCoversElevenFramesThenAlternatesByItsInterval)
{
    Run(Rec(kScrEffBlink, {100, 10, 0, 0, 0}));
    std::string phases;
    for (int32_t i = 0; i < 41; ++i) {
        phases += Scene().m_scrEffect.m_nEnd == 0 ? 'c' : 's';
        Frame(0);
    }
    EXPECT_EQ(phases, std::string(11, 'c') + std::string(10, 's') + std::string(10, 'c') + std::string(10, 's'));
    // The flip also happens frozen: a frozen frame at the turn flips without counting.
    Run(Rec(kScrEffBlink, {100, 2, 0, 0, 0}));
    Frame(0), Frame(0);
    EXPECT_EQ(Scene().m_scrEffect.m_nStart, 2);
    Frame(1);
    EXPECT_EQ(Scene().m_scrEffect.m_nEnd, 1);
    EXPECT_EQ(Scene().m_scrEffect.m_nStart, 0);
}

TEST_P(ScreenEffect, KindNoneNeverEndsAndLeavesTheVirtualBackBuffer)
{
    Run(Rec(kScrEffNone, {10, 0, 0, 0, 0}));
    const std::vector<uint32_t> plain = (DrawPicture(), m_gfx->Frame());
    for (int32_t i = 0; i < 600; ++i) Frame(0);
    EXPECT_TRUE(Running());
    EXPECT_FALSE(VirOn());
    EXPECT_EQ(m_frame, plain);
    Scene().ResetScreenEffect();
    EXPECT_FALSE(Running());
}

TEST_P(ScreenEffect, EveryRoutineEndsOnItsTimeAndHoldsStillFrozen)
{
    for (int32_t kind = 1; kind < kScrEffKinds; ++kind) {
        Run(Rec(kind, Defaults(kind)));
        PlaceHero(304, 224);
        Frame(0);
        const double value = Scene().m_scrEffect.m_dValue;
        const std::vector<uint32_t> first = Frame(1);
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Frame(1), first) << kind;
        EXPECT_EQ(Scene().m_scrEffect.m_dValue, value) << kind;
        int32_t frames = 1;
        while (Running() && frames < 2000) {
            Frame(0);
            ++frames;
        }
        EXPECT_FALSE(Running()) << kind;
        EXPECT_LT(frames, 100) << kind;  // 10 tenths are 60 frames, and the end frame
        EXPECT_FALSE(VirOn()) << kind;
        Heroes.clear();
    }
}

TEST_P(ScreenEffect, DamagedRecordsEndOrDrawBounded)
{
    const std::vector<uint32_t> plain = (DrawPicture(), m_gfx->Frame());
    // A kind this program does not know ends at once and leaves the picture.
    for (int32_t kind : {14, 99, -1}) {
        Run(Rec(kind, {10, 0, 0, 0, 0}));
        EXPECT_EQ(Frame(0), plain) << kind;
        EXPECT_FALSE(Running()) << kind;
        EXPECT_FALSE(VirOn()) << kind;
    }
    struct Case {
        const char* what;
        cScrEffectRec rec;
        int32_t maxFrames;
    } cases[] = {
        {"move, time 0", Rec(kScrEffMove, {0, 0, 0, 640, 480}), 20},
        {"move, negative time", Rec(kScrEffMove, {-10, 0, 0, 640, 480}), 20},
        {"shake, time 0", Rec(kScrEffShakeH, {0, 4, 4, 0, 0}), 20},
        {"shake, huge amplitude", Rec(kScrEffShakeV, {10, 2000000000, 9999, 0, 0}), 100},
        {"split, count 0", Rec(kScrEffSplitH, {10, 0, 640, 0, 0}), 100},
        {"split, negative count", Rec(kScrEffSplitV, {10, 0, 480, -3, 0}), 100},
        {"wave, slice 0", Rec(kScrEffWaveH, {10, 0, 640, 4, 0}), 100},
        {"circle, strip 0", Rec(kScrEffCircle, {10, 640, 0, 0, 0}), 100},
        {"zoom, negative width", Rec(kScrEffZoom, {10, -6400, 0, 0, 0}), 100},
        {"zoom, huge width", Rec(kScrEffZoom, {10, 2000000000, 2000000000, 0, 0}), 100},
        {"lens, far offsets", Rec(kScrEffLens, {10, 1500, 5, 2000000000, -2000000000}), 100},
        {"lens, offsets off the screen", Rec(kScrEffLens, {10, 1500, 5, 5000, 5000}), 100},
        {"mosaic, block 0", Rec(kScrEffMosaic, {10, 0, 0, 0, 0}), 100},
        {"mosaic, negative block", Rec(kScrEffMosaic, {10, -50, -50, 0, 0}), 100},
    };
    for (const Case& k : cases) {
        Run(k.rec);
        int32_t frames = 0;
        while (Running() && frames <= k.maxFrames) {
            Frame(0);
            ++frames;
        }
        EXPECT_FALSE(Running()) << k.what;
        EXPECT_LE(frames, k.maxFrames) << k.what;
    }
    // A split count of 0 is one plain copy.
    Run(Rec(kScrEffSplitH, {10, 5, 5, 0, 0}));
    EXPECT_EQ(Frame(0), plain);
}

INSTANTIATE_TEST_SUITE_P(Personalities, ScreenEffect, ::testing::Values(Mode::kD3D32, Mode::kDD8, Mode::kDD32),
                         [](const auto& info) { return std::string(gfxtest::ModeName(info.param)); });

}  // namespace

namespace {

using gfxtest::Mode;

// The demo's first stage set up and drawn by stage drawing, which runs the
// screen effect and colour itself.
class ScreenEffectGolden : public screenfx::ScreenEffectBase, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        MakeDemoTest::SetUp();
        Start(GetParam());
        ASSERT_EQ(Database.Load(), 1) << env_->Log();
        ASSERT_EQ(SysData.Load("data\\System.dat", Database.m_vecBgm.Count()), 1) << env_->Log();
        ASSERT_EQ(LoadStageFile("data\\stg4\\demo.stg4_000", 0, &StageLoaded), 1) << env_->Log();
        bFreeStage = 1;  // entering takes no life
        Scene().Enter();
        // The rings of distance conditions cycle their colour with a counter
        // that lives as long as the process; without them every run of the
        // test binary draws the same frames.
        constexpr int32_t kDistanceCond = 7;
        auto noDistance = [](std::vector<cCond>& conds) {
            std::erase_if(conds, [](const cCond& c) { return c.m_nKind == kDistanceCond; });
        };
        for (cChara& c : CharaList) {
            noDistance(c.m_Def.m_vecCond);
            for (cFlow& f : OwnFlowDefs(c)) noDistance(f.m_vecCond);
        }
    }
    void TearDown() override
    {
        bFreeStage = 0;
        CharaList.clear();
        ItemList.clear();
        Stage = cStage{};
        StageLoaded = cStage{};
        Database = cDatabase{};
        SysData = cSysData{};
        ScreenEffectBase::TearDown();
    }
    // Play frames, then one paused frame: what a player sees while the game is paused.
    void Draw(int32_t playFrames)
    {
        // The demo's random block draws from the game's generator.
        SRand(1);
        for (int32_t i = 0; i < playFrames; ++i) Scene().Draw(1, 0, 1, 1);
        Scene().Draw(0, 1, 0, 1);
        m_frame = m_gfx->Frame();
    }
    std::string Check(const std::string& what)
    {
        return test::CheckGolden("play", what + "_" + gfxtest::ModeName(GetParam()), m_frame, 640, 480);
    }
};

TEST_P(ScreenEffectGolden, EveryRoutineNearItsMiddleAndTheColourAtHalfStrength)
{
    // Blink and kind 0 show the stage itself; the others near the middle of
    // their editor defaults (25 of 61 frames, where the rotation is not a
    // whole turn), drawn frozen there.
    const char* names[kScrEffKinds] = {"", "move", "shake_x", "shake_y", "split_x", "split_y", "wave_x", "wave_y", "",
                                       "rotate", "circle", "zoom", "lens", "mosaic"};
    for (int32_t kind = 1; kind < kScrEffKinds; ++kind) {
        if (!*names[kind]) continue;
        Run(screenfx::Rec(kind, screenfx::Defaults(kind)));
        Draw(25);
        EXPECT_EQ(Check(std::string("screen_effect_") + names[kind]), "") << kind;
        Scene().ResetScreenEffect();
    }
    Scene().m_scrColor.Set(255, 96, 0, 50, 0, 0, 0, 0);
    Draw(1);
    EXPECT_EQ(Check("screen_colour_50"), "");
}

INSTANTIATE_TEST_SUITE_P(Personalities, ScreenEffectGolden, ::testing::Values(Mode::kD3D32, Mode::kDD8, Mode::kDD32),
                         [](const auto& info) { return std::string(gfxtest::ModeName(info.param)); });

}  // namespace
