#include "project/carry_stage.h"

namespace {
struct cStageCarryStandIn {
    int32_t m_nTimeLimit = 200;
    int32_t m_nBgm = 0;
};
cStageCarryStandIn StageStandIn;
}  // namespace

int32_t& CarryStageTimeLimit() { return StageStandIn.m_nTimeLimit; }
int32_t& CarryStageBgm() { return StageStandIn.m_nBgm; }
