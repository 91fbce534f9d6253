// Flow scheduling, triggers, removal and change, on fixture characters.
#include <gtest/gtest.h>

#include <climits>
#include <tuple>

#include "flow/cmd_handlers.h"
#include "flow/target_link.h"
#include "../support/test_support.h"
#include "flow_fixture.h"

namespace {

using namespace flowtest;

class FlowRuntime : public FlowTest {};

TEST_F(FlowRuntime, NormalCommandsHoldTheCursorParallelOnesStartTogether)
{
    // Time 0 runs one step; the next command starts in the following step.
    Install({Flow(kTriggerAlways, {Wait(0), Wait(1)}),
             Flow(kTriggerAlways, {Wait(1, 1), Wait(1, 1), Wait(1, 1), Wait(1), Wait(0)})});
    Frame();
    EXPECT_EQ(Run(0).m_vCmds[0].m_bDone, 1);
    EXPECT_EQ(Run(0).m_nCursor, 1);
    EXPECT_EQ(Run(0).m_vCmds[1].m_nRemaining, 0);
    // Three parallel commands and the normal one after them all started.
    EXPECT_EQ(Run(1).m_nCursor, 3);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Run(1).m_vCmds[i].m_nRemaining, 5) << i;
    EXPECT_EQ(Run(1).m_vCmds[4].m_nRemaining, 0);
    Frame();
    EXPECT_EQ(Run(0).m_vCmds[1].m_nRemaining, 5);
    EXPECT_EQ(Run(0).m_nFrame, 2);
    for (int f = 0; f < 4; ++f) Frame();
    // The normal command ended in step 6; the last one runs in step 7.
    EXPECT_EQ(Run(1).m_nCursor, 4);
    EXPECT_TRUE(Run(1).m_bActive);
    Frame();
    EXPECT_EQ(Run(1).m_nFrame, 6);
}

// A plain message (parameters 15 and 6 both 0) that completes tells the next
// one that it continues a sequence; the start of any other command that is
// not parallel (a timed message included) ends the sequence.
TEST_F(FlowRuntime, MessageDoneMarksASequenceOfPlainMessages)
{
    auto message = [](int32_t timeMode) {
        cFlowCmd m = Cmd(kCmdMessage);
        m.m_vecParam.assign(17, 0);
        m.m_vecParam[6] = timeMode;
        m.m_strText = "A";
        return m;
    };
    Install({Flow(kTriggerAlways, {message(0), message(0), Wait(0), message(0), message(2), Wait(1)}),
             Flow(kTriggerAlways, {message(0), Wait(1, 1)})});
    std::vector<int32_t> done, parallel;
    for (int f = 0; f < 5; ++f) {
        Frame();
        done.push_back(Run(0).m_bMsgDone);
        parallel.push_back(Run(1).m_bMsgDone);
    }
    // Two messages, a wait, a message, a timed message.
    EXPECT_EQ(done, (std::vector<int32_t>{1, 1, 0, 1, 0}));
    // A parallel command keeps the mark.
    EXPECT_EQ(parallel, (std::vector<int32_t>{1, 1, 1, 1, 1}));
    m_scene.m_scene.m_lstMsgText.clear();
}

TEST_F(FlowRuntime, TheFlowEndsWithItsLastCommandWhileAParallelOneRuns)
{
    Install({Flow(kTriggerAlways, {Wait(3, 1), Wait(1)})});
    StageVar(0) = 0;
    m_chara.m_Def.m_vecFlow[0].m_vecCond.push_back(StageVarIs(0, 0));
    for (int f = 0; f < 6; ++f) Frame();
    EXPECT_FALSE(Run(0).m_bActive);
    EXPECT_EQ(Run(0).m_vCmds[0].m_bDone, 0);
    EXPECT_EQ(Run(0).m_vCmds[0].m_nRemaining, 0);
    // Not restarted while the condition fails; the parallel command with it.
    StageVar(0) = 1;
    Frame();
    EXPECT_FALSE(Run(0).m_bActive);
    StageVar(0) = 0;
    Frame();
    EXPECT_TRUE(Run(0).m_bActive);
    EXPECT_EQ(Run(0).m_vCmds[0].m_nRemaining, 17);
}

