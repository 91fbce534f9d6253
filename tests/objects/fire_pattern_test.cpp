// Firings: the element tables of the six formations for a character at screen
// (100, 200)-(131, 231) under a camera at (1000.75, 320.25), so that every
// floor and truncation shows; clones, random draws, aiming and the bound.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "../support/test_support.h"
#include "base/random.h"
#include "flow/flow_run.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/fire_forms.h"
#include "objects/fire_pattern.h"
#include "objects/fire_vocab.h"
#include "objects/homing.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "project/sysdata.h"
#include "scene_fixture.h"
#include "stage/block_map.h"
#include "stage/flow_cmd.h"

namespace {

using Points = std::vector<std::pair<int32_t, int32_t>>;

cEdShot Def(int8_t formation, int8_t count, int8_t dir)
{
    cEdShot d;
    d.SetDefault();
    d.m_bAngleMirror = 0;
    d.m_bFlipOffsetX = 0;
    d.m_nPattern = formation;
    d.m_nCount = count;
    d.m_nDir = dir;
    d.m_nSpeed = 10;  // one dot a frame
    return d;
}

Points Positions(const std::vector<cShotElement>& els)
{
    Points p;
    for (const cShotElement& e : els) p.emplace_back(e.m_nX, e.m_nY);
    return p;
}

// Every element flies at the velocity of angle deg and speed 1.
void ExpectAngles(const std::vector<cShotElement>& els, const std::vector<double>& degs)
{
    ASSERT_EQ(els.size(), degs.size());
    for (size_t i = 0; i < els.size(); ++i) {
        const double a = degs[i] * 0.017453292519943278;
        EXPECT_NEAR(els[i].m_dVX, -std::cos(a), 1e-12) << "element " << i;
        EXPECT_NEAR(els[i].m_dVY, -std::sin(a), 1e-12) << "element " << i;
    }
}

class FirePatterns : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_env = std::make_unique<test::LogAndWindow>();
        m_scene = std::make_unique<objtest::cTestScene>(1);
        m_scene->X().m_dCamPos = 1000.75;
        m_scene->Y().m_dCamPos = 320.25;
        Stage.m_anCharaExtraBox[0] = Stage.m_anCharaExtraBox[1] = 16;
        SysData.m_nCompat555 = 0;
        BlockMap.Build(120, 35, {});
    }
    void TearDown() override
    {
        Game().m_lstShot.clear();
        for (auto& g : Game().m_vGroupWork) g.clear();
        CharaList.clear();
        Heroes.clear();
        BlockMap.Build(0, 0, {});
        m_scene.reset();
        m_env.reset();
    }
    cSceneGame& Game() { return m_scene->m_scene; }

    // A 32 x 32 character of the other side; its screen rectangle is
    // refreshed from the position by the firing.
    template <class T = cChara>
    T& Chara(double screenX = 100, double screenY = 200, int32_t right = 0)
    {
        T* c;
        if constexpr (std::is_same_v<T, cPlayer>) c = &Heroes.emplace_back();
        else c = &CharaList.emplace_back();
        c->Setup(static_cast<int32_t>(CharaList.size() + Heroes.size()), 1, 0, 1, 1, nullptr, 0, 0, 0, 32, 32, 32, 32,
                 right, kMoveWalk, 0);
        c->m_vTarget.assign(kTargetSlots, nullptr);
        c->m_rcPos.left = screenX + 1000.5;
        c->m_rcPos.top = screenY + 320.5;
        c->UpdateScreenRect();
        return *c;
    }
    std::vector<cShotElement> Fire(const cEdShot& def, cCharaBase& c)
    {
        std::vector<cShotElement> out;
        cFiring f{Game(), c, def, kCmdShot};
        f.m_pSink = &out;
        RunShotFiring(f);
        return out;
    }

    std::unique_ptr<test::LogAndWindow> m_env;
    std::unique_ptr<objtest::cTestScene> m_scene;
};

TEST_F(FirePatterns, TheFixtureCharacterStandsWhereTheTablesAssume)
{
    cChara& c = Chara();
    EXPECT_EQ(c.m_rcScreen.left, 100);
    EXPECT_EQ(c.m_rcScreen.top, 200);
    EXPECT_EQ(c.m_rcScreen.right, 131);
    EXPECT_EQ(c.m_rcScreen.bottom, 231);
}

