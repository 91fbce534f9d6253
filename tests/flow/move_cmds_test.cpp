// The movement commands on fixture characters, one logic step per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "flow/cmd_handlers.h"
#include "flow/target_link.h"
#include "flow_fixture.h"
#include "globals.h"
#include "stage/block_map.h"

namespace {

using namespace flowtest;

constexpr double kD = 0.70710678118654752;  // 1/sqrt(2)

class MoveCmds : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        SysData.m_nCompat728 = SysData.m_nCompat773 = SysData.m_nCompat783 = 0;
        Body(m_chara, 100, 100);
    }
    void TearDown() override
    {
        SysData.m_nCompat728 = SysData.m_nCompat773 = SysData.m_nCompat783 = 0;
        BlockMap.Build(0, 0, {});
        FlowTest::TearDown();
    }

    // A 32 x 32 body whose screen rectangle starts at (x, y).
    static void Body(cCharaBase& c, int32_t x, int32_t y)
    {
        c.m_nW = c.m_nH = c.m_nSprW = c.m_nSprH = 32;
        c.m_rcScreen = {x, y, x + 32, y + 32};
    }

    // A command of the kind with its own state, run straight through its handler.
    struct cDirect {
        cFlowCmd cmd;
        cCmdWork work;
        cCmdRun run;
        cEdMove& Move() { return *cmd.m_spMove; }
    };
    static void Direct(cDirect& d, int8_t kind, double speed, int8_t dir = 0)
    {
        d.cmd = flowtest::Move(kind, 10);
        d.work = cCmdWork{};
        d.run = cCmdRun{};
        d.run.m_pCmd = &d.cmd;
        d.run.m_pWork = &d.work;
        d.run.m_dSpeed = speed;
        d.run.m_nDir = dir;
    }
    // One step: the per-step speed starts at 0 as the character's flow step leaves it.
    void Exec(cCmdRun& run)
    {
        m_chara.m_dSpeedX = m_chara.m_dSpeedY = 0;
        cCharaBase::ExecCmd(m_chara, run);
    }
};

struct cDirRow {
    int8_t code;
    int32_t right;
    double ux, uy;  // per unit speed; uy only for flyers
};

// Resolved against the facing; 12 takes the flow's key snapshot (up-right).
const cDirRow kDirRows[] = {
    {0, 1, 1, 0},      {0, 0, -1, 0},     {1, 1, -1, 0},    {1, 0, 1, 0},   {2, 1, -1, 0},    {3, 0, 1, 0},
    {4, 1, 0, 1},      {4, 0, 0, -1},     {5, 1, 0, -1},    {5, 0, 0, 1},   {6, 0, 0, -1},    {7, 1, 0, 1},
    {8, 1, -kD, -kD},  {9, 0, -kD, kD},   {10, 0, kD, -kD}, {11, 1, kD, kD}, {12, 0, kD, -kD}, {12, 1, kD, -kD},
};

TEST_F(MoveCmds, DirectionTableGivesVelocityAndSide)
{
    cFlowRun flow;
    flow.m_nKeySnapshot = 7;  // the up-right channel
    m_scene.m_scene.m_pCurFlowRun = &flow;
    const double s = 3;
    for (const cDirRow& row : kDirRows) {
        for (int32_t flying : {0, 1}) {
            for (uint8_t fixed : {0, 1}) {
                cDirect d;
                Direct(d, 2, s, row.code);
                m_chara.m_bRight = row.right;
                m_chara.m_bFlying = flying;
                m_chara.m_Def.m_bFixedDir = fixed;
                m_chara.MirrorDef();
                Exec(d.run);
                double ex = row.ux * s, ey = flying ? row.uy * s : 0;
                // A walker's key diagonals become plain left and right.
                if (row.code == 12 && !flying) ex = s;
                const int32_t facing = fixed || ex == 0 ? row.right : ex > 0;
                SCOPED_TRACE(testing::Message() << "code " << int{row.code} << " right " << row.right << " flying "
                                                << flying << " fixed " << int{fixed});
                EXPECT_NEAR(m_chara.m_dSpeedX, ex, 1e-12);
                EXPECT_NEAR(m_chara.m_dSpeedY, ey, 1e-12);
                EXPECT_EQ(m_chara.m_bRight, facing);
                EXPECT_EQ(m_chara.m_bAnimByFlow, 1);
            }
        }
    }
    m_scene.m_scene.m_pCurFlowRun = nullptr;
}

