// Key sequences of the flows: the conditions are matched from the newest
// back to the oldest against the per-key timelines of the first hero's input.
#include <algorithm>

#include "flow/key_state.h"
#include "objects/chara_base.h"
#include "project/sysdata.h"
#include "shell/input.h"
#include "stage/cond.h"
#include "stage/flow.h"

// Decides whether a flow's key sequence has been entered, by walking backwards through the
// recorded runs of the keys. The cursors, one per key, mark the same instant in their timelines.
// MatchKeyCond tests one condition there and reports how many frames before it began,
// ShiftKeyCursors moves the cursors back by that much, and MatchKeySequence repeats this down to
// the oldest condition. TestFlowKeyConds wraps the result in two latches kept on the flow run: one
// lets a repeating flow go on matching, the other stops a held sequence from starting its flow
// again.
static_assert(kCondKeys == kKeyChannels);

namespace {

// Relative conditions of a character facing left swap the horizontal keys.
int32_t FacingKey(int32_t key, bool relative, bool facingLeft)
{
    if (!relative || !facingLeft) return key;
    switch (key) {
    case 1: return 2;
    case 2: return 1;
    case 5: return 7;
    case 7: return 5;
    case 6: return 8;
    case 8: return 6;
    default: return key;
    }
}

int32_t RunLength(const cTimeline& t, int32_t k) { return t.At(k).nFrames; }

cKeyCursors StartCursors(const cInputState& input)
{
    cKeyCursors cursors;
    // At the newest frame, r is the full length of run 0.
    for (int32_t key = 0; key < kCondKeys; ++key) cursors[key] = {0, RunLength(KeyTimeline(input, key), 0)};
    return cursors;
}

}  // namespace

int32_t FirstPressedKey(const cInputState& input)
{
    for (int32_t key = 0; key < kDirTimelines; ++key)
        if (KeyPressedNow(input, key)) return key;
    return 0;
}

bool cCharaBase::TestKeyRun(const cTimelineEvent& run, int32_t r, const cKeyCond& cond, uint8_t state)
{
    if (state == kKeyPressed && run.nState != 0) {
        if (cond.m_bAnyHold) return r >= 1;
        // Both bounds are inclusive: with a minimum of 3 and a maximum of 10, r = 10 passes and r
        // = 11 fails.
        return cond.m_nHoldMin <= r && r <= cond.m_nHoldMax;
    }
    if (state == kKeyReleased) return run.nState == 0 && r >= 1;
    return false;
}

// For two matching keys held 3 and 8 frames, the default mode sets t to 3, where the last key
// joined, and mode 1 sets it to 8, where the first match began.
bool cCharaBase::MatchKeyCond(const cKeyCond& cond, const cInputState& input, const cKeyCursors& cursors,
                              int32_t& t) const
{
    int32_t matches = 0;
    int32_t misses = 0;
    t = 0;
    for (int32_t key = 0; key < kCondKeys; ++key) {
        const uint8_t state = KeyCondState(cond, key);
        if (state == kKeyIgnored) continue;
        // The asked state comes from the condition's own key, the timeline from the swapped one.
        const int32_t channel = FacingKey(key, cond.m_bFacing != 0, m_bRight == 0);
        const cKeyCursor& c = cursors[channel];
        if (!TestKeyRun(KeyTimeline(input, channel).At(c.k), c.r, cond, state)) {
            ++misses;
            continue;
        }
        // The first match sets the time; later ones keep the mode's pick.
        if (matches == 0) t = c.r;
        else if (cond.m_nMode == 1) t = std::max(t, c.r);
        else if (cond.m_nMode == 2) t = c.r;
        else t = std::min(t, c.r);
        ++matches;
    }
    switch (cond.m_nMode) {
    case 1: return matches >= 1;
    case 2: return matches == 1;
    default: return misses == 0;
    }
}

