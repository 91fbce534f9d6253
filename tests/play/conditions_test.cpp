// Conditions, condition lists and the four appearance and start latches.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "../objects/scene_fixture.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/player.h"
#include "stage/block.h"
#include "stage/cond.h"
#include "stage/flow.h"

namespace {

// Checks how the scene evaluates conditions, first one by one, then as lists, then through the
// block, character, item and flow checks that use them. Var builds a single condition comparing a
// variable with a constant; kind 1 reads the common variables, 2 the stage variables and 3 the
// subject's own. The tests change those variables between calls and compare the answers. The
// fixture gives each test zeroed variables and puts the global ones back afterwards.
cCond Var(int8_t kind, int16_t index, int32_t value, int8_t op)
{
    cCond c;
    c.Init(786);
    c.Clear();
    c.m_nKind = kind;
    c.m_nVarIdx = index;
    c.m_nValue = value;
    c.m_nOp = op;
    return c;
}

class Conditions : public ::testing::Test {
protected:
    // The sizes fix the highest valid index of each kind: 999 for the stage, 1000 for the common
    // variables and 8 for the character. With all of them zero, a condition "= 0" holds until a
    // test writes to its variable.
    void SetUp() override
    {
        m_scene.m_scene.m_vStageVar.assign(1000, 0);
        m_savedCommon = SaveData.m_vCommonVar;
        SaveData.m_vCommonVar.assign(1001, 0);
        m_chara.m_vVar.assign(9, 0);
    }
    // SaveData and Heroes are global, so a hero or a value left here would reach the tests that
    // run later.
    void TearDown() override
    {
        SaveData.m_vCommonVar = m_savedCommon;
        Heroes.clear();
    }
    cSceneGame& Scene() { return m_scene.m_scene; }

    objtest::cTestScene m_scene;
    cVecChk<int32_t> m_savedCommon;
    cChara m_chara;
};

// Operators 0..7 by (v, a), as a string of results.
TEST_F(Conditions, OperatorsOnTheThreeVariableKinds)
{
    struct Case {
        int32_t v, a;
        const char* results;
    };
    // The columns read ==, !=, >=, <=, >, <, divisible and not divisible. For v 7 and a 3 that
    // gives 01101001, as 7 is not a multiple of 3. A divisor of 0 counts as divisible, and INT_MIN
    // with -1 has to avoid the overflowing division.
    const Case cases[] = {
        {-6, 0, "01010110"},      {-6, 3, "01010110"},      {-6, -1, "01010110"},
        {0, 0, "10110010"},       {0, 3, "01010110"},       {0, -1, "01101010"},
        {7, 0, "01101010"},       {7, 3, "01101001"},       {7, -1, "01101010"},
        {INT_MIN, 0, "01010110"}, {INT_MIN, 3, "01010101"}, {INT_MIN, -1, "01010110"},
    };
    for (const Case& k : cases) {
        SaveData.m_vCommonVar.At(1000) = k.v;
        Scene().m_vStageVar.At(999) = k.v;
        m_chara.m_vVar.At(8) = k.v;
        for (int8_t kind = 1; kind <= 3; ++kind) {
            // The last element of each vector, so the upper end of the index range is covered too.
            const int16_t index = kind == 1 ? 1000 : kind == 2 ? 999 : 8;
            std::string got;
            for (int8_t op = 0; op < 8; ++op) got += Scene().EvalCond(Var(kind, index, k.a, op), &m_chara) ? '1' : '0';
            EXPECT_EQ(got, k.results) << "kind " << int(kind) << " v " << k.v << " a " << k.a;
            // Operators just outside 0..7 give 0 rather than falling back to a comparison.
            EXPECT_EQ(Scene().EvalCond(Var(kind, index, k.a, 8), &m_chara), 0);
            EXPECT_EQ(Scene().EvalCond(Var(kind, index, k.a, -1), &m_chara), 0);
        }
    }
    // No subject: its own variable cannot hold; unknown kinds do not.
    EXPECT_EQ(Scene().EvalCond(Var(3, 0, 0, 0), nullptr), 0);
    for (const int8_t kind : {0, 8, -1}) EXPECT_EQ(Scene().EvalCond(Var(kind, 0, 0, 0), &m_chara), 0);
    // The status kinds are reached (v0 = 0 holds; the character exists), and
    // need a subject.
    for (const int8_t kind : {4, 6}) {
        cCond c = Var(kind, 0, 0, 0);
        c.m_nProp = kind == 6 ? 4 : 0;
        EXPECT_EQ(Scene().EvalCond(c, &m_chara), 1) << int(kind);
        EXPECT_EQ(Scene().EvalCond(c, nullptr), 0) << int(kind);
    }
}

TEST_F(Conditions, ListModes)
{
    // S0 is 0 from SetUp, so "S0 = 0" holds and "S0 = 1" does not.
    const cCond yes = Var(2, 0, 0, 0);
    const cCond no = Var(2, 0, 1, 0);
    struct Case {
        std::vector<cCond> list;
        int32_t all, any;
    };
    // An empty list holds when all must hold and fails when any one is enough.
    const Case cases[] = {
        {{}, 1, 0}, {{yes}, 1, 1}, {{no}, 0, 0}, {{yes, no}, 0, 1}, {{no, yes}, 0, 1}, {{yes, yes}, 1, 1},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Scene().EvalCondList(k.list, 0, &m_chara), k.all) << k.list.size();
        EXPECT_EQ(Scene().EvalCondList(k.list, 1, &m_chara), k.any) << k.list.size();
        // A mode other than 0 and 1 never holds, not even for a list whose conditions all do.
        EXPECT_EQ(Scene().EvalCondList(k.list, 2, &m_chara), 0);
    }
}

