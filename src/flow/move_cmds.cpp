// The movement commands. Each runs once per logic step while its command
// lasts and adds its velocity to the per-step speed that the flow step resets.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "flow/cmd_handlers.h"
#include "flow/flow_run.h"
#include "objects/chara_base.h"
#include "objects/homing.h"
#include "objects/motion.h"
#include "play/scene_game.h"
#include "project/sysdata.h"
#include "stage/edmove.h"
#include "stage/flow_cmd.h"
#include "stage/stage_load.h"

namespace {

// The definition of a movement command; a command without one moves nothing.
const cEdMove* MoveOf(const cCmdRun& run)
{
    // The pointer is borrowed from the command, which keeps ownership. A run without a command and
    // a command without a movement definition both give null, so handlers need one test.
    return run.m_pCmd && run.m_pCmd->m_spMove ? run.m_pCmd->m_spMove.get() : nullptr;
}

// The movement of a command whose kind keeps a work record (cCmdRuns::KeepsWork).
const cEdMove* MoveWithWork(const cCmdRun& run) { return run.m_pWork ? MoveOf(run) : nullptr; }

// The movement handlers call this before their early returns, so a command that ends up moving
// nothing still clears the pins.
void ClearPins(cCharaBase& chara) { chara.m_bPinX = chara.m_bPinY = 0; }

// The target in a slot, or null.
cCharaBase* TargetIn(cCharaBase& chara, int32_t slot)
{
    // The range test has to come before At: the slot number comes straight from command data.
    return chara.m_vTarget.InRange(slot) ? chara.m_vTarget.At(slot) : nullptr;
}

// Hands the velocity and side kept in the run to the character. The handlers work on the run's
// copy first, which is how a velocity set at the start survives into later steps.
// CmdMoveGroundTurn passes force 1, the other callers 0.
void Apply(cCharaBase& chara, cCmdRun& run, const cEdMove& move, int32_t force)
{
    chara.ApplyMoveVelocity(run.m_dHomeSpeedX, run.m_dHomeSpeedY, run.m_nHomeSide, run, move, force);
}

constexpr double kRadToDeg = 57.29577951308239;
// The digits leave those of pi/180 (0.017453292519943295) at the seventeenth decimal, so computing
// the constant instead would change results slightly.
constexpr double kDegToRad = 0.017453292519943278;

// The velocity turned by the resolved angle, keeping the speed.
void TurnChargeVelocity(const cCharaBase& chara, cCmdRun& run, int32_t angle)
{
    const double s = run.m_dSpeed;
    double& vx = run.m_dHomeSpeedX;
    double& vy = run.m_dHomeSpeedY;
    // The angle is taken from the old vx and vy before either is overwritten, and is cut to whole
    // degrees.
    int16_t a = 0;
    // The two branches can mirror each other in x. For a flier going right at speed 3 with angle
    // 45, both reach a = 225 and vy = 2.12, but this branch gives vx = -2.12 and the other vx =
    // 2.12.
    if (SysData.m_nCompat728) {
        a = static_cast<int16_t>(angle + static_cast<int32_t>(std::atan2(vx, vy) * kRadToDeg + 90));
        vx = s * std::cos(a * kDegToRad);
    } else {
        // Adding 180 lifts the atan2 result from -180..180 to 0..360 before the fraction is cut
        // off. The minus signs on the cosine and sine take that half turn back out.
        a = static_cast<int16_t>(static_cast<int32_t>(std::atan2(vy, vx) * kRadToDeg + 180) + angle);
        vx = -s * std::cos(a * kDegToRad);
    }
    // A walker's vy is left alone here; CmdMoveCharge zeroes it before applying.
    if (chara.m_bFlying) vy = -s * std::sin(a * kDegToRad);
}

// One homing step toward the target's aim point (x too for walkers).
void HomeToward(cCharaBase& chara, cCmdRun& run, const cEdMove& move, cCharaBase& target, int32_t x, int32_t y)
{
    // Fliers home on both axes. Walkers pass just x, and their vertical speed is zeroed by the
    // caller.
    if (chara.m_bFlying) chara.HomingDispatch(run, move, &target, x, y);
    else chara.StepHomingX(run, &target, x, chara.m_bScrollSync, move.m_bStopAtTarget);
}

std::pair<int32_t, int32_t> AimOf(const cCharaBase& chara, const cCharaBase& target, const cCmdRun& run)
{
    // Needs a work record, which callers ensure through MoveWithWork. The offsets must already
    // have been filled by ResolveMoveTarget at the command's start.
    int32_t x = target.ScreenCenterX() + run.m_pWork->m_nAimOfsX;
    int32_t y = target.ScreenCenterY() + run.m_pWork->m_nAimOfsY;
    if (chara.m_bFlying) cCharaBase::AimPoint(x, y, target, run);
    return {x, y};
}

}  // namespace

