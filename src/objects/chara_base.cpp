/*
 * Prepares a character for a stage, keeps its links to other characters and shots consistent,
 * places it, and applies changes to its HP, SP and keyed animations. ResetForStage wipes the
 * links, so InitTargets has to come after it; from then on a link is a pointer on one side and a
 * back reference on the other, and Detach clears both. Position changes write m_rcPos and then
 * call the virtual AfterMoveX or AfterMoveY, where a derived class can clamp the result. Hits
 * arrive through AddHp, whose 1 tells the damage code that no HP is left.
 */
#include "objects/chara_base.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "base/node_pool.h"
#include "base/truncate.h"
#include "globals.h"
#include "objects/camera.h"
#include "objects/physics.h"
#include "objects/shot.h"
#include "project/sysdata.h"
#include "stage/block_map.h"
#include "stage/stage_load.h"

// The lines of a list node that the walks over every character read: the
// step's three after cObj's, the lifetime walk's one among them, the
// appearance conditions, and each box's coordinates.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(NodeLineOf(offsetof(cCharaBase, m_bPinX)) == 4 && NodeLineOf(offsetof(cCharaBase, m_nNoFloorSteps)) == 4);
// Adding or moving a field in the header can shift these offsets, and the build then stops here.
// For the list, the last byte of its first pointer is what must still fit.
static_assert(NodeLineOf(offsetof(cCharaBase, m_rcPrev)) == 5 &&
              NodeLineOf(offsetof(cCharaBase, m_lstInvincibleFrom) + sizeof(void*) - 1) == 5);
static_assert(NodeLineOf(offsetof(cCharaBase, m_nFlowTriggers)) == 6 && NodeLineOf(offsetof(cCharaBase, m_bFlowMarks)) == 6 &&
              NodeLineOf(offsetof(cCharaBase, m_nLiveFlows)) == 6);
// Two pointer widths from the start of m_vecCond have to share a line; which line that is does not
// matter.
static_assert(NodeLineOf(offsetof(cCharaBase, m_Def) + offsetof(cCharaDef, m_vecCond)) ==
              NodeLineOf(offsetof(cCharaBase, m_Def) + offsetof(cCharaDef, m_vecCond) + 2 * sizeof(void*) - 1));
static_assert(NodeLineOf(offsetof(cCharaBase, m_boxBody)) == NodeLineOf(offsetof(cCharaBase, m_boxBody.nH)) &&
              NodeLineOf(offsetof(cCharaBase, m_boxAttack)) == NodeLineOf(offsetof(cCharaBase, m_boxAttack.nH)));
#pragma GCC diagnostic pop

cCharaBase::cCharaBase() = default;

cCharaBase::~cCharaBase()
{
    // A temporary copy carries the original's link lists, so detaching it would null the targets
    // and parents that point at the original. AssignChara copies m_bTempCopy with the other
    // fields, so the mark has to be set after an assignment.
    if (!m_bTempCopy) Detach();
    m_lstKeyedAnim.clear();
}

// Keeps top + scale * (m_nBaseSprH - m_nBaseOfsY) constant. With a height of 32, an offset of 0
// and a scale going from 1 to 3, d is 2 and top moves up by 64.
int32_t cCharaBase::AdjustYForScale(int32_t nNew, int32_t nOld)
{
    if (nNew == nOld) return nNew;
    const double d = static_cast<double>(nNew) - nOld;
    // The feet stay where they were (older projects kept the body's bottom).
    if (SysData.m_nCompat261) m_rcPos.top -= d * m_nBaseH;
    else m_rcPos.top -= d * (static_cast<double>(m_nBaseSprH) - m_nBaseOfsY);
    return AfterMoveY();
}

void cCharaBase::SetScreenCenter(int32_t x, int32_t y)
{
    SetScreenCenterX(x);
    SetScreenCenterY(y);
}

void cCharaBase::SetScreenCenterX(int32_t x)
{
    const int32_t centre = ScreenCenterX();
    // Moving by the difference keeps the fraction of the position: with left at 100.25 and the
    // centre at 116, a request for 120 gives 104.25.
    m_rcPos.left += x - centre;
    AfterMoveX();
}

void cCharaBase::SetScreenCenterY(int32_t y)
{
    const int32_t centre = ScreenCenterY();
    m_rcPos.top += y - centre;
    AfterMoveY();
}

