// Character physics: formulas, gravity and falls, floor and ceiling contacts,
// impacts, the move steps and their codes, and the jump steps.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "base/box.h"
#include "base/truncate.h"
#include "flow/flow_run.h"
#include "flow/key_state.h"
#include "objects/chara.h"
#include "objects/motion.h"
#include "objects/physics.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "platform/msgqueue.h"
#include "project/sysdata.h"
#include "scene_fixture.h"
#include "shell/input.h"
#include "shell/main_wnd.h"
#include "stage/block.h"
#include "stage/cond.h"
#include "stage/flow.h"
#include "stage/flow_cmd.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Stage physics at a speed level (N = level up to 10) and a gravity.
void SetPhysics(int32_t level, double gravity = 0.4)
{
    Stage.m_dGravity = gravity;
    Stage.SetSpeedLevel(level);
}

// A 32 x 32 character of the side and move mode at map position (x, y).
template <class T>
void Place(T& c, double x, double y, int32_t side = 1, int32_t mode = kMoveWalk)
{
    c.Setup(5, side, 0, 2, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, mode, 0);
    c.m_rcPos.left = x;
    c.m_rcPos.top = y;
    c.ClampX(2);
    c.ClampY(2);
}

// One flow of each block-contact trigger, a wait each.
void AddBlockTriggerFlows(cCharaBase& c)
{
    std::vector<cFlow> flows;
    for (int8_t trigger = 9; trigger <= 15; ++trigger) {
        cFlow& f = flows.emplace_back();
        f.SetDefault();
        f.m_nTrigger = trigger;
        cFlowCmd& wait = f.m_vecCmd.emplace_back();
        wait.m_nKind = 1;
        wait.m_nTime = 1;
    }
    c.AddFlows(flows, 0, 0);
}

// The trigger kinds whose flows started.
std::vector<int32_t> TriggersOf(const cCharaBase& c)
{
    std::vector<int32_t> kinds;
    for (const cFlowRun& run : c.m_vFlowRun)
        if (run.m_bStarted) kinds.push_back(run.Trigger());
    return kinds;
}

// A solid floor cell that no group passes.
cBlockCell SolidCell()
{
    cBlockCell cell;
    cell.m_nHitKind = kHitSolid;
    cell.m_nPassGroup = -1;
    return cell;
}

class Physics : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetPhysics(1);
        SysData.m_nCompat749 = SysData.m_nCompat781 = 0;
    }
    void TearDown() override
    {
        SetPhysics(2);
        SysData.m_nCompat749 = SysData.m_nCompat781 = 0;
    }
    objtest::cTestScene m_scene;
};

TEST_F(Physics, JumpFormulas)
{
    EXPECT_NEAR(JumpSpeedForDots(64, 1), (-0.4 - std::sqrt(0.4 * 512.4)) / 2, 1e-12);
    EXPECT_NEAR(JumpSpeedForDots(64, 1), -7.358, 5e-4);
    EXPECT_NEAR(JumpSpeedForDots(64, 0), -7.211, 5e-4);
    EXPECT_DOUBLE_EQ(JumpSpeedForHbl(4, 1), JumpSpeedForDots(64, 1));
    EXPECT_EQ(JumpApexSteps(-8), 21);
    EXPECT_EQ(HblToDot(-3), -48);
    // 4 half blocks at N = 1: apex after (int)(1 + 7.358 / 0.4) = 19 steps.
    EXPECT_EQ(JumpTimeTenths(4, 1), 19 / 1 / 6 + 1);

    // The side-0 factor shrinks with the gravity; N changes the step units.
    SetPhysics(2, 0.8);
    const double g = 0.8 / 4;
    EXPECT_NEAR(JumpSpeedForDots(64, 0), (-g - std::sqrt(g * (g + 512))) / 2 * (0.99 - 0.8 * 0.025), 1e-12);
    EXPECT_DOUBLE_EQ(StopToDecel(50), 50 * 0.01 / 4);
    EXPECT_EQ(JumpApexSteps(-8), 2 + 40);
    EXPECT_EQ(JumpTimeTenths(4, 1), JumpApexSteps(JumpSpeedForHbl(4, 1)) / 2 / 6 + 1);

    // No real root: a negative height, or a negative gravity, jumps from rest.
    SetPhysics(1);
    EXPECT_DOUBLE_EQ(JumpSpeedForDots(-64, 1), -0.2);
    SetPhysics(1, -0.4);
    EXPECT_DOUBLE_EQ(JumpSpeedForDots(64, 1), 0.2);
    SetPhysics(1, 0);
    EXPECT_DOUBLE_EQ(JumpSpeedForDots(64, 1), 0);
    EXPECT_EQ(JumpApexSteps(JumpSpeedForDots(64, 1)), 1);
    EXPECT_EQ(JumpTimeTenths(4, 0), 1);
}

