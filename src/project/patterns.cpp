#include "project/patterns.h"

#include "base/truncate.h"
#include "project/database.h"

namespace {

// Tenths of a second to ticks of 1/60 s, wrapping as 32-bit arithmetic does.
int32_t Ticks(int32_t tenths) { return static_cast<int32_t>(static_cast<uint32_t>(tenths) * 6u); }

// Record 0 of both lists shows its frames without time and loops, locked; the
// others take their steps from stepOf and end finished.
template <class Rec, class StepOf>
void BuildPatterns(cPatternTable& patterns, cVecChk<Rec>& records, StepOf stepOf)
{
    patterns.assign(records.size(), nullptr);
    for (int32_t i = 0; i < records.Count(); ++i) {
        const Rec& rec = records.At(i);
        auto set = std::make_shared<cAnimeSet>(1);
        cPatternSteps& steps = set->At(0);
        steps.resize(rec.m_vecFrame.size() + 1);
        bool locked = false;
        for (int32_t j = 0; j < rec.m_vecFrame.Count(); ++j) {
            const auto& frame = rec.m_vecFrame.At(j);
            steps.At(j) = i == 0 ? cPatternStep{frame.m_nFrame, 0, 1} : stepOf(frame, locked);
        }
        steps.At(rec.m_vecFrame.Count()) = i == 0 ? cPatternStep{-2, 0, 1} : cPatternStep{-4, 0, 0};
        patterns.At(i) = std::move(set);
    }
}

// An animation set's frames show for their tenths, locked.
cPatternStep SetStep(const cAnimeFrameRec& f) { return {f.m_nFrame, SaturateToInt32(int64_t{f.m_nTime} * 6), 1}; }
constexpr cPatternStep kSetEnd{kAnimeLoop, 0, 1};

bool SameAsSet(const cAnimeSet& patterns, const cAnimeSetRec& set)
{
    if (patterns.size() != set.m_vecMotion.size()) return false;
    for (size_t i = 0; i < patterns.size(); ++i) {
        const cPatternSteps& steps = patterns[i];
        const cVecChk<cAnimeFrameRec>& frames = set.m_vecMotion[i].m_vecFrame;
        if (steps.size() != frames.size() + 1 || !(steps.back() == kSetEnd)) return false;
        for (size_t j = 0; j < frames.size(); ++j)
            if (!(steps[j] == SetStep(frames[j]))) return false;
    }
    return true;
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

cAnimeSetPtr AnimeSetPatterns(int16_t index)
{
    // Bit 0x8000 makes the index negative, which the checked access reports.
    const cAnimeSetRec& set = Database.m_vecAnimeSet.At(index);
    // The sets built so far, by record (characters are set up on the game
    // thread only); one is reused only while its record still gives it, so
    // records changed or reloaded since get a new one.
    static cVecChk<cAnimeSetPtr> built;
    const int32_t slot = Database.m_vecAnimeSet.InRange(index) ? index : 0;
    if (built.InRange(slot) && built.At(slot) && SameAsSet(*built.At(slot), set)) return built.At(slot);
    auto patterns = std::make_shared<cAnimeSet>();
    for (const cAnimeRec& anim : set.m_vecMotion) {
        cPatternSteps& steps = patterns->emplace_back();
        for (const cAnimeFrameRec& f : anim.m_vecFrame) steps.push_back(SetStep(f));
        steps.push_back(kSetEnd);
    }
    if (!built.InRange(slot)) built.resize(static_cast<size_t>(slot) + 1);
    built.At(slot) = patterns;
    return patterns;
}
