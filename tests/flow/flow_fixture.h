// Fixture characters for the flow tests: a scene with its camera, a bare
// character with its tables, and builders of flows and commands.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "../objects/scene_fixture.h"
#include "flow/flow_run.h"
#include "objects/chara.h"
#include "project/sysdata.h"
#include "shell/input.h"
#include "stage/edmove.h"
#include "stage/flow.h"
#include "stage/flow_cmd.h"

namespace flowtest {

constexpr int8_t kTriggerDied = 3;
constexpr int8_t kTriggerTouch = 4;
constexpr int8_t kWait = 1;
constexpr int8_t kLoop = 39;

inline cFlowCmd Cmd(int8_t kind, int16_t time = 0, int8_t parallel = 0)
{
    cFlowCmd c;
    c.m_nKind = kind;
    c.m_nTime = time;
    c.m_bParallel = parallel;
    return c;
}

inline cFlowCmd Wait(int16_t time, int8_t parallel = 0) { return Cmd(kWait, time, parallel); }

inline cFlowCmd Loop(int32_t count, int32_t length)
{
    cFlowCmd c = Cmd(kLoop);
    c.m_vecParam = {count, length};
    return c;
}

// A movement command with a fresh definition.
inline cFlowCmd Move(int8_t kind, int16_t time)
{
    cFlowCmd c = Cmd(kind, time);
    ResetEdMove(c.m_spMove);
    return c;
}

inline cFlow Flow(int8_t trigger, std::vector<cFlowCmd> cmds)
{
    cFlow f;
    f.SetDefault();
    f.m_nTrigger = trigger;
    f.m_vecCmd = std::move(cmds);
    return f;
}

// A flow of key group (the 27-entry tables' index) id.
inline cFlow IdFlow(int8_t id, std::vector<cFlowCmd> cmds)
{
    cFlow f = Flow(kTriggerAlways, std::move(cmds));
    f.m_nKeyGroup = id;
    return f;
}

class FlowTest : public ::testing::Test {
protected:
    explicit FlowTest(int32_t speedLevel = 1) : m_scene(speedLevel) {}

    void SetUp() override
    {
        SysData.m_nCompat525 = SysData.m_nCompat744 = SysData.m_nCompat669 = SysData.m_nCompat695 = 0;
        m_scene.m_scene.m_vStageVar.assign(1000, 0);
        InputStates.At(0).ResetTimelines();
        Prepare(m_chara);
    }
    void TearDown() override
    {
        SysData.m_nCompat525 = SysData.m_nCompat744 = SysData.m_nCompat669 = SysData.m_nCompat695 = 0;
        InputStates.At(0).ResetTimelines();
    }

    static void Prepare(cCharaBase& c)
    {
        c.m_vTarget.assign(4, nullptr);
        c.m_vVar.assign(9, 0);
        c.m_nHp = 1;
    }

    void Install(std::vector<cFlow> flows) { m_chara.AddFlows(flows, 0, 0); }

    // One displayed frame as the play frame runs it: the marks, then per
    // sub-step trigger 0 and the flows.
    void Frame()
    {
        m_chara.ClearFlowMarks();
        for (int32_t s = 0; s < Stage.m_nSubSteps; ++s) {
            m_chara.TriggerFlowsByKey(kTriggerAlways);
            m_chara.DriveFlows(0, 1);
        }
    }

    cFlowRun& Run(size_t i) { return m_chara.m_vFlowRun.At(static_cast<int32_t>(i)); }
    int32_t& StageVar(int32_t i) { return m_scene.m_scene.m_vStageVar.At(i); }

    objtest::cTestScene m_scene;
    cChara m_chara;
};

// A stage-variable condition: S[index] == value.
inline cCond StageVarIs(int16_t index, int32_t value)
{
    cCond c;
    c.Init(786);
    c.Clear();
    c.m_nKind = 2;
    c.m_nVarIdx = index;
    c.m_nValue = value;
    c.m_nOp = 0;
    return c;
}

}  // namespace flowtest