TEST_F(Physics, GravityUnlessHeld)
{
    struct Case {
        int32_t flying, riding, hold;
        double impactY;
        double speed;  // after one step from 1.0
    } cases[] = {
        {0, 0, 0, 0, 1.4}, {1, 0, 0, 0, 1.0}, {0, 1, 0, 0, 1.0},
        {0, 0, 1, 0, 1.0}, {0, 0, 0, -0.5, 1.0}, {0, 0, 0, 0.5, 1.4},
    };
    for (const Case& k : cases) {
        cChara c;
        Place(c, 400, 400);
        c.m_bFlying = k.flying;
        c.m_bRiding = k.riding;
        c.m_bMoveHold = k.hold;
        c.m_dImpactY = k.impactY;
        c.m_dSpeedY = 1.0;
        c.ApplyGravity();
        EXPECT_DOUBLE_EQ(c.m_dSpeedY, k.speed) << k.flying << k.riding << k.hold << k.impactY;
    }
}

// Falls from rest, gravity then the y step, reach the same depth in the same
// time whatever N, until the speed limit (6 dots a step) holds them.
TEST_F(Physics, FallTable)
{
    struct Case {
        int32_t n, frame;
        double speed, fallen;
    } cases[] = {
        {1, 10, 4.0, 22.0},  {1, 30, 6.0, 138.0},   {1, 60, 6.0, 318.0},
        {2, 10, 2.0, 21.0},  {2, 30, 6.0, 183.0},   {2, 60, 6.0, 543.0},
        {10, 10, 0.4, 20.2}, {10, 30, 1.2, 180.6},  {10, 60, 2.4, 721.2},
    };
    for (const int32_t n : {1, 2, 10}) {
        SetPhysics(n);
        objtest::SetAxis(m_scene.Y(), 40, 480);
        cChara c;
        Place(c, 400, 330);
        int32_t frame = 0;
        for (const Case& k : cases) {
            if (k.n != n) continue;
            for (; frame < k.frame; ++frame)
                for (int32_t s = 0; s < n; ++s) {
                    c.ApplyGravity();
                    ASSERT_LE(c.StepSpeedY(), 4);  // inside the stage; below the view at most
                }
            EXPECT_NEAR(c.m_dSpeedY, k.speed, 1e-9) << n << " " << k.frame;
            EXPECT_NEAR(c.m_rcPos.top - 330, k.fallen, 1e-9) << n << " " << k.frame;
            EXPECT_EQ(c.m_rcPos.bottom, c.m_rcPos.top + 31);
        }
    }
}

TEST_F(Physics, LandAndHitHead)
{
    objtest::cTestScene scene(1);
    for (const int32_t side : {0, 1}) {
        cChara c;
        Place(c, 400, 345.5, side);
        AddBlockTriggerFlows(c);
        c.m_dSpeedY = 3;
        c.m_dAccelY = 0.1;
        c.m_bInAir = c.m_bJumping = c.m_bJumpCut = c.m_bImpact = c.m_bHeadBlocked = 1;
        c.m_nNoFloorSteps = 9;
        c.Land();
        EXPECT_DOUBLE_EQ(c.m_rcPos.top, 320.5);
        EXPECT_EQ(TruncToInt32(c.m_rcPos.bottom) % 32, 31);
        EXPECT_EQ(c.m_dSpeedY, 0);
        EXPECT_EQ(c.m_dAccelY, 0);
        EXPECT_EQ(c.m_bContactD, 1);
        EXPECT_EQ(c.m_nNoFloorSteps, 0);
        EXPECT_EQ(c.m_bInAir + c.m_bJumping + c.m_bJumpCut + c.m_bImpact, 0);
        // The hero side leaves it to its jump steps.
        EXPECT_EQ(c.m_bHeadBlocked, side == 0 ? 1 : 0);
        EXPECT_EQ(TriggersOf(c), (std::vector<int32_t>{9, 13, 15}));
    }
    // Already on the last dot above the floor: one cell up would be wrong.
    cChara edge;
    Place(edge, 400, 351);
    edge.Land();
    EXPECT_DOUBLE_EQ(edge.m_rcPos.bottom, 351);

    for (const int32_t compat : {0, 1}) {
        SysData.m_nCompat781 = compat;
        cChara c;
        Place(c, 400, 345.5);
        AddBlockTriggerFlows(c);
        c.m_dSpeedY = -4;
        c.m_dImpactY = -2;
        c.HitHead();
        EXPECT_DOUBLE_EQ(c.m_rcPos.top, 352.5);
        EXPECT_EQ(c.m_bJumpCut + c.m_bJumping + c.m_bContactU + c.m_bHeadBlocked, 4);
        EXPECT_EQ(c.m_dSpeedY, 0);
        EXPECT_EQ(c.m_dImpactY, compat ? -2 : 0);
        EXPECT_EQ(TriggersOf(c), (std::vector<int32_t>{9, 13, 14}));
    }
}