TEST_F(FlowRuntime, AFlowIdRunsOnceAtATime)
{
    Install({IdFlow(5, {Wait(1)}), IdFlow(5, {Wait(0)})});
    m_chara.m_Def.m_vecFlow[0].m_vecCond.push_back(StageVarIs(0, 0));
    Frame();
    EXPECT_TRUE(Run(0).m_bActive);
    EXPECT_FALSE(Run(1).m_bActive);
    EXPECT_EQ(m_chara.m_vRunningIds.At(5), 1);
    StageVar(0) = 1;  // the first does not start again
    for (int f = 0; f < 5; ++f) Frame();
    EXPECT_FALSE(Run(0).m_bActive);
    EXPECT_FALSE(Run(1).m_bActive);
    // The id is free after the step in which the first one ended.
    EXPECT_EQ(m_chara.m_vRunningIds.At(5), 0);
    Frame();
    EXPECT_TRUE(Run(1).m_bStarted);
}

// The first raise starts the flow; in the next frame it is raised once while
// still active, then again after it ended.
TEST_F(FlowRuntime, TriggerLatchesByCompatibilitySwitches)
{
    struct Case {
        int32_t compat525, compat744;
        bool restarts;
    };
    for (const Case k : {Case{0, 0, true}, Case{0, 1, false}, Case{1, 0, true}, Case{1, 1, true}}) {
        SysData.m_nCompat525 = k.compat525;
        SysData.m_nCompat744 = k.compat744;
        Install({Flow(kTriggerTouch, {Wait(0)})});
        m_chara.ClearFlowMarks();
        m_chara.TriggerFlows(kTriggerTouch, nullptr, 0);
        ASSERT_TRUE(Run(0).m_bActive);
        m_chara.ClearFlowMarks();
        m_chara.TriggerFlows(kTriggerTouch, nullptr, 0);
        m_chara.DriveFlows(0, 1);
        ASSERT_FALSE(Run(0).m_bActive);
        m_chara.TriggerFlows(kTriggerTouch, nullptr, 0);
        EXPECT_EQ(Run(0).m_bActive != 0, k.restarts) << k.compat525 << k.compat744;
        // Once started in a frame, a flow waits for the next one, latch or not.
        m_chara.DriveFlows(0, 1);
        m_chara.TriggerFlows(kTriggerTouch, nullptr, 0);
        EXPECT_FALSE(Run(0).m_bActive) << k.compat525 << k.compat744;
    }
}

// A raise that can start nothing is cut short; a key group outside the
// tables must still reach the walk, which reports it.
TEST_F(FlowRuntime, ARaiseThatCanStartNothingLeavesAllAsItWasButABadKeyGroupIsReported)
{
    Install({Flow(kTriggerTouch, {Wait(1)}), IdFlow(5, {Wait(1)})});
    cChara other;
    m_scene.m_scene.m_pCurChara = &other;
    m_chara.ClearFlowMarks();
    m_chara.TriggerFlows(kTriggerDied, nullptr, 0);
    EXPECT_EQ(m_scene.m_scene.m_pCurChara, &other);
    EXPECT_FALSE(Run(0).m_bTriggered || Run(1).m_bTriggered);
    m_chara.m_vRunningIds.At(5) = 1;  // the id is busy: the always raise reaches nothing
    m_chara.TriggerFlowsByKey(kTriggerAlways);
    EXPECT_FALSE(Run(1).m_bTriggered || Run(1).m_bActive);

    test::LogAndWindow env;
    Install({IdFlow(100, {Wait(1)})});
    m_chara.ClearFlowMarks();
    m_chara.TriggerFlowsByKey(kTriggerAlways);
    EXPECT_NE(env.Log().find("err V[100]"), std::string::npos);
    EXPECT_GE(env.Closes(), 1);
}

