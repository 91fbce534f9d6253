// The frame-animation sequencer. A pattern is a list of steps (frame, duration
// in ticks, no-interrupt flag); a negative frame is a control code:
//   -1 hold: back to the previous step (its frame stays),
//   -2 loop: back to step 0,
//   -3 jump: start the pattern whose index is the step's duration, forced,
//   other negatives stay and are reported as the frame (-4 means finished).
#pragma once
#include <cstdint>
#include <memory>

#include "base/checked.h"

struct cAnimeStep {
    int32_t m_nFrame = 0;
    int32_t m_nDuration = 0;  // for the jump code: the target pattern
    uint32_t m_nFlag = 0;     // 0 to 255; non-zero: only a forced start interrupts
    friend bool operator==(const cAnimeStep&, const cAnimeStep&) = default;
};

using cAnimeStepList = cVecChk<cAnimeStep>;

// The patterns a sequencer plays. A set is immutable once shared: every
// object showing the same source holds the same set, so the steps its ticks
// read stay in the cache however many objects there are.
using cAnimeSet = cVecChk<cAnimeStepList>;
using cAnimeSetPtr = std::shared_ptr<const cAnimeSet>;

constexpr int32_t kAnimeHold = -1;
constexpr int32_t kAnimeLoop = -2;
constexpr int32_t kAnimeJump = -3;
constexpr int32_t kAnimeEnd = -4;

class cAnimePattern {
public:
    // The set of a null-terminated table of pointers, each to (frame,
    // duration, flag) triplets up to and including the first one with a
    // negative frame; null for a null table.
    static cAnimeSetPtr MakeSet(const int32_t* const* table);

    // Replaces all patterns by those of a table, as MakeSet reads it, and starts
    // over at pattern 0. A table built before with the same contents gives the
    // same shared set. A null table changes nothing.
    void Build(const int32_t* const* table);
    // Plays a shared set (null: none), or a set of its own; the pattern, step
    // and tick stay as they are.
    void Share(cAnimeSetPtr set) { m_spSet = std::move(set); }
    void Assign(cAnimeSet set) { m_spSet = std::make_shared<const cAnimeSet>(std::move(set)); }

    const cAnimeSet& Patterns() const { return m_spSet ? *m_spSet : kNoPatterns; }
    // The steps of one pattern to change; the set is copied first unless this
    // sequencer is its only holder, so the others keep theirs.
    cAnimeStepList& OwnSteps(int32_t pattern);

    // 0 when refused: not forced while the current step is flagged.
    int32_t Start(int32_t pattern, int32_t force);
    // As Start, but 1 without a restart when the pattern is already current.
    int32_t Change(int32_t pattern, int32_t force);
    // Advances one tick and returns the frame to show (0 with no patterns).
    int32_t Tick();
    // The current step's frame, without advancing.
    int32_t Frame() const;

    int32_t m_nPattern = 0;
    int32_t m_nStep = 0;
    int32_t m_nTick = 0;

private:
    static const cAnimeSet kNoPatterns;
    cAnimeSetPtr m_spSet;
};
