// Starting, stepping and ending flows and their commands, the timed
// animations, and the driver that steps a character's flows.
#include <algorithm>
#include <cassert>

#include "base/log.h"
#include "flow/arrange.h"
#include "flow/flow_run.h"
#include "globals.h"
#include "objects/chara_base.h"
#include "platform/text.h"
#include "play/scene_game.h"
#include "project/patterns.h"
#include "stage/flow.h"
#include "stage/flow_cmd.h"

namespace {

constexpr int8_t kTriggerDied = 3;
constexpr int8_t kTriggerBeforeStart = 21;
constexpr int32_t kFirstBodyKind = 16;
constexpr int32_t kMaxStartDepth = 1000;

// A message command whose flow waits for it to be closed.
bool IsPlainMessage(const cCmdRun& c) { return c.Kind() == kCmdMessage && c.Param(15) == 0 && c.Param(6) == 0; }

void SetCurFlow(cFlowRun* run)
{
    if (cSceneGame* scene = GameScene()) scene->m_pCurFlowRun = run;
}

}  // namespace

void cCmdRun::Reset(cFlowRun& flow, cCharaBase& chara)
{
    m_nRemaining = m_nDuration;
    m_bDone = 0;
    m_nStepCt = 0;
    m_bStarted = 0;
    if (m_pWork) m_pWork->m_dAngleAccX = m_pWork->m_dAngleAccY = 0;
    if (Kind() == kCmdArrange) return;
    ApplyFlowVarBindings(*this, chara, flow);
    flow.m_lArrange.clear();
}

int32_t cCmdRun::Step(cCharaBase& chara)
{
    if (cSceneGame* scene = GameScene()) scene->m_pCurCmdRun = this;
    cCharaBase::ExecCmd(chara, *this);
    // Ended before the count is taken down: a count of INT_MIN (a movement
    // of speed 0) must not wrap into a very long one.
    if (m_nRemaining <= 1) {
        m_nRemaining = 0;
        return 1;
    }
    --m_nRemaining;
    return 0;
}

void cFlowRun::Start(cCharaBase& chara)
{
    chara.RearmAlwaysWalk();
    chara.WakeFlowWalks();
    m_bActive = 1;
    m_nCursor = 0;
    m_nOpenFrom = 0;
    m_nFrame = 0;
    m_bMsgDone = 0;
    for (cCmdRun& c : m_vCmds) c.m_bDone = 0;
    m_bStarted = 1;
    chara.m_bFlowMarks = 1;
    const int32_t group = KeyGroup();
    if (Trigger() == kTriggerAlways && group != 0) {
        chara.m_vRunningIds.At(group) = 1;
        chara.m_vFrameIds.At(group) = 1;
        chara.m_bFrameIdsSet = 1;
    }
    ++m_nStartCt;
    if (Trigger() != kTriggerBeforeStart || m_vCmds.empty()) return;

    // A flow operation can start such a flow, whose commands can start it
    // again: past the depth limit it starts and ends without its commands.
    static int32_t sDepth = 0;
    if (sDepth >= kMaxStartDepth) {
        RunLog("Flow starts nested deeper than %d run no commands.", kMaxStartDepth);
        End(chara);
        return;
    }
    ++sDepth;
    cSceneGame* scene = GameScene();
    cCharaBase* savedChara = scene ? scene->m_pCurChara : nullptr;
    cFlowRun* savedFlow = scene ? scene->m_pCurFlowRun : nullptr;
    cCmdRun* savedCmd = scene ? scene->m_pCurCmdRun : nullptr;
    if (scene) scene->m_pCurChara = &chara;
    // Removals of this character's flows wait while its commands run here.
    const int32_t wasStepping = chara.m_bSteppingFlows;
    chara.m_bSteppingFlows = 1;

    // Before the stage starts only parallel commands run, one step each.
    SetCurFlow(this);
    m_bBreak = 0;
    for (size_t i = 0; i < m_vCmds.size(); ++i) {
        cCmdRun& c = m_vCmds[i];
        if (c.Kind() < kFirstBodyKind || !c.IsParallel()) continue;
        c.Reset(*this, chara);
        if (!c.Step(chara)) DebugErrBoxF("%s", SJ("使用時間0なので、ここにくることはあり得ないはず！"));
        if (m_bBreak) break;
        c.m_bDone = 1;
    }
    End(chara);

    chara.m_bSteppingFlows = wasStepping;
    if (scene) {
        scene->m_pCurChara = savedChara;
        scene->m_pCurFlowRun = savedFlow;
        scene->m_pCurCmdRun = savedCmd;
    }
    --sDepth;
}

