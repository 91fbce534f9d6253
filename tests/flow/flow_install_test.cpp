// Installing flows: loop expansion, the set-ups of the movement commands and
// the timed animations.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <string>

#include "flow/unroll.h"
#include "flow_fixture.h"
#include "globals.h"
#include "objects/physics.h"
#include "project/database.h"
#include "project/patterns.h"

namespace {

using namespace flowtest;

// The command times of a list, which tell its commands apart.
std::vector<int16_t> Times(const std::vector<cFlowCmd>& cmds)
{
    std::vector<int16_t> t;
    for (const cFlowCmd& c : cmds) t.push_back(c.m_nTime);
    return t;
}

TEST(UnrollLoops, BlocksRepeatTheirCount)
{
    struct Case {
        const char* what;
        std::vector<cFlowCmd> cmds;
        std::vector<int16_t> times;
    };
    const Case cases[] = {
        {"block cut at the end", {Loop(3, 2), Wait(1)}, {1, 1, 1}},
        {"count 0 leaves it once", {Loop(0, 1), Wait(1), Wait(2)}, {1, 2}},
        {"count 1", {Wait(5), Loop(1, 2), Wait(1), Wait(2)}, {5, 1, 2}},
        {"length 0 is empty", {Loop(4, 0), Wait(1)}, {1}},
        {"negative length", {Loop(4, -3), Wait(1)}, {1}},
        {"loop at the end", {Wait(1), Loop(3, 2)}, {1}},
        {"nested", {Loop(2, 3), Loop(3, 1), Wait(1), Wait(2), Wait(7)}, {1, 1, 1, 2, 1, 1, 1, 2, 7}},
        {"two in a row", {Loop(2, 1), Wait(1), Loop(3, 1), Wait(2)}, {1, 1, 2, 2, 2}},
    };
    for (const Case& k : cases) {
        std::vector<cFlowCmd> cmds = k.cmds;
        UnrollLoops(cmds);
        EXPECT_EQ(Times(cmds), k.times) << k.what;
    }
    // An item list's loop is its kind 24; 39 there is another command.
    std::vector<cFlowCmd> items = {Cmd(24), Cmd(39, 1), Cmd(39, 2)};
    for (cFlowCmd& c : items) c.m_nList = 1;
    items[0].m_vecParam = {2, 1};
    UnrollLoops(items);
    EXPECT_EQ(Times(items), (std::vector<int16_t>{1, 1, 2}));
}

TEST(UnrollLoops, NoListGrowsPastTheCap)
{
    std::vector<cFlowCmd> cmds = {Loop(70000, 3), Wait(1), Wait(2), Wait(3)};
    UnrollLoops(cmds);
    // Whole copies only.
    EXPECT_EQ(cmds.size(), 65535u);
    EXPECT_EQ(cmds.back().m_nTime, 3);

    cmds = {Loop(INT_MAX, 1), Wait(1)};
    UnrollLoops(cmds);
    EXPECT_EQ(cmds.size(), kMaxCmdListSize);

    // A loop whose block is another loop expands without end unless bounded.
    cmds = {Loop(2, 1), Loop(2, 1), Wait(1)};
    UnrollLoops(cmds);
    EXPECT_EQ(Times(cmds), (std::vector<int16_t>{1}));

    // Nested flows count toward the cap.
    cFlowCmd carrier = Wait(4);
    carrier.m_vecFlow.push_back(Flow(0, std::vector<cFlowCmd>(999, Wait(1))));
    cmds = {Loop(1000, 1), carrier};
    UnrollLoops(cmds);
    EXPECT_EQ(cmds.size(), 65u);
}

// Thousands of small loops in a long list: each loop's copies land in a
// list that grows as a whole, not by moving it once per loop.
TEST(UnrollLoops, ManySmallLoopsInALongListUnrollAtOnce)
{
    // Each loop copies the 50 loops after it once: the list of commands still
    // to scan grows by 49 with every loop taken, until the copy bound.
    std::vector<cFlowCmd> cmds(50, Loop(2, 50));
    cmds.push_back(Wait(1));
    UnrollLoops(cmds);
    EXPECT_FALSE(std::any_of(cmds.begin(), cmds.end(), IsLoopCmd));
    EXPECT_LE(cmds.size(), kMaxCmdListSize);
    // How long it takes is measured by bench/flow_install (moving the list
    // once per loop took minutes; one pass takes milliseconds).
}

class FlowSetup : public FlowTest {
protected:
    FlowSetup() : FlowTest(2) {}
    void SetUp() override
    {
        FlowTest::SetUp();
        Stage.m_dGravity = 0.4;
        Stage.SetSpeedLevel(2);
    }
    const cCmdRun& Cmd0() { return Run(0).m_vCmds[0]; }
};

TEST_F(FlowSetup, CloneValuesScaleTimesAndSpeeds)
{
    cFlowCmd c = Move(2, 2);
    c.m_nTimeStep = 1;
    c.m_spMove->m_nSpeed = 10;
    c.m_spMove->m_nSpeedStep = 2;
    c.m_spMove->m_nDir = 7;
    c.m_spMove->m_bInertia = 1;
    c.m_spMove->m_nMaxSpeed = 40;
    m_chara.m_sClone = 3;
    Install({Flow(kTriggerAlways, {c})});
    EXPECT_EQ(Cmd0().m_nDuration, (2 + 3) * 2 * 6);
    EXPECT_DOUBLE_EQ(Cmd0().m_dSpeed, (10 + 2 * 3) * 0.1 / 2);
    EXPECT_DOUBLE_EQ(Cmd0().m_pWork->m_dMaxSpeed, 40 * 0.1 / 2);
    EXPECT_EQ(Cmd0().m_nDir, 7);
}

TEST_F(FlowSetup, MoveTimingFromDistance)
{
    struct Case {
        int8_t timing, unit;
        int16_t time, speed, range, rangeStep;
        int32_t duration;
        double speedPerStep;
    };
    // Clone value 2, N 2: a tenth is 12 steps; speeds are value * 0.05.
    const Case cases[] = {
        {1, 0, 1, 10, 3, 0, 12, 48.0 / 12},        // half blocks, time given
        {1, 1, 1, 10, 3, 1, 12, 5.0 / 12},         // dots, with the step
        {1, 0, 0, 10, 3, 0, 0, 48.0},              // time 0 divides by 1
        {2, 0, 1, 20, 3, 0, 48, 1.0},              // speed given
        {2, 0, 1, -20, 3, 0, 48, -1.0},            // made non-negative
        {2, 0, 1, 0, 3, 0, INT_MIN, 0.0},          // speed 0
        {0, 0, 1, 10, 3, 0, 12, 0.5},              // nothing computed
    };
    m_chara.m_sClone = 2;
    for (const Case& k : cases) {
        cFlowCmd c = Move(2, k.time);
        c.m_spMove->m_nTiming = k.timing;
        c.m_spMove->m_nOpt = k.unit;
        c.m_spMove->m_nSpeed = k.speed;
        c.m_spMove->m_nRange = k.range;
        c.m_spMove->m_nRangeStep = k.rangeStep;
        Install({Flow(kTriggerAlways, {c, Wait(1)})});
        EXPECT_EQ(Cmd0().m_nDuration, k.duration) << int(k.timing) << " " << k.speed;
        EXPECT_DOUBLE_EQ(Cmd0().m_dSpeed, k.speedPerStep) << int(k.timing) << " " << k.speed;
        ASSERT_TRUE(std::isfinite(Cmd0().m_dSpeed));
    }
    // The older sign rule keeps a negative time, which ends after one step
    // as the INT_MIN of speed 0 does.
    SysData.m_nCompat695 = 1;
    for (const int16_t speed : {int16_t(-20), int16_t(0)}) {
        cFlowCmd c = Move(2, 1);
        c.m_spMove->m_nTiming = 2;
        c.m_spMove->m_nSpeed = speed;
        c.m_spMove->m_nRange = 3;
        Install({Flow(kTriggerAlways, {c, Wait(1)})});
        EXPECT_LE(Cmd0().m_nDuration, 0);
        Frame();
        EXPECT_EQ(Run(0).m_vCmds[0].m_bDone, 1) << speed;
        EXPECT_EQ(Run(0).m_nCursor, 1);
    }
}

TEST_F(FlowSetup, CircleMirrorsForACharacterPlacedFacingRight)
{
    struct Case {
        int8_t facing, mirrorX, mirrorY, rotation;
        int8_t dir;
        int32_t start;
    };
    const Case cases[] = {
        {0, 1, 1, 0, 0, 30 * 2}, {1, 0, 0, 0, 0, 30 * 2}, {1, 1, 0, 0, 1, 210 * 2},
        {1, 0, 1, 1, 0, 30 * 2}, {1, 1, 1, 0, 0, 210 * 2}, {1, 1, 0, 3, 3, 210 * 2},
    };
    for (const Case& k : cases) {
        cFlowCmd c = Move(4, 1);
        cEdMove& m = *c.m_spMove;
        m.m_nDir = k.rotation;
        m.m_bMirrorX = k.mirrorX;
        m.m_bMirrorY = k.mirrorY;
        m.m_nAngle = 30;
        m.m_nRange = 120;
        m.m_nHoming = 25;  // clamped to 20 half blocks
        m.m_nSpeed = 10;
        m_chara.m_Def.m_nDir = k.facing;
        Install({Flow(kTriggerAlways, {c})});
        EXPECT_EQ(Cmd0().m_nDir, k.dir) << int(k.facing) << int(k.mirrorX) << int(k.mirrorY);
        EXPECT_EQ(Cmd0().m_pWork->m_nStartAngle, k.start);
        EXPECT_EQ(Cmd0().m_nRadius, 20 * 16 * 2);
        // Time given: the sweep of 180 (x N) over 12 steps, by N.
        EXPECT_DOUBLE_EQ(Cmd0().m_dSpeed, 180.0 / 12 / 2);
    }
    // Speed given: a speed of 0 ends after one step.
    for (const int16_t speed : {int16_t(40), int16_t(0)}) {
        cFlowCmd c = Move(4, 1);
        c.m_spMove->m_nTiming = 1;
        c.m_spMove->m_nAngle = 90;
        c.m_spMove->m_nRange = 0;
        c.m_spMove->m_nSpeed = speed;
        m_chara.m_Def.m_nDir = 0;
        Install({Flow(kTriggerAlways, {c, Wait(1)})});
        EXPECT_EQ(Cmd0().m_nDuration, speed ? 45 : INT_MIN);
        Frame();
        EXPECT_EQ(Run(0).m_vCmds[0].m_bDone, speed ? 0 : 1);
    }
}

TEST_F(FlowSetup, HomingSluggishnessAndJumpTime)
{
    cFlowCmd homing = Move(6, 1);
    homing.m_spMove->m_nHoming = 10;
    homing.m_spMove->m_nHomingStep = 1;
    cFlowCmd jump = Cmd(10, 0);
    jump.m_vecParam = {0, 0, 5, 0, 0};
    m_chara.m_sClone = 2;
    Install({Flow(kTriggerAlways, {homing, jump})});
    EXPECT_EQ(Cmd0().m_nRadius, 12 * 2);
    const cCmdRun& j = Run(0).m_vCmds[1];
    const int16_t tenths = m_chara.m_Def.m_vecFlow[0].m_vecCmd[1].m_nTime;
    EXPECT_EQ(tenths, JumpTimeTenths(5, m_chara.m_nSide));
    EXPECT_EQ(j.m_nDuration, tenths * 2 * 6);
    EXPECT_DOUBLE_EQ(j.m_dSpeed, JumpSpeedForHbl(5, m_chara.m_nSide));
}

// Two circles side by side in one flow turn on records of their own, and a
// copy of the character turns on its own records, not on the source's.
TEST_F(FlowSetup, EachMovementTurnsOnItsOwnWorkAndACopyOnItsOwn)
{
    cFlowCmd a = Move(4, 5);
    a.m_bParallel = 1;
    a.m_spMove->m_nHoming = 2;
    a.m_spMove->m_nRange = 360;
    a.m_spMove->m_nSpeed = 10;
    cFlowCmd b = Move(4, 5);
    b.m_bParallel = 1;
    *b.m_spMove = *a.m_spMove;
    b.m_spMove->m_nAngle = 90;
    m_chara.m_Def.m_nDir = 0;
    // A walk back and forth, and a straight move without a point or inertia,
    // keep only their line; toward a point, or with inertia, a record.
    cFlowCmd walk = Move(3, 5);
    cFlowCmd straight = Move(2, 5);
    cFlowCmd toPoint = Move(2, 5);
    toPoint.m_spMove->m_nCoordMode = 1;
    cFlowCmd inertia = Move(3, 5);
    inertia.m_spMove->m_bInertia = 1;
    Install({Flow(kTriggerAlways, {a, b, Wait(5), walk, straight, toPoint, inertia})});
    const cCmdRuns& cmds = Run(0).m_vCmds;
    ASSERT_TRUE(cmds[0].m_pWork && cmds[1].m_pWork);
    EXPECT_NE(cmds[0].m_pWork, cmds[1].m_pWork);
    for (size_t j = 2; j < 5; ++j) EXPECT_EQ(cmds[j].m_pWork, nullptr) << j;
    EXPECT_TRUE(cmds[5].m_pWork && cmds[6].m_pWork);
    EXPECT_EQ(Run(0).m_vCmds.WorkCount(), 4u);
    Frame();
    ASSERT_EQ(cmds[0].m_bStarted + cmds[1].m_bStarted, 2);
    const double turnedA = cmds[0].m_pWork->m_dAngleAccX;
    const double turnedB = cmds[1].m_pWork->m_dAngleAccX;
    // Each from its own start angle (x N), by its own speed.
    EXPECT_NE(turnedA, 0);
    EXPECT_NE(turnedB, 90 * 2);
    EXPECT_NE(turnedA, turnedB);

    cChara copy;
    Prepare(copy);
    copy.m_Def = m_chara.m_Def;
    copy.CopyFlowRuns(m_chara);
    for (size_t j = 0; j < 2; ++j) {
        const cCmdWork* own = copy.m_vFlowRun[0].m_vCmds[j].m_pWork;
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, cmds[j].m_pWork);
        EXPECT_EQ(own->m_dAngleAccX, cmds[j].m_pWork->m_dAngleAccX);
    }
    copy.m_vFlowRun[0].m_vCmds[0].m_pWork->m_dAngleAccX += 1;
    EXPECT_EQ(cmds[0].m_pWork->m_dAngleAccX, turnedA);
    // A moved instance takes its records along.
    const cFlowRun moved = std::move(copy.m_vFlowRun[0]);
    EXPECT_EQ(moved.m_vCmds[0].m_pWork->m_dAngleAccX, turnedA + 1);
}

