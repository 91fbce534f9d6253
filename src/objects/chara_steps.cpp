// The per-step motion and the jump step of the characters and the heroes.
#include <cmath>
#include <cstdint>

#include "base/truncate.h"
#include "flow/flow_run.h"
#include "flow/key_state.h"
#include "objects/camera.h"
#include "objects/chara.h"
#include "objects/motion.h"
#include "objects/physics.h"
#include "objects/player.h"
#include "play/scene_game.h"
#include "project/sysdata.h"
#include "stage/stage_load.h"

namespace {

// Results of the move steps beyond the clamp codes.
constexpr int32_t kLeftSideways = 4;
constexpr int32_t kFellOut = 7;
constexpr int32_t kFlewOut = 8;

// Jump modes of the command's first parameter.
constexpr int32_t kJumpAlways = 0;
constexpr int32_t kJumpByRunSpeed = 2;

// The 1.02 of a jump off a solid character, as single precision stores it.
constexpr double kRideJumpFactor = 1.0199999809265137;
constexpr double kJumpCutFactor = 0.3;

// The command's sound, when it names one.
void PlayJumpSound(const cCmdRun& jump) { RequestSeOpt(jump.Sound()); }

int32_t WrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t WrapMul16(int32_t a) { return static_cast<int32_t>(static_cast<uint32_t>(a) * 16u); }

// Mode 2: the faster the hero runs, the higher it jumps, between the heights
// of the two speeds.
int32_t HeightByRunSpeed(const cCmdRun& jump, double accelX)
{
    const double t = Stage.m_dSubSteps * 10;
    const double s1 = jump.Param(1) / t;
    const double s2 = jump.Param(3) / t;
    const double v = std::fabs(accelX);
    if (v >= s1) return jump.Param(2);
    if (v <= s2) return jump.Param(4);
    return TruncToInt32(WrapSub(jump.Param(2), jump.Param(4)) * (v / s1) + jump.Param(4));
}

// A character's AfterMove repeats the map clamp its move has just made. That
// clamp leaves the near edge inside [0, reach - size], where a second one
// changes nothing (the far edge, boxes and cells come out the same), unless
// the object is larger than the map: then it swaps between the two ends.
bool ClampMayMoveAgain(int32_t size, const cScrollAxis& axis) { return size > axis.m_nCamReach; }

}  // namespace

int32_t cChara::StepSpeedX()
{
    if (m_dImpactX != 0) m_dSpeedX = m_dImpactX;
    else if (m_dAccelX != 0) {
        Decelerate(m_dAccelX, m_bDecelX);
        m_dSpeedX += m_dAccelX;
    }
    const int32_t r = MoveX(2);
    if (ClampMayMoveAgain(m_nW, CameraX())) AfterMoveX();
    return r == 3 ? kLeftSideways : r;
}

int32_t cChara::StepSpeedY()
{
    StepImpactY();
    if (m_dImpactY == 0 && m_bFlying && m_dAccelY != 0) {
        Decelerate(m_dAccelY, m_bDecelY);
        m_dSpeedY += m_dAccelY;
    }
    const int32_t r = MoveY(2);
    if (ClampMayMoveAgain(m_nH, CameraY())) AfterMoveY();
    // A flyer beyond the map is removed; a walker below the stage has fallen.
    if (m_bFlying) return r == 3 || r == 6 ? kFlewOut : r;
    return r == 5 || r == 6 ? kFellOut : r;
}

void cChara::StepJump(cCmdRun& jump)
{
    const bool canStart = !m_bInAir && !m_bHeadBlocked && !m_bImpact && m_nNoFloorSteps == 0;
    auto start = [&] {
        jump.m_bStarted = 1;
        PlayJumpSound(jump);
        m_dSpeedY = jump.m_dSpeed;
        m_bJumping = 1;
        m_bJumpCut = 1;
        m_bRiding = 0;
    };
    // Older projects wait for the chance for as long as the command runs.
    if (SysData.m_nCompat749) {
        if (canStart) start();
        return;
    }
    if (!jump.m_bStarted) {
        if (canStart) start();
        else if (jump.m_nStepCt >= 4 * Stage.m_nSubSteps) {
            // No chance within four frames: the command gives up.
            jump.m_bStarted = 1;
            m_bHeadBlocked = 0;
            m_bImpact = 0;
            jump.m_nRemaining = 0;
        }
    } else if (IsOnGround()) {
        m_bHeadBlocked = 0;
        m_bImpact = 0;
        jump.m_nRemaining = 0;
    }
}

