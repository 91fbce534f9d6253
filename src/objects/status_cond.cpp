// Status, state and distance conditions (condition kinds 4 to 7).
#include "objects/status_cond.h"

#include "base/random.h"
#include "globals.h"
#include "objects/chara_base.h"
#include "objects/player.h"
#include "objects/status_ops.h"
#include "objects/statuses.h"
#include "play/replay_requests.h"
#include "project/sysdata.h"
#include "stage/cond.h"
#include "stage/stage_load.h"

namespace {

enum : int32_t { kState3Left = 0, kState3Right = 1, kState3Ground = 2, kState3OnScreen = 3, kState3Exists = 4 };
// The order matters: TestDistanceCond treats values from kShapeY on as vertical and subtracts
// kShapeY to map 3, 4, 5 onto 0, 1, 2. The circle must stay last.
enum : int32_t { kShapeX = 0, kShapeFront = 1, kShapeBack = 2, kShapeY = 3, kShapeFrontY = 4, kShapeBackY = 5,
                 kShapeCircle = 6 };
// Replays recorded up to this version measured against the subject's old
// screen rectangle.
constexpr int32_t kLastStaleRectReplay = 781;

// A status of the character against the right-hand value v (already in the
// condition's value field).
int32_t CompareStatus(cCharaBase& o, const cCond& cond)
{
    // An empty reference means an unknown status, or sight asked of a character whose side is not
    // 0; the condition then fails under any operator.
    const std::optional<cStatusRef> ref = StatusRef(o, cond.m_nProp, cond.m_nVarIdx);
    if (!ref) return 0;
    switch (cond.m_nProp) {
    // hp and sp pass their maximum as the base, so 50 percent with a maximum of 200 compares hp
    // with 100.
    case kStatHp: return TestIntCondValue(o.m_nHp, o.m_Def.m_nMhp, cond, 0, 999999);
    case kStatSp: return TestIntCondValue(o.m_nSp, o.m_Def.m_nMsp, cond, 0, 999999);
    default: break;
    }
    // With the percent flag the others compare with the percent of a base of
    // 0, which every range holds: 0.
    switch (ref->nWidth) {
    // The value is cut to 8 bits before the comparison: 300 is compared as 44.
    case 8: return CompareByOp8(*ref->P8(), cond.m_bPercent ? 0 : static_cast<int8_t>(cond.m_nValue), cond.m_nOp);
    case 16: return TestShortCondValue(*ref->P16(), 0, cond, ref->nMin, ref->nMax);
    default: return TestIntCondValue(*ref->P32(), 0, cond, ref->nMin, ref->nMax);
    }
}

// Riding counts as ground even while the jump or in-air flag is set, but flying rules it out.
bool OnGround(const cCharaBase& c) { return !c.m_bFlying && (c.m_bRiding || (!c.m_bJumping && !c.m_bInAir)); }

// Side 1 uses the flag stored on the character; the others are asked through IsOnScreen.
bool OnScreen(const cCharaBase& c) { return c.m_nSide == 1 ? c.m_bOnScreen != 0 : c.IsOnScreen(); }

// True in live play and for replays after version 781, unless the m_nCompat782 setting is on.
bool RefreshSubjectRect()
{
    if (SysData.m_nCompat782) return false;
    const std::optional<int32_t> replay = PlaybackReplayVersion();
    return !(replay && *replay <= kLastStaleRectReplay);
}

// Whether the subject's span [near, far] meets the band [start, end].
bool InBand(int64_t start, int64_t end, int64_t nearEdge, int64_t farEdge)
{
    return start <= farEdge && nearEdge <= end;
}

}  // namespace

// The right-hand value is resolved first, and if that fails the condition does not hold. A random
// source draws again at each test.
int32_t TestStatusCond(cCond& cond, cCharaBase& chara)
{
    const cValueSource src{cond.m_nRightKind, cond.m_nValue,       cond.m_nRandMin,     cond.m_nRandMax,
                           cond.m_nRightObject, cond.m_nRightProp, cond.m_nRightVarKind, cond.m_nRightVarIdx};
    const std::optional<int32_t> v = SourceValue(chara, src);
    if (!v) return 0;
    // CompareStatus and the helpers it calls read the operand from the condition, so this store
    // must come before them.
    cond.m_nValue = *v;
    // Variables and system values have no maximum to take a percent of, so the percent flag makes
    // the operand 0.
    const int32_t w = cond.m_bPercent ? 0 : *v;

    if (cond.m_nLeftKind == 1) {
        const int32_t* var = VarSlot(cond.m_nLeftVarKind, cond.m_nVarIdx);
        return var && CompareByOp(*var, w, cond.m_nOp);
    }
    if (cond.m_nObject == kSelSystem) {
        // Passing false marks a left-hand read: a stopped clock then gives the time left instead
        // of 0.
        const std::optional<int32_t> sys = ReadSysValue(cond.m_nProp, false);
        if (!sys) return 0;
        // Unlimited lives hold no comparison.
        if (cond.m_nProp == kSysLife && *sys == kUnlimitedLivesValue) return 0;
        return CompareByOp(*sys, w, cond.m_nOp);
    }
    cCharaBase* o = SelectObject(chara, cond.m_nObject);
    return o && CompareStatus(*o, cond);
}