// A raise of a trigger no flow listens to is cut short by the character's
// trigger set: every change of the flows must leave the set covering them.
TEST_F(FlowRuntime, EveryInstalledTriggerStartsItsFlowsAfterEachChangeOfTheFlows)
{
    constexpr int8_t kTriggerOutsideTheSet = 100;
    auto startsAll = [](cCharaBase& c, int8_t trigger) {
        bool any = false;
        for (cFlowRun& r : c.m_vFlowRun)
            if (r.Trigger() == trigger) r.End(c), any = true;
        c.ClearFlowMarks();
        c.TriggerFlows(trigger, nullptr, 0);
        for (const cFlowRun& r : c.m_vFlowRun)
            if (r.Trigger() == trigger && !r.m_bActive) return false;
        return any;
    };
    Install({Flow(kTriggerTouch, {Wait(1)})});
    EXPECT_TRUE(startsAll(m_chara, kTriggerTouch));
    EXPECT_FALSE(m_chara.MayListenTo(kTriggerDied));
    cFlow died = Flow(kTriggerDied, {Wait(1)});
    died.m_nFlowId = 2;
    m_chara.AddFlows({died, Flow(kTriggerOutsideTheSet, {Wait(1)})}, 1, 0);
    for (const int8_t t : {kTriggerTouch, kTriggerDied, kTriggerOutsideTheSet}) EXPECT_TRUE(startsAll(m_chara, t)) << int(t);

    EXPECT_EQ(m_chara.ChangeFlow(2), 0);
    EXPECT_FALSE(m_chara.MayListenTo(kTriggerDied));
    m_chara.RemoveFlow(1);
    EXPECT_FALSE(m_chara.MayListenTo(kTriggerTouch));
    EXPECT_TRUE(startsAll(m_chara, kTriggerOutsideTheSet));

    // Reinstalled in place, and carried over to a copy.
    m_chara.AddFlows({Flow(kTriggerDied, {Wait(1)})}, 0, 0);
    cChara copy;
    Prepare(copy);
    copy.AssignChara(m_chara);
    copy.m_bTempCopy = 1;
    for (cCharaBase* c : {static_cast<cCharaBase*>(&m_chara), static_cast<cCharaBase*>(&copy)}) {
        EXPECT_TRUE(startsAll(*c, kTriggerDied));
        EXPECT_FALSE(c->MayListenTo(kTriggerTouch));
    }
}

TEST_F(FlowRuntime, FailedConditionsAreNotRetriedInTheFrameAndGroupsFilter)
{
    cFlow a = Flow(kTriggerTouch, {Wait(1)});
    a.m_vecCond.push_back(StageVarIs(0, 1));
    cFlow b = Flow(kTriggerTouch, {Wait(1)});
    b.m_nFlowId = 2;
    Install({a, b});
    m_chara.ClearFlowMarks();
    m_chara.TriggerFlows(kTriggerTouch, nullptr, 3);
    EXPECT_FALSE(Run(0).m_bActive || Run(1).m_bActive);
    m_chara.TriggerFlows(kTriggerTouch, nullptr, 2);
    EXPECT_FALSE(Run(0).m_bActive);
    EXPECT_TRUE(Run(1).m_bActive);
    // The first failed after its latch was set.
    m_chara.TriggerFlows(kTriggerTouch, nullptr, 0);
    StageVar(0) = 1;
    m_chara.TriggerFlows(kTriggerTouch, nullptr, 0);
    EXPECT_FALSE(Run(0).m_bActive);
    m_chara.ClearFlowMarks();
    m_chara.TriggerFlows(kTriggerTouch, nullptr, 0);
    EXPECT_TRUE(Run(0).m_bActive);
}

TEST_F(FlowRuntime, ThePartnerTakesTheSlotOnlyWhenTheFlowStarts)
{
    cChara partner, previous;
    Prepare(partner);
    Prepare(previous);
    cFlow f = Flow(kTriggerTouch, {Wait(1)});
    f.m_bPartnerTarget = 1;
    f.m_nPartnerSlot = 2;
    f.m_vecCond.push_back(StageVarIs(0, 1));
    Install({f});
    SetTargetLink(m_chara, 2, &previous, 1);

    m_chara.TriggerFlows(kTriggerTouch, &partner, 0);
    EXPECT_FALSE(Run(0).m_bActive);
    EXPECT_EQ(m_chara.m_vTarget.At(2), &previous);
    EXPECT_TRUE(partner.m_vRefBy.empty());
    ASSERT_EQ(previous.m_vRefBy.size(), 1u);
    EXPECT_EQ(previous.m_vRefBy[0], (cBackRef{&m_chara, 2}));

    StageVar(0) = 1;
    m_chara.ClearFlowMarks();
    m_chara.TriggerFlows(kTriggerTouch, &partner, 0);
    EXPECT_TRUE(Run(0).m_bActive);
    EXPECT_EQ(m_chara.m_vTarget.At(2), &partner);
    EXPECT_TRUE(previous.m_vRefBy.empty());
    EXPECT_EQ(partner.m_vRefBy.size(), 1u);
    m_chara.Detach();
}