TEST_F(Physics, GroundRidingAndContacts)
{
    cChara c;
    Place(c, 400, 400);
    EXPECT_FALSE(c.IsOnGround());
    cBlockCell floor = SolidCell();
    c.m_pFloorCell = &floor;
    EXPECT_TRUE(c.IsOnGround());
    floor.m_nPassGroup = static_cast<int8_t>(c.m_nGroup);
    EXPECT_FALSE(c.IsOnGround());
    c.m_pFloorCell = nullptr;
    c.m_bRiding = 1;
    EXPECT_TRUE(c.IsOnGround());

    // Leaving a ride stops the fall speed only without a vertical impact.
    c.m_dSpeedY = 2;
    c.StopRiding(0);
    EXPECT_EQ(c.m_bRiding, 0);
    EXPECT_EQ(c.m_dSpeedY, 0);
    EXPECT_EQ(c.m_bLeftRide, 0);
    c.m_bRiding = 1;
    c.m_dSpeedY = 2;
    c.m_dImpactY = -1;
    c.StopRiding(1);
    EXPECT_EQ(c.m_dSpeedY, 2);
    EXPECT_EQ(c.m_bLeftRide, 1);

    c.m_bContactL = c.m_bContactR = c.m_bContactU = c.m_bContactD = 1;
    c.ClearContacts();
    EXPECT_EQ(c.m_bContactL + c.m_bContactR + c.m_bContactU + c.m_bContactD, 0);
    c.SavePrevRect();
    c.m_rcPos.left += 50;
    c.RestorePrevRect();
    EXPECT_EQ(c.m_rcPos.left, 400);
}

TEST_F(Physics, ImpactDefenceAndSigns)
{
    struct Case {
        int8_t v;
        uint8_t impd;  // as the definition stores it; read as a signed byte
        int8_t w;      // the impact that moves the character; 0 keeps the old one
    } cases[] = {
        {5, 7, 0},       {-30, 0, -20},  {30, 0, 20},         {-100, 156, 0},  // -100 + -100 wraps to 56
        {5, 253, 8},     {-5, 2, -3},    {-5, 9, 0},          {127, 1, 20},
    };
    for (const Case& k : cases) {
        cChara c;
        Place(c, 400, 400);
        c.m_Def.m_nImpd = k.impd;
        c.m_dImpactX = -1.5;
        c.m_dImpactY = 0;
        c.m_dAccelX = 0.3;
        c.ApplyImpact(k.v, 1, 0);
        double ex = -1.5, ey = 0;
        if (k.w != 0) ImpactToSpeeds(ex, ey, k.w, 1, 0);
        EXPECT_DOUBLE_EQ(c.m_dImpactX, ex) << int(k.v) << " " << int(k.impd);
        EXPECT_DOUBLE_EQ(c.m_dImpactY, ey);
        EXPECT_EQ(c.m_bImpact, 1);
        // A drive against the (kept or new) push ends.
        EXPECT_EQ(c.m_dAccelX, ex < 0 ? 0.0 : 0.3) << int(k.v);
    }

    cChara c;
    Place(c, 400, 400);
    c.ApplyImpact(0, 1, 1);
    EXPECT_EQ(c.m_bImpact, 0);

    // Against the y impact: the acceleration and the speed stop; within
    // 1e-8 nothing has a direction.
    c.m_dAccelY = 0.2;
    c.m_dSpeedY = 3;
    c.ApplyImpact(10, 0, -1);
    EXPECT_LT(c.m_dImpactY, 0);
    EXPECT_EQ(c.m_dAccelY, 0);
    EXPECT_EQ(c.m_dSpeedY, 0);
    c.m_dAccelY = 5e-9;
    c.m_dSpeedY = 5e-9;
    c.ApplyImpact(10, 0, -1);
    EXPECT_EQ(c.m_dAccelY, 5e-9);
    EXPECT_EQ(c.m_dSpeedY, 5e-9);
}

