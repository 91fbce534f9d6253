// The trigger walks: the definition facts each instance keeps for them.
#include <gtest/gtest.h>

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

}  // namespace
