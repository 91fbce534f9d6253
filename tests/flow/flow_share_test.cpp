// Flow definitions shared by the characters of one kind: one unrolled list per
// source, copied into a character's own list at its first change, with its
// runs re-linked and the others left as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow/arrange.h"
#include "flow/flow_share.h"
#include "flow_fixture.h"
#include "objects/physics.h"
#include "project/save_data.h"

namespace {

using namespace flowtest;

constexpr int8_t kJump = 10;
constexpr int8_t kStatusOp = 22;

cFlowCmd Jump(int32_t height)
{
    cFlowCmd c = Cmd(kJump);
    c.m_vecParam = {0, 0, height};
    return c;
}

cFlowCmd StatusOp(int32_t p8)
{
    cFlowCmd c = Cmd(kStatusOp);
    c.m_vecParam.assign(14, 0);
    c.m_vecParam[8] = p8;
    return c;
}

// Every run of c points into the list c runs, at its own index.
void ExpectLinked(const cCharaBase& c, const std::string& what)
{
    const std::vector<cFlow>& defs = c.m_Def.Flows();
    ASSERT_EQ(c.m_vFlowRun.size(), defs.size()) << what;
    for (size_t i = 0; i < defs.size(); ++i) {
        const cFlowRun& run = c.m_vFlowRun[i];
        EXPECT_EQ(run.m_pFlow, &defs[i]) << what;
        EXPECT_EQ(run.m_nIndex, static_cast<int32_t>(i)) << what;
        ASSERT_EQ(run.m_vCmds.size(), defs[i].m_vecCmd.size()) << what;
        for (size_t j = 0; j < run.m_vCmds.size(); ++j) EXPECT_EQ(run.m_vCmds[j].m_pCmd, &defs[i].m_vecCmd[j]) << what;
        ASSERT_EQ(run.m_vKeyConds.size(), defs[i].m_vecKeyCond.size()) << what;
        for (size_t k = 0; k < run.m_vKeyConds.size(); ++k)
            EXPECT_EQ(run.m_vKeyConds[k], &defs[i].m_vecKeyCond[k]) << what;
    }
}

class FlowShare : public FlowTest {
protected:
    // What a kind's placements hold: equal lists, each its own copy.
    std::vector<cFlow> Kind() const
    {
        cFlow jumper = IdFlow(3, {Loop(2, 1), StatusOp(10), Jump(4), Wait(2)});
        jumper.m_nFlowId = 3;
        cFlow other = Flow(kTriggerAlways, {Wait(1)});
        other.m_nFlowId = 5;
        return {jumper, other};
    }
    void SetUpKind(cChara& c, int32_t side = 1)
    {
        Prepare(c);
        c.m_nSide = side;
        const std::vector<cFlow> source = Kind();
        InstallSharedFlows(c, source);
    }
    void SetUp() override
    {
        FlowTest::SetUp();
        SetUpKind(m_chara);
        SetUpKind(m_other);
    }

