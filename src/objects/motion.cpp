/*
 * Turns authored values into motion per logic step, tests distances along one axis and picks a
 * shot's picture. The motion helpers read the sub-step count N from Stage, which must be nonzero.
 * The angle functions keep no state: the caller owns the accumulator and passes it back each step.
 * InDistanceSpan takes its range from DistanceSpan.
 */
#include "objects/motion.h"

#include <cmath>
#include <numbers>

#include "globals.h"
#include "graphics/dd_context.h"
#include "objects/obj.h"
#include "project/sysdata.h"
#include "stage/stage_load.h"

double PerSecondToPerStep(double v) { return v / Stage.m_dSubSteps / 60.0; }

void ImpactToSpeeds(double& outX, double& outY, int8_t strength, double dx, double dy)
{
    // Zero strength leaves both outputs untouched, while a zero direction clears them.
    if (strength == 0) return;
    const double s = std::fabs(dx) + std::fabs(dy);
    if (s == 0) {
        outX = outY = 0;
        return;
    }
    const double n = Stage.m_dSubSteps;
    // The speed whose summed fall under the per-step drag covers the impact.
    auto speed = [&](double d) {
        // The result solves n*v*v + v = 32*a, mirrored for negative a: n = 1 and a = 31 give (63 -
        // 1) / 2 = 31.
        const double a = strength * d / s;
        if (a > 0) return (std::sqrt(128 * n * a + 1) - 1) / (2 * n);
        if (a < 0) return -(std::sqrt(1 - 128 * n * a) - 1) / (2 * n);
        return 0.0;
    };
    outX = speed(dx);
    outY = speed(dy);
}

namespace {

void WrapAngle(double& angle, double step)
{
    const double full = 360 * Stage.m_dSubSteps;
    angle += step;
    // One subtraction is enough only while step is at most a full turn; negative angles are not
    // wrapped.
    if (angle >= full) angle -= full;
}

}  // namespace

double AdvanceAngle(double radius, double k, double& angle, double step, double phase)
{
    const double n = Stage.m_dSubSteps;
    const double q = k * std::numbers::pi / 180;
    // The slope of radius * sin(q * (angle / n + phase)) over the accumulator, taken before the
    // angle advances.
    const double r = q * radius * std::cos(q * (angle / n + phase)) / n;
    WrapAngle(angle, step);
    return r;
}

double AdvanceWaveAngle(double radius, double k, double& angle, double step, double phase)
{
    const double n = Stage.m_dSubSteps;
    const double q = k * std::numbers::pi / 180;
    // The second derivative of the same sine, hence n squared.
    const double r = -q * q * radius * std::sin(q * (angle / n + phase)) / (n * n);
    WrapAngle(angle, step);
    return r;
}

void DistanceSpan(int32_t& low, int32_t& high, int32_t base, int32_t size, int32_t extendLow, int32_t extendHigh,
                  int32_t whole)
{
    const int32_t h = size / 2;
    low = high = base + h;
    if (extendLow) low = base;
    if (extendHigh) high = base + 2 * h;
    // Any extension overrides whole. Base 100 and size 33 give 116..116 plain, 100..132 whole, and
    // 90..116 with extendLow 10.
    if (whole && !extendLow && !extendHigh) {
        low = base;
        high = base + 2 * h;
    }
    low -= extendLow;
    high += extendHigh;
}

bool InDistanceSpan(int32_t base, int32_t size, int32_t otherLow, int32_t otherHigh, int32_t inset, int32_t extendLow,
                    int32_t extendHigh, int32_t whole, int32_t adjust, const cObj* other)
{
    int32_t low = 0, high = 0;
    DistanceSpan(low, high, base, size, extendLow, extendHigh, whole);
    // A short body (its box no taller than the sprite with the inset) is not
    // inset at its far edge, unless the project keeps the older rule.
    int32_t farEdge = otherHigh - inset;
    if (!SysData.m_nCompat733 && adjust && other && int64_t{other->m_nH} + inset >= other->m_nSprH)
        farEdge = otherHigh;
    // Both ends are inclusive, so spans that just touch count as overlapping.
    return low <= farEdge && otherLow + inset <= high;
}

int32_t ShotSheetIndex(int32_t sheet, int32_t alternative)
{
    if (!DDInitParams.bRendererUp) return sheet;
    auto holds = [](int32_t i) {
        if (i < 0 || i >= kSysPictureCount) return false;
        const DDSURFACEDATA& sd = SysBitmapSDs[i];
        return sd.lpDT != nullptr || sd.lpDDS != nullptr;
    };
    // The plain sheet falls back to sheet + 18 unchecked; the alternative is used only when
    // loaded.
    if (!alternative) return holds(sheet) ? sheet : sheet + 18;
    return holds(sheet + 18) ? sheet + 18 : sheet;
}
