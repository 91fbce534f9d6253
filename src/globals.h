// The program's long-lived objects, built in one block before the entry point
// and destroyed in the reverse order after it returns. C++ gives no order
// between globals of different files, so the objects whose order matters are
// members of one aggregate, in that order; each keeps its usual name as a
// reference into it. Every member a constructor does not set starts as zero
// (static storage), and the constructors run while the current format version
// is still 0.
#pragma once

#include "project/database.h"
#include "project/effect_tables.h"
#include "project/option_data.h"
#include "project/patterns.h"
#include "project/sysdata.h"

struct cGlobals {
    cGlobals() = default;
    // Stops every worker thread before any member goes, so no thread outlives
    // the objects it works on.
    ~cGlobals();
    cGlobals(const cGlobals&) = delete;
    cGlobals& operator=(const cGlobals&) = delete;

    // Members in construction order. Project data:
    cSysData SysData;
    cDatabase Database;
    cPatternTable AnimePatterns;
    cPatternTable EffectPatterns;
    cVecChk<cCharaEffectRt> CharaEffectRt0;
    cVecChk<cScrEffectRt> ScrEffectRt0;
    cVecChk<cCharaEffectRt> CharaEffectRt1;
    cVecChk<cScrEffectRt> ScrEffectRt1;
    // The player's data:
    cOptionData OptionData;
};

extern cGlobals Globals;
