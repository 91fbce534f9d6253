// A shot's step of movement: its movement kind, acceleration, lifetime and
// flight distance, the moves themselves and the blocks that stop it.
#include <cmath>
#include <numbers>

#include "base/truncate.h"
#include "globals.h"
#include "objects/camera.h"
#include "objects/chara.h"
#include "objects/homing.h"
#include "objects/motion.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "play/scene_game.h"
#include "project/sysdata.h"
#include "stage/stage_load.h"

namespace {

using cShotMove = void (cShot::*)();

// By m_nMove; kinds 5 and 7 share one routine.
constexpr cShotMove ShotMoveTable[kShotMoveKinds] = {
    &cShot::MoveStraight,   &cShot::MoveAimHero,    &cShot::MoveAimNearest, &cShot::MoveAimTarget,
    &cShot::MoveHomeHero,   &cShot::MoveHomeNearest, &cShot::MoveHomeTarget, &cShot::MoveHomeNearest,
    &cShot::MoveWave,       &cShot::MoveFall,
};

cCharaBase* FirstHero() { return Heroes.empty() ? nullptr : &Heroes.front(); }

cCharaBase* NearestOfGroup(const cShot& shot, int32_t group)
{
    cSceneGame* scene = GameScene();
    if (!scene) return nullptr;
    return shot.NearestCharaToCenter(scene->m_vGroupList.At(group));
}

// A part of the velocity that changes sign strictly stops instead.
double StopOnFlip(double before, double after)
{
    if ((before < 0 && after > 0) || (before > 0 && after < 0)) return 0;
    return after;
}

}  // namespace

void cShot::BaseSpeed()
{
    if (SysData.m_nCompat214) {
        m_dSpeedX = 0;
        if (m_bFlying) m_dSpeedY = 0;
        return;
    }
    m_dSpeedX = m_bScrollSync ? CameraVelocity(CameraX()) : 0;
    if (m_bFlying) m_dSpeedY = m_bScrollSync ? CameraVelocity(CameraY()) : 0;
}

int32_t cShot::StepMove()
{
    if (!m_bIsShot) return StepSword();
    BaseSpeed();
    // An unknown kind flies straight; so does kind 0, which adds nothing.
    const int32_t kind = m_nMove;
    if (kind > 0 && kind < kShotMoveKinds) (this->*ShotMoveTable[kind])();

    if (m_bAccel) {
        m_dVX += m_dAccelX;
        if (m_bFlying) m_dVY += m_dAccelY;
        else m_dSpeedY += m_dAccelY;
    }
    m_dSpeedX += m_dVX;
    if (m_bFlying) m_dSpeedY += m_dVY;

    if (m_bUseLife) {
        if (m_nLifeSteps <= 0) return 1;
        --m_nLifeSteps;
    }
    if (m_dSpeedX != 0) m_bRight = m_dSpeedX > 0 ? 1 : 0;

    if (m_bUseRange) {
        if (m_nDistSteps > 0) {
            --m_nDistSteps;
            return 0;
        }
        if (!m_Def.m_bStopAtRange) return 1;
        StopAtRange();
    }
    return 0;
}

void cShot::StopAtRange()
{
    m_dVX = m_dVY = 0;
    m_nMove = m_Def.m_nMove = 0;
    BaseSpeed();
}

void cShot::ApplyGravity()
{
    if (!m_bFlying) m_dSpeedY += Stage.m_dGravityStep;
}

// Flattened: the pieces of this file inline into the one call that every shot
// of every sub-step makes.
[[gnu::flatten]] int32_t cShot::Step()
{
    if (StepMove()) return 1;
    ApplyGravity();
    MoveY();
    MoveX();
    return 0;
}

int32_t cShot::StepsFor(int32_t halfBlocks) const
{
    return m_dSpeedStep != 0 ? TruncToInt32(halfBlocks * 16.0 / m_dSpeedStep) : 0;
}

void cShot::StartSpeed()
{
    m_dSpeedStep = (m_Def.m_nSpeed + static_cast<double>(m_Def.m_nSpeedStep) * m_sClone) * 0.1 / Stage.m_dSubSteps;
    if (m_Def.m_nMoveParam[0] != 0) m_nChangeStep = StepsFor(m_Def.m_nMoveParam[0]);
}

