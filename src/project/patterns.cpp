#include "project/patterns.h"

#include "project/database.h"

namespace {

// Tenths of a second to ticks of 1/60 s, wrapping as 32-bit arithmetic does.
int32_t Ticks(int32_t tenths) { return static_cast<int32_t>(static_cast<uint32_t>(tenths) * 6u); }

// Record 0 of both lists shows its frames without time and loops, locked; the
// others take their steps from stepOf and end finished.
template <class Rec, class StepOf>
void BuildPatterns(cPatternTable& patterns, cVecChk<Rec>& records, StepOf stepOf)
{
    patterns.assign(records.size(), cPatternSteps{});
    for (int32_t i = 0; i < records.Count(); ++i) {
        const Rec& rec = records.At(i);
        cPatternSteps& steps = patterns.At(i);
        steps.resize(rec.m_vecFrame.size() + 1);
        bool locked = false;
        for (int32_t j = 0; j < rec.m_vecFrame.Count(); ++j) {
            const auto& frame = rec.m_vecFrame.At(j);
            steps.At(j) = i == 0 ? cPatternStep{frame.m_nFrame, 0, 1} : stepOf(frame, locked);
        }
        steps.At(rec.m_vecFrame.Count()) = i == 0 ? cPatternStep{-2, 0, 1} : cPatternStep{-4, 0, 0};
    }
}

}  // namespace

void BuildAnimePatterns(cPatternTable& patterns)
{
    BuildPatterns(patterns, Database.m_vecAnime, [](const cAnimeFrameRec& frame, bool& locked) {
        // A locked frame locks the rest of the animation too.
        locked = locked || frame.m_bLock != 0;
        return cPatternStep{frame.m_nFrame, Ticks(frame.m_nTime), locked ? 1u : 0u};
    });
}

void BuildEffectPatterns(cPatternTable& patterns)
{
    BuildPatterns(patterns, Database.m_vecEffect, [](const cEffectFrameRec& frame, bool&) {
        return cPatternStep{frame.m_nFrame, Ticks(frame.m_nTime), 0};
    });
}