TEST_F(Physics, BodyAndAttackImpacts)
{
    cChara a;
    Place(a, 300, 300);
    a.m_Def.m_nImp = 4;
    a.m_dSpeedX = 2;
    const double stomp = Stage.m_nFallDelay * Stage.m_dGravityStep;

    struct Case {
        uint8_t mode;
        double speedY;
        bool countsY;
    } cases[] = {{kMoveWalk, stomp - 0.01, false}, {kMoveWalk, stomp, true}, {kMoveFlyBlocked, 0.5, true}};
    for (const Case& k : cases) {
        a.m_Def.m_nFlight = k.mode;
        a.m_dSpeedY = k.speedY;
        cChara v;
        Place(v, 400, 400);
        v.ApplyBodyImpact(a);
        double ex = 0, ey = 0;
        ImpactToSpeeds(ex, ey, 4, 2, k.countsY ? k.speedY : 0);
        EXPECT_DOUBLE_EQ(v.m_dImpactX, ex) << int(k.mode) << " " << k.speedY;
        EXPECT_DOUBLE_EQ(v.m_dImpactY, ey);
    }

    // A shot pushes along its flight, a sword by its facing.
    cShot shot;
    shot.m_Def.m_nImpact = 6;
    shot.m_dSpeedX = -1;
    shot.m_dSpeedY = 1;
    cChara v;
    Place(v, 400, 400);
    v.ApplyAttackImpact(shot);
    EXPECT_LT(v.m_dImpactX, 0);
    EXPECT_DOUBLE_EQ(v.m_dImpactY, -v.m_dImpactX);
    shot.m_bIsShot = 0;
    shot.m_bRight = 0;
    cChara w;
    Place(w, 400, 400);
    w.ApplyAttackImpact(shot);
    double ex = 0, ey = 0;
    ImpactToSpeeds(ex, ey, 6, -1, 0);
    EXPECT_DOUBLE_EQ(w.m_dImpactX, ex);
    EXPECT_EQ(w.m_dImpactY, 0);
}

TEST_F(Physics, ImpactStepAndDecay)
{
    SetPhysics(2);
    // The decay never crosses 0.
    const double cases[][2] = {{1.2, 0.7}, {0.25, 0}, {-0.3, 0}, {-2, -1.5}, {0, 0}};
    for (const auto& k : cases) {
        cChara c;
        c.m_dImpactX = c.m_dImpactY = k[0];
        c.DecayImpactX();
        c.DecayImpactY();
        EXPECT_DOUBLE_EQ(c.m_dImpactX, k[1]) << k[0];
        EXPECT_DOUBLE_EQ(c.m_dImpactY, k[1]);
    }

    // Walking: the impact replaces last step's share of the speed.
    cChara c;
    Place(c, 400, 400);
    c.m_dSpeedY = 1;
    c.m_dImpactY = -3;
    c.StepImpactY();
    EXPECT_DOUBLE_EQ(c.m_dSpeedY, -2);
    c.m_dImpactY = -2.5;
    c.StepImpactY();
    EXPECT_DOUBLE_EQ(c.m_dSpeedY, -1.5);
    EXPECT_DOUBLE_EQ(c.m_dPrevImpactY, -2.5);
    // A downward push ends on a floor.
    cBlockCell floor = SolidCell();
    c.m_pFloorCell = &floor;
    c.m_dImpactY = 1;
    c.StepImpactY();
    EXPECT_EQ(c.m_dImpactY, 0);
    EXPECT_EQ(c.m_dPrevImpactY, 0);
    EXPECT_DOUBLE_EQ(c.m_dSpeedY, -1.5);
    // Flying: the impact adds to the speed every step.
    cChara f;
    Place(f, 400, 400, 1, kMoveFlyThrough);
    f.m_dImpactY = 0.5;
    f.StepImpactY();
    f.StepImpactY();
    EXPECT_DOUBLE_EQ(f.m_dSpeedY, 1.0);
}

TEST_F(Physics, StepCodesAtTheEdges)
{
    const cScrollAxis& ax = m_scene.X();
    const cScrollAxis& ay = m_scene.Y();
    struct Case {
        int32_t mode;
        double x, y, vx, vy;
        int32_t codeX, codeY;
    } cases[] = {
        {kMoveWalk, 2, 400, -5, 0, 4, 0},                                            // off the map's left
        {kMoveWalk, double(ax.m_nCamReach) - 34, 400, 5, 0, 4, 0},                  // off its right
        {kMoveWalk, 400, double(ay.m_nCamMax) - 34, 0, 5, 1, 7},                    // below the stage
        {kMoveWalk, 400, double(ay.m_nCamReach) - 34, 0, 5, 1, 7},                  // below the map
        {kMoveFlyThrough, 400, 2, 0, -5, 0, 8},                                      // above the map
        {kMoveFlyThrough, 400, double(ay.m_nCamReach) - 34, 0, 5, 1, 8},            // below the map
        {kMoveFlyThrough, 400, double(ay.m_nCamMax) - 34, 0, 5, 1, 5},              // only below the stage
        {kMoveWalk, double(ax.m_nCamBase) + 4, 400, -5, 0, 2, 0},                   // out of the stage, kept
    };
    for (const Case& k : cases) {
        cChara c;
        Place(c, k.x, k.y, 1, k.mode);
        c.m_dSpeedX = k.vx;
        c.m_dSpeedY = k.vy;
        const int32_t rx = c.StepSpeedX();
        if (k.vx != 0) {
            EXPECT_EQ(rx, k.codeX) << k.x;
        }
        EXPECT_EQ(c.StepSpeedY(), k.codeY) << k.mode << " " << k.y;
    }

    // A walking hero below the stage dies; a flying one is held on screen.
    cPlayer hero;
    Place(hero, 400, double(ay.m_nCamMax) - 34, 0);
    hero.m_dSpeedY = 5;
    EXPECT_EQ(hero.StepSpeedY(), 7);
    cPlayer flyer;
    Place(flyer, 400, 2, 0, kMoveFlyThrough);
    flyer.m_dSpeedY = -5;
    EXPECT_EQ(flyer.StepSpeedY(), 0);
    EXPECT_EQ(flyer.m_rcPos.top, ay.m_nCamLower);
}

