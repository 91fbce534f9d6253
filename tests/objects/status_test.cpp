// Status conditions (kinds 4 to 7), the status operation and the 8-, 16- and
// 32-bit integer operations they share.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "flow/cmd_handlers.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/physics.h"
#include "objects/status_cond.h"
#include "objects/status_ops.h"
#include "objects/statuses.h"
#include "project/save_data.h"
#include "project/sysdata.h"
#include "scene_fixture.h"
#include "stage/cond.h"
#include "stage/flow_cmd.h"

namespace {

struct cOpCase {
    int32_t nWidth;
    int32_t nStart;
    int32_t nValue;
    int32_t nOp;
    int32_t nLo;
    int32_t nHi;
    int32_t nWant;
};

TEST(StatusOpsTest, OperatorsByWidthWithTheSignGuardAndTheClamp)
{
    const std::vector<cOpCase> cases = {
        // 32 bits.
        {32, 5, 7, kOpSet, -999999, 999999, 7},
        {32, 999990, 20, kOpAdd, -999999, 999999, 999999},
        {32, 5, 7, kOpSub, -999999, 999999, -2},
        {32, 500000, 4, kOpMul, -999999, 999999, 999999},
        {32, 65536, 32768, kOpMul, -999999, 999999, 999999},   // wraps negative: same signs
        {32, -60000, 50000, kOpMul, -999999, 999999, -999999},  // wraps positive: signs differ
        {32, -6, 7, kOpMul, -999999, 999999, -42},
        {32, 999999, 4295, kOpMul, -999999, 999999, 999999},    // wraps onto the right sign (28409)
        {32, -999999, 4295, kOpMul, -999999, 999999, -999999},  // and the other way (-28409)
        {32, INT_MIN, -1, kOpDiv, INT_MIN, INT_MAX, INT_MAX},
        {32, INT_MIN, -1, kOpDiv, -999999, 999999, 999999},
        {32, INT_MIN, -1, kOpMod, INT_MIN, INT_MAX, 0},
        {32, -7, 3, kOpMod, -999999, 999999, -1},
        {32, 9, 0, kOpDiv, -999999, 999999, 9},
        {32, 9, 0, kOpMod, -999999, 999999, 9},
        {32, 80, 50, kOpPercent, 0, 999999, 40},
        {32, -5, 10, kOpPercent, -999999, 999999, -1},  // -0.5 goes away from zero
        {32, 5000, 1, 7, 0, 100, 100},                  // unknown operator: only the clamp
        // 8 bits: the value is cut first, the result wraps before the clamp.
        {8, 90, 44, kOpAdd, 0, 99, 0},  // 134 wraps to -122
        {8, 10, 300, kOpAdd, 0, 99, 54},
        {8, 10, 300, kOpSet, 0, 99, 44},
        {8, 10, 13, kOpMul, -20, 20, 20},    // 130 wraps to -126
        {8, -10, 13, kOpMul, -20, 20, -20},  // -130 wraps to 126
        {8, 10, 26, kOpMul, 0, 100, 100},    // 260 wraps onto the right sign (4)
        {8, -128, -1, kOpDiv, -20, 20, -20},
        {8, 40, 50, kOpPercent, 0, 99, 20},
        // 16 bits.
        {16, 100, 65536 + 5, kOpAdd, 0, 119, 105},
        {16, 200, 200, kOpMul, 0, 200, 200},  // 40000 wraps to -25536
        {16, 300, 300, kOpMul, 0, 30000, 30000},  // 90000 wraps onto the right sign (24464)
        {16, 7, -2, kOpMod, 0, 200, 1},
    };
    for (const cOpCase& k : cases) {
        int32_t got = 0;
        if (k.nWidth == 32) {
            int32_t v = k.nStart;
            ApplyOpInt(&v, k.nValue, k.nOp, k.nLo, k.nHi);
            got = v;
        } else if (k.nWidth == 16) {
            int16_t v = static_cast<int16_t>(k.nStart);
            ApplyOp16(&v, k.nValue, k.nOp, k.nLo, k.nHi);
            got = v;
        } else {
            int8_t v = static_cast<int8_t>(k.nStart);
            ApplyOp8(&v, k.nValue, k.nOp, k.nLo, k.nHi);
            got = v;
        }
        EXPECT_EQ(got, k.nWant) << k.nWidth << " bits: " << k.nStart << " op " << k.nOp << " " << k.nValue;
    }
}

cCond Cond(int8_t kind)
{
    cCond c;
    c.Init(786);
    c.Clear();
    c.m_nKind = kind;
    return c;
}

// A status condition: status prop of object obj against a constant.
cCond StatusIs(int8_t obj, int8_t prop, int8_t op, int32_t value, int8_t percent = 0)
{
    cCond c = Cond(4);
    c.m_nObject = obj;
    c.m_nProp = prop;
    c.m_nOp = op;
    c.m_nValue = value;
    c.m_bPercent = percent;
    return c;
}

class StatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SysData.m_nCompat733 = SysData.m_nCompat782 = 0;
        SaveData.m_vCommonVar.assign(kCommonVarCount, 0);
        SaveData.m_nLives = 3;
        SaveData.m_nScore = 0;
        Stage.m_nAutoScrollX = Stage.m_nAutoScrollY = 0;
        Stage.m_nScrollModeX = Stage.m_nScrollModeY = 0;
        Scene().m_vStageVar.assign(1000, 0);
        Scene().m_nTimeLeft = 50;
        Scene().m_bTimeStop = 0;
        Scene().m_bDeathCheck = 0;
        for (cChara* c : {&m_chara, &m_tg1}) {
            c->Setup(c == &m_chara ? 1 : 2, 1, 0, 1, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, kMoveWalk, 0);
            c->m_vTarget.assign(kTargetSlots, nullptr);
            c->m_vVar.assign(kCharaVarCount, 0);
            c->m_Def.m_nMhp = 80;
            c->m_nHp = 45;
            c->m_Def.m_nMsp = 20;
            c->m_nSp = 10;
        }
        m_chara.m_vTarget.At(0) = &m_tg1;
    }
    void TearDown() override
    {
        m_chara.m_vTarget.assign(kTargetSlots, nullptr);
        SysData.m_nCompat733 = SysData.m_nCompat782 = 0;
    }

    static cSceneGame& Scene() { return *GameScene(); }
    bool Test(cCond c) { return TestStatusCond(c, m_chara) != 0; }
    std::string AllOps(cCond c)
    {
        std::string s;
        for (int8_t op = 0; op < 9; ++op) {
            c.m_nOp = op;
            s += Test(c) ? '1' : '0';
        }
        return s;
    }

    objtest::cTestScene m_scene;
    cChara m_chara;
    cChara m_tg1;
};

