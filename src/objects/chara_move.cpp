// The operations the movement commands share: directions, angles and target
// points turned into a velocity, and the velocity applied to the character.
#include <algorithm>
#include <climits>
#include <cmath>

#include "base/truncate.h"
#include "flow/key_state.h"
#include "globals.h"
#include "objects/camera.h"
#include "objects/chara.h"
#include "objects/chara_base.h"
#include "objects/homing.h"
#include "objects/motion.h"
#include "play/replay_requests.h"
#include "play/scene_game.h"
#include "shell/input.h"
#include "stage/block_map.h"
#include "stage/edmove.h"
#include "stage/stage_load.h"

// Turns a movement command's direction code, angle or target point into a velocity and a side to
// face, then puts both on the character. The velocity methods leave their result in the run's
// m_dHomeSpeedX, m_dHomeSpeedY and m_nHomeSide, and ApplyMoveVelocity adds a velocity to the
// character's speed or, with inertia, to its acceleration. Codes relative to the facing must pass
// through ResolveDirCode first, because the velocity methods know only absolute directions.
// StepFlows sets the base speeds and the step flags before the flows run, so the additions here
// start from those.
const double DiagonalFactor = 1.0 / std::sqrt(2.0);

namespace {

constexpr int32_t kDirBack = 1;
constexpr int32_t kDirFrontY = 4;
constexpr int32_t kDirBackY = 5;
constexpr int32_t kDirUp = 6;
constexpr int32_t kDirDown = 7;
// The four diagonals must stay consecutive: DirVelocity8 recognises them by the range 8 to 11.
constexpr int32_t kDirUpLeft = 8;
constexpr int32_t kDirDownLeft = 9;
constexpr int32_t kDirUpRight = 10;
constexpr int32_t kDirDownRight = 11;

// These four tests answer false for front, back and input codes. A diagonal satisfies two of them:
// 8 goes both left and up.
bool GoesLeft(int32_t code) { return code == kDirLeft || code == kDirUpLeft || code == kDirDownLeft; }
bool GoesRight(int32_t code) { return code == kDirRight || code == kDirUpRight || code == kDirDownRight; }
bool GoesUp(int32_t code) { return code == kDirUp || code == kDirUpLeft || code == kDirUpRight; }
bool GoesDown(int32_t code) { return code == kDirDown || code == kDirDownLeft || code == kDirDownRight; }

int32_t DirSide(int32_t code) { return GoesLeft(code) ? kSideLeft : GoesRight(code) ? kSideRight : kSideNone; }

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace

// Each clone turns m_nAngleStep further: angle 30, step 20 and clone 2 give 70, or 290 when
// mirrored. The sum is 64-bit so that the product cannot overflow. Only values from 360 up are
// wrapped; a negative angle stays negative, which the sine and cosine accept.
int32_t cCharaBase::ResolveMoveAngle(const cEdMove& move) const
{
    int64_t angle = int64_t{move.m_nAngle} + int64_t{move.m_nAngleStep} * m_sClone;
    if (move.m_bAngleMirror && m_Def.m_nDir == 1) angle = 360 - angle;
    if (angle >= 360) angle %= 360;
    return static_cast<int32_t>(angle);
}

// Cells of 32 dots plus single dots: cell 3 and dot 5 give 101, or -101 when mirrored. Mirroring
// follows the direction in the definition, not the way the character faces now.
void cCharaBase::ResolveMoveTarget(const cEdMove& move, int32_t& tx, int32_t& ty) const
{
    tx = move.m_nTargetX * 32 + move.m_nTargetDotX;
    ty = move.m_nTargetY * 32 + move.m_nTargetDotY;
    if (m_Def.m_nDir != 1) return;
    if (move.m_bMirrorX) tx = -tx;
    if (move.m_bMirrorY) ty = -ty;
}

int32_t cCharaBase::ResolveDirCode(int32_t code, int32_t currentKey, int32_t keyFlag, int32_t keepDiagonals) const
{
    const bool right = m_bRight != 0;
    switch (code) {
    case kDirFront: return right ? kDirRight : kDirLeft;
    case kDirBack: return right ? kDirLeft : kDirRight;
    case kDirFrontY: return right ? kDirDown : kDirUp;
    case kDirBackY: return right ? kDirUp : kDirDown;
    case kDirInput: break;
    default: return code;
    }
    int32_t key = 0;
    // The key comes either from the live input or from the snapshot held by the running flow.
    // Without a scene or a running flow it stays 0.
    if (currentKey) {
        key = FirstPressedKey(InputStates.At(0));
    } else if (cSceneGame* scene = GameScene(); scene && scene->m_pCurFlowRun) {
        key = scene->m_pCurFlowRun->m_nKeySnapshot;
    }
    int32_t dir = DirCodeToDir(key, keyFlag, m_bRight, PlaybackReplayVersion());
    // Callers that want four directions get a diagonal key as its horizontal part; up and down
    // pass unchanged.
    if (!keepDiagonals) {
        if (dir == kDirUpLeft || dir == kDirDownLeft) dir = kDirLeft;
        else if (dir == kDirUpRight || dir == kDirDownRight) dir = kDirRight;
    }
    return dir;
}

void cCharaBase::DirVelocity8(cCmdRun& run, int32_t code, double speed) const
{
    double vx = 0, vy = 0;
    // Each axis of a diagonal gets about 0.707 of the speed, so the total length stays the same. A
    // walker loses the vertical part but keeps the reduced horizontal one.
    const bool diagonal = code >= kDirUpLeft && code <= kDirDownRight;
    const double along = diagonal ? speed * DiagonalFactor : speed;
    if (GoesLeft(code)) vx = -along;
    if (GoesRight(code)) vx = along;
    if (m_bFlying) {
        if (GoesUp(code)) vy = -along;
        if (GoesDown(code)) vy = along;
    }
    run.m_dHomeSpeedX = vx;
    run.m_dHomeSpeedY = vy;
    run.m_nHomeSide = m_bDefFixedDir ? kSideNone : DirSide(code);
}

void cCharaBase::DirVelocityAngle(cCmdRun& run, int32_t code, double speed, int32_t angle) const
{
    // Offsets count clockwise on the screen from left, with y growing downward. Up is 90, so with
    // an angle of 30 and speed 4 the sum 120 gives x = 2 and y = -3.46.
    int32_t offset = -1;
    switch (code) {
    case kDirLeft: offset = 0; break;
    case kDirRight: offset = 180; break;
    case kDirUp: offset = 90; break;
    case kDirDown: offset = 270; break;
    case kDirUpLeft: offset = 45; break;
    case kDirDownLeft: offset = 315; break;
    case kDirUpRight: offset = 135; break;
    case kDirDownRight: offset = 225; break;
    default: break;
    }
    run.m_dHomeSpeedX = run.m_dHomeSpeedY = 0;
    run.m_nHomeSide = kSideNone;
    // A code without a direction moves nothing.
    if (offset < 0) return;
    const double a = (static_cast<double>(offset) + angle) * 0.017453292519943278;
    run.m_dHomeSpeedX = -std::cos(a) * speed;
    if (m_bFlying) run.m_dHomeSpeedY = -std::sin(a) * speed;
    // The side follows the code, not the angle: left turned by 180 moves right but still faces
    // left.
    run.m_nHomeSide = m_bDefFixedDir ? kSideNone : DirSide(code);
}

void cCharaBase::MoveTowardPoint(cCmdRun& run, const cEdMove& move, double speed, int32_t tx, int32_t ty) const
{
    run.m_dHomeSpeedX = run.m_dHomeSpeedY = 0;
    run.m_nHomeSide = kSideNone;
    const double camX = CameraX().m_dCamPos;
    const double camY = CameraY().m_dCamPos;
    // The centre in map dots; screen targets are compared on the screen.
    double fromX = ScreenCenterX() + camX;
    double fromY = ScreenCenterY() + camY;
    double toX = 0, toY = 0;
    // The base decides what the target is measured from: 0 the character's home, 1 a plain
    // displacement, 2 a cell centre on the map, 3 a cell centre on the screen.
    switch (move.m_nTargetBase) {
    case 0:
        toX = m_dHomeX + tx;
        toY = m_dHomeY + ty;
        break;
    case 1:
        fromX = fromY = 0;
        toX = tx;
        toY = ty;
        break;
    case 2:
        toX = static_cast<double>(CameraX().m_nCamMargin) * 32 + tx + 16;
        toY = static_cast<double>(CameraY().m_nCamMargin) * 32 + ty + 16;
        break;
    case 3:
        fromX = ScreenCenterX();
        fromY = ScreenCenterY();
        toX = static_cast<double>(tx) + 16;
        toY = static_cast<double>(ty) + 16;
        break;
    default: return;  // no such base: no movement
    }
    const double dx = move.m_bUseX ? toX - fromX : 0.0;
    const double dy = move.m_bUseY ? toY - fromY : 0.0;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d != 0) {
        // A locked axis is dropped after the division, so the other keeps only its share: a
        // distance of 30 and 40 at speed 5 gives 3 and 4, and locking y leaves 3, not 5.
        run.m_dHomeSpeedX = move.m_bLockX ? 0.0 : dx / d * speed;
        run.m_dHomeSpeedY = move.m_bLockY ? 0.0 : dy / d * speed;
        if (!m_bDefFixedDir) {
            // The small threshold keeps rounding noise in a vertical move from turning the
            // character.
            if (run.m_dHomeSpeedX < -1e-8) run.m_nHomeSide = kSideLeft;
            else if (run.m_dHomeSpeedX > 1e-8) run.m_nHomeSide = kSideRight;
        }
    }
    // Zero speed leaves here, before the division below.
    if (!move.m_bArrive || speed == 0) return;
    // A count beyond int32 is the longest one.
    const double steps = std::fabs(d) / std::fabs(speed);
    // The count is cut to whole steps: 50 dots at speed 8 take 6.
    run.m_nRemaining = steps >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int32_t>(steps);
    // Zero steps mean the target is nearer than one step, so the unlocked axes stop instead of
    // overshooting.
    if (!move.m_bStopAtTarget || run.m_nRemaining > 0) return;
    if (move.m_bUseX && !move.m_bLockX) {
        run.m_dHomeSpeedX = 0;
        run.m_nHomeSide = kSideNone;
    }
    if (move.m_bUseY && !move.m_bLockY) run.m_dHomeSpeedY = 0;
}