// Works out the velocity once, on the first step, and applies the stored one on later steps. After
// that the stored velocity changes only through a turn back or an axis lock.
void CmdMoveStraight(cCharaBase& chara, cCmdRun& run)
{
    ClearPins(chara);
    const cEdMove* move = MoveOf(run);
    if (!move) return;
    const bool toPoint = move->m_nCoordMode == 1;
    // Toward a point it keeps the point in its work record.
    if (toPoint && !run.m_pWork) return;
    if (!run.m_bStarted) {
        run.m_bStarted = 1;
        // The angle counts only for the start: the velocity keeps it.
        const int32_t angle = chara.ResolveMoveAngle(*move);
        if (toPoint) {
            cCmdWork& work = *run.m_pWork;
            // In this mode the two offset fields hold the resolved point itself, not a distance
            // from a target, and the angle plays no part.
            chara.ResolveMoveTarget(*move, work.m_nAimOfsX, work.m_nAimOfsY);
            chara.MoveTowardPoint(run, *move, run.m_dSpeed, work.m_nAimOfsX, work.m_nAimOfsY);
        } else {
            const int32_t code = chara.ResolveDirCode(run.m_nDir, 0, 0, chara.m_bFlying);
            if (angle == 0) chara.DirVelocity8(run, code, run.m_dSpeed);
            else chara.DirVelocityAngle(run, code, run.m_dSpeed, angle);
        }
        if (!chara.m_bFlying) run.m_dHomeSpeedY = 0;
    } else {
        if (!chara.m_bFlying) run.m_dHomeSpeedY = 0;
        // A change of facing since the last step reverses the stored velocity: 3 becomes -3, and 3
        // again at the next change. Toward a point this happens only with the compatibility
        // setting on.
        const bool follows = move->m_bTurnBack && chara.m_bDefFixedDir == 1 && chara.m_bRight != run.m_bPrevRight;
        if (follows && (SysData.m_nCompat783 || !toPoint)) {
            run.m_dHomeSpeedX = -run.m_dHomeSpeedX;
            run.m_dHomeSpeedY = -run.m_dHomeSpeedY;
        }
    }
    // The locks come after the start and the turn back, so neither can bring speed back on a
    // locked axis.
    if (!SysData.m_nCompat773) {
        if (move->m_bLockX) run.m_dHomeSpeedX = 0;
        if (move->m_bLockY) run.m_dHomeSpeedY = 0;
    }
    Apply(chara, run, *move, 0);
    // Recorded at the end so that the next step compares with this one. With a stale value, one
    // change of facing would reverse the velocity on every following step.
    run.m_bPrevRight = static_cast<int8_t>(chara.m_bRight);
}

void CmdMoveGroundTurn(cCharaBase& chara, cCmdRun& run)
{
    ClearPins(chara);
    const cEdMove* move = MoveOf(run);
    if (!move || chara.m_bFlying) return;
    // While an impact speed is present on either axis, the turning step is skipped and the walker
    // is set going level in its facing direction.
    if (chara.m_dImpactX != 0 || chara.m_dImpactY != 0) {
        run.m_dHomeSpeedX = chara.FacingSign() * run.m_dSpeed;
        run.m_dHomeSpeedY = 0;
        run.m_nHomeSide = kSideNone;
    } else {
        chara.GroundTurnStep(run);
    }
    Apply(chara, run, *move, 1);
}