    cChara m_other;
};

TEST_F(FlowShare, OneUnrolledListPerKindAndSide)
{
    ASSERT_TRUE(m_chara.m_Def.m_spSharedFlows);
    EXPECT_EQ(m_chara.m_Def.m_spSharedFlows, m_other.m_Def.m_spSharedFlows);
    EXPECT_TRUE(m_chara.m_Def.m_vecFlow.empty());
    ExpectLinked(m_chara, "first");
    ExpectLinked(m_other, "second");
    // Unrolled once, with the rise time for the side in the jump's definition.
    const std::vector<cFlow>& defs = m_chara.m_Def.Flows();
    ASSERT_EQ(defs[0].m_vecCmd.size(), 4u);
    EXPECT_EQ(defs[0].m_vecCmd[1].m_nKind, kStatusOp);
    const cFlowCmd& jump = defs[0].m_vecCmd[2];
    EXPECT_EQ(jump.m_nTime, static_cast<int16_t>(JumpTimeTenths(4, 1)));
    EXPECT_EQ(m_other.m_vFlowRun[0].m_vCmds[2].m_nDuration, m_chara.m_vFlowRun[0].m_vCmds[2].m_nDuration);

    // Another list, or the same flows with one value changed, gets its own.
    cChara different;
    Prepare(different);
    std::vector<cFlow> changed = Kind();
    changed[1].m_vecCmd[0].m_nTime = 2;
    InstallSharedFlows(different, changed);
    EXPECT_NE(different.m_Def.m_spSharedFlows, m_chara.m_Def.m_spSharedFlows);
    EXPECT_EQ(different.m_Def.Flows()[1].m_vecCmd[0].m_nTime, 2);

    // The other side shares a list whose jump holds that side's rise time.
    const double gravityStep = Stage.m_dGravityStep, gravity = Stage.m_dGravity;
    Stage.m_dGravityStep = 0.05;
    Stage.m_dGravity = 10;
    cChara a, b, hero1, hero2;
    SetUpKind(a, 1);
    SetUpKind(hero1, 0);
    SetUpKind(hero2, 0);
    SetUpKind(b, 1);
    ASSERT_NE(JumpRiseTenths(jump, 0), JumpRiseTenths(jump, 1));
    EXPECT_EQ(hero1.m_Def.m_spSharedFlows, hero2.m_Def.m_spSharedFlows);
    EXPECT_EQ(a.m_Def.m_spSharedFlows, b.m_Def.m_spSharedFlows);
    EXPECT_NE(a.m_Def.m_spSharedFlows, hero1.m_Def.m_spSharedFlows);
    EXPECT_EQ(hero1.m_Def.Flows()[0].m_vecCmd[2].m_nTime, JumpRiseTenths(jump, 0));
    EXPECT_EQ(a.m_Def.Flows()[0].m_vecCmd[2].m_nTime, JumpRiseTenths(jump, 1));
    Stage.m_dGravityStep = gravityStep;
    Stage.m_dGravity = gravity;
}

TEST_F(FlowShare, ABindingGivesTheCharacterItsOwnCopyAndLeavesTheOthers)
{
    const std::shared_ptr<const std::vector<cFlow>> shared = m_other.m_Def.m_spSharedFlows;
    cFlowRun& run = Run(0);
    SaveData.m_vCommonVar.At(2) = 10;
    const cArrangeBinding set{{kStatusOp, 0, kBindSet, kBindCommonVar, 2}};
    const cArrangeBinding add{{kStatusOp, 0, kBindAdd, kBindCommonVar, 2}};

    // A value the command holds already changes nothing, and copies nothing.
    run.m_lArrange = {set};
    run.m_vCmds[1].Reset(run, m_chara);
    EXPECT_EQ(m_chara.m_Def.m_spSharedFlows, shared);

    SaveData.m_vCommonVar.At(2) = 5;
    run.m_lArrange = {add, add};
    run.m_vCmds[1].Reset(run, m_chara);
    EXPECT_EQ(run.m_vCmds[1].Param(8), 20);
    EXPECT_FALSE(m_chara.m_Def.m_spSharedFlows);
    ExpectLinked(m_chara, "after the binding");
    EXPECT_EQ(m_other.m_Def.m_spSharedFlows, shared);
    EXPECT_EQ(m_other.m_vFlowRun[0].m_vCmds[1].Param(8), 10);
    ExpectLinked(m_other, "the other");
    // The next start goes on from the character's own value.
    run.m_lArrange = {add};
    run.m_vCmds[1].Reset(run, m_chara);
    EXPECT_EQ(run.m_vCmds[1].Param(8), 25);
    EXPECT_EQ(m_other.m_vFlowRun[0].m_vCmds[1].Param(8), 10);
}

TEST_F(FlowShare, TheLastOneToRunAListTakesItWhereItIs)
{
    m_other.ChangeFlow(0);
    ASSERT_EQ(m_chara.m_Def.m_spSharedFlows.use_count(), 1);
    cFlowRun& run = Run(0);
    const cFlowCmd* cmd = run.m_vCmds[1].m_pCmd;
    SaveData.m_vCommonVar.At(2) = 5;
    run.m_lArrange = {cArrangeBinding{{kStatusOp, 0, kBindAdd, kBindCommonVar, 2}}};
    run.m_vCmds[1].Reset(run, m_chara);
    // No reference taken before the change goes stale.
    EXPECT_EQ(run.m_vCmds[1].m_pCmd, cmd);
    EXPECT_EQ(cmd->m_vecParam[8], 15);
    EXPECT_FALSE(m_chara.m_Def.m_spSharedFlows);
    ExpectLinked(m_chara, "taken");
}

TEST_F(FlowShare, ChangingTheFlowsOfOneLeavesTheOthersRuns)
{
    const std::vector<cFlow> added = {Flow(kTriggerAlways, {Wait(7)})};
    const struct {
        const char* what;
        std::function<void(cChara&)> change;
        size_t flows;
    } cases[] = {
        {"appended", [&](cChara& c) { c.AddFlows(added, 1, -1); }, 3},
        {"inserted", [&](cChara& c) { c.AddFlows(added, 1, 0); }, 3},
        {"its own flows added again", [](cChara& c) { c.AddFlows(c.m_Def.Flows(), 1, 1); }, 4},
        {"removed", [](cChara& c) { c.RemoveFlow(0); }, 1},
        {"group changed", [](cChara& c) { c.ChangeFlow(5); }, 1},
        {"every flow dropped", [](cChara& c) { c.ChangeFlow(0); }, 0},
        {"all replaced", [&](cChara& c) { c.AddFlows(added, 0, 0); }, 1},
        {"its own list installed again", [](cChara& c) { c.AddFlows(c.m_Def.m_vecFlow, 0, 0); }, 2},
        {"the shared list installed as its own", [](cChara& c) { c.AddFlows(c.m_Def.Flows(), 0, 0); }, 2},
    };
    for (const auto& k : cases) {
        cChara one, two;
        SetUpKind(one);
        SetUpKind(two);
        const std::shared_ptr<const std::vector<cFlow>> shared = two.m_Def.m_spSharedFlows;
        two.m_vFlowRun[0].Start(two);
        k.change(one);
        EXPECT_EQ(one.m_vFlowRun.size(), k.flows) << k.what;
        ExpectLinked(one, k.what);
        EXPECT_FALSE(one.m_Def.m_spSharedFlows) << k.what;
        // The other runs the list it ran, unchanged.
        EXPECT_EQ(two.m_Def.m_spSharedFlows, shared) << k.what;
        EXPECT_TRUE(SameFlows(*shared, m_chara.m_Def.Flows())) << k.what;
        EXPECT_EQ(two.m_vFlowRun[0].m_bActive, 1) << k.what;
        ExpectLinked(two, k.what);
    }
    // A group with no flow removes nothing, and keeps the list shared.
    EXPECT_EQ(m_chara.ChangeFlow(9), -1);
    EXPECT_EQ(m_chara.m_Def.m_spSharedFlows, m_other.m_Def.m_spSharedFlows);
}

TEST_F(FlowShare, CopiesOfACharacterShareItsListUntilTheyChangeTheirOwn)
{
    cChara copy;
    copy.m_bTempCopy = 1;
    copy.CopyFrom(m_chara);
    EXPECT_EQ(copy.m_Def.m_spSharedFlows, m_chara.m_Def.m_spSharedFlows);
    ExpectLinked(copy, "copy");
    copy.RemoveFlow(1);
    ExpectLinked(copy, "copy changed");
    ExpectLinked(m_chara, "source");
    EXPECT_EQ(m_chara.m_vFlowRun.size(), 2u);

    // A copy of a character with its own list gets its own list too.
    m_chara.RemoveFlow(1);
    cChara second;
    second.m_bTempCopy = 1;
    second.CopyFrom(m_chara);
    EXPECT_NE(second.m_vFlowRun[0].m_pFlow, m_chara.m_vFlowRun[0].m_pFlow);
    ExpectLinked(second, "copy of an owner");
}

}  // namespace