// The step's clamp and the move's own clamp of a character: a character larger
// than the map is held at its far end, then at its near end, every step.
TEST_F(Physics, ACharacterLargerThanTheMapEndsEveryStepAtItsNearEnd)
{
    const cScrollAxis& ax = m_scene.X();
    const cScrollAxis& ay = m_scene.Y();
    cChara c;
    Place(c, 100, 100, 1, kMoveFlyThrough);
    c.m_nW = ax.m_nCamReach + 64;
    c.m_nH = ay.m_nCamReach + 64;
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        c.m_dSpeedX = c.m_dSpeedY = 3;
        c.StepSpeedX();
        c.StepSpeedY();
        EXPECT_EQ(c.m_rcPos.left, 0);
        EXPECT_EQ(c.m_rcPos.right, c.m_nW - 1);
        EXPECT_EQ(c.m_nCellR, (c.m_nW - 1) >> 5);
        EXPECT_EQ(c.m_rcPos.top, 0);
        EXPECT_EQ(c.m_rcPos.bottom, c.m_nH - 1);
        EXPECT_EQ(c.m_nCellB, (c.m_nH - 1) >> 5);
    }
    // One the map's size fits: held at the far end.
    c.m_nW = ax.m_nCamReach;
    c.m_dSpeedX = 3;
    c.StepSpeedX();
    EXPECT_EQ(c.m_rcPos.left, 0);
    EXPECT_EQ(c.m_rcPos.right, ax.m_nCamReach - 1);
}

TEST_F(Physics, StepsTakeImpactsAndAccelerations)
{
    SetPhysics(2);
    cChara c;
    Place(c, 400, 400);
    c.m_dDecel = 0.05;
    c.m_dAccelX = 0.2;
    c.m_bDecelX = 1;
    c.StepSpeedX();
    EXPECT_DOUBLE_EQ(c.m_dAccelX, 0.15);
    EXPECT_DOUBLE_EQ(c.m_rcPos.left, 400.15);
    // An impact takes over the x speed; the speed limit still holds.
    c.m_dImpactX = -9;
    c.StepSpeedX();
    EXPECT_DOUBLE_EQ(c.m_dSpeedX, -Stage.m_dMaxSpeedStep);

    // Kind 3 floors scale the hero's drive by its factor.
    cPlayer hero;
    Place(hero, 400, 400, 0);
    hero.m_dFloorAccelUnit = 4 / Stage.m_dSubSteps;
    hero.m_nFloorEffect = kFloorSpeedFactor;
    hero.m_dFloorFactor = 2;
    hero.m_nFloorEffectSteps = 10;
    hero.m_dAccelX = -0.1;
    hero.StepSpeedX();
    const double u = 4 / 2.0 / 2.0 / 60;
    EXPECT_DOUBLE_EQ(hero.m_dAccelX, -0.1 - u);
    EXPECT_DOUBLE_EQ(hero.m_dSpeedX, -0.1 - u);
    // A factor below 1 brakes, down to a stop.
    hero.m_dFloorFactor = -1000;
    hero.StepSpeedX();
    EXPECT_EQ(hero.m_dAccelX, 0);
    hero.m_nFloorEffectSteps = 0;
    hero.m_dAccelX = 0.1;
    hero.m_dSpeedX = 0;
    hero.StepSpeedX();
    EXPECT_DOUBLE_EQ(hero.m_dSpeedX, 0.1);
}