TEST_F(MoveCmds, AnglesTurnTheDirectionAndMirrorForRightPlaced)
{
    struct {
        int8_t code;
        int16_t angle;
        int8_t placedRight;
        double ex, ey;
    } rows[] = {
        {2, 90, 0, 0, -3},             // left turned a quarter: up
        {3, 90, 0, 0, 3},              // right turned a quarter: down
        {2, 90, 1, 0, 3},              // mirrored to 270
        {6, 45, 0, 3 * kD, -3 * kD},   // up by 45 more: up-right
        {2, 720 + 180, 0, 3, 0},       // whole turns drop out
    };
    for (const auto& r : rows) {
        cDirect d;
        Direct(d, 2, 3, r.code);
        d.Move().m_nAngle = r.angle;
        m_chara.m_Def.m_nDir = r.placedRight;
        m_chara.m_bFlying = 1;
        Exec(d.run);
        SCOPED_TRACE(r.angle);
        EXPECT_NEAR(m_chara.m_dSpeedX, r.ex, 1e-12);
        EXPECT_NEAR(m_chara.m_dSpeedY, r.ey, 1e-12);
    }
}

TEST_F(MoveCmds, FollowingTheFacingAndTheLockSwitches)
{
    // {point mode, 783, 773, lockX} -> vx after the fixed facing flipped.
    struct {
        int8_t toPoint;
        int32_t c783, c773, lockX;
        double vx;
    } rows[] = {
        {0, 0, 0, 0, 3}, {1, 0, 0, 0, -3}, {1, 1, 0, 0, 3}, {0, 0, 0, 1, 0}, {0, 0, 1, 1, 3},
    };
    for (const auto& r : rows) {
        SysData.m_nCompat783 = r.c783;
        SysData.m_nCompat773 = r.c773;
        cDirect d;
        Direct(d, 2, 3, 2);  // left
        d.Move().m_nCoordMode = r.toPoint;
        d.Move().m_nTargetBase = 1;
        d.Move().m_nTargetX = -4;
        d.Move().m_bArrive = 0;
        d.Move().m_bLockX = static_cast<int8_t>(r.lockX);
        m_chara.m_Def.m_bFixedDir = 1;
        m_chara.MirrorDef();
        m_chara.m_bRight = 0;
        Exec(d.run);
        m_chara.m_bRight = 1;  // a turn command
        Exec(d.run);
        SCOPED_TRACE(testing::Message() << int{r.toPoint} << r.c783 << r.c773 << r.lockX);
        EXPECT_NEAR(m_chara.m_dSpeedX, r.vx, 1e-12);
    }
}

TEST_F(MoveCmds, TowardAPointEndsThereWhateverTheTime)
{
    cFlowCmd cmd = Move(2, 100);  // ten seconds
    cEdMove& m = *cmd.m_spMove;
    m.m_nSpeed = 30;  // 3 dots a step
    m.m_nCoordMode = 1;
    m.m_nTargetBase = 1;
    m.m_nTargetX = 3;
    m.m_nTargetY = -4;  // (96, -128): 160 dots
    m.m_bUseY = 1;
    m_chara.m_bFlying = 1;
    Install({Flow(kTriggerAlways, {cmd})});
    m_chara.m_Def.m_vecFlow[0].m_vecCond.push_back(StageVarIs(0, 0));
    double x = 0, y = 0;
    int32_t steps = 0;
    do {
        m_chara.m_dSpeedX = m_chara.m_dSpeedY = 0;
        Frame();
        StageVar(0) = 1;
        x += m_chara.m_dSpeedX;
        y += m_chara.m_dSpeedY;
        ++steps;
    } while (Run(0).m_bActive && steps < 1000);
    EXPECT_EQ(steps, 53);  // 160 / 3, then the command has run out
    EXPECT_NEAR(x, 96.0 * 159 / 160, 1e-9);
    EXPECT_NEAR(y, -128.0 * 159 / 160, 1e-9);
}