TEST_F(StatusTest, StatusConditionSides)
{
    // hp >= 50 % of mhp 80 compares hp with 40.
    EXPECT_TRUE(Test(StatusIs(0, kStatHp, 2, 50, 1)));
    m_chara.m_nHp = 39;
    EXPECT_FALSE(Test(StatusIs(0, kStatHp, 2, 50, 1)));
    // def with the percent flag compares with 0.
    m_chara.m_Def.m_nDef = 0;
    EXPECT_TRUE(Test(StatusIs(0, kStatDef, 2, 50, 1)));
    EXPECT_FALSE(Test(StatusIs(0, kStatDef, 4, 50, 1)));
    // A narrow status compares with the value cut to its width.
    m_chara.m_Def.m_nCid = 44;
    EXPECT_TRUE(Test(StatusIs(0, kStatCid, 0, 300)));
    m_chara.m_Def.m_nMark = 5;
    EXPECT_TRUE(Test(StatusIs(0, kStatMark, 0, 65536 + 5)));
    // An empty slot, side 1's sight, an unknown status or system value.
    EXPECT_EQ(AllOps(StatusIs(2, kStatHp, 0, 0)), "000000000");
    EXPECT_EQ(AllOps(StatusIs(0, kStatSight, 0, 0)), "000000000");
    EXPECT_EQ(AllOps(StatusIs(0, 15, 0, 0)), "000000000");
    EXPECT_EQ(AllOps(StatusIs(kSelSystem, 5, 0, 0)), "000000000");
    // Target 1, and a selector outside 1..5 meaning the character itself.
    m_tg1.m_nHp = 7;
    EXPECT_TRUE(Test(StatusIs(1, kStatHp, 0, 7)));
    EXPECT_TRUE(Test(StatusIs(9, kStatHp, 0, 39)));
    // v2 of the character.
    m_chara.m_vVar.At(2) = -6;
    cCond v = StatusIs(0, kStatVar, 5, 0);
    v.m_nVarIdx = 2;
    EXPECT_TRUE(Test(v));
}