TEST_F(FlowSetup, ExtremeValuesStayFinite)
{
    cFlowCmd c = Move(4, INT16_MAX);
    c.m_nTimeStep = INT16_MAX;
    c.m_spMove->m_nSpeed = INT16_MIN;
    c.m_spMove->m_nSpeedStep = INT16_MIN;
    c.m_spMove->m_nAngle = INT16_MIN;
    c.m_spMove->m_nAngleStep = INT16_MAX;
    m_chara.m_sClone = INT16_MAX;
    Install({Flow(kTriggerAlways, {c})});
    EXPECT_EQ(Cmd0().m_nDuration, INT_MAX);
    EXPECT_TRUE(std::isfinite(Cmd0().m_dSpeed));
    c.m_spMove->m_nTiming = 1;
    c.m_spMove->m_nSpeed = 0;
    c.m_spMove->m_nSpeedStep = 0;
    c.m_spMove->m_nRange = 0;
    c.m_spMove->m_nAngle = 0;
    c.m_spMove->m_nAngleStep = 0;
    Install({Flow(kTriggerAlways, {c})});
    // 0 / 0 gives no NaN duration, only the INT_MIN of the conversion.
    EXPECT_EQ(Cmd0().m_nDuration, INT_MIN);
}

// Animation 1 winds up for 1 tenth, animation 2 for 3, before their locked
// frames.
class TimedAnimes : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        m_saved = Database.m_vecAnime;
        Database.m_vecAnime.resize(3);
        SetFrames(1, {{1, 0}, {2, 1}});
        SetFrames(2, {{2, 0}, {1, 0}, {4, 1}});
        BuildAnimePatterns(AnimePatterns);
    }
    void TearDown() override
    {
        Database.m_vecAnime = m_saved;
        BuildAnimePatterns(AnimePatterns);
        FlowTest::TearDown();
    }
    static void SetFrames(int32_t anime, std::vector<std::pair<int32_t, int32_t>> frames)
    {
        auto& list = Database.m_vecAnime.At(anime).m_vecFrame;
        list.clear();
        for (auto [time, lock] : frames) {
            cAnimeFrameRec& f = list.emplace_back();
            f.m_nTime = time;
            f.m_bLock = lock;
        }
    }
    static cFlowCmd Animated(int16_t anime, int16_t time, int8_t kind = kWait)
    {
        cFlowCmd c = Cmd(kind, time);
        c.m_nAnime = anime;
        return c;
    }
    cVecChk<cAnimeRec> m_saved;
};