TEST_F(FirePatterns, StraightARowsByDirection)
{
    const double k = 0.7071067811865476;
    struct Case {
        int8_t code;
        int32_t right;
        Points pos;
        double vx, vy;
    };
    const Case cases[] = {
        {2, 0, {{1085, 496}, {1085, 528}, {1085, 560}}, -1, 0},
        {3, 0, {{1132, 496}, {1132, 528}, {1132, 560}}, 1, 0},
        // Front and back by the facing.
        {0, 1, {{1132, 496}, {1132, 528}, {1132, 560}}, 1, 0},
        {1, 1, {{1085, 496}, {1085, 528}, {1085, 560}}, -1, 0},
        {6, 0, {{1076, 504}, {1108, 504}, {1140, 504}}, 0, -1},
        {7, 0, {{1076, 552}, {1108, 552}, {1140, 552}}, 0, 1},
        {4, 1, {{1076, 552}, {1108, 552}, {1140, 552}}, 0, 1},
        {5, 1, {{1076, 504}, {1108, 504}, {1140, 504}}, 0, -1},
        // The diagonals start from the truncated camera: with SX itself the
        // up-left row would start at 1069.
        {8, 0, {{1068, 533}, {1090, 511}, {1112, 489}}, -k, -k},
        {9, 0, {{1068, 521}, {1090, 543}, {1112, 565}}, -k, k},
        {10, 0, {{1101, 488}, {1123, 510}, {1145, 532}}, k, -k},
        {11, 0, {{1101, 566}, {1123, 544}, {1145, 522}}, k, k},
    };
    for (const Case& tc : cases) {
        cChara& c = Chara(100, 200, tc.right);
        cEdShot def = Def(0, 3, tc.code);
        def.m_nFormParam[0] = 1;  // one half block between the shots
        def.m_nRange = 7;
        def.m_nLife = 9;
        const auto els = Fire(def, c);
        EXPECT_EQ(Positions(els), tc.pos) << "code " << int(tc.code);
        for (const cShotElement& e : els) {
            EXPECT_DOUBLE_EQ(e.m_dVX, tc.vx) << "code " << int(tc.code);
            EXPECT_DOUBLE_EQ(e.m_dVY, tc.vy) << "code " << int(tc.code);
            EXPECT_EQ(e.m_nW, 16);
            EXPECT_EQ(e.m_nDistance, 7);
            EXPECT_EQ(e.m_nLifetime, 9);
            EXPECT_EQ(e.m_sClone, 0);
        }
    }
}

TEST_F(FirePatterns, StraightAAimedKeepsTheRowAndRotatedTurnsIt)
{
    cChara& c = Chara();
    cEdShot def = Def(0, 3, 3);
    def.m_nFormParam[0] = 1;
    def.m_nAngle = 20;
    // Aimed by its angle: the plain row, flying at 180 + 20 degrees.
    auto els = Fire(def, c);
    EXPECT_EQ(Positions(els), (Points{{1132, 496}, {1132, 528}, {1132, 560}}));
    ExpectAngles(els, {200, 200, 200});

    // Rotated: the row stands across the flight line, beside the point at
    // 200 degrees around the character (1131, 536).
    def.m_nOptB = 1;
    els = Fire(def, c);
    EXPECT_EQ(Positions(els), (Points{{1141, 505}, {1131, 535}, {1121, 565}}));
    ExpectAngles(els, {200, 200, 200});

    // The other branch of the sign test (sin and cos of 110 differ in sign).
    def.m_nDir = 6;
    els = Fire(def, c);
    EXPECT_EQ(Positions(els), (Points{{1146, 515}, {1116, 505}, {1086, 495}}));
    ExpectAngles(els, {110, 110, 110});

    // Offsets come after the row shift.
    def.m_nOffsetX = 5;
    def.m_nOffsetY = -3;
    els = Fire(def, c);
    EXPECT_EQ(Positions(els), (Points{{1151, 512}, {1121, 502}, {1091, 492}}));
}

TEST_F(FirePatterns, RotatePlacementPutsTheBaseBesideEachSide)
{
    const cChara& c = Chara();
    const std::pair<int32_t, std::pair<int32_t, int32_t>> cases[] = {
        {0, {1084, 528}}, {90, {1108, 504}}, {180, {1132, 528}}, {270, {1108, 552}}};
    for (const auto& [a, at] : cases) {
        cShotElement el;
        el.m_nW = el.m_nH = 16;
        RotatePlacement(el, c, a);
        EXPECT_EQ(std::make_pair(el.m_nBaseX, el.m_nBaseY), at) << a;
    }
}