int32_t cFlowRun::Step(cCharaBase& chara)
{
    SetCurFlow(this);
    m_bBreak = 0;
    if (m_vCmds.empty()) return 1;
    const int32_t last = static_cast<int32_t>(m_vCmds.size()) - 1;
    for (int32_t i = m_nOpenFrom; i <= m_nCursor && i <= last; ++i) {
        cCmdRun& c = m_vCmds[static_cast<size_t>(i)];
        if (c.m_bDone) {
            if (i == m_nOpenFrom) ++m_nOpenFrom;
            continue;
        }
        if (c.m_nRemaining == 0) {
            c.Reset(*this, chara);
            if (!c.IsParallel() && !IsPlainMessage(c)) m_bMsgDone = 0;
        }
        const int32_t starts = m_nStartCt;
        if (c.IsParallel()) {
            const int32_t done = c.Step(chara);
            // Restarted by its own command: the fresh run begins next step.
            if (m_nStartCt != starts) return 0;
            if (done) {
                c.m_bDone = 1;
                if (i == m_nOpenFrom) ++m_nOpenFrom;
                if (i == last) return 1;
            }
            if (i == m_nCursor) ++m_nCursor;
            if (m_bBreak) return 0;
            continue;
        }
        const int32_t done = c.Step(chara);
        if (m_nStartCt != starts) return 0;
        if (!done) {
            if (m_bBreak) return 0;
            continue;
        }
        c.m_bDone = 1;
        if (i == m_nOpenFrom) ++m_nOpenFrom;
        if (IsPlainMessage(c)) m_bMsgDone = 1;
        if (i == last) return 1;
        // The next command starts in the next step.
        ++m_nCursor;
        break;
    }
    // While a flow runs its done marks lie at or before the cursor (Start
    // clears them, the walk marks none past it): the last command's line is
    // read only once the cursor has reached it.
    if (m_nCursor >= last && m_vCmds.back().m_bDone) return 1;
    ++m_nFrame;
    return 0;
}

void cFlowRun::MarkEnded(cCharaBase& chara)
{
    const int32_t group = KeyGroup();
    if (group == 0) return;
    chara.m_vEndedIds.At(group) = 1;
    chara.m_bFlowEnded = 1;
}

void cFlowRun::End(cCharaBase& chara)
{
    if (!m_bActive) return;
    chara.RearmAlwaysWalk();
    m_bActive = 0;
    m_lArrange.clear();
    for (cCmdRun& c : m_vCmds) c.m_nRemaining = 0;
    MarkEnded(chara);
}

void cFlowRun::Pause(cCharaBase& chara)
{
    chara.RearmAlwaysWalk();
    m_bPaused = 1;
}

void cFlowRun::Resume(cCharaBase& chara)
{
    chara.RearmAlwaysWalk();
    chara.WakeFlowWalks();
    m_bPaused = 0;
}

void cFlowRun::Stop(cCharaBase& chara)
{
    chara.RearmAlwaysWalk();
    m_bStopped = 1;
    if (!m_bActive) return;
    for (cCmdRun& c : m_vCmds) c.m_nRemaining = 0;
    MarkEnded(chara);
}

void cCharaBase::ClearFlowMarks()
{
    // A character whose walks marked nothing since the last clear has nothing
    // to clear, and its always walk's last verdict still holds: its instances
    // stay out of the caches. Most characters' flows run on, unmarked.
    if (m_bFlowMarks) {
        for (cFlowRun& run : m_vFlowRun) run.m_bTriggered = run.m_bStarted = 0;
        m_bFlowMarks = 0;
        RearmAlwaysWalk();
    }
    // Most characters never mark one: their table's line stays untouched.
    if (m_bFrameIdsSet) {
        std::fill(m_vFrameIds.begin(), m_vFrameIds.end(), uint8_t{0});
        m_bFrameIdsSet = 0;
        RearmAlwaysWalk();
    }
}