TEST_F(TimedAnimes, WindUpsEndWhenTheirCommandStarts)
{
    Install({Flow(kTriggerAlways, {Wait(2), Animated(1, 3)}),          // room enough
             Flow(kTriggerAlways, {Wait(2), Animated(2, 1)}),          // 6 steps short
             Flow(kTriggerAlways, {Wait(4, 1), Wait(1), Animated(1, 0)}),  // the parallel one is not counted
             Flow(kTriggerAlways, {Animated(1, 2, 10)})});             // first, and a jump
    const std::vector<cFlowAnimeEntry>& a = Run(0).m_vAnimes;
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].m_nStartFrame, 12 - 6);
    EXPECT_EQ(a[0].m_nSkip, 0);
    EXPECT_EQ(a[0].m_nLength, 6);
    EXPECT_EQ(a[0].m_nHoldTime, 18);
    EXPECT_EQ(a[0].m_bHold, 1);
    const cFlowAnimeEntry& b = Run(1).m_vAnimes.at(0);
    EXPECT_EQ(b.m_nStartFrame, 0);
    EXPECT_EQ(b.m_nSkip, 6);
    EXPECT_EQ(b.m_nLength, 18 - 6);
    const cFlowAnimeEntry& c = Run(2).m_vAnimes.at(0);
    EXPECT_EQ(c.m_nStartFrame, 0);
    EXPECT_EQ(c.m_nSkip, 0);
    const cFlowAnimeEntry& d = Run(3).m_vAnimes.at(0);
    EXPECT_EQ(d.m_nSkip, 6);
    EXPECT_EQ(d.m_nLength, 0);
    EXPECT_EQ(d.m_bHold, 0);
}