TEST_F(FirePatterns, StraightBStandsOnTheBottomLineInFront)
{
    const double k = 0.7071067811865476;
    struct Case {
        int8_t code;
        int32_t right;
        int32_t x;
        double vx, vy;
    };
    const Case cases[] = {
        {2, 0, 1085, -1, 0}, {3, 0, 1132, 1, 0},  {6, 1, 1132, 0, -1},  {6, 0, 1085, 0, -1},
        {7, 1, 1132, 0, 1},  {8, 0, 1085, -k, -k}, {10, 0, 1132, k, -k}, {11, 1, 1132, k, k},
    };
    for (const Case& tc : cases) {
        cChara& c = Chara(100, 200, tc.right);
        cEdShot def = Def(1, 2, tc.code);
        def.m_nFormParam[0] = 1;
        const auto els = Fire(def, c);
        EXPECT_EQ(Positions(els), (Points{{tc.x, 536}, {tc.x, 504}})) << "code " << int(tc.code);
        for (const cShotElement& e : els) {
            EXPECT_DOUBLE_EQ(e.m_dVX, tc.vx);
            EXPECT_DOUBLE_EQ(e.m_dVY, tc.vy);
        }
    }
}

TEST_F(FirePatterns, SpreadFansAroundTheCentreAngle)
{
    cChara& c = Chara();
    cEdShot def = Def(2, 3, 2);
    def.m_nFormParam[0] = 30;
    auto els = Fire(def, c);
    EXPECT_EQ(Positions(els), (Points{{1085, 528}, {1085, 528}, {1085, 528}}));
    ExpectAngles(els, {-30, 0, 30});

    def.m_nCount = 4;
    els = Fire(def, c);
    ExpectAngles(els, {-45, -15, 15, 45});

    // Upwards, turned by the angle offset.
    def.m_nDir = 6;
    def.m_nAngle = 10;
    els = Fire(def, c);
    EXPECT_EQ(els[0].m_nX, 1108);
    EXPECT_EQ(els[0].m_nY, 504);
    ExpectAngles(els, {55, 85, 115, 145});
}

TEST_F(FirePatterns, LightningStreamsFromTheOppositeEdge)
{
    cChara& c = Chara();
    cEdShot def = Def(3, 2, 7);
    def.m_nFormBase = 2;  // the firing character
    def.m_nFormParam[0] = 1;
    def.m_nFormParam[1] = 1;
    def.m_nFormParam[2] = 1;

    // One column from the top edge, no column step.
    auto els = Fire(def, c);
    EXPECT_EQ(Positions(els), (Points{{1108, 320}, {1108, 352}}));
    EXPECT_EQ(els[0].m_nColStepX, 0);
    EXPECT_EQ(els[0].m_nColStepY, 0);
    ExpectAngles(els, {270, 270});

    // Two columns a half block apart (E = 0, F = 8) straddle the centre line.
    def.m_nFormParam[1] = 2;
    els = Fire(def, c);
    EXPECT_EQ(Positions(els), (Points{{1100, 320}, {1116, 320}, {1100, 352}, {1116, 352}}));

    // From the right edge, rows side by side.
    def.m_nDir = 2;
    def.m_nFormParam[0] = 0;
    els = Fire(def, c);
    EXPECT_EQ(Positions(els), (Points{{1624, 520}, {1624, 536}, {1608, 520}, {1608, 536}}));

    // Diagonally from the top-left corner region.
    def.m_nDir = 11;
    els = Fire(def, c);
    EXPECT_EQ(Positions(els), (Points{{995, 425}, {1006, 414}, {1006, 436}, {1017, 425}}));

    // An angle offset turns the stream away from its direction.
    def.m_nAngle = 10;
    els = Fire(def, c);
    ExpectAngles(els, {235, 235, 235, 235});
}