void cCharaBase::ApplyMoveVelocity(double vx, double vy, int32_t side, const cCmdRun& run, const cEdMove& move,
                                   int32_t force)
{
    // Force overrides a fixed direction in the definition, but not the move's own m_bKeepDir.
    if ((!m_bDefFixedDir || force) && !move.m_bKeepDir) {
        if (side == kSideLeft) m_bRight = 0;
        else if (side == kSideRight) m_bRight = 1;
    }
    vx = Finite(vx);
    vy = Finite(vy);
    if (move.m_bInertia) {
        // A reverse factor straight from a damaged file counts as its default.
        const double reverse = std::isfinite(move.m_dReverse) ? move.m_dReverse : 1.0;
        // The limit must not be negative, or the clamp's bounds would cross. Without a work record
        // it is 0, which holds the acceleration at 0.
        const double limit = run.m_pWork ? std::fabs(Finite(run.m_pWork->m_dMaxSpeed)) : 0.0;
        auto accelerate = [&](double& accel, uint8_t& decel, double v) {
            double inc = PerSecondToPerStep(v);
            // Only a push against the current acceleration is scaled: acceleration 3, step -1 and
            // reverse 2 give 1. Any other push, even zero, clears the deceleration flag that
            // ResetStep sets.
            if ((accel < 0 && v > 0) || (accel > 0 && v < 0)) inc *= reverse;
            else decel = 0;
            accel = std::clamp(Finite(accel + inc), -limit, limit);
        };
        accelerate(m_dAccelX, m_bDecelX, vx);
        accelerate(m_dAccelY, m_bDecelY, vy);
    } else {
        m_dSpeedX += vx;
        m_dSpeedY += vy;
    }
    if (!move.m_bAnimeTime) {
        // Keeps IdleAnime from putting the standing or flying animation over this one at the end
        // of the step.
        m_bAnimByFlow = 1;
        m_anime.Change(m_bFlying ? 3 : 1, 1);
    }
}