namespace {

// A homing move that has reached its target stops there.
void StopHoming(cCmdRun* run)
{
    if (!run) return;
    run->m_dHomeSpeedX = 0;
    run->m_dHomeSpeedY = 0;
}

// The search keeps back references unique, so linking the same pair twice leaves one entry.
template <class V, class E>
void AppendOnce(V& v, const E& e)
{
    if (std::find(v.begin(), v.end(), e) == v.end()) v.push_back(e);
}

template <class V, class E>
void RemoveAll(V& v, const E& e)
{
    v.erase(std::remove(v.begin(), v.end(), e), v.end());
}

// An int64 result held to int32.
int32_t Saturate(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

void cCharaBase::SetScreenCenterStop(int32_t x, int32_t y, cCmdRun* run)
{
    SetScreenCenter(x, y);
    StopHoming(run);
}

void cCharaBase::SetScreenCenterXStop(int32_t x, cCmdRun* run)
{
    SetScreenCenterX(x);
    StopHoming(run);
}

void cCharaBase::SetScreenCenterYStop(int32_t y, cCmdRun* run)
{
    SetScreenCenterY(y);
    StopHoming(run);
}

void cCharaBase::AssignChara(const cCharaBase& src)
{
    if (this == &src) return;
    // This copies the flow instances as they stand, linked to the definitions of src; CopyFlowRuns
    // has to follow to link them to this character's own.
    cCharaBase::operator=(src);
    CopyFlowRuns(src);
}

void cCharaBase::ResetForStage(const cCharaDef* def, double homeX, double homeY, int16_t clone)
{
    m_sClone = clone;

    // Emptied on this side only: the objects named in these lists keep their pointers, which
    // Detach would have nulled.
    m_vRefBy.clear();
    m_vShotRefBy.clear();
    m_vTarget.assign(kTargetSlots, nullptr);
    m_pParent = nullptr;
    m_nRunIdCounter = 0;

    m_vRunningIds.assign(kFlowIdCount, 0);
    m_vEndedIds.assign(kFlowIdCount, 0);
    m_vFrameIds.assign(kFlowIdCount, 0);
    m_bFlowEnded = m_bRemovePending = 0;
    RearmAlwaysWalk();

    m_dHomeX = homeX;
    m_dHomeY = homeY;
    m_dImpactX = m_dImpactY = 0;
    m_bImpact = 0;
    m_dPrevImpactY = 0;
    m_bMoveHold = 0;
    m_nWallSide = -1;
    m_bInAir = 1;
    m_bJumpCut = m_bJumping = m_bHeadBlocked = 0;
    m_nNoFloorSteps = 0;
    m_pFloorCell = m_nFloorCell = m_nPrevFloorCell = nullptr;
    m_nFlightSwitchSteps = 0;
    m_bPinX = m_bPinY = m_nPinX = m_nPinY = 0;
    m_bDying = m_nDyingState = 0;
    m_bContactL = m_bContactR = m_bContactU = m_bContactD = 0;
    m_bLeftRide = m_bRiding = m_nRideId = 0;
    m_rcRide = {};

    // When def is null, HP and SP stay 0, although m_Def keeps its maximums.
    m_nHp = m_nSp = 0;
    m_gaugeHp = {};
    m_gaugeSp = {};
    m_vVar.assign(kCharaVarCount, 0);

    if (def) {
        m_Def = *def;
        m_nHp = m_Def.m_nMhp;
        m_nSp = m_Def.m_nMsp;
    }
    // Has to follow the copy into m_Def, as IsSolid reads the mirrored field and not the
    // definition.
    MirrorDef();

    m_bForceDeath = 0;
    m_bScrollSync = m_Def.m_bScrollSync;
    m_nSightDots = m_Def.m_nSight * 16;
    m_dDecel = StopToDecel(m_Def.m_nStop);

    m_CharaEffect.Clear();
    if (m_Def.m_nAppearEffect != 0)
        m_CharaEffect.Start(m_Def.m_nAppearEffect, static_cast<int8_t>(m_Def.m_nAppearEffectOpt1),
                            m_Def.m_nAppearEffectOpt2);

    m_nInvincible = 0;
    m_lstInvincibleFrom.clear();

    // Forced, because the index passed is the one m_Def already holds; otherwise SetAnimeSet would
    // return at once and leave the old patterns in place.
    SetAnimeSet(m_Def.m_nAnimeSet, 1);

    m_lstKeyedAnim.clear();
    m_bHitToParent = 0;
    m_nParentFlowGroup = 0;
}

void cCharaBase::SetAnimeSet(int16_t index, int32_t force)
{
    if (!force && index == m_Def.m_nAnimeSet) return;
    m_Def.m_nAnimeSet = index;
    m_anime.Share(AnimeSetPatterns(index));
    m_anime.m_nStep = 0;
    m_anime.m_nTick = 0;
    // The current animation is kept where the new set has it.
    if (!m_anime.Patterns().InRange(m_anime.m_nPattern)) m_anime.m_nPattern = 0;
}

void cCharaBase::StartAnimeList(int32_t n, bool onlyWhenDifferent)
{
    if (m_anime.Patterns().empty()) return;
    if (!m_anime.Patterns().InRange(n)) n = 0;
    if (onlyWhenDifferent) m_anime.Change(n, 1);
    else m_anime.Start(n, 1);
}

// Overwrites slot 0 and the parent without taking back the entries of earlier links, so those must
// already be gone, as after ResetForStage or Detach. Each pointer set here gets its back
// reference, which is how Detach finds it later.
void cCharaBase::InitTargets(cCharaBase* parent)
{
    cCharaBase* hero = Heroes.empty() ? nullptr : &Heroes.front();
    m_vTarget.At(0) = hero;
    if (hero) AppendOnce(hero->m_vRefBy, cBackRef{this, 0});
    m_pParent = parent;
    if (parent) AppendOnce(parent->m_vRefBy, cBackRef{this, kRefParent});
}

void cCharaBase::Detach()
{
    for (const cBackRef& ref : m_vRefBy) {
        if (!ref.pObj) continue;
        if (ref.nKind >= 0 && ref.nKind < kTargetSlots) {
            // The slot is nulled without a look at what it holds. Code that repoints a slot must
            // therefore remove the old back reference, or this would wipe the newer target.
            ref.pObj->m_vTarget.At(ref.nKind) = nullptr;
        } else if (ref.nKind == kRefParent) {
            ref.pObj->m_pParent = nullptr;
        }
    }
    m_vRefBy.clear();

    for (int32_t j = 0; j < m_vTarget.Count() && j < kTargetSlots; ++j) {
        cCharaBase*& target = m_vTarget.At(j);
        // This also passes over a slot that pointed at this character itself, which the first loop
        // has already nulled.
        if (!target) continue;
        RemoveAll(target->m_vRefBy, cBackRef{this, j});
        target = nullptr;
    }

    if (m_pParent) {
        RemoveAll(m_pParent->m_vRefBy, cBackRef{this, kRefParent});
        m_pParent = nullptr;
    }

    for (const cShotRef& ref : m_vShotRefBy) {
        if (!ref.pObj) continue;
        if (ref.nKind == kShotRefTarget) ref.pObj->m_pTarget = nullptr;
        else if (ref.nKind == kShotRefOwner) ref.pObj->m_pOwner = nullptr;
    }
    m_vShotRefBy.clear();
}

void cCharaBase::SetBoxOffsets(int32_t bottomAligned, int32_t w, int32_t h)
{
    // Offsets are within a 32-dot block. For a box of 20 by 24 with no object offset, x is 16 - 10
    // = 6; y is 32 - 24 = 8 when bottom aligned and 16 - 12 = 4 when centred.
    m_boxBody.SetBase(16 - m_nOfsX - (w >> 1), bottomAligned ? 32 - m_nOfsY - h : 16 - m_nOfsY - (h >> 1), w, h);
}

void cCharaBase::PlaceAtBlockX(int32_t bx)
{
    // First the position at scale 1, then the growth to the real scale. Block 3 with a margin of 2
    // and no offset gives 5 * 32 + 0.5 = 160.5.
    m_rcPos.left = (static_cast<double>(bx) + CameraX().m_nCamMargin) * 32 + m_nBaseOfsX + 0.5;
    MoveKeepCentreX(m_Def.m_nGiant, 1);
    AfterMoveX();
}

void cCharaBase::PlaceAtBlockY(int32_t by)
{
    m_rcPos.top = (static_cast<double>(by) + CameraY().m_nCamMargin) * 32 + m_nBaseOfsY;
    AdjustYForScale(m_Def.m_nGiant, 1);
    // Still needed at scale 1, where AdjustYForScale returns before its own call.
    AfterMoveY();
}

void cCharaBase::PlaceAtBlock(int32_t bx, int32_t by)
{
    PlaceAtBlockX(bx);
    PlaceAtBlockY(by);
}

// Both coordinates are set before either AfterMove call, whereas PlaceAtBlock runs AfterMoveX
// while the old y is still in place.
void cCharaBase::PlaceAtBlockXY(int32_t bx, int32_t by)
{
    m_rcPos.left = (static_cast<double>(bx) + CameraX().m_nCamMargin) * 32 + m_nBaseOfsX + 0.5;
    m_rcPos.top = (static_cast<double>(by) + CameraY().m_nCamMargin) * 32 + m_nBaseOfsY;
    KeepPosOnScale(m_Def.m_nGiant, 1);
    AfterMoveX();
    AfterMoveY();
}

namespace {

// value + d held to 0..max; the upper bound first, so a negative maximum
// leaves 0.
int32_t AddClamped(int32_t value, int32_t d, int32_t max)
{
    int64_t v = int64_t{value} + d;
    v = std::min<int64_t>(v, max);
    return static_cast<int32_t>(std::max<int64_t>(v, 0));
}

// A positive change is held to what the gauge can still take.
int32_t LimitGain(int32_t d, int32_t value, int32_t max)
{
    if (d <= 0) return d;
    // At 95 of 100, a gain of 20 becomes 5, so the gauge animates the real change. A value already
    // above the maximum turns the gain negative and comes back down to it.
    return Saturate(std::min<int64_t>(d, int64_t{max} - value));
}

// Expects value after the change. A loss of 30 from a maximum of 60 gives a lost width of minus
// half the gauge, and a shrink of 1/60 of that per step; a gain gives positive widths.
void StartGauge(cGaugeAnim& g, int32_t d, int32_t value, int32_t max)
{
    // No gauge to animate without a maximum.
    if (d == 0 || max <= 0) return;
    g.m_nFramesLeft = kGaugeFrames;
    g.m_nWidth = Saturate(int64_t{value} * kGaugeWidth / max);
    g.m_dLostWidth = static_cast<double>(d) * kGaugeWidth / max;
    g.m_dShrink = g.m_dLostWidth * (1.0 / 60);
}

}  // namespace

// Unless forced, a definition with invincibility ignores losses and zero changes. The gauge starts
// after m_nHp is written, since it reads the new value, and not at all when HP reaches 0. A
// maximum of 0 or less also ends at 0 HP and returns 1.
int32_t cCharaBase::AddHp(int32_t d, int32_t force, int32_t animate)
{
    if (!force && d <= 0 && m_Def.m_nInvincible != 0) return 0;
    const int32_t mhp = m_Def.m_nMhp;
    d = LimitGain(d, m_nHp, mhp);
    m_nHp = AddClamped(m_nHp, d, mhp);
    if (m_nHp <= 0) {
        m_nHp = 0;
        return 1;
    }
    if (animate) StartHpGaugeAnim(d);
    return 0;
}

int32_t cCharaBase::AddSp(int32_t d, int32_t animate)
{
    const int32_t msp = m_Def.m_nMsp;
    d = LimitGain(d, m_nSp, msp);
    m_nSp = AddClamped(m_nSp, d, msp);
    if (msp <= 0) return 1;
    if (animate) StartSpGaugeAnim(d);
    return 0;
}

void cCharaBase::StartHpGaugeAnim(int32_t d) { StartGauge(m_gaugeHp, d, m_nHp, m_Def.m_nMhp); }

void cCharaBase::StartSpGaugeAnim(int32_t d) { StartGauge(m_gaugeSp, d, m_nSp, m_Def.m_nMsp); }

void cCharaBase::RemoveAnimsByKey(int32_t key)
{
    m_lstKeyedAnim.remove_if([key](const cKeyedAnim& a) { return a.m_nKey == key; });
}

void cCharaBase::StopAnimsByKey(int32_t key)
{
    for (auto it = m_lstKeyedAnim.begin(); it != m_lstKeyedAnim.end();) {
        if (it->m_nKey != key) {
            ++it;
            continue;
        }
        // One that has no time left to show goes; the others wait.
        if (int64_t{it->m_nLength} + it->m_nHoldTime - 1 < 0) {
            // A length and hold time of 0 sum to -1 and go; a length of 1 gives 0 and stays,
            // stopped, until ResumeAnimsByKey.
            it = m_lstKeyedAnim.erase(it);
            continue;
        }
        it->m_bStopped = 1;
        ++it;
    }
}

void cCharaBase::ResumeAnimsByKey(int32_t key)
{
    for (cKeyedAnim& a : m_lstKeyedAnim)
        if (a.m_nKey == key) a.m_bStopped = 0;
}

// Tests the four corner cells alone, not those between them on a larger body. A corner without a
// cell counts as free.
int32_t cCharaBase::BlockAtCorners()
{
    const int32_t cells[4][2] = {
        {m_nCellL, m_nCellT}, {m_nCellL, m_nCellB}, {m_nCellR, m_nCellT}, {m_nCellR, m_nCellB}};
    for (const auto& c : cells) {
        cBlockCell* cell = BlockMap.At(c[0], c[1]);
        if (cell && cell->GetHitKind(m_nGroup) != 0) return 1;
    }
    return 0;
}
