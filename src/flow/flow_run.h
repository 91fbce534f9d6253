// Run-time instances of a character's flows and of their commands. They point
// into the definitions the character runs: its kind's shared list, or its own
// copy once it has changed them (flow/flow_share.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <list>
#include <utility>
#include <vector>

#include "base/step_arena.h"
#include "stage/flow.h"

class cCharaBase;
class cFlowCmd;
class cFlowRun;
class cKeyCond;

// A timed animation that a command of the flow asked for.
struct cFlowAnimeEntry {
    int32_t m_nStartFrame = 0;  // compared with the flow's frame
    int16_t m_nAnime = 0;       // Anime.dat record
    int16_t m_nSkip = 0;        // frames already elapsed when it starts
    int16_t m_nLength = 0;
    int16_t m_nHoldTime = 0;
    int32_t m_bHold = 0;
};

// The parameters of an arrange command, waiting for the next command.
struct cArrangeBinding {
    int32_t m_nParam[5] = {};
};

// What a movement command keeps beside its step's line: read when it
// starts, and by some kinds at every step. Only the commands that use one
// have one (cCmdRuns::KeepsWork); the others keep their one line. Aligned
// to 16 bytes, so that neither the circle's accumulators nor the aim
// offsets straddle a line.
struct alignas(16) cCmdWork {
    double m_dAngleAccX = 0;  // circle accumulators, degrees x N; zeroed by Reset
    double m_dAngleAccY = 0;
    // The target offset: from the target's centre for aiming, the point's
    // coordinates for a move toward a point.
    int32_t m_nAimOfsX = 0;
    int32_t m_nAimOfsY = 0;
    // Circle: the start angle x N (the sweep is in the speed and duration).
    int32_t m_nStartAngle = 0;
    // Homing with sluggishness: where the target was at the last aim step
    // (one point: each aim step takes it and stores the new one).
    std::optional<std::pair<int32_t, int32_t>> m_oAimPoint;
    double m_dMaxSpeed = 0;
};

// The state of one command of a running flow: the one line that the driver
// and the movement commands read at every step. A movement's further state
// lies in its flow's work list (cCmdRuns).
class alignas(64) cCmdRun {
public:
    const cFlowCmd* m_pCmd = nullptr;
    cCmdWork* m_pWork = nullptr;  // null for a command that uses none
    int32_t m_nRemaining = 0;     // 0: not started, or finished
    int32_t m_nStepCt = 0;        // steps the command has run; zeroed by Reset
    // Dots (circle: angle units) per step. The jump command: its initial
    // speed, and m_nDuration how long the key may hold it up.
    double m_dSpeed = 0;
    // The movement's velocity (dots per step) and side code; a homing move
    // zeroes the velocity when it arrives.
    double m_dHomeSpeedX = 0;
    double m_dHomeSpeedY = 0;
    int32_t m_nHomeSide = 0;
    // Circle: radius in dots x N; homing: the sluggishness x N.
    int32_t m_nRadius = 0;
    int32_t m_nDuration = 0;  // logic steps
    // Facing of the previous step: a character's facing is 0 or 1, or the
    // placement's direction byte.
    int8_t m_bPrevRight = 0;
    uint8_t m_bDone = 0;
    uint8_t m_bStarted = 0;  // zeroed by Reset
    int8_t m_nDir = 0;

    // Inline, as the driver asks them of every command at every step.
    // Parameter i of the command; 0 when the command has no such parameter.
    int32_t Param(int32_t i) const
    {
        if (!m_pCmd || i < 0 || static_cast<size_t>(i) >= m_pCmd->m_vecParam.size()) return 0;
        return m_pCmd->m_vecParam[static_cast<size_t>(i)];
    }
    // The command's sound record; 0 is none.
    int16_t Sound() const { return m_pCmd ? m_pCmd->m_nSound : 0; }
    // The flow command kind the command runs as; -1 for none.
    int32_t Kind() const { return m_pCmd ? m_pCmd->FlowKind() : -1; }
    bool IsParallel() const { return m_pCmd && m_pCmd->m_bParallel == 1; }

    // Starts the command; the flow's waiting bindings go onto its definition.
    void Reset(cFlowRun& flow, cCharaBase& chara);
    // One step of the command; 1 when it has finished.
    int32_t Step(cCharaBase& chara);
    // Speed from distance and time, or time from distance and speed.
    void CalcMoveTiming(const cFlowCmd& cmd, int32_t clone);
};

