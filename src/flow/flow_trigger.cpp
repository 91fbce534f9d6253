// Starting a character's flows when their trigger is raised.
#include <algorithm>

#include "flow/key_state.h"
#include "flow/target_link.h"
#include "flow/trigger_trace.h"
#include "objects/chara_base.h"
#include "play/scene_game.h"
#include "project/sysdata.h"
#include "shell/input.h"
#include "stage/flow.h"

void SetTargetLink(cCharaBase& chara, int32_t slot, cCharaBase* obj, int32_t replace)
{
    if (!replace && !obj) return;
    cCharaBase*& target = chara.m_vTarget.At(slot);
    const cBackRef ref{&chara, slot};
    if (target) {
        target->m_vRefBy.erase(std::remove(target->m_vRefBy.begin(), target->m_vRefBy.end(), ref),
                               target->m_vRefBy.end());
        target = nullptr;
    }
    if (!obj) return;
    target = obj;
    if (std::find(obj->m_vRefBy.begin(), obj->m_vRefBy.end(), ref) == obj->m_vRefBy.end())
        obj->m_vRefBy.push_back(ref);
}

TriggerTraceFn lpTriggerTrace = nullptr;

namespace {

// The walk's tests of a flow up to its first write (a latch or a start), as
// pure reads. A walk in which no flow passes them changes nothing, and most
// walks are such: the always trigger after a frame's first sub-step finds
// every flow latched or running. An id outside the tables passes, so that
// the walk itself reports it.
bool WalkReaches(const cCharaBase& chara, const cFlowRun& run, int32_t trigger, int32_t group, bool earlyLatch,
                 bool lateLatch)
{
    if (!run.m_pFlow || run.Trigger() != trigger) return false;
    if (earlyLatch) return !run.m_bTriggered;
    if (run.m_bActive || run.m_bPaused || run.m_bStopped || run.m_bStarted) return false;
    const int32_t id = run.KeyGroup();
    if (trigger == kTriggerAlways && id != 0) {
        if (!chara.m_vRunningIds.InRange(id) || !chara.m_vFrameIds.InRange(id)) return true;
        if (chara.m_vRunningIds[static_cast<size_t>(id)] || chara.m_vFrameIds[static_cast<size_t>(id)]) return false;
    }
    if (group >= 1 && run.FlowGroup() != group) return false;
    return !(lateLatch && run.m_bTriggered);
}

}  // namespace

void cCharaBase::RaiseTrigger(int32_t trigger, cCharaBase* partner, int32_t group)
{
    if (lpTriggerTrace) lpTriggerTrace(*this, trigger, partner, group);
    const bool earlyLatch = SysData.m_nCompat744 == 1 && SysData.m_nCompat525 == 0;
    const bool lateLatch = SysData.m_nCompat744 == 0 && SysData.m_nCompat525 == 0;
    // A plain loop: a character has a few flows, and the first that the walk
    // reaches decides.
    for (const cFlowRun& run : m_vFlowRun) {
        if (!WalkReaches(*this, run, trigger, group, earlyLatch, lateLatch)) continue;
        WalkTriggeredFlows(trigger, partner, group, earlyLatch, lateLatch);
        return;
    }
    // A group narrows the walk: only a walk of every group proves that the
    // next always trigger finds nothing either, until RearmAlwaysWalk.
    if (trigger == kTriggerAlways && group < 1) m_nFlowTriggers &= ~(uint64_t{1} << kTriggerAlways);
}

void cCharaBase::WalkTriggeredFlows(int32_t trigger, cCharaBase* partner, int32_t group, bool earlyLatch,
                                    bool lateLatch)
{
    cSceneGame* scene = GameScene();
    // A trigger raised inside another character's command gives that
    // command its context back afterwards.
    cCharaBase* savedChara = scene ? scene->m_pCurChara : nullptr;
    cFlowRun* savedFlow = scene ? scene->m_pCurFlowRun : nullptr;
    cCmdRun* savedCmd = scene ? scene->m_pCurCmdRun : nullptr;
    if (scene) scene->m_pCurChara = this;
    // A flow started here runs commands at once (trigger 21): the instances
    // stay where they are until the walk ends.
    const int32_t wasStepping = m_bSteppingFlows;
    m_bSteppingFlows = 1;

    for (size_t i = 0; i < m_vFlowRun.size(); ++i) {
        cFlowRun& run = m_vFlowRun[i];
        if (!run.m_pFlow || run.Trigger() != trigger) continue;
        if (earlyLatch) {
            if (run.m_bTriggered) continue;
            run.m_bTriggered = 1;
            m_bFlowMarks = 1;
        }
        if (run.m_bActive || run.m_bPaused || run.m_bStopped || run.m_bStarted) continue;
        const int32_t id = run.KeyGroup();
        if (trigger == kTriggerAlways && id != 0 && (m_vRunningIds.At(id) || m_vFrameIds.At(id))) continue;
        if (group >= 1 && run.FlowGroup() != group) continue;
        if (lateLatch) {
            if (run.m_bTriggered) continue;
            run.m_bTriggered = 1;
            m_bFlowMarks = 1;
        }
        auto holds = [&] { return scene && scene->CheckFlowStart(run, *this) && TestFlowKeyConds(run); };
        if (run.m_pFlow->m_bPartnerTarget && partner) {
            const int32_t slot = run.m_pFlow->m_nPartnerSlot;
            cCharaBase* previous = m_vTarget.At(slot);
            SetTargetLink(*this, slot, partner, 1);
            if (!holds()) {
                SetTargetLink(*this, slot, previous, 1);
                continue;
            }
        } else if (!holds()) {
            continue;
        }
        // Every player byte reads the one player's input.
        run.m_nKeySnapshot = FirstPressedKey(InputStates.At(0));
        run.Start(*this);
    }
    m_bSteppingFlows = wasStepping;

    if (scene) {
        scene->m_pCurChara = savedChara;
        scene->m_pCurFlowRun = savedFlow;
        scene->m_pCurCmdRun = savedCmd;
    }
}
