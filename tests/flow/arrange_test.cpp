// Arrange bindings: the parameter table, one table of bindings on fixture
// commands, and the flow runtime applying a flow's bindings at a command's start.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "flow/arrange.h"
#include "flow/cmd_params.h"
#include "flow_fixture.h"
#include "platform/text.h"
#include "project/save_data.h"
#include "stage/edshot.h"

namespace {

using flowtest::FlowTest;

// The table is indexed by command kind, then by a parameter's position in that kind's list. Those
// two numbers are what a binding stores, so a moved entry would make existing bindings change a
// different parameter.
TEST(CmdParamTable, HoldsEveryBindableParameterWithItsLabel)
{
    BuildCmdParamTable();
    ASSERT_EQ(CmdParamTable.size(), 40u);
    size_t entries = 0;
    // Kinds share labels, so the set ends up smaller than the entry count: 67 different labels for
    // 112 entries.
    std::set<std::string> labels;
    for (const auto& list : CmdParamTable) {
        entries += list.size();
        for (const cCmdParamDef& d : list) labels.insert(d.m_strLabel);
    }
    EXPECT_EQ(entries, 112u);
    EXPECT_EQ(labels.size(), 67u);
    // Kinds with nothing to bind keep an empty list rather than being left out, which keeps the
    // kind usable as the index.
    for (int kind : {0, 1, 3, 4, 7, 8, 9, 10, 16, 18, 23, 25, 27, 28, 30, 31, 35, 36, 37, 38, 39})
        EXPECT_TRUE(CmdParamTable[static_cast<size_t>(kind)].empty()) << kind;
    struct cRow {
        int kind, index;
        const char* label;
        int32_t lo, hi;
    };
    for (const cRow& r : {cRow{11, 25, "分身値よる増加存在時間", -99, 99}, cRow{11, 3, "フォーメーション固有2", 0, INT32_MAX},
                          cRow{6, 1, "分身値による増加誘導性能の悪さ", 0, 10}, cRow{14, 0, "存在時間(1/10s)", 1, 9999},
                          cRow{33, 3, "%", 0, 100}, cRow{34, 0, "背景番号", 1, 8}}) {
        const cCmdParamDef& d = CmdParamTable[static_cast<size_t>(r.kind)].at(static_cast<size_t>(r.index));
        // The table holds Shift-JIS text while this source is UTF-8, so the expected label is
        // converted before comparing.
        EXPECT_EQ(d.m_strLabel, plat::Utf8ToSjis(r.label)) << r.kind << " " << r.index;
        EXPECT_EQ(d.m_nMin, r.lo);
        EXPECT_EQ(d.m_nMax, r.hi);
    }
}

class ArrangeTest : public FlowTest {
public:
    using FlowTest::m_chara;
    using FlowTest::StageVar;