TEST_F(TimedAnimes, StartedAtTheirFrameAndNotWhileStopped)
{
    // The second flow's later animation would start at its frame 18.
    Install({Flow(kTriggerAlways, {Wait(2), Animated(1, 3)}),
             Flow(kTriggerAlways, {Wait(2), Animated(2, 1), Wait(1), Animated(1, 1)})});
    ASSERT_EQ(Run(1).m_vAnimes.size(), 2u);
    EXPECT_EQ(Run(1).m_vAnimes[1].m_nStartFrame, 18);
    Frame();
    // The second started with its flow, advanced by its skip.
    ASSERT_EQ(m_chara.m_lstKeyedAnim.size(), 1u);
    const cKeyedAnim& early = m_chara.m_lstKeyedAnim.front();
    EXPECT_EQ(early.m_nKey, Run(1).m_nRunId);
    EXPECT_EQ(early.m_anime.m_nTick, 6);
    Run(1).Stop(m_chara);
    for (int f = 0; f < 6; ++f) Frame();
    ASSERT_EQ(m_chara.m_lstKeyedAnim.size(), 2u);
    const cKeyedAnim& late = m_chara.m_lstKeyedAnim.back();
    EXPECT_EQ(late.m_nKey, Run(0).m_nRunId);
    EXPECT_EQ(late.m_nLength, 6);
    EXPECT_EQ(late.m_nHoldTime, 18);
    // The locked frame holds for the command's time.
    const cAnimeStepList& steps = late.m_anime.Patterns().At(0);
    EXPECT_EQ(steps.At(0).m_nDuration, 6);
    EXPECT_EQ(steps.At(1).m_nDuration, 12 + 17);
    // Held on a copy of its own: the record's shared steps stay.
    EXPECT_EQ(AnimePatterns.At(1)->At(0).At(1).m_nDuration, 12);
    for (int f = 0; f < 20; ++f) Frame();
    EXPECT_EQ(m_chara.m_lstKeyedAnim.size(), 2u);
}

