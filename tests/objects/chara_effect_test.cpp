// The timing of the chara effects (value, blink interval, play modes), the
// animation choice, the graphic index and the death display, without drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "../support/test_support.h"
#include "base/truncate.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/sprite_info.h"
#include "project/database.h"
#include "project/record_default.h"
#include "shell/scene_manager.h"

namespace {

cCharaEffectRec Effect(int32_t kind, std::array<int32_t, 5> p)
{
    cCharaEffectRec r = MakeDefaultRecord<cCharaEffectRec>();
    r.m_nKind = kind;
    for (int i = 0; i < 5; ++i) r.m_nParam[i] = p[i];
    return r;
}

// Drives the effects through Start and StepEffect and reads the state between steps, with no
// graphics set up. The records and tables are globals, so TearDown empties them after each test.
class CharaEffect : public ::testing::Test {
protected:
    void SetUp() override { m_env = std::make_unique<test::LogAndWindow>(); }
    void TearDown() override
    {
        Database.m_vecCharaEffect.clear();
        Database.m_vecCharaEffectWork.clear();
        Database.m_vecAnimeSet.clear();
        CharaEffectRt0.clear(), CharaEffectRt1.clear();
        m_env.reset();
    }
    // Record 0 is the empty effect; rec becomes record 1.
    void Use(const cCharaEffectRec& rec)
    {
        // Replaces the whole list, so a test may call this repeatedly; characters started
        // afterwards with number 1 get the new record. The work copies and run-time tables are
        // rebuilt each time to match.
        Database.m_vecCharaEffect.assign({Effect(0, {}), rec});
        Database.MakeEffectWorkCopies();
        BuildCharaEffectTables(CharaEffectRt0, CharaEffectRt1);
    }
    // The truncated value each frame shows until the effect ends (at most limit frames).
    std::vector<int32_t> Run(cChara& c, int32_t limit = 1000)
    {
        // The value is taken before the step, so the list begins with the start value and its
        // length equals the number of StepEffect calls, including the one that ends the effect.
        // The limit is what stops a repeating effect.
        std::vector<int32_t> shown;
        while (static_cast<int32_t>(shown.size()) < limit) {
            shown.push_back(TruncToInt32(c.m_CharaEffect.m_dCur));
            if (c.StepEffect(0)) break;
        }
        return shown;
    }
    std::unique_ptr<test::LogAndWindow> m_env;
};

TEST_F(CharaEffect, ValueRunsByRepeatedAddition)
{
    // The editor's burst: 0 to 32 over 5 tenths. The added steps land just
    // below 32 on the 31st frame, so the pass is 31 frames, not 32.
    Use(Effect(kCharaEffBurst, {5, 0, 32, 0, 0}));
    cChara c;
    c.m_CharaEffect.Start(1, 0, 0);
    std::vector<int32_t> shown = Run(c);
    ASSERT_EQ(shown.size(), 31u);
    // Each step adds 32 / 30, about 1.067, so the truncated value equals the frame's index as long
    // as the surplus stays below one: 14 steps give 14.93, shown as 14.
    for (int32_t k = 0; k < 15; ++k) EXPECT_EQ(shown[k], k);
    EXPECT_EQ(shown[15], 15);  // frame 16
    // After 15 steps the sum is just under 16 and is cut to 15; after 16 it is about 17.07. The
    // value 16 is therefore never shown.
    EXPECT_EQ(shown[16], 17);
    EXPECT_EQ(shown[30], 31);  // frame 31
    // Index 0 means that no effect is running, which is how the end of a pass can be told from
    // outside.
    EXPECT_EQ(c.m_CharaEffect.m_nIndex, 0);

    struct Case {
        const char* what;
        cCharaEffectRec rec;
        size_t frames;
        int32_t first, last;
    } cases[] = {
        {"enlarge 32 to 64", Effect(kCharaEffZoom, {10, 32, 64, 0, 0}), 61, 32, 63},
        {"falling value", Effect(kCharaEffLens, {10, 100, 5, 0, 0}), 61, 100, 5},
        {"start = end, time 10", Effect(kCharaEffMosaic, {10, 4, 4, 0, 0}), 61, 4, 4},
        {"start = end, time 20", Effect(kCharaEffMosaic, {20, 4, 4, 0, 0}), 120, 4, 4},
        {"time 0 runs in one step", Effect(kCharaEffBurst, {0, 0, 32, 0, 0}), 2, 0, 32},
        {"negative time", Effect(kCharaEffBurst, {-5, 0, 32, 0, 0}), 2, 0, 32},
    };
    // A pass of 60 steps shows 61 frames, as the start value has a frame of its own. Enlarging
    // stops just below 64 and so ends on 63. With equal start and end, time 20 gives 120 frames,
    // not 121, so the length cannot be taken as steps plus one in general. A time of 0 or less
    // shows the start, then the end.
    for (const Case& k : cases) {
        Use(k.rec);
        cChara d;
        d.m_CharaEffect.Start(1, 0, 0);
        std::vector<int32_t> v = Run(d);
        EXPECT_EQ(v.size(), k.frames) << k.what;
        EXPECT_EQ(v.front(), k.first) << k.what;
        EXPECT_EQ(v.back(), k.last) << k.what;
    }
}

TEST_F(CharaEffect, PlayModesRepeatAndRestart)
{
    // Six units over six frames make a step of 1, so the expected lists hold whole numbers without
    // truncation gaps.
    Use(Effect(kCharaEffZoom, {1, 32, 38, 0, 0}));  // 6 frames a way plus the end frame
    struct Case {
        int32_t mode, repeat;
        std::vector<int32_t> shown;  // first 16 frames, or until it ended
    } cases[] = {
        {0, 0, {32, 33, 34, 35, 36, 37, 38}},
        {1, 0, {38, 37, 36, 35, 34, 33, 32}},
        {2, 0, {32, 33, 34, 35, 36, 37, 38, 38, 37, 36, 35, 34, 33, 32}},
        {0, 1, {32, 33, 34, 35, 36, 37, 38, 32, 33, 34, 35, 36, 37, 38, 32, 33}},
        {1, 1, {38, 37, 36, 35, 34, 33, 32, 38, 37, 36, 35, 34, 33, 32, 38, 37}},
        {2, 1, {32, 33, 34, 35, 36, 37, 38, 38, 37, 36, 35, 34, 33, 32, 32, 33}},
    };
    // Mode 0 runs forwards, mode 1 backwards and mode 2 there and back. Mode 2 shows the end value
    // twice at the turn, 38, 38, and when repeating also the start value, 32, 32, because each way
    // is a full pass of 7 frames.
    for (const Case& k : cases) {
        cChara c;
        c.m_CharaEffect.Start(1, k.mode, k.repeat);
        // The limit of 16 reaches past the second pass of modes 0 and 1 and past the first round
        // trip of mode 2, so the restart is covered too.
        EXPECT_EQ(Run(c, 16), k.shown) << "mode " << k.mode << " repeat " << k.repeat;
    }
    // A new start replaces a running effect from its beginning.
    cChara c;
    c.m_CharaEffect.Start(1, 2, 0);
    // Seven frames there and three back: the effect is now reversed, and the next Start has to
    // clear that.
    Run(c, 10);
    c.m_CharaEffect.Start(1, 0, 0);
    EXPECT_EQ(c.m_CharaEffect.m_bReversed, 0);
    // The full 7 frames show that nothing of the interrupted run is left in the value either.
    EXPECT_EQ(Run(c).size(), 7u);
}

TEST_F(CharaEffect, BlinkAndHalfIntervals)
{
    // toggle 1 is the shown half of a blink and the hidden half of the half
    // transparency; record the toggle each frame shows.
    const auto toggles = [&](const cCharaEffectRec& rec, int32_t frames) {
        Use(rec);
        cChara c;
        c.m_CharaEffect.Start(1, 0, 0);
        std::vector<int32_t> t;
        for (int32_t n = 0; n < frames; ++n) {
            // Read before the step, so the first entry is the state right after Start. The
            // expected lists fit a counter that is tested before it is raised: the first interval
            // lasts one frame longer than the later ones.
            t.push_back(c.m_CharaEffect.m_nToggle);
            if (c.StepEffect(0)) break;
        }
        return t;
    };
    // Hidden 3, shown 2, hidden 2, shown 2 ...
    EXPECT_EQ(toggles(Effect(kCharaEffBlink, {10, 2, 0, 0, 0}), 9), (std::vector<int32_t>{0, 0, 0, 1, 1, 0, 0, 1, 1}));
    // An interval of 9999 is far beyond the 61 frames of the pass, so the toggle never gets to
    // change.
    std::vector<int32_t> half = toggles(Effect(kCharaEffTranslucent, {10, 9999, 0, 0, 0}), 1000);
    EXPECT_EQ(half.size(), 61u);
    EXPECT_EQ(std::count(half.begin(), half.end(), 1), 0);  // half transparent throughout
    // With interval 10 the first stretch covers frames 0 to 10, eleven in all, and the following
    // ones ten each: 11 to 20, then from 21 on.
    half = toggles(Effect(kCharaEffTranslucent, {10, 10, 0, 0, 0}), 1000);
    EXPECT_EQ(half.size(), 61u);
    EXPECT_EQ(half[10], 0);
    EXPECT_EQ(half[11], 1);
    EXPECT_EQ(half[20], 1);
    EXPECT_EQ(half[21], 0);

    // Frozen frames keep the counter but still test it.
    Use(Effect(kCharaEffBlink, {10, 2, 0, 0, 0}));
    cChara c;
    c.m_CharaEffect.Start(1, 0, 0);
    // Two steps bring the counter up to the interval of 2, so the very next call flips the toggle
    // even though it is frozen.
    c.StepEffect(0), c.StepEffect(0);
    const double v = c.m_CharaEffect.m_dCur;
    EXPECT_EQ(c.StepEffect(1), 0);
    EXPECT_EQ(c.m_CharaEffect.m_nToggle, 1);
    // The flip sets the counter back to 0, and being frozen the call does not raise it again.
    EXPECT_EQ(c.m_CharaEffect.m_nCounter, 0);
    EXPECT_EQ(c.m_CharaEffect.m_dCur, v);
}

TEST_F(CharaEffect, WavePhaseWrapsAndStandsWhenFrozen)
{
    // The long time keeps the effect from ending during the 360 steps that a full turn of the
    // counter takes.
    Use(Effect(kCharaEffWaveH, {9999, 0, 32, 2, 2}));
    cChara c;
    c.m_CharaEffect.Start(1, 0, 0);
    // The counter starts at 0 and gains 1 a step, so 359 steps reach its highest value; the next
    // unfrozen step returns it to 0.
    for (int32_t n = 0; n < 359; ++n) c.StepEffect(0);
    EXPECT_EQ(c.m_CharaEffect.m_nCounter, 359);
    c.StepEffect(1);
    EXPECT_EQ(c.m_CharaEffect.m_nCounter, 359);
    c.StepEffect(0);
    EXPECT_EQ(c.m_CharaEffect.m_nCounter, 0);
}

TEST_F(CharaEffect, UnknownKindsEndUnlessFrozen)
{
    // The values just outside the known kinds 0 to 16. A frozen step leaves such an effect in
    // place, and the first unfrozen one ends it.
    for (int32_t kind : {17, -1}) {
        Use(Effect(kind, {10, 0, 32, 0, 0}));
        cChara c;
        c.m_CharaEffect.Start(1, 0, 0);
        EXPECT_EQ(c.StepEffect(1), 0) << kind;
        EXPECT_EQ(c.StepEffect(0), 1) << kind;
        EXPECT_EQ(c.m_CharaEffect.m_nIndex, 0) << kind;
    }
    // Kind 0 under a non-zero number never ends.
    Use(Effect(0, {10, 0, 32, 0, 0}));
    cChara c;
    c.m_CharaEffect.Start(1, 0, 0);
    // 100 steps are well past the 61 frames that a time of 10 gives an ordinary kind, so the time
    // has no say here.
    for (int32_t n = 0; n < 100; ++n) EXPECT_EQ(c.StepEffect(0), 0);
}

TEST_F(CharaEffect, AnimationChoice)
{
    // Entries: {enabled, length, stopped}; the sequencer of entry i shows frame 10 + i.
    struct Case {
        const char* what;
        std::vector<std::array<int32_t, 3>> entries;
        int32_t frame;  // -1: the character's own animation
    } cases[] = {
        {"none", {}, -1},
        {"shortest enabled", {{1, 5, 0}, {1, 3, 0}, {1, 4, 0}}, 11},
        {"first run-out settles, then the least overdue", {{1, 5, 0}, {1, 0, 0}, {1, -3, 0}, {1, -1, 0}}, 13},
        {"settling needs a run-out best already", {{1, -2, 0}, {1, 7, 0}}, 10},
        {"disabled only while no best", {{0, 9, 0}, {0, 1, 0}}, 10},
        {"disabled loses to enabled", {{0, 1, 0}, {1, 50, 0}}, 11},
        {"stopped entries are passed over but count", {{1, 1, 1}, {1, 2, 0}}, 11},
        {"all stopped", {{1, 1, 1}}, -1},
    };
    for (const Case& k : cases) {
        cChara c;
        // Frame 99 lies outside the entries' frames, which start at 10, so the result tells which
        // animation was chosen. Durations of 100 keep each sequencer on its one frame during the
        // step.
        c.m_anime.Assign({cAnimeStepList(1, cAnimeStep{99, 100, 0})});
        int32_t i = 0;
        for (const auto& e : k.entries) {
            cKeyedAnim& a = c.m_lstKeyedAnim.emplace_back();
            // The number rises for stopped entries as well, so 11 is the second entry of the list
            // even where the first is passed over.
            a.m_anime.Assign({cAnimeStepList(1, cAnimeStep{10 + i++, 100, 0})});
            a.m_bEnabled = e[0], a.m_nLength = e[1], a.m_bStopped = e[2];
        }
        EXPECT_EQ(c.StepAnims(1), k.frame == -1 ? 99 : k.frame) << k.what;
    }
}

TEST_F(CharaEffect, GraphicIndexAndHighlight)
{
    cAnimeSetRec set;
    // Offsets are added to cell 2 for each property that is set: 2 + 4 + 8 + 12 = 26 with all
    // three. Properties count as set or not, without multiplying: flight 3 gives 14, the same as
    // flight 1.
    set.m_nChipOffsetA = 4, set.m_nChipOffsetB = 8, set.m_nChipOffsetC = 12;
    Database.m_vecAnimeSet.assign(1, set);
    struct Case {
        uint8_t invincible, solid, flight;
        int32_t want;
    } cases[] = {{0, 0, 0, 2}, {1, 0, 0, 6}, {0, 1, 0, 10}, {0, 0, 1, 14}, {0, 0, 3, 14}, {2, 1, 1, 26}};
    for (const Case& k : cases) {
        cChara c;
        c.m_Def.m_nCell = 2;
        c.m_Def.m_nInvincible = k.invincible, c.m_Def.m_bBlockChara = k.solid, c.m_Def.m_nFlight = k.flight;
        c.m_Def.m_nInvincibleOpt = 3;
        cSpriteInfo s;
        // Preset to 1 so that the 0 expected below must have been written by GetGraphicIndex.
        s.bBlend = 1;
        EXPECT_EQ(c.GetGraphicIndex(s), k.want);
        EXPECT_EQ(s.bBlend, 0);  // no Direct3D here
    }
}

TEST_F(CharaEffect, DyingDisplay)
{
    Use(Effect(kCharaEffBurst, {1, 0, 6, 0, 0}));  // 7 frames
    // The display without an effect is measured by this rate: 60 gives 61 frames. It is a global
    // and is put back to 0 at the end.
    SceneManager.m_nTargetFps = 60;
    const auto framesUntilOver = [](cChara& c, int32_t frozenEvery) {
        int32_t n = 0;
        while (n < 1000) {
            ++n;
            // With frozenEvery 0 the left side of the condition is false, which also avoids the
            // modulo by zero. The call that reports the end is counted, and the bound of 1000
            // keeps a display that never ends from hanging the test.
            if (c.DrawDying(nullptr, frozenEvery && n % frozenEvery == 0)) break;
        }
        return n;
    };
    struct Case {
        int32_t side, effect, frozenEvery, frames;
    } cases[] = {
        {1, 0, 0, 1},        // at once
        {1, 1, 0, 7},        // its death effect
        {0, 0, 0, 61},       // target rate + 1
        {0, 0, 2, 121},      // frozen frames do not count
        {0, 1, 0, 7 + 61},   // the effect, then the second
    };
    // With every second call frozen, 61 counted frames fall on the odd calls 1 to 121. With an
    // effect on side 0 the two parts follow each other: 7 + 61 = 68.
    for (const Case& k : cases) {
        cChara c;
        c.m_nSide = k.side;
        if (k.effect) c.m_CharaEffect.Start(k.effect, 0, 0);
        EXPECT_EQ(framesUntilOver(c, k.frozenEvery), k.frames) << "side " << k.side << " effect " << k.effect;
    }
    SceneManager.m_nTargetFps = 0;
}

}  // namespace
