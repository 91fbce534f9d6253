// Where carried values return into the stage of play: its time limit and its
// music.
#pragma once
#include <cstdint>

int32_t& CarryStageTimeLimit();
int32_t& CarryStageBgm();