int32_t cPlayer::StepSpeedX()
{
    if (m_dImpactX != 0) m_dSpeedX = m_dImpactX;
    else if (m_dAccelX != 0) {
        Decelerate(m_dAccelX, m_bDecelX);
        if (m_nFloorEffect == kFloorSpeedFactor && m_nFloorEffectSteps != 0) {
            const double u = PerSecondToPerStep(m_dFloorAccelUnit);
            const double extra = u * (m_dFloorFactor - 1);
            if (m_dAccelX > 0) {
                m_dAccelX += extra;
                if (m_dAccelX < 0) m_dAccelX = 0;
            } else if (m_dAccelX < 0) {
                m_dAccelX -= extra;
                if (m_dAccelX > 0) m_dAccelX = 0;
            }
        }
        m_dSpeedX += m_dAccelX;
    }
    m_rcPos.left += LimitSpeed(m_dSpeedX);
    AfterMoveX();
    return 0;
}

int32_t cPlayer::StepSpeedY()
{
    StepImpactY();
    if (m_dImpactY == 0 && m_bFlying && m_dAccelY != 0) {
        Decelerate(m_dAccelY, m_bDecelY);
        m_dSpeedY += m_dAccelY;
    }
    const int32_t r = MoveY(m_bFlying ? 0 : 2);
    AfterMoveY();
    if (!m_bFlying && (r == 5 || r == 6)) return kFellOut;
    return r;
}

void cPlayer::StepJump(cCmdRun& jump)
{
    if (m_bFlying || m_bJumpStepped) return;
    const cSceneGame* scene = GameScene();
    const cFlowRun* flow = scene ? scene->m_pCurFlowRun : nullptr;
    const cKeyCond* keyCond = flow && !flow->m_vKeyConds.empty() ? flow->m_vKeyConds.back() : nullptr;
    const bool hasKeyConds = keyCond != nullptr;
    const int32_t mode = jump.Param(0);
    const bool held = mode == kJumpAlways || (keyCond && m_pInput && cKeyCondTest(*m_pInput, *keyCond));

    if (mode == kJumpByRunSpeed) jump.m_dSpeed = JumpSpeedForDots(WrapMul16(HeightByRunSpeed(jump, m_dAccelX)), m_nSide);

    const int32_t n = Stage.m_nSubSteps;
    if (held && !m_bNoJumpBlock) {
        ++m_nJumpHold;
        if (m_nJumpHold >= jump.m_nDuration && (!m_bJumpCut || m_bRiding) && m_bJumpReady && !m_bHeadBlocked &&
            (m_dSpeedY < 0 || m_bRiding)) {
            // The key held the jump up for its whole length.
            m_bJumpCut = 1;
            m_bJumpReady = 0;
        } else if (!m_bInAir && m_nJumpHold <= n && (!m_bJumpCut || m_bRiding) && m_bJumpReady && !m_bHeadBlocked &&
                   !m_bImpact && !jump.m_bStarted) {
            m_bJumping = 1;
            if (!m_bRiding) {
                m_dSpeedY = jump.m_dSpeed;
                jump.m_bStarted = 1;
                PlayJumpSound(jump);
            } else if (scene && scene->m_nSubStep == n) {
                // Off a solid character only once it has moved in this frame.
                m_bRiding = 0;
                m_dSpeedY = jump.m_dSpeed * kRideJumpFactor;
                jump.m_bStarted = 1;
                PlayJumpSound(jump);
            }
        }
    } else {
        // A short press gives a short jump.
        if (m_nJumpHold > 0 && m_nJumpHold < jump.m_nDuration && !m_bJumpCut && !m_bHeadBlocked && !m_bNoJumpBlock &&
            !m_bImpact) {
            m_bRiding = 0;
            if (m_dSpeedY < 0) m_dSpeedY *= kJumpCutFactor;
            m_bJumpCut = 1;
        }
        m_nJumpHold = 0;
        m_bJumpReady = 1;
        m_bHeadBlocked = 0;
    }

    if (IsOnGround() && m_dSpeedY >= 0) {
        if (!hasKeyConds || !held) {
            m_nJumpHold = 0;
            m_bJumpReady = 1;
            m_bHeadBlocked = 0;
            m_bImpact = 0;
            // Without a key the command may jump again; with one, a released
            // key ends it.
            if (!hasKeyConds) jump.m_bStarted = 0;
            else jump.m_nRemaining = 0;
        }
    }
    m_bJumpStepped = 1;
}
