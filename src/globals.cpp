#include "globals.h"

// One definition for the whole block: the members are constructed in their
// declared order, and the names bound below are address constants, usable
// from any file at any time.
cGlobals Globals;

constinit cSysData& SysData = Globals.SysData;
constinit cDatabase& Database = Globals.Database;
constinit cPatternTable& AnimePatterns = Globals.AnimePatterns;
constinit cPatternTable& EffectPatterns = Globals.EffectPatterns;
constinit cVecChk<cCharaEffectRt>& CharaEffectRt0 = Globals.CharaEffectRt0;
constinit cVecChk<cScrEffectRt>& ScrEffectRt0 = Globals.ScrEffectRt0;
constinit cVecChk<cCharaEffectRt>& CharaEffectRt1 = Globals.CharaEffectRt1;
constinit cVecChk<cScrEffectRt>& ScrEffectRt1 = Globals.ScrEffectRt1;
constinit cOptionData& OptionData = Globals.OptionData;

cGlobals::~cGlobals() {}
