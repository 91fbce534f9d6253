// Homing, fleeing and aiming toward a target point, under each camera rule.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_run.h"
#include "objects/chara.h"
#include "objects/homing.h"
#include "project/sysdata.h"
#include "scene_fixture.h"
#include "stage/edmove.h"
#include "stage/flow_cmd.h"

namespace {

class Homing : public ::testing::Test {
protected:
    void SetUp() override { m_nSaved = SysData.m_nCompat214; }
    void TearDown() override { SysData.m_nCompat214 = m_nSaved; }
    objtest::cTestScene m_scene;
    int32_t m_nSaved = 0;
};

TEST_F(Homing, PlainVelocityAndArrival)
{
    double vx = 9, vy = 9;
    int32_t side = 9;
    EXPECT_EQ(HomingStep(vx, vy, side, nullptr, 0, 0, 3, 4, 2, 0, 0, 0), 0);
    EXPECT_DOUBLE_EQ(vx, 1.2);
    EXPECT_DOUBLE_EQ(vy, 1.6);
    EXPECT_EQ(side, kSideRight);
    // Arrival needs both distances within the speed.
    EXPECT_EQ(HomingStep(vx, vy, side, nullptr, 0, 0, 3, 4, 2, 0, 0, 1), 0);
    EXPECT_EQ(HomingStep(vx, vy, side, nullptr, 0, 0, 2, -2, 2, 0, 0, 1), 1);
    EXPECT_EQ(HomingStep(vx, vy, side, nullptr, 0, 0, 0, 0, 2, 0, 0, 1), 1);
    EXPECT_EQ(vx, 0);  // on the point: d counts 1, no division by zero
    EXPECT_EQ(side, kSideNone);
    HomingStep(vx, vy, side, nullptr, 5, 0, 1, 0, 2, 0, 0, 0);
    EXPECT_EQ(side, kSideLeft);
}

TEST_F(Homing, FleeGoesDiagonallyAway)
{
    double vx = 0, vy = 0;
    int32_t side = 0;
    EXPECT_EQ(HomingStep(vx, vy, side, nullptr, 0, 0, 30, 40, -2, 0, 0, 1), 0);
    EXPECT_DOUBLE_EQ(vx, -std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(vy, -std::sqrt(2.0));
    EXPECT_EQ(side, kSideLeft);
    // With fleeing off a negative speed homes backwards along the line.
    HomingStep(vx, vy, side, nullptr, 0, 0, 3, 4, -2, 0, 1, 0);
    EXPECT_DOUBLE_EQ(vx, -1.2);
    EXPECT_DOUBLE_EQ(vy, -1.6);
}

TEST_F(Homing, CameraMotionUnderBothRules)
{
    m_scene.X().m_dCamAutoSpeed = 0.5;
    m_scene.Y().m_dCamAutoSpeed = -0.25;
    cChara synced, plain;
    synced.m_bScrollSync = 1;
    struct Case {
        int32_t compat214;
        int32_t moverSync;
        const cObj* target;
        double addX, addY;  // to the plain (1.2, 1.6)
    };
    const Case cases[] = {
        {1, 0, &plain, 0.5, -0.25},  // the old rule always adds the camera
        {1, 1, nullptr, 0.5, -0.25},
        {0, 0, &plain, -0.5, 0.25},  // the newer one takes it out for an unsynced target
        {0, 1, &plain, -0.5, 0.25},
        {0, 1, &synced, 0, 0},       // both ride the camera
        {0, 0, nullptr, 0, 0},       // no target: nothing
    };
    for (const Case& c : cases) {
        SysData.m_nCompat214 = c.compat214;
        double vx = 0, vy = 0;
        int32_t side = 0;
        HomingStep(vx, vy, side, c.target, 0, 0, 3, 4, 2, c.moverSync, 0, 0);
        EXPECT_DOUBLE_EQ(vx, 1.2 + c.addX) << c.compat214 << c.moverSync;
        EXPECT_DOUBLE_EQ(vy, 1.6 + c.addY) << c.compat214 << c.moverSync;
    }
    // Fleeing: the newer rule takes the camera out only where the two differ.
    SysData.m_nCompat214 = 0;
    double vx = 0, vy = 0;
    int32_t side = 0;
    HomingStep(vx, vy, side, &synced, 0, 0, 3, 4, -2, 0, 0, 0);
    EXPECT_DOUBLE_EQ(vx, -std::sqrt(2.0) - 0.5);
    HomingStep(vx, vy, side, &plain, 0, 0, 3, 4, -2, 0, 0, 0);
    EXPECT_DOUBLE_EQ(vx, -std::sqrt(2.0));
}

TEST_F(Homing, LeadSolutionMeetsASyncedTarget)
{
    SysData.m_nCompat214 = 0;
    cChara synced;
    synced.m_bScrollSync = 1;
    struct Case {
        double camX, camY, toX, toY;
        bool fullSpeed;
    };
    // Both branches: the larger distance along x and along y. The larger root
    // is taken and negated toward a target behind, so the speed is exact only
    // where the roots are symmetric or the target lies ahead.
    const Case cases[] = {{0.5, 0, 40, 10, true}, {0, 0.5, 10, -40, false}, {0.3, -0.2, -30, 20, true}};
    for (const Case& c : cases) {
        m_scene.X().m_dCamAutoSpeed = c.camX;
        m_scene.Y().m_dCamAutoSpeed = c.camY;
        double vx = 0, vy = 0;
        int32_t side = 0;
        HomingStep(vx, vy, side, &synced, 0, 0, c.toX, c.toY, 2, 0, 0, 0);
        // As fast as asked, and carried by the camera it heads at the target.
        if (c.fullSpeed) { EXPECT_NEAR(std::hypot(vx, vy), 2, 1e-9) << c.toX; }
        const double rx = vx - c.camX, ry = vy - c.camY;
        EXPECT_NEAR(rx * c.toY - ry * c.toX, 0, 1e-9) << c.toX;
        EXPECT_GT(rx * c.toX + ry * c.toY, 0) << c.toX;
    }
    // The camera outruns the speed: no solution, the plain velocity stays.
    m_scene.X().m_dCamAutoSpeed = 10;
    m_scene.Y().m_dCamAutoSpeed = 0;
    double vx = 0, vy = 0;
    int32_t side = 0;
    HomingStep(vx, vy, side, &synced, 0, 0, 40, 30, 1, 0, 0, 0);
    EXPECT_DOUBLE_EQ(vx, 0.8);
    EXPECT_DOUBLE_EQ(vy, 0.6);
    EXPECT_EQ(side, kSideRight);
}

TEST_F(Homing, SingleAxisHoming)
{
    double v = 0, other = 5;
    int32_t side = 0;
    EXPECT_EQ(cCharaBase::HomingAxisX(v, other, side, nullptr, 10, 10, 3, 0, 1), 1);
    EXPECT_EQ(v, -3);  // from at to: the left side
    EXPECT_EQ(side, kSideLeft);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(cCharaBase::HomingAxisX(v, other, side, nullptr, 10, 12, 3, 0, 1), 1);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(side, kSideRight);
    EXPECT_EQ(cCharaBase::HomingAxisX(v, other, side, nullptr, 10, 13, 3, 0, 1), 0);  // strictly within

    m_scene.X().m_dCamAutoSpeed = 0.5;
    m_scene.Y().m_dCamAutoSpeed = 0.25;
    cChara synced;
    synced.m_bScrollSync = 1;
    SysData.m_nCompat214 = 1;
    cCharaBase::HomingAxisX(v, other, side, &synced, 0, 100, 3, 0, 0);
    EXPECT_EQ(v, 3.5);
    cCharaBase::HomingAxisY(v, other, side, &synced, 0, 100, 3, 0, 0);
    EXPECT_EQ(v, 3.25);
    EXPECT_EQ(side, kSideNone);
    SysData.m_nCompat214 = 0;
    cCharaBase::HomingAxisX(v, other, side, &synced, 0, 100, 3, 0, 0);
    EXPECT_EQ(v, 3);
}

TEST_F(Homing, HomingCommandsStopCentredOnTheTarget)
{
    cChara mover, target;
    mover.Setup(1, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, kMoveFlyThrough, 0);
    target.Setup(2, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, kMoveFlyThrough, 0);
    mover.m_rcPos.left = 500, mover.m_rcPos.top = 500;
    target.m_rcPos.left = 501, target.m_rcPos.top = 499;
    mover.UpdateScreenRect();
    target.UpdateScreenRect();
    cCmdRun run;
    run.m_dSpeed = 2;
    mover.StepHomingXY(run, &target, target.ScreenCenterX(), target.ScreenCenterY(), 0, 0);
    EXPECT_NE(run.m_dHomeSpeedX, 0);  // without stopping it only steers
    mover.StepHomingXY(run, &target, target.ScreenCenterX(), target.ScreenCenterY(), 0, 1);
    EXPECT_EQ(run.m_dHomeSpeedX, 0);
    EXPECT_EQ(run.m_dHomeSpeedY, 0);
    EXPECT_EQ(mover.m_rcPos.left, 501);
    EXPECT_EQ(mover.m_rcPos.top, 499);

    // One axis: only that one is centred.
    mover.m_rcPos.left = 510, mover.m_rcPos.top = 520;
    mover.UpdateScreenRect();
    run.m_dHomeSpeedX = 1;
    mover.StepHomingY(run, &target, target.ScreenCenterY() + 1, 0, 1);
    EXPECT_EQ(mover.m_rcPos.top, 520);  // 20 dots away at speed 2
    mover.m_rcPos.top = 500, mover.UpdateScreenRect();
    mover.StepHomingY(run, &target, target.ScreenCenterY(), 0, 1);
    EXPECT_EQ(mover.m_rcPos.top, 499);
    EXPECT_EQ(mover.m_rcPos.left, 510);
}

// A move with y locked homes on x alone: its vertical speed is dropped, and it
// stops with only its x centred on the target.
TEST_F(Homing, LockedYHomesAlongXOnly)
{
    cChara mover, target;
    mover.Setup(1, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, kMoveFlyThrough, 0);
    target.Setup(2, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, kMoveFlyThrough, 0);
    target.m_rcPos.left = 501, target.m_rcPos.top = 499;
    target.UpdateScreenRect();
    cEdMove move;
    move.m_bLockY = 1;
    move.m_bStopAtTarget = 1;
    cCmdRun run;
    run.m_dSpeed = 2;
    mover.m_rcPos.left = 510, mover.m_rcPos.top = 520;
    mover.UpdateScreenRect();
    run.m_dHomeSpeedY = 1;
    mover.HomingDispatch(run, move, &target, target.ScreenCenterX(), target.ScreenCenterY());
    EXPECT_EQ(run.m_dHomeSpeedX, -2);
    EXPECT_EQ(run.m_dHomeSpeedY, 0);
    EXPECT_EQ(run.m_nHomeSide, kSideLeft);
    EXPECT_EQ(mover.m_rcPos.left, 510) << "9 dots away at speed 2";
    mover.m_rcPos.left = 502, mover.UpdateScreenRect();
    mover.HomingDispatch(run, move, &target, target.ScreenCenterX(), target.ScreenCenterY());
    EXPECT_EQ(mover.m_rcPos.left, 501);
    EXPECT_EQ(mover.m_rcPos.top, 520);
    EXPECT_EQ(run.m_dHomeSpeedX, 0);
}

TEST_F(Homing, AimPointTakesTheAxesTheMoveUses)
{
    cChara target;
    target.Setup(2, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 40, 0, kMoveFlyThrough, 0);
    target.m_rcScreen = {100, 200, 131, 239};  // centre (116, 220)
    cFlowCmd cmd;
    ResetEdMove(cmd.m_spMove);
    cCmdRun run;
    run.m_pCmd = &cmd;
    cCmdWork work;
    run.m_pWork = &work;
    work.m_nAimOfsX = 5;
    work.m_nAimOfsY = -7;
    struct Case {
        int8_t fixX, fixY;
        int32_t x, y;
    };
    const Case cases[] = {{0, 0, 121, 213}, {0, 1, 121, -1}, {1, 0, -1, 213}, {1, 1, 121, -1}};
    for (const Case& c : cases) {
        cmd.m_spMove->m_bLockX = c.fixX;
        cmd.m_spMove->m_bLockY = c.fixY;
        int32_t x = -1, y = -1;
        cCharaBase::AimPoint(x, y, target, run);
        EXPECT_EQ(x, c.x) << int(c.fixX) << int(c.fixY);
        EXPECT_EQ(y, c.y) << int(c.fixX) << int(c.fixY);
    }
    // A command without a movement definition aims at both.
    cCmdRun bare;
    int32_t x = -1, y = -1;
    cCharaBase::AimPoint(x, y, target, bare);
    EXPECT_EQ(x, 116);
    EXPECT_EQ(y, 220);
}

}  // namespace