void cCharaBase::GroundTurnStep(cCmdRun& run)
{
    run.m_dHomeSpeedY = 0;
    run.m_nHomeSide = kSideNone;
    run.m_dHomeSpeedX = FacingSign() * run.m_dSpeed;
    // A rider turns back at once and keeps up with its ride by itself: the
    // riding flag is dropped, so the ride no longer carries it this step.
    if (m_bRiding) {
        run.m_nHomeSide = m_bRight ? kSideLeft : kSideRight;
        run.m_dHomeSpeedX = -run.m_dHomeSpeedX;
        for (const cChara& ride : CharaList) {
            if (ride.m_nId != m_nRideId) continue;
            const double d = ride.m_rcPos.left - m_rcRide.left;
            const bool against = m_bRight ? d < 0 : d > 0;
            // Movement of the ride toward the new direction counts twice. Facing right at speed 3,
            // a ride that moved -2 gives -3 - 4 = -7; one that moved 2 gives -3 + 2 = -1.
            run.m_dHomeSpeedX += against ? 2 * d : d;
            break;
        }
        m_bRiding = 0;
        return;
    }
    // The row just under the feet: a bottom of 95 gives 96 and so row 3. Below the map the last
    // row is tested.
    int32_t row = TruncToInt32(m_rcPos.bottom + 1.1) >> 5;
    row = std::min(row, BlockMap.Height() - 1);
    auto ground = [&](int32_t col) {
        cBlockCell* cell = BlockMap.At(col, row);
        return cell && cell->GetHitKind(m_nGroup) != kHitPass;
    };
    // Ground under one end only turns the character toward that end; with both or neither it keeps
    // its facing. The speed set above still follows the old facing.
    const bool left = ground(m_nCellL);
    const bool right = ground(m_nCellR);
    if (left && !right) run.m_nHomeSide = kSideLeft;
    else if (right && !left) run.m_nHomeSide = kSideRight;
}