TEST_F(FirePatterns, LightningColumnsAreBoundedAndTheBaseObjectMayBeMissing)
{
    cChara& c = Chara();
    cEdShot def = Def(3, 2, 7);
    def.m_nFormBase = 2;
    def.m_nFormParam[1] = 32767;
    EXPECT_EQ(Fire(def, c).size(), 2u * 50);
    for (int16_t m : {0, -3}) {
        def.m_nFormParam[1] = m;
        EXPECT_TRUE(Fire(def, c).empty()) << m;
    }

    def.m_nFormParam[1] = 1;
    def.m_nFormBase = 0;  // the aim slot's character: none yet
    EXPECT_TRUE(Fire(def, c).empty());
    def.m_nFormBase = 1;  // hero 0: none
    EXPECT_TRUE(Fire(def, c).empty());
    def.m_nFormBase = 3;
    EXPECT_TRUE(Fire(def, c).empty());

    // The hero as the base object: the stream comes down over the hero.
    cPlayer& hero = Chara<cPlayer>(300, 100);
    const int32_t x = 1000 + hero.m_rcScreen.left + (hero.m_nSprW >> 1) - 8;
    def.m_nFormBase = 1;
    EXPECT_EQ(Positions(Fire(def, c)), (Points{{x, 320}, {x, 336}}));
    // The old lightning rule without intervals.
    SysData.m_nCompat555 = 1;
    def.m_nFormParam[0] = 2;
    EXPECT_EQ(Positions(Fire(def, c)), (Points{{x, 320}, {x, 336}}));
    SysData.m_nCompat555 = 0;
    EXPECT_EQ(Positions(Fire(def, c)), (Points{{x, 320}, {x, 368}}));
    // A target in the aim slot.
    c.m_vTarget.At(2) = &hero;
    def.m_nFormBase = 0;
    def.m_nFormSlot = 2;
    EXPECT_EQ(Fire(def, c).size(), 2u);
    def.m_nFormSlot = 4;
    EXPECT_TRUE(Fire(def, c).empty());
}

TEST_F(FirePatterns, ExplosionRingAndSurroundingCircle)
{
    cChara& c = Chara();
    cEdShot def = Def(4, 8, 6);
    auto els = Fire(def, c);
    EXPECT_EQ(Positions(els), Points(8, {1108, 528}));
    ExpectAngles(els, {90, 135, 180, 225, 270, 315, 360, 405});

    def = Def(5, 4, 2);
    def.m_nFormBase = 2;
    def.m_nFormParam[0] = 2;
    els = Fire(def, c);
    // Toward the centre from every side; the left one truncates -31.5 to -31.
    EXPECT_EQ(Positions(els), (Points{{1140, 528}, {1108, 560}, {1077, 528}, {1108, 497}}));
    ExpectAngles(els, {0, 90, 180, 270});

    // No elements, no division.
    for (int8_t n : {0, -1}) {
        EXPECT_TRUE(Fire(Def(4, n, 6), c).empty());
        EXPECT_TRUE(Fire(Def(5, n, 2), c).empty());
    }
}

TEST_F(FirePatterns, ClonesStepAngleSpeedOffsetDistanceAndLifetime)
{
    cChara& c = Chara(100, 200, 1);
    cEdShot def = Def(4, 1, 2);
    def.m_nAngle = 30;
    def.m_nAngleStep = 10;
    def.m_bAngleMirror = 1;
    def.m_nSpeed = 20;
    def.m_nSpeedStep = 5;
    def.m_nOffsetX = 4;
    def.m_nOffsetStepX = 2;
    def.m_bFlipOffsetX = 1;
    def.m_nOffsetY = 1;
    def.m_nOffsetStepY = -3;
    def.m_nRange = 10;
    def.m_nRangeStep = 2;
    def.m_nLife = 50;
    def.m_nLifeStep = -5;
    def.m_nClones = 2;
    const auto els = Fire(def, c);
    ASSERT_EQ(els.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        const cShotElement& e = els[static_cast<size_t>(i)];
        EXPECT_EQ(e.m_sClone, i);
        // Mirrored for the right-facing character: 330, 320, 310.
        EXPECT_EQ(e.m_nAngle, 360 - (30 + 10 * i));
        EXPECT_EQ(e.m_nOffsetX, -(4 + 2 * i));
        EXPECT_EQ(e.m_nOffsetY, 1 - 3 * i);
        EXPECT_EQ(e.m_nDistance, 10 + 2 * i);
        EXPECT_EQ(e.m_nLifetime, 50 - 5 * i);
        EXPECT_EQ(e.m_nX, 1108 - (4 + 2 * i));
    }
    // Twenty clones: 21 passes.
    def.m_nClones = 20;
    EXPECT_EQ(Fire(def, c).size(), 21u);

    // The speed grows by repeated addition of the step: the tenth pass flies
    // at nine additions of 0.1, which is not 0.9.
    def.m_nSpeed = 0;
    def.m_nSpeedStep = 1;
    def.m_nClones = 9;
    const auto slow = Fire(def, c);
    double sum = 0;
    for (int i = 0; i < 9; ++i) sum += 0.1;
    EXPECT_EQ(slow[9].m_dSpeed, sum);
    EXPECT_NE(slow[9].m_dSpeed, 0.9);
}