TEST_F(FlowRuntime, DeathOnlyStepsAndTheEarlyStop)
{
    Install({Flow(kTriggerAlways, {Wait(1)}), Flow(kTriggerDied, {Wait(1)}), Flow(kTriggerAlways, {Wait(1)})});
    for (size_t i = 0; i < 3; ++i) Run(i).Start(m_chara);
    EXPECT_EQ(m_chara.DriveFlows(1, 1), 0);
    EXPECT_EQ(Run(0).m_vCmds[0].m_nRemaining, 0);
    EXPECT_EQ(Run(1).m_vCmds[0].m_nRemaining, 5);

    // No hit points after the first flow: the third is not stepped, but the
    // removal waiting for the driver is carried out.
    m_chara.m_nHp = 0;
    m_chara.m_bSteppingFlows = 1;
    m_chara.RequestFlowRemoval(1);
    m_chara.m_bSteppingFlows = 0;
    EXPECT_EQ(m_chara.m_vFlowRun.size(), 3u);
    EXPECT_EQ(m_chara.DriveFlows(0, 1), 1);
    ASSERT_EQ(m_chara.m_vFlowRun.size(), 2u);
    EXPECT_EQ(Run(0).m_vCmds[0].m_nRemaining, 5);
    EXPECT_EQ(Run(1).m_vCmds[0].m_nRemaining, 0);
    EXPECT_EQ(Run(1).m_pFlow, &m_chara.m_Def.m_vecFlow[1]);
    EXPECT_EQ(m_chara.m_bRemovePending, 0);

    // Forced death stops only where the caller asks for it.
    m_chara.m_nHp = 1;
    m_chara.m_bForceDeath = 1;
    EXPECT_EQ(m_chara.DriveFlows(0, 0), 0);
    EXPECT_EQ(m_chara.DriveFlows(0, 1), 1);
}

TEST_F(FlowRuntime, ChangeFlowRemovesAdjacentFlowsOfAGroup)
{
    std::vector<cFlow> flows;
    for (int8_t group : {0, 2, 2, 1}) {
        flows.push_back(Flow(kTriggerAlways, {Wait(1)}));
        flows.back().m_nFlowId = group;
    }
    Install(flows);
    for (const cFlowRun& r : m_chara.m_vFlowRun) {
        cKeyedAnim& a = m_chara.m_lstKeyedAnim.emplace_back();
        a.m_nKey = r.m_nRunId;
    }
    Run(1).Start(m_chara);
    Run(1).m_vCmds[0].m_nRemaining = 4;

    EXPECT_EQ(m_chara.ChangeFlow(2), 1);
    ASSERT_EQ(m_chara.m_vFlowRun.size(), 2u);
    EXPECT_EQ(m_chara.m_Def.m_vecFlow[1].m_nFlowId, 1);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Run(i).m_nIndex, static_cast<int32_t>(i));
        EXPECT_EQ(Run(i).m_pFlow, &m_chara.m_Def.m_vecFlow[i]);
        EXPECT_EQ(Run(i).m_vCmds[0].m_pCmd, &m_chara.m_Def.m_vecFlow[i].m_vecCmd[0]);
    }
    EXPECT_EQ(m_chara.m_lstKeyedAnim.size(), 2u);
    EXPECT_EQ(m_chara.ChangeFlow(5), -1);
    EXPECT_EQ(m_chara.ChangeFlow(0), 0);
    EXPECT_TRUE(m_chara.m_vFlowRun.empty());
    EXPECT_TRUE(m_chara.m_Def.m_vecFlow.empty());
    EXPECT_TRUE(m_chara.m_lstKeyedAnim.empty());
}

