// Limits, screen rectangles, visibility and removal, moves and the unit
// conversions of every object.
#include <gtest/gtest.h>

#include <cmath>

#include "objects/chara.h"
#include "objects/motion.h"
#include "objects/shot.h"
#include "project/sysdata.h"
#include "scene_fixture.h"

namespace {

class Motion : public ::testing::Test {
protected:
    objtest::cTestScene m_scene;
};

// A walking object of the given size with its left / top edge at p.
void Place(cObj& o, double left, double top, int32_t w, int32_t h)
{
    o.Setup(1, 1, 0, 1, 0, nullptr, 0, 0, 0, w, h, 32, 32, 0, kMoveWalk, 0);
    o.m_rcPos.left = left;
    o.m_rcPos.top = top;
}

// The horizontal stage runs over map dots 320..3519 inside a map of 3840; the
// view sees 320..959. Vertically 320..799 of 1120 and the view 320..799.
TEST_F(Motion, ClampCodesOfBothAxesAndModes)
{
    struct Case {
        int32_t mode;
        double p;
        int32_t code;
        double after;
    };
    const Case xCases[] = {
        {2, -3, 3, 0},        {2, 3830, 3, 3808},  {2, 3520 - 20, 2, 3500}, {2, 300, 2, 300},
        {2, 940, 1, 940},     {2, 400, 0, 400},    {1, 100, 0, 320},        {1, 3500, 0, 3488},
        {1, 940, 1, 940},     {1, 400, 0, 400},    {0, 100, 0, 320},        {0, 940, 0, 928},
        {7, -50, 0, -50},  // an unknown mode holds nothing
    };
    for (const Case& c : xCases) {
        cShot o;
        Place(o, c.p, 400, 32, 32);
        EXPECT_EQ(o.ClampX(c.mode), c.code) << "x mode " << c.mode << " at " << c.p;
        EXPECT_EQ(o.m_rcPos.left, c.after) << c.p;
        EXPECT_EQ(o.m_rcPos.right, c.after + 31) << c.p;
        EXPECT_EQ(o.m_nCellR, static_cast<int32_t>(c.after + 31) >> 5) << c.p;
    }

    // The vertical axis has its own codes for the far edge; a narrower view
    // inside the stage shows the camera codes.
    m_scene.Y().m_nCamLower = 400;
    m_scene.Y().m_nCamUpper = 700;
    const Case yCases[] = {
        {2, -1, 3, 0},    {2, 1100, 6, 1088}, {2, 300, 2, 300}, {2, 790, 5, 790}, {2, 350, 1, 350},
        {2, 690, 4, 690}, {2, 500, 0, 500},   {1, 100, 0, 320}, {1, 790, 0, 768}, {1, 350, 1, 350},
        {1, 690, 4, 690}, {0, 350, 0, 400},   {0, 690, 0, 668},
    };
    for (const Case& c : yCases) {
        cShot o;
        Place(o, 400, c.p, 32, 32);
        EXPECT_EQ(o.ClampY(c.mode), c.code) << "y mode " << c.mode << " at " << c.p;
        EXPECT_EQ(o.m_rcPos.top, c.after) << c.p;
        EXPECT_EQ(o.m_rcPos.bottom, c.after + 31) << c.p;
        EXPECT_EQ(o.m_nCellT, static_cast<int32_t>(c.after) >> 5) << c.p;
    }
}

TEST_F(Motion, ScreenRectangleRules)
{
    struct Case {
        const char* what;
        int32_t flying, sync;
        double autoX, autoY;
        double left, top, camX, camY;
        int32_t sx, sy;
    };
    const Case cases[] = {
        // Truncating the difference and truncating each value part differ
        // where the difference crosses zero.
        {"walking", 0, 0, 0, 0, 319.5, 319.5, 320.25, 320.25, 0 - 6, 0 - 4},
        {"flying", 1, 0, 0, 0, 319.5, 319.5, 320.25, 320.25, -1 - 6, -1 - 4},
        {"walking under an auto scroll", 0, 1, 1, 1, 400.25, 400.25, 320.75, 320.75, 80 - 6, 80 - 4},
        {"flying, synced, auto scroll", 1, 1, 1, 1, 400.25, 400.25, 320.75, 320.75, 79 - 6, 79 - 4 + 1},
        {"flying, not synced: x as walking, y one lower", 1, 0, 1, 1, 400.25, 400.25, 320.75, 320.75, 80 - 6,
         79 - 4 + 1},
    };
    for (const Case& c : cases) {
        m_scene.X().m_dCamAutoSpeed = c.autoX;
        m_scene.Y().m_dCamAutoSpeed = c.autoY;
        m_scene.X().m_dCamPos = c.camX;
        m_scene.Y().m_dCamPos = c.camY;
        cShot o;
        o.Setup(1, 1, 0, 1, 0, nullptr, 0, 6, 4, 20, 24, 32, 30, 0, c.flying ? kMoveFlyThrough : kMoveWalk, 0);
        o.m_bScrollSync = c.sync;
        o.m_rcPos.left = c.left;
        o.m_rcPos.top = c.top;
        o.UpdateScreenRect();
        EXPECT_EQ(o.m_rcScreen.left, c.sx) << c.what;
        EXPECT_EQ(o.m_rcScreen.top, c.sy) << c.what;
        EXPECT_EQ(o.m_rcScreen.right, c.sx + 31) << c.what;
        EXPECT_EQ(o.m_rcScreen.bottom, c.sy + 29) << c.what;
    }
    // An axis at its limit no longer scrolls by itself.
    m_scene.Y().m_bCamAtLimit = 1;
    cShot o;
    o.Setup(1, 1, 0, 1, 0, nullptr, 0, 0, 0, 20, 24, 32, 30, 0, kMoveFlyThrough, 0);
    o.m_rcPos.top = 400.25;
    o.UpdateScreenRect();
    EXPECT_EQ(o.m_rcScreen.top, 400 - 320);
}

TEST_F(Motion, VisibilityAndInsideTheStage)
{
    cShot o;
    Place(o, 959, 790, 10, 10);  // touches the view's last dots
    o.ClampX(2), o.ClampY(2);
    EXPECT_TRUE(o.IsOnScreen());
    o.m_rcPos.left = 960, o.ClampX(2);
    EXPECT_FALSE(o.IsOnScreen());
    EXPECT_TRUE(o.InViewArea(1, 0));
    EXPECT_FALSE(o.InViewArea(0, 1));
    EXPECT_TRUE(o.IsInsideStage(0));
    o.m_rcPos.left = 3515, o.ClampX(2);  // right 3524: past the stage, inside the map
    EXPECT_FALSE(o.IsInsideStage(0));
    EXPECT_TRUE(o.IsInsideStage(1));
}

TEST_F(Motion, RemovalRulesNeverTakeAnObjectOnScreen)
{
    cObjRule rule;
    rule.m_bLeft = rule.m_bRight = rule.m_bTop = rule.m_bBottom = 1;
    rule.m_nLeft = rule.m_nRight = rule.m_nTop = rule.m_nBottom = 2;
    m_scene.X().m_dCamPos = 1000;  // view 1000..1639
    struct Case {
        const char* what;
        double left, top;
        int32_t onScreen;
        bool out;
    };
    const Case cases[] = {
        {"inside the view", 1200, 400, 0, false},
        {"just inside the left distance", 1000 - 64 - 8, 400, 0, false},
        {"left of it", 1000 - 64 - 9, 400, 0, true},
        {"right of the right distance", 1640 + 64, 400, 0, true},
        {"short of it", 1640 + 63, 400, 0, false},
        {"below", 1200, 480 + 320 + 64, 0, true},
        {"above", 1200, 320 - 64 - 10, 0, true},
        {"at the map's left edge", 0, 400, 0, true},
        {"at the map's left edge but flagged on screen", 0, 400, 1, false},
        {"far below but flagged on screen", 1200, 1000, 1, false},
    };
    for (const Case& c : cases) {
        cShot o;
        Place(o, c.left, c.top, 10, 10);
        o.m_rcPos.right = c.left + 9, o.m_rcPos.bottom = c.top + 9;
        o.m_bOnScreen = c.onScreen;
        EXPECT_EQ(o.IsOutOfRange(rule), c.out) << c.what;
    }
    // A distance whose 32 dots pass the int32 range reaches past the map on
    // every side: nothing inside the map is taken by it.
    for (int32_t side = 0; side < 4; ++side) {
        cObjRule far;
        int32_t* on[] = {&far.m_bLeft, &far.m_bRight, &far.m_bTop, &far.m_bBottom};
        int32_t* d[] = {&far.m_nLeft, &far.m_nRight, &far.m_nTop, &far.m_nBottom};
        *on[side] = 1;
        for (int32_t dist : {100000000, std::numeric_limits<int32_t>::max(), -100000000}) {
            *d[side] = dist;
            cShot o;
            Place(o, side == 0 ? 400 : side == 1 ? 2000 : 1200, side == 2 ? 40 : side == 3 ? 900 : 400, 10, 10);
            o.m_rcPos.right = o.m_rcPos.left + 9, o.m_rcPos.bottom = o.m_rcPos.top + 9;
            EXPECT_EQ(o.IsOutOfRange(far), dist < 0) << "side " << side << " distance " << dist;
        }
    }
    // Rules off: only the map's edges remove.
    cObjRule off;
    cShot o;
    Place(o, 100, 400, 10, 10);
    o.m_rcPos.right = 109, o.m_rcPos.bottom = 409;
    EXPECT_FALSE(o.IsOutOfRange(off));
}

TEST_F(Motion, MovesHoldTheSpeedLimitAndReturnTheClampCode)
{
    // Speed level 2: two sub-steps, 12 dots a frame, 6 a step.
    cShot o;
    Place(o, 400, 400, 32, 32);
    o.m_dSpeedX = 10;
    EXPECT_EQ(o.MoveX(2), 0);
    EXPECT_EQ(o.m_dSpeedX, 6);
    EXPECT_EQ(o.m_rcPos.left, 406);
    o.m_dSpeedY = -100;
    o.MoveY(2);
    EXPECT_EQ(o.m_dSpeedY, -6);
    EXPECT_EQ(o.m_rcPos.top, 394);
    o.m_rcPos.left = 3;
    o.m_dSpeedX = -5;
    EXPECT_EQ(o.MoveX(2), 3);
    EXPECT_EQ(o.m_rcPos.left, 0);
    // A speed that is no number moves nothing.
    o.m_dSpeedX = std::nan("");
    o.MoveX(2);
    EXPECT_EQ(o.m_rcPos.left, 0);
    EXPECT_EQ(o.m_dSpeedX, 0);

    o.m_dDecel = 0.25;
    double a = 0.1;
    o.Decelerate(a, 1);
    EXPECT_EQ(a, 0);
    a = -1;
    o.Decelerate(a, 1);
    EXPECT_EQ(a, -0.75);
    o.Decelerate(a, 0);
    EXPECT_EQ(a, -0.75);

    Stage.m_dGravityStep = 0.1;
    o.SetMoveMode(kMoveWalk);
    o.m_dSpeedY = 0;
    o.ApplyGravity();
    EXPECT_EQ(o.m_dSpeedY, 0.1);
    o.SetMoveMode(kMoveFlyThrough);
    o.ApplyGravity();
    EXPECT_EQ(o.m_dSpeedY, 0.1);
}

TEST_F(Motion, ConversionsPerStep)
{
    for (int32_t level : {1, 2, 3}) {
        Stage.SetSpeedLevel(level);
        const double n = level;
        EXPECT_DOUBLE_EQ(PerSecondToPerStep(60), 1 / n);

        double x = 9, y = 9;
        ImpactToSpeeds(x, y, 4, 1, 0);
        EXPECT_DOUBLE_EQ(x, (std::sqrt(512 * n + 1) - 1) / (2 * n));
        EXPECT_EQ(y, 0);
        ImpactToSpeeds(x, y, -4, 0, 3);
        EXPECT_EQ(x, 0);
        EXPECT_DOUBLE_EQ(y, -(std::sqrt(1 + 512 * n) - 1) / (2 * n));
    }
    double x = 9, y = 9;
    ImpactToSpeeds(x, y, 0, 1, 1);  // no strength: untouched
    EXPECT_EQ(x, 9);
    ImpactToSpeeds(x, y, 5, 0, 0);  // no direction: stopped
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(Motion, AngleAccumulatorsWrapOnceAtAFullTurn)
{
    Stage.SetSpeedLevel(2);
    double angle = 0;
    // q = 90 degrees: cos(0) = 1.
    EXPECT_DOUBLE_EQ(AdvanceAngle(10, 90, angle, 1, 0), std::acos(-1.0) / 2 * 10 / 2);
    EXPECT_EQ(angle, 1);
    angle = 719;
    AdvanceAngle(10, 1, angle, 1, 0);
    EXPECT_EQ(angle, 0);
    angle = 700;
    AdvanceWaveAngle(10, 1, angle, 800, 0);  // 1500: one turn off, not two
    EXPECT_EQ(angle, 780);
    angle = 0;
    EXPECT_DOUBLE_EQ(AdvanceWaveAngle(4, 90, angle, 1, 1),
                     -(std::acos(-1.0) / 2) * (std::acos(-1.0) / 2) * 4 * std::sin(std::acos(-1.0) / 2) / 4);
}

TEST_F(Motion, DistanceSpans)
{
    struct Case {
        int32_t extLow, extHigh, whole;
        int32_t low, high;
    };
    const Case cases[] = {
        {0, 0, 0, 115, 115}, {0, 0, 1, 100, 130}, {5, 0, 0, 95, 115},
        {0, 7, 0, 115, 137}, {5, 7, 1, 95, 137},
    };
    for (const Case& c : cases) {
        int32_t low = 0, high = 0;
        DistanceSpan(low, high, 100, 31, c.extLow, c.extHigh, c.whole);
        EXPECT_EQ(low, c.low) << c.extLow << c.extHigh << c.whole;
        EXPECT_EQ(high, c.high) << c.extLow << c.extHigh << c.whole;
    }
    // The other object spans 90..114 with an inset of 2: 112 does not reach 115,
    // unless its short body drops the inset at the far edge (newer projects).
    cShot other;
    Place(other, 0, 0, 10, 20);  // height 20 + inset 2 >= its 16-dot sprite
    other.m_nSprH = 16;
    const int32_t saved = SysData.m_nCompat733;
    SysData.m_nCompat733 = 0;
    EXPECT_FALSE(InDistanceSpan(100, 31, 90, 114, 2, 0, 0, 0, 0, &other));
    EXPECT_TRUE(InDistanceSpan(100, 31, 90, 115, 0, 0, 0, 0, 1, &other));
    EXPECT_FALSE(InDistanceSpan(100, 31, 90, 116, 2, 0, 0, 0, 0, &other));
    EXPECT_TRUE(InDistanceSpan(100, 31, 90, 115, 2, 0, 0, 0, 1, &other));
    SysData.m_nCompat733 = 1;
    EXPECT_FALSE(InDistanceSpan(100, 31, 90, 115, 2, 0, 0, 0, 1, &other));
    SysData.m_nCompat733 = saved;
}

}  // namespace
