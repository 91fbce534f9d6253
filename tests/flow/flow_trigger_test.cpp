// The trigger walks: the definition facts each instance keeps for them, and
// the always trigger's walk, which is cut short once it can start nothing.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "flow_fixture.h"

using namespace flowtest;

namespace {

class FlowTrigger : public FlowTest {};

cFlow Fact(int8_t trigger, int8_t keyGroup, int8_t flowId)
{
    cFlow f = Flow(trigger, {Wait(1)});
    f.m_nKeyGroup = keyGroup;
    f.m_nFlowId = flowId;
    return f;
}

// Every instance on its own definition, with that definition's facts.
void ExpectBound(const cCharaBase& c, const char* step)
{
    ASSERT_EQ(c.m_vFlowRun.size(), c.m_Def.m_vecFlow.size()) << step;
    for (size_t i = 0; i < c.m_vFlowRun.size(); ++i) {
        const cFlow& f = c.m_Def.m_vecFlow[i];
        const cFlowRun& r = c.m_vFlowRun[i];
        EXPECT_EQ(r.m_pFlow, &f) << step << " " << i;
        EXPECT_EQ(r.Trigger(), f.m_nTrigger) << step << " " << i;
        EXPECT_EQ(r.KeyGroup(), static_cast<uint8_t>(f.m_nKeyGroup)) << step << " " << i;
        EXPECT_EQ(r.FlowGroup(), static_cast<uint8_t>(f.m_nFlowId)) << step << " " << i;
    }
}

TEST_F(FlowTrigger, TheFactsTheWalksReadFollowEveryChangeOfTheFlows)
{
    cFlowRun unbound;
    EXPECT_EQ(unbound.Trigger(), -1);
    EXPECT_EQ(unbound.KeyGroup(), 0);

    Install({Fact(kTriggerAlways, 3, 1), Fact(kTriggerTouch, 0, 2), Fact(kTriggerDied, -56, 2)});
    ExpectBound(m_chara, "install");
    m_chara.AddFlows({Fact(kTriggerTouch, 5, -7), Fact(-3, 0, 4)}, 1, 1);
    ExpectBound(m_chara, "insert");
    m_chara.RemoveFlow(0);
    ExpectBound(m_chara, "remove");
    EXPECT_EQ(m_chara.ChangeFlow(2), 2);
    ExpectBound(m_chara, "change");
    m_chara.AddFlows(m_chara.m_Def.m_vecFlow, 0, 0);
    ExpectBound(m_chara, "reinstall");

    cChara copy;
    Prepare(copy);
    copy.AssignChara(m_chara);
    copy.m_bTempCopy = 1;
    ExpectBound(copy, "copy");
    EXPECT_EQ(copy.m_vFlowRun[1].Trigger(), -3);
}

// The state the walks test, of every instance and the id tables.
using cWalkState = std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>>;

cWalkState StateOf(const cCharaBase& c)
{
    cWalkState s;
    for (const cFlowRun& r : c.m_vFlowRun)
        s.emplace_back(r.m_bActive, r.m_bPaused, r.m_bStopped, r.m_bStarted, r.m_bTriggered, r.m_nStartCt);
    for (int32_t id = 0; id < kFlowIdCount; ++id)
        s.emplace_back(c.m_vRunningIds.At(id), c.m_vFrameIds.At(id), c.m_vEndedIds.At(id), 0, 0, 0);
    return s;
}

void NoTrace(const cCharaBase&, int32_t, const cCharaBase*, int32_t) {}

void RaiseAlways(cCharaBase& c) { c.TriggerFlowsByKey(kTriggerAlways); }

constexpr int8_t kGroup = 4;

struct cSkipCase {
    const char* name;
    std::vector<cFlow> flows;
    // Brings the flows to a state in which the always walk starts nothing.
    std::function<void(cChara&)> settle;
    // A change after which the walk may start a flow again.
    std::function<void(cChara&)> change;
    size_t flow;  // the flow that starts again, without latches
};

// A trace hook makes every raise walk; without one the walk is skipped once
// it has found nothing. Both must leave the same flows started.
TEST_F(FlowTrigger, EveryChangeOfWhatTheAlwaysWalkTestsBringsItBack)
{
    const std::vector<cSkipCase> cases = {
        {"an end",
         {Flow(kTriggerAlways, {Wait(5)})},
         [](cChara& c) {
             RaiseAlways(c);
             c.ClearFlowMarks();
         },
         [](cChara& c) { c.m_vFlowRun[0].End(c); },
         0},
        {"a resume",
         {Flow(kTriggerAlways, {Wait(5)})},
         [](cChara& c) { c.m_vFlowRun[0].Pause(c); },
         [](cChara& c) { c.m_vFlowRun[0].Resume(c); },
         0},
        {"the frame's marks",
         {Flow(kTriggerAlways, {Wait(5)})},
         [](cChara& c) {
             RaiseAlways(c);
             c.m_vFlowRun[0].End(c);
         },
         [](cChara& c) { c.ClearFlowMarks(); },
         0},
        {"the running ids at the step's end",
         {IdFlow(kGroup, {Wait(5)}), IdFlow(kGroup, {Wait(5)})},
         [](cChara& c) {
             RaiseAlways(c);
             c.ClearFlowMarks();
             c.m_vFlowRun[0].Stop(c);
         },
         [](cChara& c) { c.DriveFlows(0, 1); },
         1},
        {"a flow added",
         {Flow(kTriggerAlways, {Wait(5)})},
         [](cChara& c) { RaiseAlways(c); },
         [](cChara& c) { c.AddFlows({Flow(kTriggerAlways, {Wait(5)})}, 1, -1); },
         1},
        {"the stage's set-up",
         {IdFlow(kGroup, {Wait(5)}), IdFlow(kGroup, {Wait(5)})},
         [](cChara& c) { RaiseAlways(c); },
         [](cChara& c) { c.ResetForStage(nullptr, 0, 0, 0); },
         1},
    };
    struct cMode {
        int32_t compat744, compat525;
    };
    for (const cMode mode : {cMode{0, 0}, cMode{1, 0}, cMode{0, 1}}) {
        SysData.m_nCompat744 = mode.compat744;
        SysData.m_nCompat525 = mode.compat525;
        for (const cSkipCase& k : cases) {
            cWalkState states[2];
            for (const bool traced : {false, true}) {
                lpTriggerTrace = traced ? &NoTrace : nullptr;
                cChara c;
                Prepare(c);
                c.AddFlows(k.flows, 0, 0);
                k.settle(c);
                // Latched by the first raise in one mode, passed over by the second.
                RaiseAlways(c);
                RaiseAlways(c);
                if (!traced) {
                    EXPECT_FALSE(c.MayListenTo(kTriggerAlways)) << k.name;
                }
                k.change(c);
                RaiseAlways(c);
                states[traced] = StateOf(c);
                if (mode.compat744 == 0 && mode.compat525 == 0) {
                    EXPECT_EQ(c.m_vFlowRun[k.flow].m_bStarted, 1) << k.name << (traced ? " traced" : "");
                }
            }
            lpTriggerTrace = nullptr;
            EXPECT_EQ(states[0], states[1]) << k.name << " in mode " << mode.compat744 << mode.compat525;
        }
    }
}

// The frame's clear brings the walk back only when it clears a mark: a flow
// that runs on is not walked again frame after frame, a latched one is.
TEST_F(FlowTrigger, AClearThatFindsNoMarkKeepsTheAlwaysWalksVerdict)
{
    for (const int32_t earlyLatch : {0, 1}) {
        SysData.m_nCompat744 = earlyLatch;
        SysData.m_nCompat525 = 0;
        Install({Flow(kTriggerAlways, {Wait(50)})});
        RaiseAlways(m_chara);
        ASSERT_EQ(Run(0).m_bActive, 1);
        m_chara.ClearFlowMarks();
        EXPECT_TRUE(m_chara.MayListenTo(kTriggerAlways)) << "the start mark, early latch " << earlyLatch;
        for (int32_t frame = 0; frame < 3; ++frame) {
            RaiseAlways(m_chara);
            RaiseAlways(m_chara);
            EXPECT_FALSE(m_chara.MayListenTo(kTriggerAlways)) << frame;
            m_chara.ClearFlowMarks();
            // Early latching marks the running flow at every frame's first walk.
            EXPECT_EQ(m_chara.MayListenTo(kTriggerAlways), earlyLatch == 1) << frame;
            EXPECT_EQ(Run(0).m_bTriggered, 0) << frame;
        }
    }
}

// A trigger raised for group g of 1 or more starts the flows of group g
// only; group 0 starts every flow of the kind.
TEST_F(FlowTrigger, AGroupStartsOnlyItsOwnFlows)
{
    constexpr int8_t kHitSomething = 20;
    struct Case {
        int32_t group;
        std::vector<int32_t> started;  // of the flows of groups 0, 1 and 2
    } cases[] = {{0, {1, 1, 1}}, {1, {0, 1, 0}}, {2, {0, 0, 1}}, {3, {0, 0, 0}}};
    for (const Case& c : cases) {
        Install({Fact(kHitSomething, 0, 0), Fact(kHitSomething, 0, 1), Fact(kHitSomething, 0, 2)});
        m_chara.TriggerFlows(kHitSomething, nullptr, c.group);
        std::vector<int32_t> started;
        for (size_t i = 0; i < 3; ++i) started.push_back(Run(i).m_bStarted);
        EXPECT_EQ(started, c.started) << "group " << c.group;
    }
}

// A raise for one group proves nothing about the others.
TEST_F(FlowTrigger, ARaiseForOneGroupLeavesTheAlwaysWalkToTheOthers)
{
    cFlow f = Flow(kTriggerAlways, {Wait(5)});
    f.m_nFlowId = 2;
    Install({f});
    m_chara.TriggerFlows(kTriggerAlways, nullptr, 1);
    EXPECT_EQ(Run(0).m_bStarted, 0);
    EXPECT_TRUE(m_chara.MayListenTo(kTriggerAlways));
    RaiseAlways(m_chara);
    EXPECT_EQ(Run(0).m_bStarted, 1);
    RaiseAlways(m_chara);
    EXPECT_FALSE(m_chara.MayListenTo(kTriggerAlways));
}

}  // namespace
