// Gravity, floor and ceiling contacts, and impacts of every character.
#include <cmath>

#include "base/truncate.h"
#include "objects/chara_base.h"
#include "objects/motion.h"
#include "objects/shot.h"
#include "project/sysdata.h"
#include "stage/block.h"
#include "stage/stage_load.h"

namespace {

// Flow trigger kinds of block contacts.
constexpr int32_t kTrigBlock = 9;
constexpr int32_t kTrigBlockUpDown = 13;
constexpr int32_t kTrigBlockUp = 14;
constexpr int32_t kTrigBlockDown = 15;

constexpr int8_t kImpactLimit = 20;
// Below this a speed or acceleration has no direction.
constexpr double kSignEpsilon = 1e-8;

bool Opposite(double a, double b) { return (a > kSignEpsilon && b < -kSignEpsilon) || (a < -kSignEpsilon && b > kSignEpsilon); }

// One step of an impact's fall toward 0, never past it.
void Decay(double& impact)
{
    if (impact == 0) return;
    const double step = 1 / Stage.m_dSubSteps;
    if (impact > 0) {
        impact -= step;
        if (impact < 0) impact = 0;
    } else {
        impact += step;
        if (impact > 0) impact = 0;
    }
}

}  // namespace

void cCharaBase::ApplyGravity()
{
    // A rising impact carries the character against the gravity.
    if (m_bFlying || m_bRiding || m_bMoveHold || m_dImpactY < 0) return;
    m_dSpeedY += Stage.m_dGravityStep;
}

void cCharaBase::ClearContacts() { m_bContactL = m_bContactR = m_bContactU = m_bContactD = 0; }

bool cCharaBase::IsOnGround()
{
    if (m_pFloorCell && m_pFloorCell->GetHitKind(m_nGroup) != 0) return true;
    return m_bRiding != 0;
}

void cCharaBase::Land()
{
    m_dSpeedY = 0;
    m_dAccelY = 0;
    m_bContactD = 1;
    m_nNoFloorSteps = 0;
    m_bInAir = m_bJumping = m_bJumpCut = m_bImpact = 0;
    // The hero's jump steps clear it themselves.
    if (m_nSide == 1) m_bHeadBlocked = 0;
    m_rcPos.top -= (TruncToInt32(m_rcPos.bottom) & 31) + 1;
    AfterMoveY();
    TriggerFlowsByKey(kTrigBlock);
    TriggerFlowsByKey(kTrigBlockUpDown);
    TriggerFlowsByKey(kTrigBlockDown);
}

void cCharaBase::HitHead()
{
    m_bJumpCut = m_bJumping = m_bContactU = m_bHeadBlocked = 1;
    m_dSpeedY = 0;
    m_dAccelY = 0;
    if (!SysData.m_nCompat781) m_dImpactY = 0;
    m_rcPos.top += 32 - (TruncToInt32(m_rcPos.top) & 31);
    AfterMoveY();
    TriggerFlowsByKey(kTrigBlock);
    TriggerFlowsByKey(kTrigBlockUpDown);
    TriggerFlowsByKey(kTrigBlockUp);
}

void cCharaBase::StopRiding(int32_t leftRide)
{
    m_bRiding = 0;
    if (m_dImpactY == 0) m_dSpeedY = 0;
    if (leftRide) m_bLeftRide = 1;
}

void cCharaBase::ApplyImpact(int8_t v, double dx, double dy)
{
    if (v == 0) return;
    // 8-bit arithmetic: the sum wraps before the limits apply, as stored
    // replays expect.
    const int8_t impd = m_Def.m_nImpd;
    int8_t w = 0;
    if (v < 0) {
        w = static_cast<int8_t>(v + impd);
        if (w < -kImpactLimit) w = -kImpactLimit;
        else if (w > 0) w = 0;
    } else {
        w = static_cast<int8_t>(v - impd);
        if (w < 0) w = 0;
        else if (w > kImpactLimit) w = kImpactLimit;
    }
    if (w != 0) ImpactToSpeeds(m_dImpactX, m_dImpactY, w, dx, dy);
    // A push against the character's own drive ends that drive.
    if (Opposite(m_dAccelX, m_dImpactX)) m_dAccelX = 0;
    if (Opposite(m_dAccelY, m_dImpactY)) m_dAccelY = 0;
    if (Opposite(m_dSpeedY, m_dImpactY)) m_dSpeedY = 0;
    m_bImpact = 1;
}

void cCharaBase::ApplyBodyImpact(const cCharaBase& attacker)
{
    // A walker's fall counts only when it comes down fast enough: a stomp.
    double dy = attacker.m_dSpeedY;
    if (attacker.m_Def.m_nFlight == kMoveWalk && dy < Stage.m_nFallDelay * Stage.m_dGravityStep) dy = 0;
    ApplyImpact(attacker.m_Def.m_nImp, attacker.m_dSpeedX, dy);
}

void cCharaBase::ApplyAttackImpact(const cShot& attack)
{
    const int8_t v = attack.m_Def.m_nImpact;
    if (attack.m_bIsShot) ApplyImpact(v, attack.m_dSpeedX, attack.m_dSpeedY);
    else ApplyImpact(v, attack.m_bRight ? 1.0 : -1.0, 0.0);
}

void cCharaBase::StepImpactY()
{
    if (m_dImpactY != 0) {
        if (m_bFlying) m_dSpeedY += m_dImpactY;
        else if (m_dImpactY > 0 && IsOnGround()) m_dImpactY = 0;
        // The impact replaces last step's impact part of the speed.
        else m_dSpeedY = m_dSpeedY - m_dPrevImpactY + m_dImpactY;
    }
    m_dPrevImpactY = m_dImpactY;
}

void cCharaBase::DecayImpactX() { Decay(m_dImpactX); }
void cCharaBase::DecayImpactY() { Decay(m_dImpactY); }