TEST_F(FirePatterns, RandomSpreadDrawsOnceBeforeAndOnceAfterEveryPass)
{
    cChara& c = Chara();
    cEdShot def = Def(4, 2, 2);
    def.m_nSpread = 15;
    def.m_nClones = 3;
    SRand(1234);
    const auto els = Fire(def, c);
    const uint32_t after = RandState();
    SRand(1234);
    for (int i = 0; i < 4; ++i) {
        const int32_t a = RandRange(-15, 15);
        EXPECT_EQ(els[static_cast<size_t>(2 * i)].m_nAngle, a);
    }
    Rand();
    EXPECT_EQ(after, RandState());

    def.m_nSpread = 0;
    SRand(1234);
    Fire(def, c);
    EXPECT_EQ(RandState(), 1234u);
}

TEST_F(FirePatterns, AimAngleWithoutTargetDirectlyAndLeading)
{
    cChara& c = Chara();
    cEdShot def = Def(2, 1, 2);
    def.m_bFormAlt = 1;
    cFiring f{Game(), c, def, kCmdShot};
    cShotElement el;
    el.m_nW = el.m_nH = 16;
    el.m_dSpeed = 1;
    // No target: straight ahead by the facing.
    EXPECT_EQ(AimAngle(1100, 500, f, el), 0);
    c.m_bRight = 1;
    EXPECT_EQ(AimAngle(1100, 500, f, el), 180);
    // A slot outside 0..3 is empty.
    cChara& target = Chara(100, 40);
    c.m_vTarget.At(0) = &target;
    def.m_nFormSlot = 5;
    EXPECT_EQ(AimAngle(1100, 500, f, el), 180);

    // Straight above the point: 90 (half a degree added before the caller truncates).
    def.m_nFormSlot = 0;
    EXPECT_DOUBLE_EQ(AimAngle(1116, 500, f, el), 90.5);
    // An aimed spread of one element fires at it.
    const auto els = Fire(def, c);
    ASSERT_EQ(els.size(), 1u);
    const double at = AimAngle(els[0].m_nX + 8, els[0].m_nY + 8, f, el);
    ExpectAngles(els, {static_cast<double>(static_cast<int32_t>(at))});

    // Under auto-scroll, a synced target and an unsynced definition: the lead
    // solution of the homing step, and its speed replaces the element's.
    m_scene->X().m_dCamAutoSpeed = 0.5;
    target.m_bScrollSync = 1;
    def.m_nSpeed = 40;
    def.m_nSpeedStep = 10;
    el.m_sClone = 1;
    double vx = 0, vy = 0;
    int32_t side = 0;
    HomingStep(vx, vy, side, &target, 1100 - 1000, 500 - 320, target.ScreenCenterX(), target.ScreenCenterY(), 5.0, 0,
               1, 0);
    EXPECT_DOUBLE_EQ(AimAngle(1100, 500, f, el), std::atan2(vy, vx) * 57.29577951308232 + 180);
    EXPECT_DOUBLE_EQ(el.m_dSpeed, std::sqrt(vx * vx + vy * vy));
    // The plain velocity would not have been the lead one.
    EXPECT_GT(std::fabs(std::atan2(vy, vx) - std::atan2(-(500 - 320 - 56.0), 116.0 - 100)), 1e-6);
    // The trial shot left nothing behind.
    EXPECT_TRUE(Game().m_lstShot.empty());
    EXPECT_TRUE(target.m_vShotRefBy.empty());
    EXPECT_TRUE(c.m_vShotRefBy.empty());
    for (const auto& g : Game().m_vGroupWork) EXPECT_TRUE(g.empty());

    // A synced definition aims directly.
    def.m_bScrollSync = 1;
    el.m_dSpeed = 7;
    AimAngle(1100, 500, f, el);
    EXPECT_EQ(el.m_dSpeed, 7);
}