// The timing as first written: for each animated command a walk back over
// the earlier commands until their time covers the wind-up.
std::vector<cFlowAnimeEntry> WalkBackAnimes(const cFlowRun& run)
{
    std::vector<cFlowAnimeEntry> out;
    const int64_t N = std::max(Stage.m_nSubSteps, 1);
    auto windUp = [](int16_t anime) {
        int64_t sum = 0;
        if (!Database.m_vecAnime.InRange(anime)) return sum;
        for (const cAnimeFrameRec& f : Database.m_vecAnime.At(anime).m_vecFrame) {
            if (f.m_bLock) break;
            sum += f.m_nTime;
        }
        return sum;
    };
    auto sat = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    int64_t w = 0;
    for (size_t i = 0; i < run.m_vCmds.size(); ++i) {
        const cFlowCmd& cmd = *run.m_vCmds[i].m_pCmd;
        if (cmd.m_nAnime != 0 && (!cmd.m_spMove || cmd.m_spMove->m_bAnimeTime)) {
            const int64_t L = windUp(cmd.m_nAnime), lead = L * 6 * N;
            cFlowAnimeEntry e;
            e.m_nAnime = cmd.m_nAnime;
            e.m_nHoldTime = static_cast<int16_t>(cmd.m_nTime * 6);
            e.m_bHold = cmd.FlowKind() == 10 || cmd.FlowKind() == 12 ? 0 : 1;
            int64_t g = lead;
            bool placed = false;
            for (size_t j = i; j-- > 0 && !placed;) {
                if (run.m_vCmds[j].IsParallel()) continue;
                g -= run.m_vCmds[j].m_nDuration;
                if (g <= 0) {
                    e.m_nStartFrame = sat(w - lead);
                    e.m_nLength = static_cast<int16_t>(sat(L * 6));
                    placed = true;
                }
            }
            if (!placed) {
                const int64_t skip = std::min(g / N, L * 6);
                e.m_nSkip = static_cast<int16_t>(sat(skip));
                e.m_nLength = static_cast<int16_t>(sat(L * 6 - skip));
            }
            out.push_back(e);
        }
        if (!run.m_vCmds[i].IsParallel()) w += run.m_vCmds[i].m_nDuration;
    }
    return out;
}