cCharaBase* cShot::AimObject() const
{
    switch (m_nMove) {
    case 1:
    case 4: return FirstHero();
    case 2: return NearestOfGroup(*this, m_Def.m_nMoveParam[1]);
    case 5:
    case 7: return NearestOfGroup(*this, m_Def.m_nMoveParam[2]);
    case 3:
    case 6: return m_pTarget && !m_pTarget->m_bDying ? m_pTarget : nullptr;
    default: return nullptr;
    }
}

void cShot::AimOnce()
{
    if (m_nStepCt == 0) StartSpeed();
    if (m_nStepCt == m_nChangeStep && !m_bDone) {
        // The nearest character is the nearest to the refreshed rectangle.
        UpdateScreenRect();
        if (cObj* aim = AimObject()) {
            int32_t side = kSideNone;
            HomingStep(m_dVX, m_dVY, side, aim, ScreenCenterX(), ScreenCenterY(), aim->ScreenCenterX(),
                       aim->ScreenCenterY(), m_dSpeedStep, m_bScrollSync, 1, 0);
            if (m_bAccel) SplitAccel(m_dVX, m_dVY);
        }
        m_bDone = 1;
    }
    ++m_nStepCt;
}

void cShot::MoveAimHero() { AimOnce(); }
void cShot::MoveAimNearest() { AimOnce(); }
void cShot::MoveAimTarget() { AimOnce(); }

void cShot::StepHoming(cObj* obj)
{
    double vx = m_dVX, vy = m_dVY;
    int32_t side = kSideNone;
    HomingStep(vx, vy, side, obj, ScreenCenterX(), ScreenCenterY(), obj->ScreenCenterX(), obj->ScreenCenterY(),
               m_dSpeedStep, m_bScrollSync, 1, 0);
    // Accelerating shots turn once and then speed up along the new line.
    if (!m_bAccel || m_nStepCt == m_nChangeStep) {
        m_dVX = vx;
        m_dVY = vy;
    }
    if (m_bAccel) SplitAccel(vx, vy);
}

void cShot::HomeOn()
{
    if (m_nStepCt == 0) {
        StartSpeed();
        if (m_Def.m_nMoveParam[1] != 0) m_nEndStep = StepsFor(m_Def.m_nMoveParam[1]);
    }
    if (m_nStepCt >= m_nEndStep) {
        m_bDone = 1;
    } else if (m_nStepCt >= m_nChangeStep) {
        UpdateScreenRect();
        if (cObj* obj = AimObject()) StepHoming(obj);
    }
    ++m_nStepCt;
}

void cShot::MoveHomeHero() { HomeOn(); }
void cShot::MoveHomeNearest() { HomeOn(); }
void cShot::MoveHomeTarget() { HomeOn(); }

void cShot::MoveWave()
{
    const double amplitude = m_Def.m_nMoveParam[0];
    const double speed = m_Def.m_nMoveParam[1];
    if (m_nStepCt == 0) {
        m_nStepCt = 1;
        // Once, in this shot's own copy: half blocks to dots.
        m_Def.m_nMoveParam[0] = static_cast<int16_t>(m_Def.m_nMoveParam[0] * 16);
        const double dots = m_Def.m_nMoveParam[0];
        double angle = m_Def.m_nMoveParam[2];
        if (!m_bRight) angle += 180;
        // A wave without speed stands at phase 0: no displacement, no NaN.
        m_dWavePhase = speed != 0 ? Stage.m_dSubSteps * angle / speed : 0;
        m_anWaveSpare[0] = m_anWaveSpare[1] = 0;
        const double h = AdvanceAngle(dots, speed, m_dWavePhase, 1, 0);
        double dir = std::atan2(m_dVY, m_dVX);
        if (dir < 0) dir += 2 * std::numbers::pi;
        const double normal = dir - std::numbers::pi / 2;
        m_dWaveCos = std::cos(normal);
        m_dWaveSin = std::sin(normal);
        m_dVX += h * m_dWaveCos;
        m_dVY += h * m_dWaveSin;
    } else {
        const double g = AdvanceWaveAngle(amplitude, speed, m_dWavePhase, 1, 0);
        m_dVX = StopOnFlip(m_dVX, m_dVX + g * m_dWaveCos);
        m_dVY = StopOnFlip(m_dVY, m_dVY + g * m_dWaveSin);
    }
    if (m_bAccel) SplitAccel(m_dVX, m_dVY);
}