    void SetUp() override
    {
        FlowTest::SetUp();
        // SaveData is global, so values from an earlier test are wiped here. The size matters too:
        // it makes kCommonVarCount the first index past the end.
        SaveData.m_vCommonVar.assign(kCommonVarCount, 0);
    }
};

// ResetEdShot supplies the shot record that the case builders and readers dereference without a
// check.
cFlowCmd ShotCmd(int8_t kind)
{
    cFlowCmd c = flowtest::Cmd(kind);
    ResetEdShot(c.m_spShot);
    return c;
}

// Parameters start at 0. The table cases ask for 14, enough for slots 8 and 9, which the status
// bindings change.
cFlowCmd ParamCmd(int8_t kind, size_t params, int8_t list = 0)
{
    cFlowCmd c = flowtest::Cmd(kind);
    c.m_nList = list;
    c.m_vecParam.assign(params, 0);
    return c;
}

// One row of the table: a command to build, the binding to apply, the variable's value, and the
// field to read back with its expected value.
struct cBindCase {
    const char* name;
    std::function<cFlowCmd()> make;
    // Five numbers in order: command kind, position in that kind's parameter list, operator,
    // variable source, variable index.
    cArrangeBinding binding;
    int32_t var;  // into C5, S5 or the character's v-entry 1 by the source
    std::function<int32_t(const cFlowCmd&)> read;
    int32_t expected;
};

int32_t Count(const cFlowCmd& c) { return c.m_spShot->m_nCount; }
int32_t Power(const cFlowCmd& c) { return c.m_spShot->m_nPower; }
// The list position is not the slot in m_vecParam: for kind 22, position 0 writes slot 8 and
// position 1 writes slot 9.
int32_t P8(const cFlowCmd& c) { return c.m_vecParam[8]; }

// Applies a single binding directly, without the flow runtime. The rows cover the choice of
// variable, the arithmetic and its overflows, limits that depend on the shot's formation or
// movement, and bindings that must leave the command as it was.
TEST_F(ArrangeTest, TableOfBindings)
{
    // Returns a maker, so each row gets a fresh command; capturing by value keeps the arguments
    // alive after this call ends. The count starts at 3, which is why rows whose binding is
    // refused expect 3.
    auto shot = [](int32_t power, int8_t formation = 0, int8_t move = 0) {
        return [=] {
            cFlowCmd c = ShotCmd(11);
            c.m_spShot->m_nCount = 3;
            c.m_spShot->m_nPower = power;
            c.m_spShot->m_nPattern = formation;
            c.m_spShot->m_nMove = move;
            return c;
        };
    };
    auto status = [](int32_t p8) {
        return [=] {
            cFlowCmd c = ParamCmd(22, 14);
            c.m_vecParam[8] = p8;
            return c;
        };
    };
    // Position 3 of kind 11 lands in m_nFormParam[1]. Its meaning and limits follow the formation:
    // formation 3 holds it to 1..50, while formations 0 and 9 leave it alone.
    auto form = [](const cFlowCmd& c) { return static_cast<int32_t>(c.m_spShot->m_nFormParam[1]); };
    // The result is computed first and clamped to the parameter's limits afterwards. Overflow must
    // be detected on the full product: 999999 * 4295 is 4294995705, which wraps in 32 bits to
    // 28409, a plausible positive number, yet the answer is the limit 999999. INT_MIN / -1 does
    // not fit an int32 either and also ends at the limit. A zero divisor keeps the old value.
    // Percent rounds half away from zero, so -50% of 3 is -1.5 and gives -2, whereas plain
    // division truncates, so -7 / 2 gives -3.
    const std::vector<cBindCase> cases = {
        {"shot count capped", shot(0), {{11, 5, kBindSet, kBindCommonVar, 5}}, 500, Count, 127},
        {"C0 cannot be bound", shot(0), {{11, 5, kBindSet, kBindCommonVar, 0}}, 500, Count, 3},
        {"common index past the end", shot(0), {{11, 5, kBindSet, kBindCommonVar, kCommonVarCount}}, 500, Count, 3},
        {"stage variable", shot(0), {{11, 5, kBindAdd, kBindStageVar, 5}}, 4, Count, 7},
        {"character v1", shot(0), {{11, 5, kBindSub, kBindCharaVar, 1}}, 2, Count, 1},
        {"character entry 0", shot(0), {{11, 5, kBindSet, kBindCharaVar, 0}}, 9, Count, 9},
        {"unknown source", shot(0), {{11, 5, kBindSet, 3, 5}}, 9, Count, 3},
        {"product overflow, same signs", shot(100000), {{11, 27, kBindMul, kBindCommonVar, 5}}, 100000, Power, 999999},
        {"product overflow, opposite signs", shot(-100000), {{11, 27, kBindMul, kBindCommonVar, 5}}, 30000, Power,
         -999999},
        {"product wrapping onto the right sign", shot(999999), {{11, 27, kBindMul, kBindCommonVar, 5}}, 4295, Power,
         999999},
        {"the same with opposite signs", shot(-999999), {{11, 27, kBindMul, kBindCommonVar, 5}}, 4295, Power,
         -999999},
        {"product", shot(-30), {{11, 27, kBindMul, kBindCommonVar, 5}}, 7, Power, -210},
        {"divide by zero", shot(500), {{11, 27, kBindDiv, kBindCommonVar, 5}}, 0, Power, 500},
        {"divide", shot(-7), {{11, 27, kBindDiv, kBindCommonVar, 5}}, 2, Power, -3},
        {"INT_MIN / -1", status(INT_MIN), {{22, 0, kBindDiv, kBindCommonVar, 5}}, -1, P8, 999999},
        {"INT_MIN % -1", status(INT_MIN), {{22, 0, kBindMod, kBindCommonVar, 5}}, -1, P8, 0},
        {"remainder", shot(-7), {{11, 27, kBindMod, kBindCommonVar, 5}}, 3, Power, -1},
        {"remainder by zero", shot(-7), {{11, 27, kBindMod, kBindCommonVar, 5}}, 0, Power, -7},
        {"percent rounds away from zero", shot(3), {{11, 27, kBindPercent, kBindCommonVar, 5}}, -50, Power, -2},
        {"unknown operator keeps the value, clamped", shot(5000000), {{11, 27, 9, kBindCommonVar, 5}}, 1, Power,
         999999},
        {"lightning columns", shot(0, 3), {{11, 3, kBindSet, kBindCommonVar, 5}}, 99, form, 50},
        {"lightning columns at least 1", shot(0, 3), {{11, 3, kBindSet, kBindCommonVar, 5}}, -4, form, 1},
        {"parameter without a label", shot(0, 0), {{11, 3, kBindSet, kBindCommonVar, 5}}, 99, form, 0},
        {"formation outside its table", shot(0, 9), {{11, 3, kBindSet, kBindCommonVar, 5}}, 99, form, 0},
        {"wave start angle", shot(0, 0, 8), {{11, 17, kBindSet, kBindCommonVar, 5}}, 400,
         [](const cFlowCmd& c) { return static_cast<int32_t>(c.m_spShot->m_nMoveParam[2]); }, 359},
        {"summon lifetime in int16", [] { return ShotCmd(14); }, {{14, 0, kBindSet, kBindCommonVar, 5}}, 20000,
         [](const cFlowCmd& c) { return static_cast<int32_t>(c.m_spShot->m_nRange); }, 9999},
        {"impact is one signed byte", shot(0), {{11, 28, kBindSet, kBindCommonVar, 5}}, -25,
         [](const cFlowCmd& c) { return static_cast<int32_t>(c.m_spShot->m_nImpact); }, -20},
        {"movement target", [] { return flowtest::Move(2, 0); }, {{2, 4, kBindAdd, kBindCommonVar, 5}}, 8000,
         [](const cFlowCmd& c) { return static_cast<int32_t>(c.m_spMove->m_nAngle); }, 7200},
        {"binding of another kind", [] { return flowtest::Move(3, 0); }, {{2, 4, kBindSet, kBindCommonVar, 5}}, 90,
         [](const cFlowCmd& c) { return static_cast<int32_t>(c.m_spMove->m_nAngle); }, 0},
        {"kind with empty operations", [] { return flowtest::Move(3, 0); }, {{3, 0, kBindSet, kBindCommonVar, 5}}, 90,
         [](const cFlowCmd& c) { return static_cast<int32_t>(c.m_spMove->m_nAngle); }, 0},
        {"index beyond the kind's list", status(4), {{22, 2, kBindSet, kBindCommonVar, 5}}, 90, P8, 4},
        {"item status operation uses kind 22", [] { return ParamCmd(7, 14, 1); },
         {{22, 1, kBindSet, kBindCommonVar, 5}}, 66, [](const cFlowCmd& c) { return c.m_vecParam[9]; }, 66},
        {"item kind 0 binds nothing", [] { return ParamCmd(0, 14, 1); }, {{15, 6, kBindSet, kBindCommonVar, 5}}, 66,
         [](const cFlowCmd& c) { return c.m_vecParam[6]; }, 0},
    };
    for (const cBindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All three sources are zeroed, then the value goes into the one the binding names, so
        // reading from a wrong source would give 0.
        SaveData.m_vCommonVar.Fill(0);
        StageVar(5) = 0;
        m_chara.m_vVar.Fill(0);
        // Written to C5 whatever index the row names, since the row past the end has no entry to
        // write. In the C0 row the variable therefore holds 0, and a binding that was accepted
        // would show as a count of 0 instead of 3.
        if (c.binding.m_nParam[3] == kBindCommonVar) SaveData.m_vCommonVar.At(5) = c.var;
        if (c.binding.m_nParam[3] == kBindStageVar) StageVar(5) = c.var;
        // Uses the row's own index, because entry 0 of a character, unlike C0, can be bound.
        if (c.binding.m_nParam[3] == kBindCharaVar) m_chara.m_vVar.At(c.binding.m_nParam[4]) = c.var;
        cFlowCmd cmd = c.make();
        ApplyVarBinding(cmd, c.binding, m_chara);
        EXPECT_EQ(c.read(cmd), c.expected);
    }
}

// The list on the run is filled by hand, then Reset is called on the commands in turn, as at their
// start. The arrange command leaves the list in place; the next command applies what fits its kind
// and empties it.
TEST_F(ArrangeTest, FlowBindingsReachTheNextCommandAndStayInTheDefinition)
{
    cFlowCmd arrange = ParamCmd(kCmdArrange, 5);
    cFlowCmd sc = ParamCmd(kCmdStatusOp, 14);
    sc.m_vecParam[8] = 10;
    Install({flowtest::Flow(kTriggerAlways, {arrange, sc, flowtest::Move(3, 0)})});
    cFlowRun& run = Run(0);
    cCmdRun& arr = run.m_vCmds.at(0);
    cCmdRun& op = run.m_vCmds.at(1);
    cCmdRun& move = run.m_vCmds.at(2);
    SaveData.m_vCommonVar.At(2) = 5;
    const cArrangeBinding add{{22, 0, kBindAdd, kBindCommonVar, 2}};
    const cArrangeBinding moveAngle{{2, 4, kBindSet, kBindCommonVar, 2}};

    // moveAngle is for kind 2 and does not fit the status command, yet it must be gone after that
    // command too.
    run.m_lArrange = {add, moveAngle};
    arr.Reset(run, m_chara);  // the arrange command itself keeps the list
    EXPECT_EQ(run.m_lArrange.size(), 2u);
    op.Reset(run, m_chara);
    // 10 + 5. The local sc stays at 10 because the character works on its own copy of the
    // parameters.
    EXPECT_EQ(op.m_pCmd->m_vecParam[8], 15);  // the character's own copy
    EXPECT_EQ(sc.m_vecParam[8], 10);
    EXPECT_TRUE(run.m_lArrange.empty());
    op.Reset(run, m_chara);  // the next run starts from the changed value
    EXPECT_EQ(op.m_pCmd->m_vecParam[8], 15);
    // The binding has to be queued again to act again; it then adds to the stored 15, not to the
    // original 10.
    run.m_lArrange = {add};
    op.Reset(run, m_chara);
    EXPECT_EQ(op.m_pCmd->m_vecParam[8], 20);

    run.m_lArrange = {moveAngle};
    move.Reset(run, m_chara);  // kind 3 takes no kind-2 binding, and drops it
    EXPECT_EQ(move.m_pCmd->m_spMove->m_nAngle, 0);
    EXPECT_TRUE(run.m_lArrange.empty());
}

// Characters share their commands' definitions with the stage's flows; a
// binding that changes one character's definition changes only that one.
TEST_F(ArrangeTest, BindingChangesOnlyTheCharactersOwnDefinition)
{
    // The shot record hangs on a shared pointer, so copying a command does not copy the shot.
    // Changing its power therefore needs a private record first.
    cFlowCmd shot = ShotCmd(kCmdShot);
    shot.m_spShot->m_nPower = 10;
    // The loop repeats the shot: the two copies run as separate commands.
    const std::vector<cFlow> stage = {
        flowtest::Flow(kTriggerAlways, {ParamCmd(kCmdArrange, 5), flowtest::Loop(2, 1), shot})};
    // Refers to the stage's own record, so its address shows who still shares it and its power
    // shows whether anyone wrote through it.
    const cEdShot& stageShot = *stage[0].m_vecCmd[2].m_spShot;
    cChara other;
    Prepare(other);
    other.AddFlows(stage, 0, 0);
    m_chara.AddFlows(stage, 0, 0);
    cFlowRun& run = Run(0);
    // The loop is unrolled: arrange, shot and the repeated shot make three commands, with no entry
    // for the loop itself. The indexes 1 and 2 below depend on this.
    ASSERT_EQ(run.m_vCmds.size(), 3u);
    const cFlowCmd& mine = *run.m_vCmds[1].m_pCmd;
    const cFlowCmd& repeat = *run.m_vCmds[2].m_pCmd;
    const cFlowCmd& others = other.m_Def.m_vecFlow[0].m_vecCmd[1];
    // Before any binding the character still shares the stage's record; nothing is copied merely
    // by adding the flow.
    EXPECT_EQ(mine.m_spShot.get(), &stageShot);

    SaveData.m_vCommonVar.At(5) = 77;
    run.m_lArrange = {cArrangeBinding{{kCmdShot, 27, kBindSet, kBindCommonVar, 5}}};
    run.m_vCmds[1].Reset(run, m_chara);
    // mine was bound before the Reset, so this also requires the command to be changed in place,
    // with just its shot record replaced.
    EXPECT_EQ(Power(mine), 77);
    EXPECT_EQ(stageShot.m_nPower, 10);
    EXPECT_EQ(Power(repeat), 10);
    EXPECT_EQ(Power(others), 10);
    // The pointers are compared as well as the values: commands that were not bound must still
    // share the stage's record, not hold an equal copy.
    EXPECT_EQ(others.m_spShot.get(), &stageShot);
    EXPECT_EQ(repeat.m_spShot.get(), &stageShot);

    // A second change stays in the character's definition.
    SaveData.m_vCommonVar.At(5) = 78;
    run.m_lArrange = {cArrangeBinding{{kCmdShot, 27, kBindAdd, kBindCommonVar, 5}}};
    run.m_vCmds[1].Reset(run, m_chara);
    // 77 + 78. Starting again from the stage's power of 10 would give 88.
    EXPECT_EQ(Power(mine), 155);
    EXPECT_EQ(stageShot.m_nPower, 10);
    EXPECT_EQ(Power(others), 10);
}

}  // namespace
