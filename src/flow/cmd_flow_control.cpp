// The flow operation (command kind 16): start, end, pause, resume, delete or
// stop flows of the character or of a target.
#include "flow/cmd_handlers.h"
#include "flow/flow_run.h"
#include "objects/chara_base.h"
#include "play/scene_game.h"
#include "stage/cond.h"
#include "stage/flow.h"

namespace {

enum : int32_t { kFlowStart = 0, kFlowEnd = 1, kFlowPause = 2, kFlowResume = 3, kFlowDelete = 4, kFlowStop = 5 };
enum : int32_t { kScopeThis = 0, kScopeOthers = 1, kScopeGroup = 2 };

// The instance the scene is running, when it is one of the character's.
int32_t CurrentFlowIndex(const cCharaBase& chara)
{
    const cSceneGame* scene = GameScene();
    if (!scene || !scene->m_pCurFlowRun) return -1;
    for (size_t i = 0; i < chara.m_vFlowRun.size(); ++i)
        if (&chara.m_vFlowRun[i] == scene->m_pCurFlowRun) return static_cast<int32_t>(i);
    return -1;
}

// One operation on instance i of o; false when it removed the instance at
// once (the next one has moved into its place).
bool Operate(cCharaBase& runner, cCharaBase& o, size_t i, int32_t op)
{
    cFlowRun& run = o.m_vFlowRun[i];
    switch (op) {
    case kFlowStart:
        run.End(o);
        o.RemoveAnimsByKey(run.m_nRunId);
        // A flow that runs at its start keeps o's instance vector as it is
        // (its removals wait), so run stays valid.
        run.Start(o);
        run.m_bBreak = 1;
        return true;
    case kFlowEnd:
        run.End(o);
        o.RemoveAnimsByKey(run.m_nRunId);
        run.m_bBreak = 1;
        return true;
    case kFlowPause:
        run.Pause(o);
        o.StopAnimsByKey(run.m_nRunId);
        run.m_bBreak = 1;
        return true;
    case kFlowResume:
        run.Resume(o);
        o.ResumeAnimsByKey(run.m_nRunId);
        return true;
    case kFlowDelete: {
        run.m_bBreak = 1;
        // The runner's own flows, also through a slot that holds it: the
        // flow being stepped must outlive its command.
        if (&o == &runner) {
            run.m_bRemove = 1;
            o.m_bRemovePending = 1;
            return true;
        }
        const size_t count = o.m_vFlowRun.size();
        o.RequestFlowRemoval(static_cast<int32_t>(i));
        return o.m_vFlowRun.size() == count;
    }
    case kFlowStop:
        run.Stop(o);
        o.RemoveAnimsByKey(run.m_nRunId);
        run.m_bBreak = 1;
        return true;
    default: return true;
    }
}

}  // namespace

void CmdFlowControl(cCharaBase& chara, cCmdRun& run)
{
    if (!run.m_pCmd) return;
    const cFlowCmd& cmd = *run.m_pCmd;
    cSceneGame* scene = GameScene();
    if (cmd.m_spCondList && cmd.m_spCondList->m_bOn) {
        if (!scene || !scene->EvalCondList(cmd.m_spCondList->m_vecCond, cmd.m_spCondList->m_nMode, &chara)) return;
    }
    const int32_t op = run.Param(0), scope = run.Param(1), group = run.Param(2), selector = run.Param(3);
    cCharaBase* o = &chara;
    if (selector >= 1 && selector <= 4) {
        const int32_t slot = selector - 1;
        o = chara.m_vTarget.InRange(slot) ? chara.m_vTarget[static_cast<size_t>(slot)] : nullptr;
        if (!o) return;
    }
    switch (scope) {
    case kScopeThis: {
        const int32_t cur = CurrentFlowIndex(chara);
        if (cur >= 0) Operate(chara, chara, static_cast<size_t>(cur), op);
        break;
    }
    case kScopeOthers: {
        const int32_t cur = CurrentFlowIndex(chara);
        for (size_t i = 0; i < chara.m_vFlowRun.size(); ++i)
            if (static_cast<int32_t>(i) != cur) Operate(chara, chara, i, op);
        break;
    }
    case kScopeGroup:
        if (group == 0) break;
        // By index, and without stepping past an instance removed at once.
        for (size_t i = 0; i < o->m_vFlowRun.size();) {
            const cFlow* flow = o->m_vFlowRun[i].m_pFlow;
            if (!flow || static_cast<uint8_t>(flow->m_nFlowId) != group || Operate(chara, *o, i, op)) ++i;
        }
        break;
    default: break;
    }
}