// A jump command with its parameters and sound; duration in steps.
struct cJumpCmd {
    cFlowCmd cmd;
    cCmdRun run;
    cJumpCmd(std::vector<int32_t> params, int32_t duration, double speed, int16_t sound = 0)
    {
        cmd.m_nKind = 10;
        cmd.m_vecParam = std::move(params);
        cmd.m_nSound = sound;
        run.m_pCmd = &cmd;
        run.m_nDuration = run.m_nRemaining = duration;
        run.m_dSpeed = speed;
    }
};

TEST_F(Physics, CharaJumpGivesUpOrEnds)
{
    for (const int32_t n : {1, 3}) {
        SetPhysics(n);
        cJumpCmd j({0, 0, 4, 0, 0}, 30, -6);
        cChara c;
        Place(c, 400, 400);
        c.m_bInAir = 1;
        for (; j.run.m_nStepCt < 4 * n; ++j.run.m_nStepCt) {
            c.StepJump(j.run);
            ASSERT_EQ(j.run.m_bStarted, 0) << n;
        }
        c.m_bHeadBlocked = c.m_bImpact = 1;
        c.StepJump(j.run);
        EXPECT_EQ(j.run.m_bStarted, 1);
        EXPECT_EQ(j.run.m_nRemaining, 0);
        EXPECT_EQ(c.m_bHeadBlocked + c.m_bImpact, 0);
        EXPECT_EQ(c.m_dSpeedY, 0);
    }

    cJumpCmd j({0, 0, 4, 0, 0}, 30, -6);
    cChara c;
    Place(c, 400, 400);
    c.m_bRiding = 1;  // riding counts as ground later on
    c.StepJump(j.run);
    EXPECT_EQ(j.run.m_bStarted, 1);
    EXPECT_EQ(c.m_dSpeedY, -6);
    EXPECT_EQ(c.m_bJumping + c.m_bJumpCut, 2);
    EXPECT_EQ(c.m_bRiding, 0);
    c.StepJump(j.run);
    EXPECT_EQ(j.run.m_nRemaining, 30);
    cBlockCell floor = SolidCell();
    c.m_pFloorCell = &floor;
    c.m_bHeadBlocked = 1;
    c.StepJump(j.run);
    EXPECT_EQ(j.run.m_nRemaining, 0);
    EXPECT_EQ(c.m_bHeadBlocked, 0);

    // The older rule starts whenever it may and neither gives up nor ends.
    SysData.m_nCompat749 = 1;
    cJumpCmd k({0, 0, 4, 0, 0}, 30, -6);
    cChara o;
    Place(o, 400, 400);
    o.m_nNoFloorSteps = 1;
    for (k.run.m_nStepCt = 0; k.run.m_nStepCt < 20; ++k.run.m_nStepCt) o.StepJump(k.run);
    EXPECT_EQ(k.run.m_bStarted, 0);
    EXPECT_EQ(k.run.m_nRemaining, 30);
    o.m_nNoFloorSteps = 0;
    o.StepJump(k.run);
    EXPECT_EQ(o.m_dSpeedY, -6);
    o.m_pFloorCell = &floor;
    o.m_bInAir = 1;
    o.StepJump(k.run);
    EXPECT_EQ(k.run.m_nRemaining, 30);
}

// A hero on the floor whose flow asks for button 1, with its input state.
class HeroJump : public Physics {
protected:
    void SetUp() override
    {
        Physics::SetUp();
        m_cond.m_vecKey.assign(kKeyChannels, kKeyIgnored);
        m_cond.m_vecKey[11] = kKeyPressed;
        m_flow.m_vKeyConds = {&m_cond};
        m_scene.m_scene.m_pCurFlowRun = &m_flow;
        Place(m_hero, 400, 400, 0);
        m_hero.m_pInput = &m_input;
        m_hero.m_bJumpReady = 1;
        m_hero.m_pFloorCell = &m_floor;
    }
    void TearDown() override
    {
        m_scene.m_scene.m_pCurFlowRun = nullptr;
        Physics::TearDown();
    }
    // One frame of input and one jump step.
    void Step(cCmdRun& jump, bool pressed)
    {
        m_input.m_nButtons = pressed ? 1 : 0;
        m_input.UpdateTimelines();
        m_hero.m_bJumpStepped = 0;
        m_hero.StepJump(jump);
    }
    // Left the floor after the first step, as the block collision would have it.
    void TakeOff()
    {
        m_hero.m_bInAir = 1;
        m_hero.m_pFloorCell = nullptr;
    }

    cKeyCond m_cond;
    cFlowRun m_flow;
    cInputState m_input;
    cBlockCell m_floor = SolidCell();
    cPlayer m_hero;
};

