#include "project/effect_tables.h"

#include <cmath>
#include <utility>

#include "project/database.h"

namespace {

constexpr double kTenthPerTick = 1.0 / 6.0;

// Runs from parameter 2 to parameter 3 over parameter 1 tenths.
template <class Entry>
void SetValueRun(Entry& entry, const int32_t (&param)[5])
{
    entry.m_nDuration = param[0];
    entry.m_dStart = entry.m_dCur = param[1];
    entry.m_dEnd = param[2];
    // A duration of 0 or below finishes in one tick rather than dividing by zero.
    double ticks = param[0] > 0 ? param[0] * 6.0 : 1.0;
    entry.m_dStep = std::fabs(static_cast<double>(param[2]) - param[1]) / ticks;
}

// Counts parameter 1 tenths, nothing else.
template <class Entry>
void SetTimeOnly(Entry& entry, const int32_t (&param)[5])
{
    entry.m_dStart = entry.m_dCur = 0;
    entry.m_dEnd = param[0];
    entry.m_nDuration = param[0];
    entry.m_dStep = kTenthPerTick;
}

// An effect whose start is its end only waits its duration.
template <class Entry>
void WaitWhenStill(Entry& entry)
{
    if (entry.m_dStart != entry.m_dEnd) return;
    entry.m_dStep = kTenthPerTick;
    entry.m_dElapsed = 0;
}

// The record an entry is built from: the list's for variant 0, the working
// copy's for variant 1.
template <class Entry, class Rec>
Rec& BindEntry(Entry& entry, int32_t index, int32_t variant, cVecChk<Rec>& list, cVecChk<Rec>& work)
{
    Rec& rec = variant == 1 ? work.At(index) : list.At(index);
    entry.m_nIndex = index;
    entry.m_pRec = &rec;
    return rec;
}

template <class Entry, class Rec, class BuildEntry>
void BuildTables(cVecChk<Entry>& table0, cVecChk<Entry>& table1, const cVecChk<Rec>& records, BuildEntry build)
{
    table0.resize(records.size());
    table1.resize(records.size());
    for (int32_t i = 0; i < records.Count(); ++i) {
        build(table0.At(i), i, 0);
        build(table1.At(i), i, 1);
    }
}

}  // namespace

void BuildCharaEffectEntry(cCharaEffectRt& entry, int32_t index, int32_t variant)
{
    cCharaEffectRec& rec = BindEntry(entry, index, variant, Database.m_vecCharaEffect, Database.m_vecCharaEffectWork);
    int32_t* p = rec.m_nParam;
    switch (rec.m_nKind) {
    case kCharaEffBurst: case kCharaEffSplitH: case kCharaEffSplitV: case kCharaEffWaveH: case kCharaEffWaveV:
    case kCharaEffRotateA: case kCharaEffRotateB: case kCharaEffRotateDepth: case kCharaEffCircle:
    case kCharaEffZoom: case kCharaEffLens: case kCharaEffColour: case kCharaEffMosaic: case kCharaEffBlur:
        if (variant == 1) std::swap(p[1], p[2]);
        SetValueRun(entry, rec.m_nParam);
        if (rec.m_nKind == kCharaEffWaveH || rec.m_nKind == kCharaEffWaveV) entry.m_nCounter = 0;
        break;
    case kCharaEffBlink: case kCharaEffTranslucent:
        SetTimeOnly(entry, rec.m_nParam);
        entry.m_nCounter = 0;
        entry.m_nToggle = 0;
        break;
    default:  // no effect, or a kind this program does not know
        return;
    }
    WaitWhenStill(entry);
}

void BuildScrEffectEntry(cScrEffectRt& entry, int32_t index, int32_t variant)
{
    cScrEffectRec& rec = variant == 1 ? Database.m_vecScrEffectWork.At(index) : Database.m_vecScrEffect.At(index);
    entry.m_nEffect = index;
    entry.m_pRec = &rec;
    entry.m_bTimerMode = 0;
    int32_t* p = rec.m_nParam;
    switch (rec.m_nKind) {
    case kScrEffMove:
        if (variant == 1) {
            std::swap(p[1], p[3]);
            std::swap(p[2], p[4]);
        }
        entry.m_dValue = 0;
        entry.m_dStep = kTenthPerTick;
        entry.m_nStart = p[1];
        entry.m_nEnd = p[2];
        return;
    case kScrEffShakeH: case kScrEffShakeV:
        entry.m_dValue = entry.m_dValue2 = 0;
        entry.m_dStep = kTenthPerTick;
        entry.m_nStart = 0;
        return;
    case kScrEffBlink:
        entry.m_dValue = 0;
        entry.m_dStep = kTenthPerTick;
        entry.m_nStart = entry.m_nEnd = 0;
        return;
    case kScrEffSplitH: case kScrEffSplitV: case kScrEffWaveH: case kScrEffWaveV: case kScrEffRotate:
    case kScrEffCircle: case kScrEffZoom: case kScrEffLens: case kScrEffMosaic: {
        if (variant == 1) std::swap(p[1], p[2]);
        entry.m_dValue = p[1];
        // A time of 0 or below reaches the end in one frame rather than dividing by zero.
        const double frames = p[0] > 0 ? p[0] * 6.0 : 1.0;
        entry.m_dStep = std::fabs(static_cast<double>(p[2]) - p[1]) / frames;
        if (rec.m_nKind == kScrEffWaveH || rec.m_nKind == kScrEffWaveV) entry.m_nStart = 0;
        break;
    }
    default:  // no effect, or a kind this program does not know
        return;
    }
    if (p[1] != p[2]) return;
    entry.m_bTimerMode = 1;
    entry.m_dTimer = 0;
    entry.m_dStep = kTenthPerTick;
    entry.m_nTime = p[0];
}

void BuildCharaEffectTables(cVecChk<cCharaEffectRt>& table0, cVecChk<cCharaEffectRt>& table1)
{
    BuildTables(table0, table1, Database.m_vecCharaEffect, BuildCharaEffectEntry);
}

void BuildScrEffectTables(cVecChk<cScrEffectRt>& table0, cVecChk<cScrEffectRt>& table1)
{
    BuildTables(table0, table1, Database.m_vecScrEffect, BuildScrEffectEntry);
}
