// Where carried values return into the stage of play (its time limit and its
// music). Until the stage record exists these are the values of a stand-in.
#pragma once
#include <cstdint>

int32_t& CarryStageTimeLimit();
int32_t& CarryStageBgm();