void cCharaBase::HomingDispatch(cCmdRun& run, const cEdMove& move, cObj* target, double x, double y)
{
    const int32_t stop = move.m_bStopAtTarget;
    if (!move.m_bLockX && !move.m_bLockY) StepHomingXY(run, target, x, y, m_bScrollSync, stop);
    else if (!move.m_bLockX) StepHomingX(run, target, x, m_bScrollSync, stop);
    else if (!move.m_bLockY) StepHomingY(run, target, y, m_bScrollSync, stop);
    else {
        run.m_dHomeSpeedX = run.m_dHomeSpeedY = 0;
        run.m_nHomeSide = kSideNone;
    }
}

namespace {

// The avoidance along one axis. The camera position and the stage length are
// in the stage's own dots, so the tests ask whether it can still scroll.
double AvoidAxis(const cScrollAxis& axis, int32_t view, bool toLow, bool toHigh, int32_t low, int32_t high,
                 double speed)
{
    // With a still camera it retreats only within 32 dots of the edge opposite its direction: in a
    // view of 640, going low starts once low passes 608.
    if (!AutoScrolls(axis)) {
        if (toLow && low > view - 32) return -speed;
        if (toHigh && high < 32) return speed;
        return 0;
    }
    const double v = axis.m_dCamAutoSpeed;
    const double cam = axis.m_dCamPos - axis.m_nCamBase;
    const double length = static_cast<double>(axis.m_nCamMax) - axis.m_nCamBase;
    const double reach = std::fabs(v + 1);
    // While the camera moves, the margin widens by reach and the result includes the camera's
    // speed: v = 2 and speed 3 give -1 on the map, which is -3 on the screen.
    if (toLow && low > view - 32 - reach && cam > 0 && cam + v <= length - view) return v - speed;
    if (toHigh && high < reach + 32 && cam + v > 0 && cam < length - view) return v + speed;
    return 0;
}

}  // namespace

void cCharaBase::AvoidVelocity(cCmdRun& run, const cEdMove&) const
{
    // An input code becomes -1, which matches no direction, so nothing moves. The zero key
    // arguments therefore have no effect. Diagonals get the full speed on each axis here.
    const int32_t code = run.m_nDir == kDirInput ? -1 : ResolveDirCode(run.m_nDir, 0, 0, m_bFlying);
    run.m_nHomeSide = kSideNone;
    run.m_dHomeSpeedX = AvoidAxis(CameraX(), kViewW, GoesLeft(code), GoesRight(code), m_rcScreen.left, m_rcScreen.right,
                                  run.m_dSpeed);
    run.m_dHomeSpeedY = AvoidAxis(CameraY(), kViewH, GoesUp(code), GoesDown(code), m_rcScreen.top, m_rcScreen.bottom,
                                  run.m_dSpeed);
}