// Rebuilds the velocity on every step from running angles in the work record, one per axis. A
// radius of 0 returns before the start is marked.
void CmdMoveCircle(cCharaBase& chara, cCmdRun& run)
{
    ClearPins(chara);
    const cEdMove* move = MoveWithWork(run);
    if (!move || run.m_nRadius == 0) return;
    cCmdWork& work = *run.m_pWork;
    if (!run.m_bStarted) {
        run.m_bStarted = 1;
        // Both axes begin at the same angle but have separate accumulators, because each
        // AdvanceAngle call works on its own one.
        work.m_dAngleAccX = work.m_dAngleAccY = work.m_nStartAngle;
    }
    int32_t r = run.m_nDir;
    // Codes 2 and 3 follow the facing: facing right, 2 becomes 1 and 3 becomes 0. This is decided
    // anew each step, so turning around swaps the vertical phase between 270 and 90, half a turn
    // apart.
    if (r == 2) r = chara.m_bRight ? 1 : 0;
    else if (r == 3) r = chara.m_bRight ? 0 : 1;
    // Zeroed first so that a locked axis, or a walker's vertical one, does not keep the last
    // step's speed.
    run.m_dHomeSpeedX = run.m_dHomeSpeedY = 0;
    run.m_nHomeSide = kSideNone;
    const double speed = run.m_dSpeed;
    const double step = Stage.m_dSubSteps * speed;
    if (!move->m_bLockX) run.m_dHomeSpeedX = -AdvanceAngle(run.m_nRadius, 1, work.m_dAngleAccX, step, 0) * speed;
    if (!move->m_bLockY && chara.m_bFlying)
        run.m_dHomeSpeedY = -AdvanceAngle(run.m_nRadius, 1, work.m_dAngleAccY, step, r == 0 ? 270 : 90) * speed;
    Apply(chara, run, *move, 0);
}

// Aims once at the target and then keeps going in that direction, wherever the target moves
// afterwards.
void CmdMoveCharge(cCharaBase& chara, cCmdRun& run)
{
    ClearPins(chara);
    const cEdMove* move = MoveWithWork(run);
    if (!move) return;
    cCmdWork& work = *run.m_pWork;
    if (!run.m_bStarted) {
        // Marked before the target is looked up, so an empty slot is not tried again: the zero
        // velocity stored below is what later steps apply.
        run.m_bStarted = 1;
        const int32_t angle = chara.ResolveMoveAngle(*move);
        chara.ResolveMoveTarget(*move, work.m_nAimOfsX, work.m_nAimOfsY);
        cCharaBase* target = TargetIn(chara, move->m_nTargetSlot);
        if (!target) {
            run.m_dHomeSpeedX = run.m_dHomeSpeedY = 0;
            run.m_nHomeSide = kSideNone;
            return;
        }
        if (target->m_bDying) return;
        if (chara.m_bFlying) {
            const auto [x, y] = AimOf(chara, *target, run);
            chara.HomingDispatch(run, *move, target, x, y);
        } else if (move->m_bLockX) {
            run.m_dHomeSpeedX = 0;
        } else {
            cCharaBase::HomingAxisX(run.m_dHomeSpeedX, run.m_dHomeSpeedY, run.m_nHomeSide, target,
                                    chara.ScreenCenterX(), target->ScreenCenterX() + work.m_nAimOfsX, run.m_dSpeed,
                                    chara.m_bScrollSync, move->m_bStopAtTarget);
        }
        // The turn needs the aimed velocity, so it follows the homing calls. Angle 0 must skip it,
        // as the compatibility branch would change the direction even then.
        if (angle != 0) TurnChargeVelocity(chara, run, angle);
    }
    if (!chara.m_bFlying) run.m_dHomeSpeedY = 0;
    Apply(chara, run, *move, 0);
}

