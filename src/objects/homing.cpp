/*
 * Turns a target point into a velocity for homing movement. The StepHoming methods pass the
 * mover's screen centre and the running command's speed to HomingStep, or to HomingAxis for
 * movement along one axis, and the velocity and side land in the cCmdRun. On arrival they refresh
 * the screen rectangles and set the centre on the point along the axes they steer. Camera motion
 * is corrected by separate rules when SysData.m_nCompat214 is on. AimPoint works out the point for
 * a target object.
 */
#include "objects/homing.h"

#include <cmath>

#include "base/truncate.h"
#include "objects/camera.h"
#include "objects/chara_base.h"
#include "project/sysdata.h"
#include "stage/edmove.h"
#include "stage/flow_cmd.h"

namespace {

int32_t SideOf(double vx) { return vx < 0 ? kSideLeft : vx > 0 ? kSideRight : kSideNone; }

// The velocity v of length |v| for which v - c points from the mover at a
// synced target, so that it meets the target while the camera carries it.
// a is the axis of the larger distance, b the other; false where the
// solution ends early, leaving what was computed so far.
struct cLead {
    // References to the caller's velocity, so SolveLead writes its results, partial ones included,
    // straight into it.
    double& va;
    double& vb;
    double da, db, ca, cb, fromA, toA;
};

// kDone wrote both components; kEnded stopped before a division by zero, possibly with va already
// written; kNoSolution wrote neither.
enum class LeadResult { kDone, kEnded, kNoSolution };

LeadResult SolveLead(const cLead& s, double speedLen)
{
    const double da2 = s.da * s.da;
    if (da2 == 0) return LeadResult::kEnded;
    const double k = s.db / s.da;
    const double w = 1 + k * k;
    const double y = 2 * (s.db * s.db * s.ca - s.da * s.db * s.cb) / da2;
    const double r = (s.da * s.cb - s.db * s.ca) * (s.da * s.cb - s.db * s.ca);
    // With distance (100, 0), camera (0, 3) and speed 5, y is 0 and r / da2 is 9, so disc is 64
    // and u is 4. Then t is 25 and vb is 3: in 25 steps the mover covers (100, 75), where the
    // camera has carried the target.
    const double disc = y * y - 4 * w * (r / da2 - speedLen * speedLen);
    // The camera outruns the speed: no velocity meets the target.
    if (!(disc >= 0)) return LeadResult::kNoSolution;
    const double u = (y + std::sqrt(disc)) / (2 * w);
    const double va = s.da < 0 ? -u : u;
    const double den = s.ca - va;
    s.va = va;
    if (den == 0) return LeadResult::kEnded;
    const double t = (s.fromA - s.toA) / den;
    if (t == 0) return LeadResult::kEnded;
    s.vb = s.db / t + s.cb;
    return LeadResult::kDone;
}

}  // namespace

int32_t HomingStep(double& vx, double& vy, int32_t& side, const cObj* target, double fromX, double fromY, double toX,
                   double toY, double speed, int32_t moverSync, int32_t fleeOff, int32_t stop)
{
    vx = vy = 0;
    side = kSideNone;
    const double dx = toX - fromX;
    const double dy = toY - fromY;
    const cScrollAxis& ax = CameraX();
    const cScrollAxis& ay = CameraY();
    const double cx = CameraVelocity(ax);
    const double cy = CameraVelocity(ay);
    const bool targetSync = target && target->m_bScrollSync;

    // Fleeing takes a diagonal instead of the exact opposite direction, each axis |speed| / sqrt
    // 2, so the length before camera correction is |speed|. Equal coordinates give a positive
    // component, and arrival is not reported.
    if (!fleeOff && speed < 0) {
        const double t = std::fabs(speed) / std::sqrt(2.0);
        vx = fromX < toX ? -t : t;
        vy = fromY < toY ? -t : t;
        side = SideOf(vx);
        if (SysData.m_nCompat214) {
            vx += cx;
            vy += cy;
        } else if (target && (moverSync != 0) != targetSync) {
            vx -= cx;
            vy -= cy;
        }
        return 0;
    }

    double d = std::sqrt(dx * dx + dy * dy);
    if (d == 0) d = 1;
    vx = speed * dx / d;
    vy = speed * dy / d;

    if (SysData.m_nCompat214) {
        vx += cx;
        vy += cy;
    } else if (target && !targetSync) {
        vx -= cx;
        vy -= cy;
    } else if (target && !moverSync && (AutoScrolls(ax) || AutoScrolls(ay))) {
        const double plainX = vx, plainY = vy;
        const double len = std::sqrt(vx * vx + vy * vy);
        // SolveLead divides by the larger distance, so x and y swap roles when dy is at least as
        // large; the swapped references keep each result in its own component.
        LeadResult r = std::fabs(dy) < std::fabs(dx) ? SolveLead({vx, vy, dx, dy, cx, cy, fromX, toX}, len)
                                                     : SolveLead({vy, vx, dy, dx, cy, cx, fromY, toY}, len);
        if (r == LeadResult::kEnded) {
            // A finite partial result stands; the side stays kSideNone and arrival is not tested.
            if (std::isfinite(vx) && std::isfinite(vy)) return 0;
            r = LeadResult::kNoSolution;
        }
        if (r == LeadResult::kNoSolution || !std::isfinite(vx) || !std::isfinite(vy)) {
            vx = plainX;
            vy = plainY;
        }
    }

    side = SideOf(vx);
    if (!stop) return 0;
    // Reach is a box, measured without the camera: at speed 5 a distance of (5, -3) counts, (6, 0)
    // does not.
    return std::fabs(dx) <= std::fabs(speed) && std::fabs(dy) <= std::fabs(speed) ? 1 : 0;
}