TEST_F(FirePatterns, DamagedCountsAndFormationsFireNothing)
{
    cChara& c = Chara();
    cEdShot def = Def(0, 3, 2);
    def.m_nCount = static_cast<int8_t>(200);  // stored 200 reads as -56
    EXPECT_TRUE(Fire(def, c).empty());
    def.m_nCount = 3;
    def.m_nClones = static_cast<int8_t>(200);
    EXPECT_TRUE(Fire(def, c).empty());
    def.m_nClones = 0;
    for (int8_t formation : {6, -1, 100}) {
        def.m_nPattern = formation;
        EXPECT_TRUE(Fire(def, c).empty()) << int(formation);
    }
    def.m_nPattern = 0;
    def.m_nDir = 13;
    EXPECT_TRUE(Fire(def, c).empty());
}

TEST_F(FirePatterns, AnOversizedFiringStopsAtTheBoundWithOneLogLine)
{
    cChara& c = Chara();
    cEdShot def = Def(3, 127, 7);
    def.m_nFormBase = 2;
    def.m_nFormParam[1] = 50;
    def.m_nClones = 127;
    def.m_nSpread = 5;
    cCmdRun run;
    cFlowCmd cmd;
    cmd.m_nKind = kCmdFlowOp;  // realises nothing: only the count is looked at
    run.m_pCmd = &cmd;
    SRand(7);
    EXPECT_EQ(FireShotPattern(Game(), c, run, def), kMaxFiringElements);
    const std::string log = m_env->Log();
    const std::string line = "cut at 262144 elements";
    ASSERT_NE(log.find(line), std::string::npos);
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos);
    // Every pass still drew its numbers.
    const uint32_t after = RandState();
    SRand(7);
    for (int i = 0; i < 129; ++i) Rand();
    EXPECT_EQ(RandState(), after);

    // The editor's largest firing passes whole.
    def.m_nClones = 20;
    EXPECT_EQ(FireShotPattern(Game(), c, run, def), 127 * 21 * 50);
}

TEST_F(FirePatterns, ShotFiringsRegisterShotsInTheScene)
{
    cChara& c = Chara();
    cEdShot def = Def(0, 3, 2);
    def.m_nFormParam[0] = 1;
    def.m_nClones = 1;
    cCmdRun run;
    cFlowCmd cmd;
    cmd.m_nKind = kCmdShot;
    run.m_pCmd = &cmd;
    EXPECT_EQ(FireShotPattern(Game(), c, run, def), 6);
    ASSERT_EQ(Game().m_lstShot.size(), 6u);
    const cShot& first = Game().m_lstShot.front();
    EXPECT_DOUBLE_EQ(first.m_rcPos.left, 1085);
    EXPECT_DOUBLE_EQ(first.m_rcPos.top, 496);
    EXPECT_DOUBLE_EQ(first.m_dVX, -1);
    EXPECT_EQ(first.m_pOwner, &c);
    EXPECT_EQ(Game().m_lstShot.back().m_sClone, 1);
    EXPECT_EQ(Game().m_nShotIdCt, 6);
}

TEST(FireVocabulary, RangesByFormationAndMovementKind)
{
    EXPECT_STREQ(ShotFormationNames[3], "落雷");
    EXPECT_STREQ(ShotFormationNames[kShotFormations], "");
    EXPECT_STREQ(ShotMoveNames[kShotMoveKinds], "");
    EXPECT_STREQ(SummonGroupNames[3], "");
    const cShotParamRange& columns = FormationParamRange(3, 1);
    EXPECT_STREQ(columns.m_szLabel, "列の数");
    EXPECT_EQ(columns.m_nMin, 1);
    EXPECT_EQ(columns.m_nMax, 50);
    EXPECT_EQ(FormationParamRange(5, 0).m_nDefault, 6);
    EXPECT_EQ(MoveParamRange(8, 2).m_nMax, 359);
    EXPECT_EQ(&MoveParamRange(5, 2), &ShotMoveParams[3 * 5 + 2]);
    const std::pair<int32_t, int32_t> empty[] = {{4, 0}, {6, 0}, {-1, 0}, {0, 3}};
    for (auto [kind, i] : empty) {
        EXPECT_EQ(FormationParamRange(kind, i).m_nMax, 0) << kind << "," << i;
    }
    EXPECT_EQ(MoveParamRange(10, 0).m_nMax, 0);
}

}  // namespace
