// Sequencer patterns built from the animation and effect databases, one per
// record, same index. Each step is {frame, duration in ticks, flag}: a negative
// frame is a control code (-2 loop, -4 finished), a non-zero flag makes the
// step refuse an unforced start. Objects play a record's set of one pattern
// shared, and copy it only to change their own.
#pragma once
#include <cstdint>

#include "base/anime.h"
#include "base/checked.h"

// The patterns are the sequencer's own step lists; each record's is the only
// pattern of a set that sequencers share as it stands.
using cPatternStep = cAnimeStep;
using cPatternSteps = cAnimeStepList;
using cPatternTable = cVecChk<cAnimeSetPtr>;

// Members of the global block (globals.h).
extern cPatternTable& AnimePatterns;
extern cPatternTable& EffectPatterns;

// From the animations of Database: record 0 shows its frames without time and
// loops, locked; the others play once, locked from their first locked frame.
void BuildAnimePatterns(cPatternTable& patterns);
// From the effects of Database: record 0 as above, the others unlocked.
void BuildEffectPatterns(cPatternTable& patterns);

// The patterns of animation set `index` of Database, one per motion, its
// frames locked and looping; a bad index is reported and record 0 used. Every
// character showing the same set holds the same patterns.
cAnimeSetPtr AnimeSetPatterns(int16_t index);