void cCharaBase::ShiftKeyCursors(const cInputState& input, cKeyCursors& cursors, int32_t d)
{
    for (int32_t key = 0; key < kCondKeys; ++key) {
        const cTimeline& t = KeyTimeline(input, key);
        cKeyCursor& c = cursors[key];
        // Wrapping sums: a damaged hold time cannot make this undefined.
        c.r = static_cast<int32_t>(static_cast<uint32_t>(c.r) + static_cast<uint32_t>(d));
        if (d <= 0) {
            // Moving by -8 from r = 5 gives -3; if the next older run has 12 frames, the cursor
            // lands there at r = 9.
            while (c.r < 0) {
                // The oldest run ends the walk, whatever is left.
                if (c.k + 1 >= kTimelineEvents) {
                    c.k = kTimelineEvents - 1;
                    break;
                }
                ++c.k;
                c.r += RunLength(t, c.k);
            }
            // r = 0 lies just before this run's first frame, so the instant belongs to the end of
            // the older run.
            if (c.r == 0 && c.k + 1 < kTimelineEvents) {
                ++c.k;
                c.r = RunLength(t, c.k);
            }
        } else {
            // The way back: r = 13 in a run of 12 frames becomes r = 1 in the next newer run.
            while (c.k > 0 && c.r > RunLength(t, c.k)) {
                c.r -= RunLength(t, c.k);
                --c.k;
            }
        }
    }
}

bool cCharaBase::MatchKeySequence(const cFlowRun& run, const cInputState& input, int32_t tolerance) const
{
    const std::vector<const cKeyCond*>& conds = run.m_vKeyConds;
    if (conds.empty()) return true;
    cKeyCursors cursors = StartCursors(input);
    int32_t i = static_cast<int32_t>(conds.size()) - 1;
    int32_t t = 0;
    if (!MatchKeyCond(*conds[i], input, cursors, t)) return false;
    // Once a repeating flow has matched, its newest condition alone keeps it matched until that
    // fails.
    if (run.m_pFlow && run.m_pFlow->m_bKeyRepeat && run.m_bKeyMatched) return true;
    while (i > 0) {
        ShiftKeyCursors(input, cursors, -t);
        --i;
        const cKeyCond& cond = *conds[i];
        if (MatchKeyCond(cond, input, cursors, t)) continue;
        // With no tolerance the older condition must hold exactly where the newer one began.
        if (tolerance <= 0) return false;
        bool found = false;
        for (int32_t moved = 0; moved < tolerance && !found; ++moved) {
            ShiftKeyCursors(input, cursors, -1);
            found = MatchKeyCond(cond, input, cursors, t);
        }
        if (found) continue;
        // One frame past where the newer condition began.
        ShiftKeyCursors(input, cursors, tolerance);
        ShiftKeyCursors(input, cursors, 1);
        if (!MatchKeyCond(cond, input, cursors, t)) return false;
        // The newer condition's time goes into its own variable, since t must keep the older one's
        // for the next shift.
        int32_t newer = 0;
        if (!SysData.m_nCompat669 && MatchKeyCond(*conds[i + 1], input, cursors, newer)) return false;
    }
    return true;
}

bool cCharaBase::TestFlowKeyConds(cFlowRun& run)
{
    if (run.m_vKeyConds.empty() || !run.m_pFlow) return true;
    const cInputState& input = InputStates.At(0);
    // The cast reads the gap as 0 to 255 frames, so a stored -1 means 255.
    const int32_t tolerance = static_cast<uint8_t>(run.m_pFlow->m_nKeyGap);
    if (run.m_pFlow->m_bKeyRepeat) {
        const bool result = MatchKeySequence(run, input, tolerance);
        run.m_bKeyMatched = result ? 1 : 0;
        return result;
    }
    run.m_bKeyMatched = 0;
    if (!MatchKeySequence(run, input, tolerance)) {
        run.m_bKeyHeld = 0;
        return false;
    }
    bool result = true;
    if (run.m_bKeyHeld) {
        // A held sequence starts its flow once, and holds the flows of its
        // key group back until this step ends.
        result = false;
        const int32_t group = run.KeyGroup();
        if (run.Trigger() == kTriggerAlways && group != 0) {
            RearmAlwaysWalk();
            // The running mark blocks the group in WalkTriggeredFlows; the ended mark makes
            // DriveFlows clear both after its loop.
            m_vRunningIds.At(group) = 1;
            m_vEndedIds.At(group) = 1;
            m_bFlowEnded = 1;
        }
    }
    run.m_bKeyHeld = 1;
    return result;
}