// Steers again while the command lasts, on every step or at intervals, where CmdMoveCharge aims
// once.
void CmdMoveHoming(cCharaBase& chara, cCmdRun& run)
{
    ClearPins(chara);
    const cEdMove* move = MoveWithWork(run);
    if (!move) return;
    cCmdWork& work = *run.m_pWork;
    cCharaBase* target = TargetIn(chara, move->m_nTargetSlot);
    // Tested before the start is marked and without counting the step, so the command waits for a
    // usable target and the interval stands still meanwhile.
    if (!target || target->m_bDying) return;
    if (!run.m_bStarted) {
        run.m_bStarted = 1;
        chara.ResolveMoveTarget(*move, work.m_nAimOfsX, work.m_nAimOfsY);
    }
    if (!chara.m_bFlying) {
        if (move->m_bLockX) return;
        run.m_dHomeSpeedY = 0;
    }
    const auto now = AimOf(chara, *target, run);
    // The radius field serves as the interval in steps. With 5, step 0 aims at the current point
    // and stores it, steps 1 to 4 keep the velocity, step 5 steers toward the point of step 0 and
    // stores its own, and step 10 uses that one.
    const int32_t a = run.m_nRadius;
    const int32_t k = run.m_nStepCt;
    if (a == 0) {
        HomeToward(chara, run, *move, *target, now.first, now.second);
    } else if (k == 0) {
        work.m_oAimPoint = now;
        HomeToward(chara, run, *move, *target, now.first, now.second);
    } else if (k % a == 0 && work.m_oAimPoint) {
        // Steer toward where the target was a steps ago.
        const auto then = *work.m_oAimPoint;
        HomeToward(chara, run, *move, *target, then.first, then.second);
        work.m_oAimPoint = now;
    }
    if (!chara.m_bFlying) run.m_dHomeSpeedY = 0;
    Apply(chara, run, *move, 0);
    ++run.m_nStepCt;
}

// Has no start phase: AvoidVelocity is asked again on each step, and no work record is needed.
void CmdMoveAvoid(cCharaBase& chara, cCmdRun& run)
{
    ClearPins(chara);
    const cEdMove* move = MoveOf(run);
    if (!move) return;
    chara.AvoidVelocity(run, *move);
    if (!chara.m_bFlying) run.m_dHomeSpeedY = 0;
    Apply(chara, run, *move, 0);
    ++run.m_nStepCt;
}

void CmdStopMove(cCharaBase& chara, cCmdRun&)
{
    // Clears the character's own motion. Velocities kept in command runs are not touched.
    chara.m_dImpactX = chara.m_dImpactY = 0;
    chara.m_dAccelX = chara.m_dAccelY = 0;
    chara.m_dSpeedX = chara.m_dSpeedY = 0;
    chara.m_bPinX = chara.m_bPinY = 0;
    chara.m_bMoveHold = 1;
}

namespace {

// The facing the turn command's parameter asks for: 0 left, 1 right, -1 none;
// -2 when its target slot is empty.
int32_t TurnFacing(cCharaBase& chara, int32_t p)
{
    if (p == 0 || p == 1) return p;
    // Each slot has two values, even for toward and odd for away. With 5, the slot is (5 - 2) / 2
    // = 1 and the character faces away, so a target on its right gives 0. Equal centres count as
    // the target being on the left.
    if (p >= 2 && p <= 9) {
        const cCharaBase* target = TargetIn(chara, (p - 2) / 2);
        if (!target) return -2;
        const int32_t toward = target->ScreenCenterX() > chara.ScreenCenterX() ? 1 : 0;
        return p % 2 == 0 ? toward : 1 - toward;
    }
    // 10 faces the wall's side and 11 the opposite one. A negative wall side falls through to -1,
    // no turn.
    if ((p == 10 || p == 11) && chara.m_nWallSide >= 0) {
        const int32_t toward = chara.m_nWallSide == 1 ? 1 : 0;
        return p == 10 ? toward : 1 - toward;
    }
    return -1;
}

}  // namespace

void CmdTurn(cCharaBase& chara, cCmdRun& run)
{
    if (!chara.m_bDefFixedDir) return;
    if (run.m_nStepCt == 0) {
        const int32_t facing = TurnFacing(chara, run.Param(0));
        // An empty slot neither turns nor counts; it tries again next step.
        if (facing == -2) return;
        // The sound is requested even when no facing results (-1).
        RequestSeOpt(run.Sound());
        if (facing >= 0) chara.m_bRight = facing;
    }
    // The turn repeats while the command lasts. With 5 steps per tenth it happens on calls 1, 6
    // and 11; with 0 it happens on every call.
    if (++run.m_nStepCt >= std::max(Stage.m_nTenthSteps, 1)) run.m_nStepCt = 0;
}

void CmdJump(cCharaBase& chara, cCmdRun& run)
{
    ClearPins(chara);
    // StepJump sees the count before this step is added.
    chara.StepJump(run);
    ++run.m_nStepCt;
}