TEST_F(MoveCmds, TowardAPointEdges)
{
    // Already there with stop-at-target: no motion, over at once.
    cDirect d;
    Direct(d, 2, 3);
    d.Move().m_nCoordMode = 1;
    d.Move().m_nTargetBase = 1;
    d.Move().m_bStopAtTarget = 1;
    d.run.m_nRemaining = 50;
    Exec(d.run);
    EXPECT_EQ(m_chara.m_dSpeedX, 0);
    EXPECT_EQ(d.run.m_nRemaining, 0);
    // A base the file should not hold: no movement, the time is kept.
    Direct(d, 2, 3);
    d.Move().m_nCoordMode = 1;
    d.Move().m_nTargetBase = 7;
    d.Move().m_nTargetX = 5;
    d.run.m_nRemaining = 50;
    Exec(d.run);
    EXPECT_EQ(m_chara.m_dSpeedX, 0);
    EXPECT_EQ(d.run.m_nRemaining, 50);
    // A far point at a crawl: the longest count, not a wrapped one.
    Direct(d, 2, 1e-6);
    d.Move().m_nCoordMode = 1;
    d.Move().m_nTargetBase = 1;
    d.Move().m_nTargetX = 30000;
    Exec(d.run);
    EXPECT_EQ(d.run.m_nRemaining, INT_MAX);
    // The stage-block base aims at the block's centre in map dots.
    Direct(d, 2, 3);
    d.Move().m_nCoordMode = 1;
    d.Move().m_nTargetBase = 2;
    d.Move().m_nTargetX = 10;
    d.Move().m_bUseY = 0;
    Body(m_chara, 0, 0);  // centre at map dot 320 + 16
    Exec(d.run);
    EXPECT_NEAR(m_chara.m_dSpeedX, 3, 1e-12);
    EXPECT_EQ(d.run.m_nRemaining, (10 * 32) / 3);
}

TEST_F(MoveCmds, GroundTurnBackTurnsAtThePlatformEnd)
{
    // A platform of map columns 10 to 13 on row 12; the walker stands on it.
    std::vector<cBlock> blocks;
    for (int16_t c = 10; c <= 13; ++c) {
        cBlock b;
        b.m_nX = c;
        b.m_nY = 12;
        b.m_nHitKind = kHitSolid;
        b.m_nPassGroup = -1;
        blocks.push_back(b);
    }
    BlockMap.Build(120, 35, blocks);
    cFlowCmd cmd = Move(3, 100);
    cmd.m_spMove->m_nSpeed = 30;
    Install({Flow(kTriggerAlways, {cmd})});
    m_chara.m_bRight = 1;
    m_chara.m_rcPos = {412, 12 * 32 - 32, 443, 12 * 32 - 1};
    m_chara.m_nCellL = 12;
    m_chara.m_nCellR = 13;
    std::vector<double> xs;
    std::vector<int32_t> facing;
    for (int f = 0; f < 6; ++f) {
        m_chara.m_dSpeedX = 0;
        Frame();
        m_chara.MoveX(2);
        xs.push_back(m_chara.m_rcPos.left);
        facing.push_back(m_chara.m_bRight);
    }
    // The right edge reaches column 14 at 418: it turns in the next step, which
    // still goes right, and walks back from the one after.
    EXPECT_EQ(xs, (std::vector<double>{415, 418, 421, 418, 415, 412}));
    EXPECT_EQ(facing, (std::vector<int32_t>{1, 1, 0, 0, 0, 0}));

    // A flyer ignores the command.
    m_chara.m_bFlying = 1;
    m_chara.m_dSpeedX = 0;
    Frame();
    EXPECT_EQ(m_chara.m_dSpeedX, 0);
}