// The right-hand value of this kind is the constant in m_nVarIdx, not m_nValue. Property numbers
// start at 0 for the system and at 1 for a character.
int32_t cCharaBase::TestStatusCond2(const cCond& cond)
{
    int32_t value = 0;
    if (cond.m_nObject == kSelSystem) {
        switch (cond.m_nProp) {
        case 0: value = Stage.m_nScrollModeX; break;
        case 1: value = Stage.m_nScrollModeY; break;
        default: return 0;
        }
    } else {
        const cCharaBase* o = SelectObject(*this, cond.m_nObject);
        if (!o) return 0;
        const cCharaDef& d = o->m_Def;
        switch (cond.m_nProp) {
        case 1: value = d.m_bTransparent; break;
        case 2: value = d.m_bFixedDir; break;
        case 3: value = d.m_nFlight; break;
        case 4: value = d.m_nInvincible; break;
        case 5: value = d.m_nGiant; break;
        case 6: value = d.m_bScrollSync; break;
        default: return 0;
        }
    }
    return CompareByOp(value, cond.m_nVarIdx, cond.m_nOp);
}

int32_t cCharaBase::TestStatusCond3(const cCond& cond)
{
    bool holds = false;
    if (cond.m_nProp == kState3Exists) {
        if (cond.m_nObject >= 1 && cond.m_nObject <= 4) {
            const cCharaBase* o = SelectObject(*this, cond.m_nObject);
            // A missing target is an answer here, not a failure, so operator 1 turns it into true.
            // For the other properties a missing target returns 0 before the operator is looked
            // at.
            holds = o && !o->m_bDying;
        } else {
            // Other selectors do not name a target slot, so there is nothing that could be absent.
            holds = true;
        }
    } else {
        const cCharaBase* o = SelectObject(*this, cond.m_nObject);
        if (!o) return 0;
        switch (cond.m_nProp) {
        case kState3Left: holds = !o->m_bRight; break;
        case kState3Right: holds = o->m_bRight != 0; break;
        case kState3Ground: holds = OnGround(*o); break;
        case kState3OnScreen: holds = OnScreen(*o); break;
        default: return 0;
        }
    }
    return cond.m_nOp == 1 ? !holds : holds;
}

int32_t cCharaBase::TestDistanceCond(const cCond& cond, cObj* other)
{
    if (cond.m_nShape < kShapeX || cond.m_nShape > kShapeCircle) return 0;
    // Object 0 means the first hero and 1 to 4 a target; any other value keeps the object the
    // caller passed in.
    cObj* subject = other;
    if (cond.m_nObject == 0) subject = Heroes.empty() ? nullptr : &Heroes.front();
    else if (cond.m_nObject >= 1 && cond.m_nObject <= 4) subject = SelectObject(*this, cond.m_nObject);
    if (!subject) return 0;

    // The band below is measured from this rectangle, so it has to be current.
    UpdateScreenRect();
    if (RefreshSubjectRect()) subject->UpdateScreenRect();
    // The distance is given in 16-dot steps plus single dots: 3 and 5 make 53.
    const int64_t d = int64_t{cond.m_nValue} * 16 + cond.m_nRightVarIdx;

    bool within = false;
    if (cond.m_nShape == kShapeCircle) {
        const double dx = (subject->m_rcPos.left + (subject->m_nW >> 1)) - (m_rcPos.left + (m_nW >> 1));
        const double dy = (subject->m_rcPos.top + (subject->m_nH >> 1)) - (m_rcPos.top + (m_nH >> 1));
        const double dd = static_cast<double>(d);
        // Comparing squares avoids a root, but squaring would lose the sign, hence the separate
        // test for a negative distance.
        within = d >= 0 && dx * dx + dy * dy <= dd * dd;
    } else {
        const bool vertical = cond.m_nShape >= kShapeY;
        const int64_t start0 = vertical ? m_rcScreen.top : m_rcScreen.left;
        const int64_t half = (vertical ? m_nSprH : m_nSprW) / 2;
        const int64_t mid = start0 + half;
        // The band is the sprite's own span widened by d on both sides: start 100, width 32 and d
        // 53 give 47 to 185 with the middle at 116. An odd width loses a dot through the halving.
        int64_t lo = start0 - d, hi = start0 + 2 * half + d;
        const int32_t shape = vertical ? cond.m_nShape - kShapeY : cond.m_nShape;
        // Front and back halves by the facing.
        if (shape != kShapeX) {
            // Front while facing right and back while facing left both keep the half with the
            // larger coordinate. The vertical shapes use the same test, so there the facing
            // chooses between the lower and the upper half.
            const bool front = (shape == kShapeFront) == (m_bRight != 0);
            if (front) lo = mid;
            else hi = mid;
        }
        const cRect& r = subject->m_rcScreen;
        // The offset is trimmed from both ends of the subject's screen rectangle.
        const int64_t ofs = vertical ? subject->m_nOfsY : subject->m_nOfsX;
        const int64_t nearEdge = (vertical ? r.top : r.left) + ofs;
        int64_t farEdge = (vertical ? r.bottom : r.right) - ofs;
        // If offset and body height come within one dot of the sprite height, the bottom is not
        // trimmed: 24 + 7 + 1 reaches 32. The m_nCompat733 setting turns this off.
        if (vertical && !SysData.m_nCompat733 && subject->m_nH + subject->m_nOfsY + 1 >= subject->m_nSprH)
            farEdge = r.bottom;
        within = InBand(lo, hi, nearEdge, farEdge);
    }
    switch (cond.m_nOp) {
    case 0: return within;
    case 1: return !within;
    default: return 0;
    }
}