TEST_F(HeroJump, ShortPressCutsTheRise)
{
    cJumpCmd j({1, 0, 4, 0, 0}, 20, -5);
    Step(j.run, true);
    EXPECT_EQ(m_hero.m_dSpeedY, -5);
    EXPECT_EQ(j.run.m_bStarted, 1);
    EXPECT_EQ(m_hero.m_bJumping, 1);
    TakeOff();
    Step(j.run, true);
    Step(j.run, true);
    EXPECT_EQ(m_hero.m_nJumpHold, 3);
    Step(j.run, false);
    EXPECT_DOUBLE_EQ(m_hero.m_dSpeedY, -5 * 0.3);
    EXPECT_EQ(m_hero.m_bJumpCut, 1);
    EXPECT_EQ(m_hero.m_nJumpHold, 0);
    EXPECT_EQ(m_hero.m_bJumpReady, 1);
    // A second press in the air starts nothing.
    Step(j.run, true);
    EXPECT_DOUBLE_EQ(m_hero.m_dSpeedY, -1.5);
}

TEST_F(HeroJump, HoldingToTheEndKeepsTheSpeed)
{
    cJumpCmd j({1, 0, 4, 0, 0}, 20, -5);
    Step(j.run, true);
    TakeOff();
    for (int32_t i = 1; i < 20; ++i) Step(j.run, true);
    EXPECT_EQ(m_hero.m_bJumpCut, 1);
    EXPECT_EQ(m_hero.m_bJumpReady, 0);
    Step(j.run, false);
    EXPECT_EQ(m_hero.m_dSpeedY, -5);

    // Once per displayed frame: a second call in the frame changes nothing.
    const int32_t hold = m_hero.m_nJumpHold;
    m_hero.StepJump(j.run);
    EXPECT_EQ(m_hero.m_nJumpHold, hold);
}

TEST_F(HeroJump, LandingReadiesTheCommand)
{
    // Without key conditions the command may jump again.
    m_flow.m_vKeyConds.clear();
    cJumpCmd j({0, 0, 4, 0, 0}, 20, -5);
    m_hero.m_bInAir = 1;
    m_hero.m_bImpact = 1;
    j.run.m_bStarted = 1;
    Step(j.run, false);
    EXPECT_EQ(j.run.m_bStarted, 0);
    EXPECT_EQ(m_hero.m_bImpact, 0);
    EXPECT_EQ(j.run.m_nRemaining, 20);

    // With them, a released key ends it; a held one keeps it.
    m_flow.m_vKeyConds = {&m_cond};
    cJumpCmd k({1, 0, 4, 0, 0}, 20, -5);
    k.run.m_bStarted = 1;
    Step(k.run, true);
    EXPECT_EQ(k.run.m_nRemaining, 20);
    Step(k.run, false);
    EXPECT_EQ(k.run.m_nRemaining, 0);
    EXPECT_EQ(k.run.m_bStarted, 1);
    // Falling is not landing.
    cJumpCmd f({1, 0, 4, 0, 0}, 20, -5);
    m_hero.m_dSpeedY = -1;
    Step(f.run, false);
    EXPECT_EQ(f.run.m_nRemaining, 20);
}

TEST_F(HeroJump, RidingJumpOnlyInTheLastSubStep)
{
    SetPhysics(2);
    m_hero.m_pFloorCell = nullptr;
    m_hero.m_bRiding = 1;
    static std::vector<WPARAM> sounds;
    sounds.clear();
    HWND wnd = CreateWindowPlat("SeProbe", "", [](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
        if (msg == WM_USER_PLAY_SE) sounds.push_back(w);
        return 0;
    });
    HWND oldMain = hWndMain;
    hWndMain = wnd;

    cJumpCmd j({1, 0, 4, 0, 0}, 20, -5, 3);
    m_scene.m_scene.m_nSubStep = 1;
    Step(j.run, true);
    EXPECT_EQ(j.run.m_bStarted, 0);
    EXPECT_EQ(m_hero.m_bRiding, 1);
    EXPECT_EQ(m_hero.m_dSpeedY, 0);
    EXPECT_TRUE(sounds.empty());
    m_scene.m_scene.m_nSubStep = 2;
    m_hero.m_bJumpStepped = 0;
    m_hero.StepJump(j.run);
    EXPECT_EQ(j.run.m_bStarted, 1);
    EXPECT_EQ(m_hero.m_bRiding, 0);
    EXPECT_EQ(m_hero.m_dSpeedY, -5 * double(1.02f));
    EXPECT_EQ(sounds, (std::vector<WPARAM>{16 + 3}));

    // Sound 0 is none.
    cJumpCmd q({0, 0, 4, 0, 0}, 20, -5, 0);
    cPlayer other;
    Place(other, 400, 400, 0);
    other.m_bJumpReady = 1;
    other.StepJump(q.run);
    EXPECT_EQ(q.run.m_bStarted, 1);
    EXPECT_EQ(sounds.size(), 1u);

    hWndMain = oldMain;
    DestroyWindow(wnd);
}