namespace {

// Out of line: the pass over the flows stays short for the many without any.
[[gnu::noinline]] void StartDueAnimes(cCharaBase& chara, const cFlowRun& run)
{
    for (const cFlowAnimeEntry& e : run.m_vAnimes) {
        if (e.m_nStartFrame != run.m_nFrame || !AnimePatterns.InRange(e.m_nAnime)) continue;
        cKeyedAnim& k = chara.m_lstKeyedAnim.emplace_back();
        k.m_bEnabled = 1;
        k.m_nLength = e.m_nLength;
        k.m_nHoldTime = e.m_nHoldTime;
        k.m_nKey = run.m_nRunId;
        k.m_bStopped = 0;
        k.m_anime.Share(AnimePatterns.At(e.m_nAnime));
        k.m_anime.Start(0, 1);
        if (e.m_nSkip != 0) k.m_anime.m_nTick += e.m_nSkip;
        if (e.m_nHoldTime >= 2 && e.m_bHold == 1) {
            // The hold lengthens this animation's own copy only.
            for (cAnimeStep& s : k.m_anime.OwnSteps(0)) {
                if (s.m_nFlag == 0) continue;
                s.m_nDuration += e.m_nHoldTime - 1;
                break;
            }
        }
    }
}

// Before the driver's loop: the timed animations due this step. Nothing here
// changes the instances.
void StepFlowAnimes(cCharaBase& chara)
{
    const size_t count = chara.m_vFlowRun.size();
    for (size_t i = 0; i < count; ++i) {
        if (!chara.MayBeLive(i)) continue;
        const cFlowRun& run = chara.m_vFlowRun[i];
        // Only the instance's first line: the animations themselves lie
        // beyond it.
        if (!run.m_bActive || run.m_bPaused || run.m_bStopped || !run.m_bTimedAnimes) continue;
        StartDueAnimes(chara, run);
    }
}

}  // namespace

int32_t cCharaBase::DriveFlows(int32_t deathOnly, int32_t forceDeathStops, void (*afterLoop)(cCharaBase&))
{
    cSceneGame* scene = GameScene();
    if (scene) scene->m_pCurChara = this;
    StepFlowAnimes(*this);
    int32_t mustDie = 0;
    m_bSteppingFlows = 1;
    // By index: nothing may change the vector's size during the loop (its
    // removals wait for the end), and no reference outlives a call.
    const size_t count = m_vFlowRun.size();
    for (size_t i = 0; i < count; ++i) {
        if (!MayBeLive(i)) continue;
        if (!m_vFlowRun[i].m_bActive) {
            NoteIdleFlow(i);
            continue;
        }
        if (m_vFlowRun[i].m_vCmds.empty()) {
            m_vFlowRun[i].End(*this);
            continue;
        }
        if (m_vFlowRun[i].m_bPaused || m_vFlowRun[i].m_bStopped) {
            NoteIdleFlow(i);
            continue;
        }
        const int32_t trigger = m_vFlowRun[i].Trigger();
        if (deathOnly && trigger != kTriggerDied) continue;
        if (m_vFlowRun[i].Step(*this)) m_vFlowRun[i].End(*this);
        assert(m_vFlowRun.size() == count);
        if ((forceDeathStops && m_bForceDeath) || (!deathOnly && trigger != kTriggerDied && m_nHp <= 0)) {
            mustDie = 1;
            break;
        }
    }
    m_bSteppingFlows = 0;
    if (scene) {
        scene->m_pCurChara = nullptr;
        scene->m_pCurFlowRun = nullptr;
        scene->m_pCurCmdRun = nullptr;
    }
    if (afterLoop) afterLoop(*this);
    if (m_bRemovePending) {
        for (size_t i = 0; i < m_vFlowRun.size();) {
            if (m_vFlowRun[i].m_bRemove) RemoveFlow(static_cast<int32_t>(i));
            else ++i;
        }
        m_bRemovePending = 0;
    }
    if (m_bFlowEnded) {
        RearmAlwaysWalk();
        for (int32_t id = 0; id < m_vEndedIds.Count(); ++id) {
            if (!m_vEndedIds.At(id)) continue;
            m_vRunningIds.At(id) = 0;
            m_vEndedIds.At(id) = 0;
        }
        m_bFlowEnded = 0;
    }
    return mustDie;
}
