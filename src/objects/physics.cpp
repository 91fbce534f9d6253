#include "objects/physics.h"

#include <algorithm>
#include <cmath>

#include "base/truncate.h"
#include "stage/stage_load.h"

int32_t HblToDot(int8_t n) { return n * 16; }

double StopToDecel(int16_t stop) { return stop * 0.01 / Stage.m_dSubStepsSq; }

double JumpSpeedForDots(double h, int32_t side)
{
    const double g = Stage.m_dGravityStep;
    // A negative height or gravity has no real root; it jumps from rest, so
    // the speed stays a number.
    double radicand = g * (g + 8 * h);
    if (!(radicand > 0)) radicand = 0;
    const double v = (-g - std::sqrt(radicand)) * 0.5;
    if (side == 0) return v * (0.99 - Stage.m_dGravity * 0.025);
    return v;
}

double JumpSpeedForHbl(int8_t n, int32_t side) { return JumpSpeedForDots(HblToDot(n), side); }

int32_t JumpApexSteps(double v)
{
    const double g = Stage.m_dGravityStep;
    // Without gravity the speed is 0 as well: the jump is one frame long.
    if (g == 0) return Stage.m_nSubSteps;
    return TruncToInt32(Stage.m_dSubSteps - v / g);
}

int32_t JumpTimeTenths(int8_t n, int32_t side)
{
    // A stage that was never validated has no sub-steps yet.
    const int32_t n1 = std::max(Stage.m_nSubSteps, 1);
    return JumpApexSteps(JumpSpeedForHbl(n, side)) / n1 / 6 + 1;
}