TEST_F(HeroJump, HeightByRunningSpeed)
{
    // N = 1: full height 4 at 6 dots or more, 2 at 2 or less.
    cJumpCmd j({2, 60, 4, 20, 2}, 20, 0);
    m_hero.m_bInAir = 1;
    const struct {
        double accel;
        int32_t height;
    } cases[] = {{6, 4}, {-7, 4}, {2, 2}, {0, 2}, {-4.5, 3}, {2.1, 2}, {5.9, 3}};
    for (const auto& k : cases) {
        m_hero.m_dAccelX = k.accel;
        Step(j.run, false);
        EXPECT_DOUBLE_EQ(j.run.m_dSpeed, JumpSpeedForDots(k.height * 16, 0)) << k.accel;
    }
}

TEST(KeyCondTest, ModesOverTheKeysHeldNow)
{
    cInputState in;
    in.m_nDir = kPadRight;
    in.m_nButtons = 1;
    in.UpdateTimelines();
    // Pressed now: 2 right, 9 any direction, 11 button 1. Not: 1 left, 10 no button, 12 button 2.
    struct Case {
        int8_t mode;
        std::vector<uint8_t> keys;
        bool holds;
    } cases[] = {
        {0, {}, true},
        {1, {}, false},
        {0, {0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1}, true},
        {0, {0, 1, 1}, false},
        {0, {0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2}, true},
        {1, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, true},
        {1, {0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 1}, false},
        {2, {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1}, true},
        {2, {0, 0, 1, 0, 0, 0, 0, 0, 0, 1}, false},
        {0, {0, 0, 3}, false},  // a state that asks nothing possible
        {0, std::vector<uint8_t>(kKeyChannels, 0), true},
    };
    for (const Case& k : cases) {
        cKeyCond cond;
        cond.m_nMode = k.mode;
        // A short condition: the keys the file did not give are ignored.
        cond.m_vecKey = k.keys;
        EXPECT_EQ(cKeyCondTest(in, cond), k.holds) << int(k.mode) << " keys " << k.keys.size();
    }
    cKeyCond full;
    full.m_vecKey.assign(kKeyChannels, kKeyIgnored);
    full.m_vecKey[18] = kKeyReleased;
    EXPECT_TRUE(cKeyCondTest(in, full));
    EXPECT_EQ(KeyCondState(full, kKeyChannels), kKeyIgnored);
    EXPECT_EQ(KeyCondState(full, -1), kKeyIgnored);
}

// Damaged stage and command values reach the formulas: everything stays a
// number and the sanitizer build reports nothing.
TEST_F(Physics, ExtremesStayFinite)
{
    const double gravities[] = {0, -0.4, 1e300, -1e300, kNaN, std::numeric_limits<double>::infinity()};
    const int32_t levels[] = {INT_MIN, -1, 0, 1, 19, 25};
    const int32_t params[] = {0, -1, INT_MIN, INT_MAX, 127};
    for (const double g : gravities)
        for (const int32_t level : levels) {
            SetPhysics(level, g);
            ASSERT_TRUE(std::isfinite(Stage.m_dGravity));
            (void)JumpTimeTenths(-128, 0);
            (void)JumpTimeTenths(127, 1);
            for (const int32_t p : params) {
                cJumpCmd j({2, p, p, -p, INT_MIN}, p, JumpSpeedForDots(p * 16.0, 1));
                (void)JumpApexSteps(j.run.m_dSpeed);
                cPlayer hero;
                Place(hero, 400, 400, 0);
                hero.m_bJumpReady = 1;
                hero.m_dAccelX = p;
                cChara c;
                Place(c, 400, 400);
                c.m_Def.m_nImpd = static_cast<uint8_t>(p);
                for (int32_t s = 0; s < 3; ++s) {
                    hero.m_bJumpStepped = 0;
                    hero.ApplyGravity();
                    hero.StepJump(j.run);
                    hero.StepSpeedX();
                    hero.StepSpeedY();
                    c.ApplyGravity();
                    c.ApplyImpact(static_cast<int8_t>(p), p, -p);
                    c.StepJump(j.run);
                    c.StepSpeedX();
                    c.StepSpeedY();
                    c.DecayImpactX();
                    c.DecayImpactY();
                }
                for (const cObj* o : {static_cast<const cObj*>(&hero), static_cast<const cObj*>(&c)}) {
                    EXPECT_TRUE(std::isfinite(o->m_rcPos.top) && std::isfinite(o->m_rcPos.left)) << g << " " << p;
                    EXPECT_TRUE(std::isfinite(o->m_dSpeedY) && std::isfinite(o->m_dSpeedX)) << g << " " << p;
                }
            }
        }
}

}  // namespace
