/*
 * Derives from one frame's direction and button words what the game asks about them. A poll sets
 * the words first; PushHistory and UpdateTimelines then add them to the run rings and press
 * timelines, one call counting as one frame. RepeatDir and EdgeButtons edit the words in place, so
 * code that runs after them sees the filtered input.
 */
#include "shell/input.h"

#include <limits>

cVecChk<cInputState> InputStates(1);

namespace {

constexpr int32_t kMaxFrames = std::numeric_limits<int32_t>::max();

// Direction timelines 0..8 match the word exactly; 9 is any direction.
constexpr int16_t kDirTimelineWord[kDirTimelines - 1] = {0, 1, 2, 4, 8, 5, 9, 6, 10};

// Saturates, because overflowing a signed count would be undefined.
void Count(int32_t& frames)
{
    if (frames < kMaxFrames) ++frames;
}

// A change drops the oldest event before the new one goes in front, so the length stays constant.
void Record(cTimeline& t, bool active)
{
    cTimelineEvent& newest = t.At(0);
    if ((newest.nState != 0) == active) {
        Count(newest.nFrames);
        return;
    }
    t.pop_back();
    t.insert(t.begin(), cTimelineEvent{active ? 1 : 0, 1});
}

void Reset(cTimeline& t)
{
    for (cTimelineEvent& e : t) e = cTimelineEvent{};
}

}  // namespace

cInputState::cInputState() : m_vDirTimelines(kDirTimelines), m_vButtonTimelines(kButtonTimelines) {}

// Rows run downwards: left with up gives 4 - 3 = 1, right with down 6 + 3 = 9. Left wins over
// right, up over down.
int cInputState::DirDigit(int16_t dir)
{
    int digit = 5;
    if (dir & kPadLeft) digit = 4;
    else if (dir & kPadRight) digit = 6;
    if (dir & kPadUp) digit -= 3;
    else if (dir & kPadDown) digit += 3;
    return digit;
}

void cInputState::ClearDir()
{
    m_nDir = 0;
    m_nDigit = 5;
}

void cInputState::ClearButtons() { m_nButtons = 0; }

void cInputState::ClearHistory()
{
    for (auto& ring : m_Runs)
        for (cInputRun& r : ring) r = cInputRun{};
    m_nRunPos[0] = m_nRunPos[1] = 0;
}

void cInputState::PushHistory()
{
    const int16_t words[2] = {m_nDir, m_nButtons};
    for (int ring = 0; ring < 2; ++ring) {
        cInputRun& cur = m_Runs[ring][m_nRunPos[ring]];
        if (cur.nWord == words[ring]) {
            Count(cur.nFrames);
        } else {
            m_nRunPos[ring] = (m_nRunPos[ring] + 1) % kHistoryRuns;
            m_Runs[ring][m_nRunPos[ring]] = cInputRun{words[ring], 1};
        }
    }
}

// Walks back run by run. With a newest run of 3 frames, n = 2 stays in it (a = 3), while n = 3
// leaves a = 1 in the run before. Once a fits, the remaining passes change nothing; an n older
// than all 32 runs wraps round to the newest.
int16_t cInputState::InputAgo(int ring, int n) const
{
    ring = ring ? 1 : 0;
    int64_t a = int64_t{n} + 1;
    int r = m_nRunPos[ring];
    for (int i = 0; i < kHistoryRuns; ++i) {
        if (a > m_Runs[ring][r].nFrames) {
            a -= m_Runs[ring][r].nFrames;
            r = (r + kHistoryRuns - 1) % kHistoryRuns;
        }
    }
    return m_Runs[ring][r].nWord;
}

void cInputState::UpdateTimelines()
{
    for (int k = 0; k < kDirTimelines; ++k) {
        // A diagonal does not count for its parts: word 5 activates timelines 5 and 9, not 1 or 3.
        bool active = k < kDirTimelines - 1 ? m_nDir == kDirTimelineWord[k] : (m_nDir & 15) != 0;
        Record(m_vDirTimelines.At(k), active);
    }
    for (int k = 0; k < kButtonTimelines; ++k) {
        bool active = k == 0 ? m_nButtons == 0 : (m_nButtons & (1 << (k - 1))) != 0;
        Record(m_vButtonTimelines.At(k), active);
    }
}

void cInputState::ResetTimelines()
{
    for (cTimeline& t : m_vDirTimelines) Reset(t);
    for (cTimeline& t : m_vButtonTimelines) Reset(t);
}

void cInputState::SetRepeat(int32_t delay, int32_t interval)
{
    m_nRepeatDelay = delay;
    m_nRepeatInterval = interval;
}

void cInputState::RepeatDir()
{
    const int16_t prev = m_nDirHistory;
    // Stored before any filtering, so the next frame compares raw input with raw input; the word
    // packs four frames, newest in the low bits.
    m_nDirHistory = static_cast<int16_t>((m_nDirHistory << 4) | (m_nDir & 15));
    // A zero interval would divide by zero; it repeats every frame after the delay.
    auto passes = [this](int32_t counter) {
        // With delay 20 and interval 5, a held direction passes on its first frame, then at counts
        // 20, 25, 30.
        return counter >= m_nRepeatDelay && (m_nRepeatInterval <= 0 || counter % m_nRepeatInterval == 0);
    };
    const int16_t dir = m_nDir;
    constexpr int16_t kH = kPadLeft | kPadRight, kV = kPadUp | kPadDown;
    if ((dir & kH) == (prev & kH)) {
        ++m_nRepeatH;
        if (!passes(m_nRepeatH)) m_nDir = static_cast<int16_t>(m_nDir & ~kH);
    } else {
        m_nRepeatH = 0;
    }
    if ((dir & kV) == (prev & kV)) {
        ++m_nRepeatV;
        if (!passes(m_nRepeatV)) m_nDir = static_cast<int16_t>(m_nDir & ~kV);
    } else {
        m_nRepeatV = 0;
    }
}

void cInputState::EdgeButtons(int32_t mask)
{
    if (mask == 0) mask = 0xFF;
    // The first press passes through and sets the latch. From then on all masked buttons are
    // removed, even newly pressed ones, until a call finds none of them down.
    if (m_bEdgeLatch == 0) {
        if (m_nButtons & mask) m_bEdgeLatch = 1;
        return;
    }
    if (!(m_nButtons & mask)) m_bEdgeLatch = 0;
    m_nButtons = static_cast<int16_t>(m_nButtons & ~mask);
}

void cInputState::InitButtonMasks()
{
    for (int i = 0; i < 8; ++i) m_nJoyMasks[i] = static_cast<uint16_t>(1u << i);
}
