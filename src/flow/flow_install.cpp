// Installing, re-linking, copying and removing a character's flows, with the
// set-ups that turn movement definitions into command state.
#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>

#include "base/truncate.h"
#include "flow/flow_run.h"
#include "flow/flow_share.h"
#include "flow/unroll.h"
#include "globals.h"
#include "objects/chara_base.h"
#include "objects/physics.h"
#include "project/database.h"
#include "project/sysdata.h"
#include "stage/flow.h"
#include "stage/flow_cmd.h"
#include "stage/stage_load.h"

namespace {

int32_t Sat32(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t WrapNeg(int32_t v) { return static_cast<int32_t>(0u - static_cast<uint32_t>(v)); }

// N and D; a stage is always validated before play, but nothing here may
// divide by zero without one.
int32_t SubSteps() { return std::max(Stage.m_nSubSteps, 1); }
double SpeedDivisor() { return std::max(Stage.m_dSubSteps, 1.0); }

int64_t PerClone(int64_t base, int64_t step, int32_t n) { return base + step * n; }

// What the walks and the step read of an instance, up to its commands'
// pointers, lies on its first line (cCmdRuns holds the commands first).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(alignof(cFlowRun) == 64 && offsetof(cFlowRun, m_vCmds) + sizeof(std::vector<cCmdRun>) <= 64);
#pragma GCC diagnostic pop
#if defined(__GLIBCXX__) && defined(__x86_64__)
static_assert(sizeof(cFlowRun) == 192, "an instance takes three lines: a new member fills a gap");
#endif

void SetupTiming(cCharaBase&, cCmdRun& run, const cFlowCmd& cmd, int32_t n)
{
    if (cmd.m_spMove && cmd.m_spMove.get()->m_nTiming != 0) run.CalcMoveTiming(cmd, n);
}

// Rotation codes 0 and 1 swap; the facing-dependent ones stay.
int8_t FlipRotation(int8_t code) { return code == 0 ? 1 : code == 1 ? 0 : code; }

void SetupCircle(cCharaBase& chara, cCmdRun& run, const cFlowCmd& cmd, int32_t n)
{
    if (!cmd.m_spMove) return;
    const cEdMove& m = *cmd.m_spMove.get();
    const int32_t N = SubSteps();
    int64_t offset = 0;
    // Placed facing right: the circle mirrors.
    if (chara.m_Def.m_nDir == 1) {
        if (m.m_bMirrorX) {
            offset = 180;
            run.m_nDir = FlipRotation(run.m_nDir);
        }
        if (m.m_bMirrorY) run.m_nDir = FlipRotation(run.m_nDir);
    }
    cCmdWork& work = *run.m_pWork;
    run.m_nRadius = Sat32(std::clamp<int64_t>(PerClone(m.m_nHoming, m.m_nHomingStep, n), 0, 20) * 16 * N);
    const int64_t start = (PerClone(m.m_nAngle, m.m_nAngleStep, n) + offset) * N;
    const int64_t end = (PerClone(m.m_nRange, m.m_nRangeStep, n) + offset) * N;
    work.m_nStartAngle = Sat32(start);
    const double sweep = static_cast<double>(m.m_nRange > m.m_nAngle ? end - start : start - end);
    if (m.m_nTiming == 0) run.m_dSpeed = sweep / std::max(run.m_nDuration, 1) / SpeedDivisor();
    else if (m.m_nTiming == 1) run.m_nDuration = TruncToInt32(std::fabs(sweep / run.m_dSpeed / SpeedDivisor()));
}

void SetupHoming(cCharaBase&, cCmdRun& run, const cFlowCmd& cmd, int32_t n)
{
    if (!cmd.m_spMove) return;
    const cEdMove& m = *cmd.m_spMove.get();
    run.m_nRadius = Sat32(PerClone(m.m_nHoming, m.m_nHomingStep, n) * SubSteps());
    if (m.m_nTiming != 0) run.CalcMoveTiming(cmd, n);
}

// The definition holds the rise time already (FitRiseTimes).
void SetupJump(cCharaBase& chara, cCmdRun& run, const cFlowCmd& cmd, int32_t)
{
    const int8_t height = static_cast<int8_t>(run.Param(2));
    run.m_dSpeed = JumpSpeedForHbl(height, chara.m_nSide);
    run.m_nDuration = Sat32(int64_t{cmd.m_nTime} * SubSteps() * 6);
}

using MoveCmdSetup = void (*)(cCharaBase&, cCmdRun&, const cFlowCmd&, int32_t);

constexpr std::array<MoveCmdSetup, kFlowCmdKinds> MakeSetupTable()
{
    std::array<MoveCmdSetup, kFlowCmdKinds> t{};
    t[2] = t[3] = t[5] = t[7] = &SetupTiming;
    t[4] = &SetupCircle;
    t[6] = &SetupHoming;
    t[10] = &SetupJump;
    return t;
}

constexpr std::array<MoveCmdSetup, kFlowCmdKinds> MoveCmdSetupTable = MakeSetupTable();

// The rise time of a jump command goes into its definition, which the
// character owns from the first one whose time changes.
void FitRiseTimes(cCharaBase& chara, size_t first, size_t count)
{
    for (size_t j = first; j < first + count; ++j)
        for (size_t k = 0; k < chara.m_Def.Flows()[j].m_vecCmd.size(); ++k) {
            const cFlowCmd& cmd = chara.m_Def.Flows()[j].m_vecCmd[k];
            if (cmd.FlowKind() != kCmdJump) continue;
            const int16_t time = JumpRiseTenths(cmd, chara.m_nSide);
            if (cmd.m_nTime != time) OwnFlowDefs(chara)[j].m_vecCmd[k].m_nTime = time;
        }
}

void BuildInstance(cCharaBase& chara, cFlowRun& run, const cFlow& flow, int32_t index)
{
    run.m_nIndex = index;
    run.BindFlow(&flow);
    run.m_nRunId = chara.m_nRunIdCounter;
    chara.m_nRunIdCounter = static_cast<int32_t>(static_cast<uint32_t>(chara.m_nRunIdCounter) + 1u);
    run.m_vKeyConds.clear();
    for (const cKeyCond& k : flow.m_vecKeyCond) run.m_vKeyConds.push_back(&k);

    const int32_t n = chara.m_sClone;
    run.m_vCmds.Build(flow.m_vecCmd);
    run.m_nOpenFrom = 0;
    for (size_t j = 0; j < flow.m_vecCmd.size(); ++j) {
        const cFlowCmd& cmd = flow.m_vecCmd[j];
        cCmdRun& c = run.m_vCmds[j];
        c.m_nDuration = Sat32(PerClone(cmd.m_nTime, cmd.m_nTimeStep, n) * SubSteps() * 6);
        if (cmd.m_spMove) {
            const cEdMove& m = *cmd.m_spMove.get();
            c.m_dSpeed = static_cast<double>(PerClone(m.m_nSpeed, m.m_nSpeedStep, n)) * 0.1 / SpeedDivisor();
            if (m.m_bInertia) c.m_pWork->m_dMaxSpeed = m.m_nMaxSpeed * 0.1 / SpeedDivisor();
            c.m_nDir = m.m_nDir;
        }
        const int32_t kind = cmd.FlowKind();
        if (kind >= 0 && kind < kFlowCmdKinds && MoveCmdSetupTable[kind]) MoveCmdSetupTable[kind](chara, c, cmd, n);
    }
}

// Sum of the frame times of an animation before its first locked frame, in
// tenths; 0 for an animation the database lacks.
int64_t WindUpTenths(int16_t anime)
{
    if (!Database.m_vecAnime.InRange(anime)) return 0;
    int64_t sum = 0;
    for (const cAnimeFrameRec& f : Database.m_vecAnime.At(anime).m_vecFrame) {
        if (f.m_bLock) break;
        sum += f.m_nTime;
    }
    return sum;
}

// The animations of the flow's commands, timed so that each wind-up ends
// when its command starts; without time enough before it, the animation
// starts with the flow, already advanced.
//
// The time before command i is w, the sum of the earlier serial commands'
// durations. The serial commands from j up to i take w minus the time before
// j, so some of them cover a wind-up exactly when w minus the least time
// before a serial command covers it. Durations may be negative, so that least
// time is kept as the commands go by: one pass for the whole flow.
void BuildTimedAnimes(cFlowRun& run)
{
    run.m_vAnimes.clear();
    const int64_t N = SubSteps();
    int64_t w = 0;
    bool serialBefore = false;
    int64_t leastStart = 0;
    for (size_t i = 0; i < run.m_vCmds.size(); ++i) {
        const cFlowCmd& cmd = *run.m_vCmds[i].m_pCmd;
        if (cmd.m_nAnime != 0 && (!cmd.m_spMove || cmd.m_spMove->m_bAnimeTime)) {
            const int64_t L = WindUpTenths(cmd.m_nAnime);
            const int64_t lead = L * 6 * N;
            cFlowAnimeEntry e;
            e.m_nAnime = cmd.m_nAnime;
            e.m_nHoldTime = static_cast<int16_t>(cmd.m_nTime * 6);
            e.m_bHold = cmd.FlowKind() == kCmdJump || cmd.FlowKind() == kCmdSword ? 0 : 1;
            if (serialBefore && w - leastStart >= lead) {
                e.m_nStartFrame = Sat32(w - lead);
                e.m_nSkip = 0;
                e.m_nLength = static_cast<int16_t>(Sat32(L * 6));
            } else {
                // What the earlier commands leave of the wind-up.
                const int64_t s = std::min((lead - w) / N, L * 6);
                e.m_nStartFrame = 0;
                e.m_nSkip = static_cast<int16_t>(Sat32(s));
                e.m_nLength = static_cast<int16_t>(Sat32(L * 6 - s));
            }
            run.m_vAnimes.push_back(e);
        }
        if (!run.m_vCmds[i].IsParallel()) {
            if (!serialBefore || w < leastStart) leastStart = w;
            serialBefore = true;
            w += run.m_vCmds[i].m_nDuration;
        }
    }
    run.m_bTimedAnimes = run.m_vAnimes.empty() ? 0 : 1;
}

// The instances of the flows first to first + count - 1, which are in place.
void BuildRuns(cCharaBase& chara, size_t first, size_t count, int32_t insert)
{
    FitRiseTimes(chara, first, count);
    const std::vector<cFlow>& defs = chara.m_Def.Flows();
    for (size_t j = first; j < first + count; ++j) {
        cFlowRun& run = chara.m_vFlowRun[j];
        BuildInstance(chara, run, defs[j], static_cast<int32_t>(j));
        // A sequence held while the flow is added does not start it.
        if (insert != 0 && !defs[j].m_bKeyRepeat) run.m_bKeyHeld = 1;
    }
    if (insert != 0) chara.RelinkFlows();
    else chara.NoteFlowTriggers();
    for (size_t j = first; j < first + count; ++j) BuildTimedAnimes(chara.m_vFlowRun[j]);
}

}  // namespace

void InstallSharedFlows(cCharaBase& chara, const std::vector<cFlow>& source)
{
    assert(!chara.m_bSteppingFlows);
    // The source may be the character's own list, or the list it shares.
    std::shared_ptr<const std::vector<cFlow>> list = SharedFlowList(source, chara.m_nSide);
    chara.m_Def.m_spSharedFlows = std::move(list);
    chara.m_Def.m_vecFlow = {};
    const size_t count = chara.m_Def.Flows().size();
    chara.m_vFlowRun.clear();
    chara.m_vFlowRun.resize(count);
    BuildRuns(chara, 0, count, 0);
}

// The one place that sets an instance's definition: the facts the walks read
// follow it here.
void cFlowRun::BindFlow(const cFlow* flow)
{
    m_pFlow = flow;
    m_nTrigger = flow ? flow->m_nTrigger : int8_t{-1};
    m_nKeyGroup = flow ? static_cast<uint8_t>(flow->m_nKeyGroup) : uint8_t{0};
    m_nFlowGroup = flow ? static_cast<uint8_t>(flow->m_nFlowId) : uint8_t{0};
}

bool cCmdRuns::KeepsWork(const cFlowCmd& cmd)
{
    if (!cmd.m_spMove) return false;
    const cEdMove& m = *cmd.m_spMove;
    switch (cmd.FlowKind()) {
    case kCmdMoveStraight: return m.m_nCoordMode == 1 || m.m_bInertia;
    case kCmdMoveCircle:
    case kCmdCharge:
    case kCmdMoveHoming: return true;
    default: return m.m_bInertia != 0;
    }
}

void cCmdRuns::Build(const std::vector<cFlowCmd>& cmds)
{
    size_t records = 0;
    for (const cFlowCmd& cmd : cmds)
        if (KeepsWork(cmd)) ++records;
    m_vRun.assign(cmds.size(), cCmdRun{});
    m_vWork.assign(records, cCmdWork{});
    size_t w = 0;
    for (size_t j = 0; j < cmds.size(); ++j) {
        m_vRun[j].m_pCmd = &cmds[j];
        if (KeepsWork(cmds[j])) m_vRun[j].m_pWork = &m_vWork[w++];
    }
}

void cCmdRuns::LinkWork(const cCmdRuns& o)
{
    for (cCmdRun& c : m_vRun)
        if (c.m_pWork) c.m_pWork = &m_vWork[static_cast<size_t>(c.m_pWork - o.m_vWork.data())];
}

void cCmdRun::CalcMoveTiming(const cFlowCmd& cmd, int32_t clone)
{
    if (!cmd.m_spMove) return;
    const cEdMove& m = *cmd.m_spMove;
    int64_t dist = m.m_nRangeStep == 0 ? m.m_nRange : PerClone(m.m_nRange, m.m_nRangeStep, clone);
    // Distance unit: 1 dots, else half blocks.
    if (m.m_nOpt != 1) dist *= 16;
    if (m.m_nTiming == 1) {
        m_dSpeed = static_cast<double>(dist) / std::max(m_nDuration, 1);
    } else if (m.m_nTiming == 2) {
        // A speed of 0 gives INT_MIN, which no sign change alters; Step
        // ends such a command after one step.
        int32_t d = TruncToInt32(static_cast<double>(dist) / m_dSpeed);
        if (!SysData.m_nCompat695 && d < 0) d = WrapNeg(d);
        m_nDuration = d;
    }
}

void cCharaBase::AddFlows(const std::vector<cFlow>& flows, int32_t insert, int32_t position)
{
    // Only the driver changes the instances of a character being stepped.
    assert(!m_bSteppingFlows);
    size_t a = 0;
    size_t count = 0;
    if (insert == 0) {
        // The flows may be this character's own list, or the list it shares
        // (its own is empty then: it means the shared one).
        const std::vector<cFlow>& source = &flows == &m_Def.m_vecFlow ? m_Def.Flows() : flows;
        if (&source != &m_Def.m_vecFlow) m_Def.m_vecFlow = source;
        m_Def.m_spSharedFlows.reset();
        count = m_Def.m_vecFlow.size();
        m_vFlowRun.clear();
        m_vFlowRun.resize(count);
    } else {
        // The flows may be this character's own list, or the list it shares.
        std::vector<cFlow> copies = flows;
        std::vector<cFlow>& defs = OwnFlowDefs(*this);
        count = copies.size();
        a = position >= 0 && static_cast<size_t>(position) < defs.size() ? static_cast<size_t>(position) : defs.size();
        defs.insert(defs.begin() + static_cast<std::ptrdiff_t>(a), std::make_move_iterator(copies.begin()),
                    std::make_move_iterator(copies.end()));
        m_vFlowRun.insert(m_vFlowRun.begin() + static_cast<std::ptrdiff_t>(a), count, cFlowRun{});
    }
    std::vector<cFlow>& own = m_Def.m_vecFlow;
    for (size_t j = 0; j < count; ++j) UnrollLoops(own[a + j].m_vecCmd);
    BuildRuns(*this, a, count, insert);
}

void cCharaBase::RelinkFlows()
{
    const std::vector<cFlow>& defs = m_Def.Flows();
    assert(defs.size() == m_vFlowRun.size());
    for (size_t i = 0; i < m_vFlowRun.size() && i < defs.size(); ++i) {
        cFlowRun& run = m_vFlowRun[i];
        const cFlow& flow = defs[i];
        run.m_nIndex = static_cast<int32_t>(i);
        run.BindFlow(&flow);
        run.m_vKeyConds.clear();
        for (const cKeyCond& k : flow.m_vecKeyCond) run.m_vKeyConds.push_back(&k);
        for (size_t j = 0; j < run.m_vCmds.size(); ++j)
            run.m_vCmds[j].m_pCmd = j < flow.m_vecCmd.size() ? &flow.m_vecCmd[j] : nullptr;
    }
    NoteFlowTriggers();
}

void cCharaBase::NoteFlowTriggers()
{
    WakeFlowWalks();
    m_nFlowTriggers = 0;
    for (const cFlowRun& run : m_vFlowRun) {
        const int32_t t = run.Trigger();
        if (static_cast<uint32_t>(t) < 64) m_nFlowTriggers |= uint64_t{1} << t;
    }
}

void cCharaBase::CopyFlowRuns(const cCharaBase& src)
{
    if (&src != this) m_vFlowRun = src.m_vFlowRun;
    RelinkFlows();
}

void cCharaBase::RemoveFlow(int32_t index)
{
    assert(!m_bSteppingFlows);
    if (!m_vFlowRun.InRange(index)) {
        m_vFlowRun.At(index);  // reports the bad index
        return;
    }
    cFlowRun& run = m_vFlowRun[static_cast<size_t>(index)];
    run.End(*this);
    RemoveAnimsByKey(run.m_nRunId);
    std::vector<cFlow>& defs = OwnFlowDefs(*this);
    defs.erase(defs.begin() + index);
    m_vFlowRun.erase(m_vFlowRun.begin() + index);
    RelinkFlows();
}

void cCharaBase::RequestFlowRemoval(int32_t index)
{
    if (!m_bSteppingFlows) {
        RemoveFlow(index);
        return;
    }
    m_vFlowRun.At(index).m_bRemove = 1;
    m_bRemovePending = 1;
}

int32_t cCharaBase::ChangeFlow(int32_t group)
{
    assert(!m_bSteppingFlows);
    if (group == 0) {
        for (size_t i = 0; i < m_vFlowRun.size(); ++i) m_vFlowRun[i].End(*this);
        m_vFlowRun.clear();
        m_Def.m_vecFlow.clear();
        m_Def.m_spSharedFlows.reset();
        m_lstKeyedAnim.clear();
        RelinkFlows();
        return 0;
    }
    int32_t first = -1;
    for (size_t i = 0; i < m_vFlowRun.size();) {
        const int32_t flowGroup = static_cast<uint8_t>(m_Def.Flows()[i].m_nFlowId);
        if (flowGroup == 0 || flowGroup != group) {
            ++i;
            continue;
        }
        m_vFlowRun[i].End(*this);
        if (first < 0) first = static_cast<int32_t>(i);
        RemoveAnimsByKey(m_vFlowRun[i].m_nRunId);
        std::vector<cFlow>& defs = OwnFlowDefs(*this);
        defs.erase(defs.begin() + static_cast<std::ptrdiff_t>(i));
        m_vFlowRun.erase(m_vFlowRun.begin() + static_cast<std::ptrdiff_t>(i));
        RelinkFlows();
    }
    return first;
}