namespace {

int32_t HomingAxis(double& v, double& other, int32_t& side, const cObj* target, double from, double to, double speed,
                   int32_t moverSync, int32_t stop, const cScrollAxis& axis)
{
    // Equal positions count as left. A negative speed moves away while side still names where the
    // point lies.
    if (from >= to) {
        side = kSideLeft;
        v = -speed;
    } else {
        side = kSideRight;
        v = speed;
    }
    if (!moverSync && target && target->m_bScrollSync && SysData.m_nCompat214) v += CameraVelocity(axis);
    other = 0;
    // Strictly greater, unlike HomingStep: at speed 5 a distance of 5 is not yet arrival.
    return stop && std::fabs(speed) > std::fabs(from - to) ? 1 : 0;
}

}  // namespace

int32_t cCharaBase::HomingAxisX(double& v, double& other, int32_t& side, const cObj* target, double fromX, double toX,
                                double speed, int32_t moverSync, int32_t stop)
{
    return HomingAxis(v, other, side, target, fromX, toX, speed, moverSync, stop, CameraX());
}

int32_t cCharaBase::HomingAxisY(double& v, double& other, int32_t& side, const cObj* target, double fromY, double toY,
                                double speed, int32_t moverSync, int32_t stop)
{
    const int32_t r = HomingAxis(v, other, side, target, fromY, toY, speed, moverSync, stop, CameraY());
    // HomingAxis reports up and down as left and right, which means nothing for a vertical move.
    side = kSideNone;
    return r;
}

namespace {

// Arrived: both screen rectangles follow the positions before the mover is
// centred on the point.
void RefreshScreenRects(cObj& mover, cObj* target)
{
    mover.UpdateScreenRect();
    if (target) target->UpdateScreenRect();
}

}  // namespace

void cCharaBase::StepHomingXY(cCmdRun& run, cObj* target, double toX, double toY, int32_t moverSync, int32_t stop)
{
    const int32_t arrived = HomingStep(run.m_dHomeSpeedX, run.m_dHomeSpeedY, run.m_nHomeSide, target, ScreenCenterX(),
                                       ScreenCenterY(), toX, toY, run.m_dSpeed, moverSync, 0, stop);
    if (!arrived) return;
    RefreshScreenRects(*this, target);
    SetScreenCenterStop(TruncToInt32(toX), TruncToInt32(toY), &run);
}

void cCharaBase::StepHomingX(cCmdRun& run, cObj* target, double toX, int32_t moverSync, int32_t stop)
{
    if (!HomingAxisX(run.m_dHomeSpeedX, run.m_dHomeSpeedY, run.m_nHomeSide, target, ScreenCenterX(), toX,
                     run.m_dSpeed, moverSync, stop))
        return;
    RefreshScreenRects(*this, target);
    SetScreenCenterXStop(TruncToInt32(toX), &run);
}

void cCharaBase::StepHomingY(cCmdRun& run, cObj* target, double toY, int32_t moverSync, int32_t stop)
{
    // The two speeds go in swapped, so the vertical one is driven and the horizontal one set to 0.
    if (!HomingAxisY(run.m_dHomeSpeedY, run.m_dHomeSpeedX, run.m_nHomeSide, target, ScreenCenterY(), toY,
                     run.m_dSpeed, moverSync, stop))
        return;
    RefreshScreenRects(*this, target);
    SetScreenCenterYStop(TruncToInt32(toY), &run);
}

void cCharaBase::AimPoint(int32_t& x, int32_t& y, const cObj& target, const cCmdRun& run)
{
    const cEdMove* move = run.m_pCmd && run.m_pCmd->m_spMove ? run.m_pCmd->m_spMove.get() : nullptr;
    const int32_t fixX = move ? move->m_bLockX : 0;
    const int32_t fixY = move ? move->m_bLockY : 0;
    const int32_t cx = target.ScreenCenterX() + (run.m_pWork ? run.m_pWork->m_nAimOfsX : 0);
    const int32_t cy = target.ScreenCenterY() + (run.m_pWork ? run.m_pWork->m_nAimOfsY : 0);
    // The y lock is tested first, so with both locks set x is still written. The coordinate left
    // out keeps the caller's value, so both must be initialised beforehand.
    if (fixY) x = cx;
    else if (fixX) y = cy;
    else x = cx, y = cy;
}