TEST_F(StatusTest, SystemValuesAndVariablesOnTheLeft)
{
    SaveData.m_nLives = 999999;
    EXPECT_EQ(AllOps(StatusIs(kSelSystem, kSysLife, 0, 0)), "000000000");
    SaveData.m_nLives = 3;
    EXPECT_EQ(AllOps(StatusIs(kSelSystem, kSysLife, 0, 2)), "011010010");
    SaveData.m_nScore = 120;
    EXPECT_TRUE(Test(StatusIs(kSelSystem, kSysScore, 0, 120)));
    EXPECT_TRUE(Test(StatusIs(kSelSystem, kSysScore, 4, 120, 1)));  // against 0

    cCond c = StatusIs(0, 0, 0, 4);
    c.m_nLeftKind = 1;
    c.m_nLeftVarKind = 1;
    c.m_nVarIdx = 999;
    Scene().m_vStageVar.At(999) = 4;
    EXPECT_TRUE(Test(c));
    c.m_nLeftVarKind = 0;
    SaveData.m_vCommonVar.At(999) = 4;
    EXPECT_TRUE(Test(c));
    c.m_bPercent = 1;
    EXPECT_FALSE(Test(c));
    c.m_nLeftVarKind = 2;  // no such kind
    c.m_bPercent = 0;
    EXPECT_FALSE(Test(c));
}

TEST_F(StatusTest, RightHandValuesAreKeptInTheCondition)
{
    // Random 7..7.
    cCond r = StatusIs(0, kStatHp, 0, 0);
    r.m_nRightKind = 1;
    r.m_nRandMin = r.m_nRandMax = 45;
    EXPECT_EQ(TestStatusCond(r, m_chara), 1);
    EXPECT_EQ(r.m_nValue, 45);

    // Target 1's stop: read, and its deceleration refreshed.
    m_tg1.m_Def.m_nStop = 30;
    m_tg1.m_dDecel = 0;
    cCond s = StatusIs(0, kStatHp, 0, 0);
    s.m_nRightKind = 2;
    s.m_nRightObject = 1;
    s.m_nRightProp = kStatStop;
    m_chara.m_nHp = 30;
    EXPECT_EQ(TestStatusCond(s, m_chara), 1);
    EXPECT_EQ(s.m_nValue, 30);
    EXPECT_DOUBLE_EQ(m_tg1.m_dDecel, StopToDecel(30));
    // An empty slot on the right is false.
    s.m_nRightObject = 3;
    EXPECT_EQ(TestStatusCond(s, m_chara), 0);

    // time as a right-hand value reads 0 while the time stands still.
    cCond t = StatusIs(0, 0, 0, 0);
    t.m_nLeftKind = 1;
    t.m_nLeftVarKind = 1;
    t.m_nRightKind = 2;
    t.m_nRightObject = kSelSystem;
    t.m_nRightProp = kSysTime;
    EXPECT_FALSE(Test(t));
    Scene().m_bTimeStop = 1;
    EXPECT_TRUE(Test(t));
    // A variable on the right.
    cCond var = StatusIs(0, kStatHp, 0, 0);
    var.m_nRightKind = 3;
    var.m_nRightVarKind = 0;
    var.m_nRightVarIdx = 12;
    SaveData.m_vCommonVar.At(12) = 30;
    EXPECT_TRUE(Test(var));
}