// Each owner's list is "S1 = 0": it holds, then S1 changes; the latch switch
// keeps it holding.
TEST_F(Conditions, TheFourLatches)
{
    // The block and item checks take the hero as subject, so one has to exist.
    Heroes.emplace_back();
    const std::vector<cCond> list = {Var(2, 1, 0, 0)};
    for (const int8_t latchOn : {0, 1}) {
        cBlockCell cell;
        cell.m_vecCond = list;
        cell.m_bCondOnce = latchOn;
        cChara chara;
        chara.m_Def.m_vecCond = list;
        chara.m_Def.m_bCondOnce = latchOn;
        // Called once the list and the latch switch are both in the definition.
        chara.MirrorDef();
        cItem item;
        item.m_Def.m_vecCond = list;
        item.m_Def.m_bCondOnce = latchOn;
        cFlow flow;
        // The defaults go in first so that they cannot undo the list and the switch set below.
        flow.SetDefault();
        flow.m_vecCond = list;
        flow.m_bCondOnce = latchOn;
        cFlowRun run;
        run.BindFlow(&flow);
        const std::function<int32_t()> checks[] = {
            [&] { return Scene().CheckAppearBlock(cell); },
            [&] { return Scene().CheckAppearChara(chara); },
            [&] { return Scene().CheckAppearItem(item); },
            [&] { return Scene().CheckFlowStart(run, chara); },
        };
        // Each check runs with S1 at 0 and then at 5. Without the latch the answers are 1 and 0;
        // with it they are 1 and 1, because the first success is remembered.
        for (size_t i = 0; i < 4; ++i) {
            Scene().m_vStageVar.At(1) = 0;
            EXPECT_EQ(checks[i](), 1) << i;
            Scene().m_vStageVar.At(1) = 5;
            EXPECT_EQ(checks[i](), latchOn) << i << " latch " << int(latchOn);
        }
        // The success is recorded in both passes, even with the switch off; the switch only
        // decides whether the record is used.
        EXPECT_EQ(cell.m_bCondMet + chara.m_cAppearLatched + item.m_cAppearLatched + run.m_bCondLatched, 4);
    }
    // Empty lists always hold.
    cBlockCell empty;
    EXPECT_EQ(Scene().CheckAppearBlock(empty), 1);
}

TEST_F(Conditions, CellsAndItemsReadTheHerosOwnVariables)
{
    cBlockCell cell;
    cell.m_vecCond = {Var(3, 2, 7, 0)};
    cItem item;
    item.m_Def.m_vecCond = cell.m_vecCond;
    // Without a hero nothing is there.
    EXPECT_EQ(Scene().CheckAppearBlock(cell), 0);
    // A cell whose conditions fail lets things pass through it.
    EXPECT_EQ(cell.GetHitKind(1), kHitPass);
    cPlayer& hero = Heroes.emplace_back();
    hero.m_vVar.assign(9, 0);
    // Another character with the right value must not satisfy the condition; only the hero's
    // variable 2 counts.
    m_chara.m_vVar.At(2) = 7;
    EXPECT_EQ(Scene().CheckAppearBlock(cell), 0);
    EXPECT_EQ(Scene().CheckAppearItem(item), 0);
    hero.m_vVar.At(2) = 7;
    EXPECT_EQ(Scene().CheckAppearBlock(cell), 1);
    EXPECT_EQ(Scene().CheckAppearItem(item), 1);
}

// The activation pass takes an item only while its appearance conditions
// hold; on screen only then.
TEST_F(Conditions, ActivationHonoursItemAppearance)
{
    cItem& item = ItemList.emplace_back();
    item.m_Def.m_vecCond = {Var(2, 5, 1, 0)};  // S5 = 1
    // The edges are inclusive, so 400 to 431 is 32 dots, matching the width and height below.
    item.m_rcPos = {400, 400, 431, 431};
    item.m_nW = item.m_nH = 32;
    Scene().ActivateObjects();
    EXPECT_EQ(item.m_bActive, 0);
    EXPECT_EQ(item.m_bOnScreen, 0);
    Scene().m_vStageVar.At(5) = 1;
    Scene().ActivateObjects();
    EXPECT_EQ(item.m_bActive, 1);
    EXPECT_EQ(item.m_bOnScreen, 1);
    // Activation is judged anew on each pass, so an item already taken is dropped when its
    // condition stops holding.
    Scene().m_vStageVar.At(5) = 0;
    Scene().ActivateObjects();
    EXPECT_EQ(item.m_bActive, 0);
    // TearDown does not empty this global list.
    ItemList.clear();
}

}  // namespace