// A walker riding another character turns back at once, whatever the ground,
// and adds the ride's move since it got on: twice over when the ride moved
// against the old facing; the riding flag is dropped.
TEST_F(MoveCmds, GroundTurnBackWhileRidingTurnsWithTheRide)
{
    BlockMap.Build(120, 35, {});
    cFlowCmd cmd = Move(3, 100);
    cmd.m_spMove->m_nSpeed = 30;  // 3 dots a step
    Install({Flow(kTriggerAlways, {cmd})});
    cChara& ride = CharaList.emplace_back();
    ride.m_nId = 77;
    const struct {
        const char* what;
        int32_t right, rideId;
        double moved, vx;
    } cases[] = {
        {"facing right, the ride went left", 1, 77, -2, -3 - 4},
        {"facing right, the ride went right", 1, 77, 2, -3 + 2},
        {"facing left, the ride went right", 0, 77, 2, 3 + 4},
        {"facing left, the ride went left", 0, 77, -2, 3 - 2},
        {"facing right, the ride stood", 1, 77, 0, -3},
        {"the ride is gone", 1, 78, -2, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_chara.m_bRight = c.right;
        m_chara.m_rcPos = {400, 300, 431, 331};
        m_chara.m_bRiding = 1;
        m_chara.m_nRideId = c.rideId;
        m_chara.m_rcRide = {380, 332, 443, 347};
        ride.m_rcPos = m_chara.m_rcRide;
        ride.m_rcPos.left += c.moved;
        m_chara.m_dSpeedX = 0;
        Frame();
        EXPECT_DOUBLE_EQ(m_chara.m_dSpeedX, c.vx);
        EXPECT_EQ(m_chara.m_bRight, 1 - c.right);
        EXPECT_EQ(m_chara.m_bRiding, 0);
    }
    CharaList.clear();
}

TEST_F(MoveCmds, CircleOfHalfABlockComesBackAndRadiusZeroDoesNothing)
{
    cFlowCmd cmd = Move(4, 10);  // one second, 60 steps
    cmd.m_spMove->m_nHoming = 1;
    cmd.m_spMove->m_nRange = 360;
    m_chara.m_bFlying = 1;
    Install({Flow(kTriggerAlways, {cmd})});
    m_chara.m_Def.m_vecFlow[0].m_vecCond.push_back(StageVarIs(0, 0));
    double x = 0, y = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int f = 0; f < 60; ++f) {
        m_chara.m_dSpeedX = m_chara.m_dSpeedY = 0;
        Frame();
        StageVar(0) = 1;
        x += m_chara.m_dSpeedX;
        y += m_chara.m_dSpeedY;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    EXPECT_FALSE(Run(0).m_bActive);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    EXPECT_NEAR(maxX - minX, 32, 0.1);
    EXPECT_NEAR(maxY - minY, 32, 0.1);

    cDirect d;
    Direct(d, 4, 6);
    m_chara.m_bAnimByFlow = 0;
    m_chara.m_bPinX = 1;
    Exec(d.run);
    EXPECT_EQ(m_chara.m_dSpeedX, 0);
    EXPECT_EQ(m_chara.m_dSpeedY, 0);
    EXPECT_EQ(m_chara.m_bAnimByFlow, 0);
    EXPECT_EQ(m_chara.m_bPinX, 0);  // the pins go first all the same
}

TEST_F(MoveCmds, HomingReaimsEverySluggishnessStepsAtTheOldPoint)
{
    cChara target;
    Prepare(target);
    Body(target, 300, 100);
    SetTargetLink(m_chara, 0, &target, 1);
    m_chara.m_bFlying = 1;
    cDirect d;
    Direct(d, 6, 3);
    d.run.m_nRadius = 10;
    std::vector<std::pair<double, double>> v;
    std::vector<cRect> seen;
    for (int k = 0; k < 31; ++k) {
        seen.push_back(target.m_rcScreen);
        Exec(d.run);
        v.emplace_back(m_chara.m_dSpeedX, m_chara.m_dSpeedY);
        target.m_rcScreen.top += 5;  // the target falls
        target.m_rcScreen.bottom += 5;
    }
    auto toward = [&](const cRect& r) {
        const double dx = r.left - 100.0, dy = r.top - 100.0, l = std::hypot(dx, dy);
        return std::pair{3 * dx / l, 3 * dy / l};
    };
    for (int k = 0; k < 20; ++k) EXPECT_EQ(v[k], v[0]) << k;
    EXPECT_NEAR(v[0].second, 0, 1e-12);
    for (int k = 20; k < 30; ++k) {
        EXPECT_NEAR(v[k].first, toward(seen[10]).first, 1e-12) << k;
        EXPECT_NEAR(v[k].second, toward(seen[10]).second, 1e-12) << k;
    }
    EXPECT_NEAR(v[30].second, toward(seen[20]).second, 1e-12);

    // Without a target, or with a dying one, nothing happens.
    target.m_bDying = 1;
    Exec(d.run);
    EXPECT_EQ(m_chara.m_dSpeedX, 0);
    SetTargetLink(m_chara, 0, nullptr, 1);
}

TEST_F(MoveCmds, TurnFollowsTargetsAndWallsButNotAnEmptySlot)
{
    cChara right;
    Prepare(right);
    Body(right, 200, 100);
    m_chara.m_Def.m_bFixedDir = 1;
    m_chara.MirrorDef();
    struct {
        int32_t param;
        int32_t slotFilled;
        int32_t wall;
        int32_t start, facing, counter;
    } rows[] = {
        {1, 0, -1, 0, 1, 1},  {0, 0, -1, 1, 0, 1},  {2, 1, -1, 0, 1, 1},  {3, 1, -1, 1, 0, 1},
        {2, 0, -1, 0, 0, 0},  {3, 0, -1, 1, 1, 0},  {10, 0, 1, 0, 1, 1},  {11, 0, 1, 1, 0, 1},
        {10, 0, -1, 0, 0, 1}, {11, 0, 0, 0, 1, 1},
    };
    for (const auto& r : rows) {
        SetTargetLink(m_chara, 0, r.slotFilled ? &right : nullptr, 1);
        m_chara.m_nWallSide = r.wall;
        m_chara.m_bRight = r.start;
        cDirect d;
        Direct(d, 9, 0);
        d.cmd.m_vecParam = {r.param};
        Exec(d.run);
        SCOPED_TRACE(testing::Message() << r.param << " slot " << r.slotFilled << " wall " << r.wall);
        EXPECT_EQ(m_chara.m_bRight, r.facing);
        EXPECT_EQ(d.run.m_nStepCt, r.counter);
    }
    SetTargetLink(m_chara, 0, nullptr, 1);

    // Re-applied every tenth of a second; not at all without the fixed facing.
    cDirect d;
    Direct(d, 9, 0);
    d.cmd.m_vecParam = {1};
    for (int s = 0; s < Stage.m_nTenthSteps; ++s) Exec(d.run);
    EXPECT_EQ(d.run.m_nStepCt, 0);
    m_chara.m_Def.m_bFixedDir = 0;
    m_chara.MirrorDef();
    m_chara.m_bRight = 0;
    Exec(d.run);
    EXPECT_EQ(m_chara.m_bRight, 0);
}

TEST_F(MoveCmds, AccelerationStaysWithinItsMaximumAndReversesByTheFactor)
{
    cDirect d;
    Direct(d, 2, 30, 3);  // right
    d.Move().m_bInertia = 1;
    d.Move().m_dReverse = 2;
    d.work.m_dMaxSpeed = 1;
    m_chara.m_bDecelX = 1;
    Exec(d.run);
    EXPECT_NEAR(m_chara.m_dAccelX, 0.5, 1e-12);  // 30 per second
    EXPECT_EQ(m_chara.m_bDecelX, 0);
    EXPECT_EQ(m_chara.m_dSpeedX, 0);
    for (int s = 0; s < 5; ++s) Exec(d.run);
    EXPECT_EQ(m_chara.m_dAccelX, 1);

    // Against the inertia the increment doubles; the deceleration stays on.
    cDirect back;
    Direct(back, 2, 6, 2);
    back.Move().m_bInertia = 1;
    back.Move().m_dReverse = 2;
    back.work.m_dMaxSpeed = 1;
    m_chara.m_bDecelX = 1;
    Exec(back.run);
    EXPECT_NEAR(m_chara.m_dAccelX, 0.8, 1e-12);
    EXPECT_EQ(m_chara.m_bDecelX, 1);

    // A reverse factor from a damaged file counts as 1: no NaN gets through.
    back.Move().m_dReverse = std::numeric_limits<double>::quiet_NaN();
    Exec(back.run);
    EXPECT_NEAR(m_chara.m_dAccelX, 0.7, 1e-12);
    back.Move().m_dReverse = std::numeric_limits<double>::infinity();
    Exec(back.run);
    EXPECT_NEAR(m_chara.m_dAccelX, 0.6, 1e-12);
}

TEST_F(MoveCmds, ChargeAngleUnderBothRules)
{
    cChara below;
    Prepare(below);
    Body(below, 100, 300);  // straight below
    SetTargetLink(m_chara, 0, &below, 1);
    m_chara.m_bFlying = 1;
    const double h = 3 * std::sqrt(3.0) / 2;
    // New rule: atan2(vy, vx) = 90, + 180 + 30 = 300; old: 30 + atan2(vx, vy) + 90 = 120.
    for (int32_t old : {0, 1}) {
        SysData.m_nCompat728 = old;
        cDirect d;
        Direct(d, 5, 3);
        d.Move().m_nAngle = 30;
        Exec(d.run);
        SCOPED_TRACE(old);
        EXPECT_NEAR(m_chara.m_dSpeedX, -1.5, 1e-12);
        EXPECT_NEAR(m_chara.m_dSpeedY, old ? -h : h, 1e-12);
        // Later steps keep the velocity whatever the target does.
        Body(below, 500, 100);
        Exec(d.run);
        EXPECT_NEAR(m_chara.m_dSpeedY, old ? -h : h, 1e-12);
        Body(below, 100, 300);
    }
    // No target at the start: no motion at all.
    SetTargetLink(m_chara, 0, nullptr, 1);
    cDirect d;
    Direct(d, 5, 3);
    d.run.m_dHomeSpeedX = 7;
    Exec(d.run);
    Exec(d.run);
    EXPECT_EQ(m_chara.m_dSpeedX, 0);
}

TEST_F(MoveCmds, AvoidKeepsTheCharacterOnScreen)
{
    struct {
        int8_t dir;
        int32_t left;
        double autoSpeed, cam, vx;
    } rows[] = {
        {2, 620, 0, 0, -3}, {2, 600, 0, 0, 0}, {3, -40, 0, 0, 3},
        // Auto-scroll at the stage start: the camera cannot go back left.
        {2, 620, 1, 0, 0}, {3, -40, 1, 0, 4}, {2, 620, 1, 64, -2},
    };
    for (const auto& r : rows) {
        m_scene.X().m_dCamAutoSpeed = r.autoSpeed;
        m_scene.X().m_dCamPos = m_scene.X().m_nCamBase + r.cam;
        Body(m_chara, r.left, 200);
        cDirect d;
        Direct(d, 7, 3, r.dir);
        Exec(d.run);
        SCOPED_TRACE(testing::Message() << int{r.dir} << " at " << r.left << " scroll " << r.autoSpeed);
        EXPECT_NEAR(m_chara.m_dSpeedX, r.vx, 1e-12);
        EXPECT_EQ(m_chara.m_dSpeedY, 0);
    }
    m_scene.X().m_dCamAutoSpeed = 0;
}

TEST_F(MoveCmds, StopHoldsTheCharacterStill)
{
    m_chara.m_dImpactX = m_chara.m_dAccelY = m_chara.m_dSpeedX = 4;
    m_chara.m_bPinX = m_chara.m_bPinY = 1;
    cDirect d;
    Direct(d, 8, 0);
    cCharaBase::ExecCmd(m_chara, d.run);
    EXPECT_EQ(m_chara.m_dImpactX, 0);
    EXPECT_EQ(m_chara.m_dAccelY, 0);
    EXPECT_EQ(m_chara.m_dSpeedX, 0);
    EXPECT_EQ(m_chara.m_bPinX + m_chara.m_bPinY, 0);
    EXPECT_EQ(m_chara.m_bMoveHold, 1);
}

}  // namespace