TEST_F(StatusTest, FlagAndStateConditions)
{
    auto flag = [](int8_t obj, int8_t prop, int16_t value, int8_t op) {
        cCond c = Cond(5);
        c.m_nObject = obj;
        c.m_nProp = prop;
        c.m_nVarIdx = value;
        c.m_nOp = op;
        return c;
    };
    m_tg1.m_Def.m_nGiant = 3;
    EXPECT_TRUE(m_chara.TestStatusCond2(flag(1, 5, 3, 0)));
    EXPECT_TRUE(m_chara.TestStatusCond2(flag(1, 5, 2, 4)));
    EXPECT_FALSE(m_chara.TestStatusCond2(flag(2, 5, 0, 1)));  // empty slot
    EXPECT_FALSE(m_chara.TestStatusCond2(flag(0, 0, 0, 0)));  // 0 is no flag
    EXPECT_FALSE(m_chara.TestStatusCond2(flag(0, 7, 0, 0)));
    Stage.m_nScrollModeY = 1;
    EXPECT_TRUE(m_chara.TestStatusCond2(flag(kSelSystem, 1, 1, 0)));
    EXPECT_FALSE(m_chara.TestStatusCond2(flag(kSelSystem, 2, 0, 0)));

    auto state = [](int8_t obj, int8_t prop, int8_t op) {
        cCond c = Cond(6);
        c.m_nObject = obj;
        c.m_nProp = prop;
        c.m_nOp = op;
        return c;
    };
    // Exists: an empty slot is false, and true negated; the character itself exists.
    EXPECT_FALSE(m_chara.TestStatusCond3(state(2, 4, 0)));
    EXPECT_TRUE(m_chara.TestStatusCond3(state(2, 4, 1)));
    EXPECT_TRUE(m_chara.TestStatusCond3(state(0, 4, 0)));
    m_tg1.m_bDying = 1;
    EXPECT_FALSE(m_chara.TestStatusCond3(state(1, 4, 0)));
    // Other states on an empty slot are false whatever the operator.
    EXPECT_FALSE(m_chara.TestStatusCond3(state(2, 1, 0)));
    EXPECT_FALSE(m_chara.TestStatusCond3(state(2, 1, 1)));
    EXPECT_TRUE(m_chara.TestStatusCond3(state(0, 1, 0)));   // faces right
    EXPECT_TRUE(m_chara.TestStatusCond3(state(0, 0, 1)));
    EXPECT_TRUE(m_chara.TestStatusCond3(state(0, 2, 0)));   // walking, not in the air
    m_chara.m_bInAir = 1;
    EXPECT_FALSE(m_chara.TestStatusCond3(state(0, 2, 0)));
    m_chara.m_bRiding = 1;
    EXPECT_TRUE(m_chara.TestStatusCond3(state(0, 2, 0)));
    m_chara.SetMoveMode(kMoveFlyThrough);
    EXPECT_FALSE(m_chara.TestStatusCond3(state(0, 2, 0)));
    m_chara.m_bOnScreen = 1;  // side 1 reads the flag
    EXPECT_TRUE(m_chara.TestStatusCond3(state(0, 3, 7)));
    EXPECT_FALSE(m_chara.TestStatusCond3(state(0, 5, 1)));  // no such state
}

class DistanceTest : public StatusTest {
protected:
    // The character at map (400, 300); the subject's sprite may be taller
    // than its body.
    void Place(cChara& c, double x, double y)
    {
        c.m_rcPos = {x, y, x + c.m_nW - 1, y + c.m_nH - 1};
        c.UpdateScreenRect();
    }
    cCond Dist(int8_t shape, int32_t hbl, int16_t dots, int8_t op = 0)
    {
        cCond c = Cond(7);
        c.m_nObject = 7;  // the object passed in
        c.m_nShape = shape;
        c.m_nValue = hbl;
        c.m_nRightVarIdx = dots;
        c.m_nOp = op;
        return c;
    }
    bool Within(const cCond& c) { return m_chara.TestDistanceCond(c, &m_tg1) != 0; }
};