void cShot::MoveFall()
{
    if (m_nStepCt == 0) StartSpeed();
    if (m_nStepCt >= m_nChangeStep && !m_bDone) {
        m_dSpeedY = m_dVY;
        m_bFlying = 0;
        m_bDone = 1;
    }
    ++m_nStepCt;
}

void cShot::MoveX()
{
    // The acceleration counts a second time here; the next step rebuilds the
    // speed from the own velocity.
    if (m_dAccelX != 0) m_dSpeedX += m_dAccelX;
    if (m_dSpeedX != 0) {
        m_rcPos.left += LimitSpeed(m_dSpeedX);
        ClampX();
    }
}

void cShot::MoveY()
{
    if (m_dAccelY != 0) m_dSpeedY += m_dAccelY;
    if (m_dSpeedY != 0) {
        cObj::MoveY(2);
        ClampY(2);
    }
}

void cShot::ClampX()
{
    const int32_t bound = CameraX().m_nCamReach;
    if (m_rcPos.left < 0) m_rcPos.left = 0;
    if (m_rcPos.left + m_nW - 1 >= bound) m_rcPos.left = static_cast<double>(bound) - m_nW;
    m_rcPos.right = m_rcPos.left + m_nW - 1;
    UpdateBoxesX();
    m_nCellL = TruncToInt32(m_rcPos.left) >> 5;
    m_nCellR = TruncToInt32(m_rcPos.right) >> 5;
}

namespace {

// Offsets 0, 32, 64, ... and finally size - 1, limited to those whose cell
// (from base) lies in 0..cells-1: cells outside the map are empty anyway, and
// a giant shot would otherwise walk millions of them.
class cCellSteps {
public:
    cCellSteps(int32_t base, int32_t size, int32_t cells) : m_nBase(base), m_nLast(int64_t{size} - 1), m_nCells(cells)
    {
        // The first offset whose cell is not left of the map.
        if (base < 0) m_nOff = (-int64_t{base} + 31) / 32 * 32;
        if (m_nOff >= m_nLast) m_nOff = m_nLast;
    }
    // The next cell, or false when done.
    bool Next(int32_t& cell)
    {
        if (m_bDone || m_nOff < 0) return false;
        const int64_t c = (m_nBase + m_nOff) >> 5;
        if (c >= m_nCells || c < 0) return false;
        cell = static_cast<int32_t>(c);
        if (m_nOff >= m_nLast) m_bDone = true;
        else if ((m_nOff += 32) >= m_nLast) m_nOff = m_nLast;
        return true;
    }

private:
    int64_t m_nBase;
    int64_t m_nLast;
    int64_t m_nCells;
    int64_t m_nOff = 0;
    bool m_bDone = false;
};

bool Stops(cBlockCell* cell, int32_t group) { return cell && cell->GetHitKind(group) != 0; }

bool Stops(int32_t cx, int32_t cy, int32_t group) { return Stops(BlockMap.At(cx, cy), group); }

}  // namespace

int32_t cShot::HitsBlock()
{
    if (m_nBlockHit == 1) return 0;
    if (m_nW > 32) return HitsBlockWide();
    // A small shot mostly lies in one or two cells: a corner sharing a cell
    // with an earlier one reuses its look-up. Every corner is still tested in
    // turn, as a cell's condition test can latch.
    cBlockCell* lt = BlockMap.At(m_nCellL, m_nCellT);
    cBlockCell* lb = m_nCellB == m_nCellT ? lt : BlockMap.At(m_nCellL, m_nCellB);
    cBlockCell* rt = m_nCellR == m_nCellL ? lt : BlockMap.At(m_nCellR, m_nCellT);
    cBlockCell* rb = m_nCellR == m_nCellL ? lb : m_nCellB == m_nCellT ? rt : BlockMap.At(m_nCellR, m_nCellB);
    return Stops(lt, m_nGroup) || Stops(lb, m_nGroup) || Stops(rt, m_nGroup) || Stops(rb, m_nGroup) ? 1 : 0;
}

int32_t cShot::HitsBlockWide() const
{
    const int32_t x = TruncToInt32(m_rcPos.left);
    const int32_t y = TruncToInt32(m_rcPos.top);
    cCellSteps rows(y, m_nH, BlockMap.Height());
    for (int32_t cy = 0; rows.Next(cy);) {
        cCellSteps cols(x, m_nW, BlockMap.Width());
        for (int32_t cx = 0; cols.Next(cx);)
            if (Stops(cx, cy, m_nGroup)) return 1;
    }
    return 0;
}
