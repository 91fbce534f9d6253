// Run-time tables of the character and screen effects: one entry per record,
// same index. Table 0 runs an effect as stored, table 1 backwards (built from
// the database's working copies, whose start and end parameters it exchanges,
// so the records a game shows and saves keep their order).
// A running effect copies an entry and steps its own copy.
#pragma once
#include <cstdint>

#include "base/checked.h"
#include "project/chara_effect_records.h"

struct cCharaEffectRt {
    int32_t m_nIndex = 0;  // record number; 0 = no effect
    const cCharaEffectRec* m_pRec = nullptr;  // the database record, or the working copy for table 1
    int32_t m_nPlayMode = 0;  // 0 forward once, 1 backward once, 2 forward then backward
    int32_t m_bRepeat = 0;
    int32_t m_bReversed = 0;  // the backward entry is playing
    double m_dStart = 0;
    double m_dEnd = 0;
    double m_dCur = 0;
    double m_dStep = 0;     // per tick
    double m_dElapsed = 0;  // for an entry that only waits its duration
    int32_t m_nDuration = 0;  // tenths of a second
    int32_t m_nCounter = 0;   // waves: phase in degrees; blinks: ticks since the last toggle
    int32_t m_nToggle = 0;    // blinks: which half is showing
};

// One screen effect ready to run: what a start copies into the scene's state
// (cScrEffectObj), which then steps its own copy.
struct cScrEffectRt {
    int32_t m_nEffect = 0;
    const cScrEffectRec* m_pRec = nullptr;  // the database record, or the working copy for table 1
    int32_t m_nPlayMode = 0;  // 0 forward once, 1 backward once, 2 back and forth
    int32_t m_bRepeat = 0;
    int32_t m_bReversed = 0;  // the backward table's entry is playing
    int32_t m_nFrame = 0;     // the routines' frame counter
    double m_dValue = 0;
    double m_dValue2 = 0;  // the shakes' offset
    double m_dStep = 0;    // per frame
    // Work fields of the routines: the move's start point; 0 for waves and blinking.
    int32_t m_nStart = 0;
    int32_t m_nEnd = 0;
    int32_t m_bTimerMode = 0;  // start equals end: runs on time alone
    double m_dTimer = 0;       // tenths, in timer mode
    int32_t m_nTime = 0;       // tenths, in timer mode
};

// Members of the global block (globals.h).
extern cVecChk<cCharaEffectRt>& CharaEffectRt0;
extern cVecChk<cCharaEffectRt>& CharaEffectRt1;
extern cVecChk<cScrEffectRt>& ScrEffectRt0;
extern cVecChk<cScrEffectRt>& ScrEffectRt1;

// Variant 0 builds from the database list, variant 1 from the working copy.
void BuildCharaEffectEntry(cCharaEffectRt& entry, int32_t index, int32_t variant);
void BuildScrEffectEntry(cScrEffectRt& entry, int32_t index, int32_t variant);
void BuildCharaEffectTables(cVecChk<cCharaEffectRt>& table0, cVecChk<cCharaEffectRt>& table1);
void BuildScrEffectTables(cVecChk<cScrEffectRt>& table0, cVecChk<cScrEffectRt>& table1);