TEST_F(DistanceTest, ShapesBandsAndCircle)
{
    Place(m_chara, 400, 300);
    // Circle: centre 40 right and 20 below is 44.7 dots away.
    Place(m_tg1, 440, 320);
    EXPECT_TRUE(Within(Dist(6, 3, 0)));
    EXPECT_FALSE(Within(Dist(6, 3, 0, 1)));
    EXPECT_FALSE(Within(Dist(6, 2, 12)));
    EXPECT_TRUE(Within(Dist(6, 2, 13)));
    EXPECT_FALSE(Within(Dist(6, 3, 0, 2)));  // unknown operator
    EXPECT_FALSE(Within(Dist(7, 99, 0)));    // unknown shape
    EXPECT_FALSE(Within(Dist(-1, 99, 0, 1)));

    // 40 dots right of the left edge: the subject starts 8 dots past the
    // character's right edge.
    struct cBand {
        int8_t shape;
        int32_t facingRight;
        bool want;
    };
    const std::vector<cBand> right = {{0, 1, true}, {1, 1, true}, {2, 1, false}, {1, 0, false}, {2, 0, true}};
    for (const cBand& b : right) {
        m_chara.m_bRight = b.facingRight;
        EXPECT_EQ(Within(Dist(b.shape, 0, 8)), b.want) << int(b.shape) << " facing " << b.facingRight;
        EXPECT_FALSE(Within(Dist(b.shape, 0, 7))) << int(b.shape);
    }
    // Vertical: 20 below, so the subject's top is 20 dots past the middle.
    const std::vector<cBand> below = {{3, 1, true}, {4, 1, true}, {5, 1, false}, {4, 0, false}, {5, 0, true}};
    for (const cBand& b : below) {
        m_chara.m_bRight = b.facingRight;
        EXPECT_EQ(Within(Dist(b.shape, 0, 0)), b.want) << int(b.shape) << " facing " << b.facingRight;
    }
    // Selector 2 names an empty slot; 1 target 1.
    cCond c = Dist(6, 3, 0);
    c.m_nObject = 2;
    EXPECT_FALSE(Within(c));
    c.m_nObject = 1;
    EXPECT_TRUE(m_chara.TestDistanceCond(c, nullptr));
}

TEST_F(DistanceTest, OldRulesOfTheFarEdgeAndTheSubjectsRectangle)
{
    // A subject above whose sprite offset hides its last 4 rows: with the
    // newer rule its body reaches the band, with switch 733 it does not.
    m_tg1.m_nOfsY = 4;
    m_tg1.m_nH = 32;
    Place(m_chara, 400, 300);
    Place(m_tg1, 400, 300 - 30 + 4);  // screen bottom 2 dots into the character
    EXPECT_TRUE(Within(Dist(3, 0, 0)));
    SysData.m_nCompat733 = 1;
    EXPECT_FALSE(Within(Dist(3, 0, 0)));
    SysData.m_nCompat733 = 0;

    // Switch 782 measures against the subject's screen rectangle as it was.
    Place(m_tg1, 440, 320);
    m_tg1.m_rcPos = {2000, 2000, 2031, 2031};  // moved, rectangle not refreshed
    SysData.m_nCompat782 = 1;
    EXPECT_TRUE(Within(Dist(0, 0, 8)));
    SysData.m_nCompat782 = 0;
    EXPECT_FALSE(Within(Dist(0, 0, 8)));
}

// A status operation command: target p3/p4, operator p5, a constant p7.
cFlowCmd StatusOp(int32_t obj, int32_t prop, int32_t op, int32_t value)
{
    cFlowCmd c;
    c.m_nKind = 22;
    c.m_vecParam.assign(18, 0);
    c.m_vecParam[3] = obj;
    c.m_vecParam[4] = prop;
    c.m_vecParam[5] = op;
    c.m_vecParam[7] = value;
    return c;
}

TEST_F(StatusTest, OperationOnStatuses)
{
    m_chara.m_Def.m_nCid = 10;
    cFlowCmd c = StatusOp(0, kStatCid, kOpAdd, 300);
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(m_chara.m_Def.m_nCid, 54);

    m_chara.m_Def.m_nPower = 500000;
    c = StatusOp(0, kStatPower, kOpMul, 4);
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(m_chara.m_Def.m_nPower, 999999);

    // The source: target 1's def, as a percent of the status.
    m_tg1.m_Def.m_nDef = 50;
    m_chara.m_Def.m_nGetsc = 300;
    c = StatusOp(0, kStatGetsc, kOpAdd, 0);
    c.m_vecParam[6] = 2;
    c.m_vecParam[12] = 1;
    c.m_vecParam[13] = kStatDef;
    c.m_vecParam[14] = 1;
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(m_chara.m_Def.m_nGetsc, 450);
    c.m_vecParam[12] = 4;  // an empty slot as the source: nothing
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(m_chara.m_Def.m_nGetsc, 450);

    // mhp lowered below hp pulls hp down.
    c = StatusOp(0, kStatMhp, kOpSet, 30);
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(m_chara.m_nHp, 30);
    // stop refreshes the deceleration; sight only for side 0.
    c = StatusOp(0, kStatStop, kOpSet, 250);
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(m_chara.m_Def.m_nStop, 200);
    EXPECT_DOUBLE_EQ(m_chara.m_dDecel, StopToDecel(200));
    c = StatusOp(0, kStatSight, kOpSet, 5);
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(m_chara.m_Def.m_nSight, 0);
    m_chara.m_nSide = 0;
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(m_chara.m_Def.m_nSight, 5);
    EXPECT_EQ(m_chara.m_nSightDots, 80);
    // v3, unknown statuses and selectors change nothing.
    c = StatusOp(0, kStatVar, kOpSub, 4);
    c.m_vecParam[2] = 3;
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(m_chara.m_vVar.At(3), -4);
    for (const int32_t obj : {2, 6, -1}) {
        c = StatusOp(obj, kStatHp, kOpSet, 0);
        ExecStatusOperation(m_chara, c);
    }
    c = StatusOp(0, 15, kOpSet, 0);
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(m_chara.m_nHp, 30);
}