TEST_F(FlowRuntime, InsertedFlowsAreCopiesAndRelinkTheOthers)
{
    Install({Flow(kTriggerAlways, {Wait(1)}), Flow(kTriggerAlways, {Wait(2)})});
    Run(1).Start(m_chara);
    cFlow jump = Flow(kTriggerAlways, {Cmd(10)});
    jump.m_vecCmd[0].m_vecParam = {0, 0, 4, 0, 0};
    jump.m_vecKeyCond.emplace_back();
    const std::vector<cFlow> source = {jump};
    for (const int32_t position : {1, -1, 9}) {
        m_chara.AddFlows(source, 1, position);
        const size_t at = position == 1 ? 1 : m_chara.m_vFlowRun.size() - 1;
        EXPECT_EQ(m_chara.m_Def.m_vecFlow[at].m_vecCmd[0].m_nKind, 10) << position;
        // Not started by a key sequence held while it is added.
        EXPECT_EQ(Run(at).m_bKeyHeld, 1);
        for (size_t i = 0; i < m_chara.m_vFlowRun.size(); ++i) {
            EXPECT_EQ(Run(i).m_nIndex, static_cast<int32_t>(i));
            EXPECT_EQ(Run(i).m_pFlow, &m_chara.m_Def.m_vecFlow[i]);
            EXPECT_EQ(Run(i).m_vKeyConds.size(), m_chara.m_Def.m_vecFlow[i].m_vecKeyCond.size());
        }
    }
    // The running flow moved with its state; the jump time went into the
    // character's copies only.
    EXPECT_TRUE(Run(2).m_bActive);
    EXPECT_EQ(source[0].m_vecCmd[0].m_nTime, 0);
    EXPECT_GT(m_chara.m_Def.m_vecFlow[1].m_vecCmd[0].m_nTime, 0);
    std::vector<int32_t> ids;
    for (const cFlowRun& r : m_chara.m_vFlowRun) ids.push_back(r.m_nRunId);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 2, 1, 3, 4}));
}

TEST_F(FlowRuntime, ACopiedCharacterRunsItsOwnDefinitions)
{
    Install({Flow(kTriggerAlways, {Wait(1), Wait(1)})});
    Frame();
    cChara copy;
    copy.AssignChara(m_chara);
    copy.m_bTempCopy = 1;
    ASSERT_EQ(copy.m_vFlowRun.size(), 1u);
    const cFlowRun& r = copy.m_vFlowRun[0];
    EXPECT_EQ(r.m_pFlow, &copy.m_Def.m_vecFlow[0]);
    EXPECT_EQ(r.m_vCmds[1].m_pCmd, &copy.m_Def.m_vecFlow[0].m_vecCmd[1]);
    EXPECT_EQ(r.m_vCmds[0].m_nRemaining, 5);
    EXPECT_TRUE(r.m_bActive);
}

TEST_F(FlowRuntime, BeforeStartRunsParallelBodiesOnce)
{
    // Kind 35 (a body) parallel runs; the wait and the normal body do not.
    Install({Flow(21, {Cmd(35, 0, 1), Wait(0, 1), Cmd(35, 5), Cmd(35, 3, 1)})});
    m_chara.TriggerFlows(21, nullptr, 0);
    const cFlowRun& r = Run(0);
    EXPECT_FALSE(r.m_bActive);
    EXPECT_EQ(r.m_vCmds[0].m_bDone, 1);
    EXPECT_EQ(r.m_vCmds[1].m_bDone, 0);
    EXPECT_EQ(r.m_vCmds[2].m_bDone, 0);
    EXPECT_EQ(r.m_vCmds[3].m_bDone, 1);
    EXPECT_EQ(r.m_vCmds[3].m_nRemaining, 0);
}

TEST_F(FlowRuntime, StoppedPausedAndUnrunnableCommands)
{
    Install({Flow(kTriggerAlways, {Wait(1)}), Flow(kTriggerAlways, {Move(2, 1)}),
             Flow(kTriggerAlways, {Cmd(77, 1)})});
    m_chara.m_Def.m_vecFlow[1].m_vecCmd[0].m_spMove.reset();
    Frame();
    Run(0).Pause(m_chara);
    Frame();
    EXPECT_EQ(Run(0).m_vCmds[0].m_nRemaining, 5);
    Run(0).Resume(m_chara);
    Run(0).Stop(m_chara);
    EXPECT_TRUE(Run(0).m_bActive);
    for (int f = 0; f < 3; ++f) Frame();
    EXPECT_EQ(Run(0).m_vCmds[0].m_nRemaining, 0);
    EXPECT_FALSE(Run(0).m_bStarted);
    // A movement without its definition and an unknown kind keep their time.
    EXPECT_EQ(Run(1).m_vCmds[0].m_nRemaining, 1);
    EXPECT_EQ(Run(2).m_vCmds[0].m_nRemaining, 1);
}

TEST(CmdHandlerTable, EveryKindHasAHandler)
{
    for (size_t k = 0; k < CmdHandlerTable.size(); ++k) EXPECT_NE(CmdHandlerTable[k], nullptr) << k;
}

}  // namespace
