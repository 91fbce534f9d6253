/*
 * Returns references into Stage, so assigning through them changes it directly.
 */
#include "project/carry_stage.h"

#include "stage/stage_load.h"

int32_t& CarryStageTimeLimit() { return Stage.m_nTimeLimit; }
int32_t& CarryStageBgm() { return Stage.m_nBgm; }