TEST_F(StatusTest, OperationOnHitPoints)
{
    // Set to 50 % of the maximum, and to 50 % of the current value.
    cFlowCmd c = StatusOp(0, kStatHp, kOpSet, 50);
    c.m_vecParam[15] = 1;
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(m_chara.m_nHp, 40);
    c.m_vecParam[15] = 2;
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(m_chara.m_nHp, 20);
    c.m_vecParam[15] = 3;  // leaves it
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(m_chara.m_nHp, 20);
    EXPECT_EQ(Scene().m_bDeathCheck, 0);

    // hp 0 on target 1 kills through the death check, invincible or not,
    // unless the invincibility is respected.
    m_tg1.m_Def.m_nInvincible = 1;
    c = StatusOp(1, kStatHp, kOpSet, 0);
    c.m_vecParam[17] = 1;
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(m_tg1.m_nHp, 45);
    c.m_vecParam[17] = 0;
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(m_tg1.m_nHp, 0);
    EXPECT_EQ(Scene().m_bDeathCheck, 1);
    // On the character itself, no death check.
    Scene().m_bDeathCheck = 0;
    ExecStatusOperation(m_chara, c = StatusOp(0, kStatHp, kOpSet, 0));
    EXPECT_EQ(m_chara.m_nHp, 0);
    EXPECT_EQ(Scene().m_bDeathCheck, 0);

    // sp is held to its maximum.
    ExecStatusOperation(m_chara, c = StatusOp(0, kStatSp, kOpAdd, 1000));
    EXPECT_EQ(m_chara.m_nSp, 20);
}

TEST_F(StatusTest, OperationOnSystemValuesAndVariables)
{
    cFlowCmd c = StatusOp(kSelSystem, kSysLife, kOpAdd, 200);
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(SaveData.m_nLives, 99);
    SaveData.m_nLives = 999999;
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(SaveData.m_nLives, 999999);

    ExecStatusOperation(m_chara, c = StatusOp(kSelSystem, kSysTime, kOpAdd, 2000));
    EXPECT_EQ(Scene().m_nTimeLeft, 999);
    Stage.m_nScrollModeX = 1;
    ExecStatusOperation(m_chara, c = StatusOp(kSelSystem, kSysScrlX, kOpSet, -600));
    EXPECT_EQ(Stage.m_nAutoScrollX, -480);
    EXPECT_EQ(Scene().m_scrollX.m_bCamAuto, 1);
    SaveData.m_nScore = 200;
    c = StatusOp(kSelSystem, kSysScore, kOpAdd, 50);
    c.m_vecParam[14] = 1;  // 50 % of the score
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(SaveData.m_nScore, 300);
    ExecStatusOperation(m_chara, c = StatusOp(kSelSystem, 5, kOpSet, 0));

    // Random bounds in either order; stage and common variables.
    c = StatusOp(0, 0, kOpSet, 0);
    c.m_vecParam[0] = 1;
    c.m_vecParam[1] = 1;
    c.m_vecParam[2] = 7;
    c.m_vecParam[6] = 1;
    c.m_vecParam[8] = 9;
    c.m_vecParam[9] = 9;
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(Scene().m_vStageVar.At(7), 9);
    c.m_vecParam[1] = 0;
    c.m_vecParam[5] = kOpMul;
    c.m_vecParam[6] = 0;
    c.m_vecParam[7] = 2000000;
    SaveData.m_vCommonVar.At(7) = 2;
    ExecStatusOperation(m_chara, c);
    EXPECT_EQ(SaveData.m_vCommonVar.At(7), 999999);
}

}  // namespace