// The commands of one flow, with the work records of those that use one. A copy
// points its commands at its own records.
class cCmdRuns {
public:
    cCmdRuns() = default;
    cCmdRuns(const cCmdRuns& o) : m_vRun(o.m_vRun), m_vWork(o.m_vWork) { LinkWork(o); }
    cCmdRuns& operator=(const cCmdRuns& o)
    {
        if (this != &o) {
            m_vRun = o.m_vRun;
            m_vWork = o.m_vWork;
            LinkWork(o);
        }
        return *this;
    }
    // Moved buffers stay where they are, and so do the records.
    cCmdRuns(cCmdRuns&&) noexcept = default;
    cCmdRuns& operator=(cCmdRuns&&) noexcept = default;

    // Fresh state for the definitions; the commands that use one get a record.
    void Build(const std::vector<cFlowCmd>& cmds);
    // Whether the command's kind and movement use a work record: the circle,
    // the charge, the homing, a straight move toward a point, and a movement
    // with inertia. None of what decides it changes after loading.
    static bool KeepsWork(const cFlowCmd& cmd);

    size_t size() const { return m_vRun.size(); }
    bool empty() const { return m_vRun.empty(); }
    cCmdRun& operator[](size_t i) { return m_vRun[i]; }
    const cCmdRun& operator[](size_t i) const { return m_vRun[i]; }
    cCmdRun& at(size_t i) { return m_vRun.at(i); }
    const cCmdRun& at(size_t i) const { return m_vRun.at(i); }
    cCmdRun& back() { return m_vRun.back(); }
    const cCmdRun& back() const { return m_vRun.back(); }
    auto begin() { return m_vRun.begin(); }
    auto end() { return m_vRun.end(); }
    auto begin() const { return m_vRun.begin(); }
    auto end() const { return m_vRun.end(); }
    size_t WorkCount() const { return m_vWork.size(); }

private:
    // The records copied from o, at the same places in this one's list.
    void LinkWork(const cCmdRuns& o);

    std::vector<cCmdRun, cStepAlloc<cCmdRun>> m_vRun;
    std::vector<cCmdWork, cStepAlloc<cCmdWork>> m_vWork;
};

// One flow of a character, in the order of its definitions. Its first cache
// line holds all that the walks over a character's flows (the frame's clear,
// the trigger walk, the timed animations, the driver) and the step read and
// write of an instance every step; the rest is read when a command starts.
class alignas(64) cFlowRun {
public:
    // The definition's facts are copied here by BindFlow, as a definition
    // sits elsewhere in memory.
    const cFlow* m_pFlow = nullptr;  // set through BindFlow only
    int8_t m_nTrigger = -1;    // -1 without a definition
    uint8_t m_nKeyGroup = 0;   // the key group that the 27-entry tables index
    uint8_t m_nFlowGroup = 0;  // the definition's flow ID, as groups compare it
    uint8_t m_bActive = 0;
    uint8_t m_bPaused = 0;
    uint8_t m_bStopped = 0;
    uint8_t m_bStarted = 0;
    uint8_t m_bTriggered = 0;
    uint8_t m_bBreak = 0;
    uint8_t m_bTimedAnimes = 0;  // m_vAnimes is not empty
    int32_t m_nCursor = 0;
    // The commands before this one are done: the step starts its walk here,
    // not at the first of a long run of finished commands.
    int32_t m_nOpenFrom = 0;
    int32_t m_nFrame = 0;
    // Counts the starts, so that a step whose command restarted the flow
    // leaves the fresh run alone.
    int32_t m_nStartCt = 0;
    // Last on the line: its commands' pointers end it, and the work list,
    // which the step never reads, lies beyond.
    cCmdRuns m_vCmds;

    int32_t m_bMsgDone = 0;
    int32_t m_nIndex = 0;
    int32_t m_nRunId = 0;  // unique within the character; keys its animations
    int32_t m_bCondLatched = 0;  // the start conditions held once
    std::vector<const cKeyCond*> m_vKeyConds;
    std::vector<cFlowAnimeEntry> m_vAnimes;  // set through BuildTimedAnimes only
    int32_t m_bKeyMatched = 0;
    int32_t m_bKeyHeld = 0;
    int32_t m_bRemove = 0;
    int32_t m_nKeySnapshot = 0;
    std::list<cArrangeBinding> m_lArrange;

    // The instance's definition, with the facts copied from it.
    void BindFlow(const cFlow* flow);
    void Start(cCharaBase& chara);
    // One logic step; 1 when the flow has finished.
    int32_t Step(cCharaBase& chara);
    void End(cCharaBase& chara);
    void Pause(cCharaBase& chara);
    void Resume(cCharaBase& chara);
    // For good: the instance stays active but never runs again.
    void Stop(cCharaBase& chara);
    int32_t Trigger() const { return m_nTrigger; }
    int32_t KeyGroup() const { return m_nKeyGroup; }
    int32_t FlowGroup() const { return m_nFlowGroup; }

private:
    void MarkEnded(cCharaBase& chara);
};

// The step's fields on one line: a new one goes into cCmdWork.
static_assert(sizeof(cCmdRun) == 64);