std::string AnimesText(const std::vector<cFlowAnimeEntry>& list)
{
    std::string t;
    for (const cFlowAnimeEntry& e : list)
        t += std::to_string(e.m_nStartFrame) + " " + std::to_string(e.m_nAnime) + " " + std::to_string(e.m_nSkip) +
             " " + std::to_string(e.m_nLength) + " " + std::to_string(e.m_nHoldTime) + " " +
             std::to_string(e.m_bHold) + "\n";
    return t;
}

// Random flows of serial and parallel commands, negative, zero and extreme
// times, movement commands with and without their own animation time, wind-
// ups of every sign and missing animations, at several speeds and clone
// values: the one-pass timing gives what the walk back gave.
TEST_F(TimedAnimes, OnePassTimesEveryFlowAsTheWalkBack)
{
    std::mt19937 rng(63);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int32_t savedLevel = Stage.m_nSpeedLevel;
    size_t animes = 0;
    for (int trial = 0; trial < 400; ++trial) {
        for (int32_t a = 1; a <= 2; ++a) {
            std::vector<std::pair<int32_t, int32_t>> frames;
            for (int f = pick(0, 4); f > 0; --f) frames.emplace_back(pick(-3, 8), pick(0, 3) == 0);
            SetFrames(a, frames);
        }
        Stage.SetSpeedLevel(pick(1, 4));
        m_chara.m_sClone = static_cast<int16_t>(pick(-2, 3));
        std::vector<cFlow> flows;
        for (int f = pick(1, 3); f > 0; --f) {
            std::vector<cFlowCmd> cmds;
            for (int n = pick(0, 40); n > 0; --n) {
                const int what = pick(0, 9);
                const int8_t kind = what < 5 ? kWait : what == 5 ? 10 : what == 6 ? 12 : 2;
                cFlowCmd c = kind == 2 ? Move(2, 0) : Cmd(kind);
                const int t = pick(0, 19);
                c.m_nTime = static_cast<int16_t>(t == 0 ? INT16_MAX : t == 1 ? INT16_MIN : pick(-4, 12));
                c.m_nTimeStep = static_cast<int16_t>(pick(0, 2) == 0 ? pick(-3, 3) : 0);
                c.m_bParallel = static_cast<int8_t>(pick(0, 3) == 0);
                c.m_nAnime = static_cast<int16_t>(pick(0, 2) == 0 ? 0 : pick(1, 4));
                if (c.m_spMove) c.m_spMove->m_bAnimeTime = static_cast<int8_t>(pick(0, 1));
                cmds.push_back(c);
            }
            flows.push_back(Flow(kTriggerAlways, cmds));
        }
        Install(flows);
        for (size_t i = 0; i < flows.size(); ++i) {
            EXPECT_EQ(AnimesText(Run(i).m_vAnimes), AnimesText(WalkBackAnimes(Run(i)))) << "trial " << trial;
            animes += Run(i).m_vAnimes.size();
        }
    }
    EXPECT_GT(animes, 4000u);
    Stage.SetSpeedLevel(savedLevel);
    m_chara.m_sClone = 0;
}

// A loop unrolled to the longest list, every command animated and none long
// enough for a wind-up: each walk back went to the flow's start, 65 536 times.
TEST_F(TimedAnimes, TheLongestUnrolledFlowInstallsAtOnce)
{
    Install({Flow(kTriggerAlways, {Loop(INT_MAX, 1), Animated(2, 0)})});
    ASSERT_EQ(Run(0).m_vAnimes.size(), kMaxCmdListSize);
    // Each starts with the flow, its wind-up of 3 tenths already over.
    for (const cFlowAnimeEntry& e : Run(0).m_vAnimes) {
        ASSERT_EQ(e.m_nStartFrame, 0);
        ASSERT_EQ(e.m_nSkip, 18);
        ASSERT_EQ(e.m_nLength, 0);
    }
    // How long it takes is measured by bench/flow_install (the walk back took
    // 13 s in a release build; the one pass takes milliseconds).
}

}  // namespace
