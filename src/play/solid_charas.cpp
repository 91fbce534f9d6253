// Solid characters as moving blocks: pushing objects out of them, standing
// and riding on them, head hits, and crushes.
#include <algorithm>

#include "base/log.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/player.h"
#include "play/scene_game.h"
#include "play/solid_index.h"
#include "stage/stage_load.h"

namespace {

// Pushes an object out of the solid characters it overlaps and keeps track of the one it rides.
// CharaSolidHit gathers the best new position for each side, applies them, fires the triggers and
// tells a crush by returning 2. The queries get their solids from SolidCharas, which hands out the
// kept list while KeepSolids holds it and scans afresh otherwise, and they filter them with
// SolidTakesPart. The ride lives on the object as m_nRideId and m_rcRide: CharaSolidHit records
// where the ridden character stood, and CheckRiding turns its movement since then into the rider's
// speed.
constexpr int32_t kTrigTouchedSolid = 5;
constexpr int32_t kTrigOnSolid = 6;
constexpr int32_t kTrigRiddenByHero = 16;
constexpr int32_t kTrigRiddenByChara = 17;

constexpr int32_t kUnstickSteps = 15;
// With kUnstickSteps this allows 15 * 0.1 = 1.5 dots of correction at most.
constexpr double kUnstickStep = 0.1;
// How far below the feet a ridden character still carries.
constexpr double kFeetBand = 5;

struct cPen {
    double dx = 0;
    double dy = 0;
};

// How far rectangle a reaches into b on each axis; (0, 0) apart.
cPen Penetration(const cRectD& a, const cRectD& b)
{
    // Edges belong to the rectangle, hence the + 1, and any meeting gives at least 1 on both axes;
    // callers therefore use dx != 0 as the test for an overlap.
    if (!RectsMeet(a, b)) return {};
    cPen p;
    // The depth is measured from the side a comes in by. For a from 0 to 31 and b from 30 to 61 it
    // is 31 - 30 + 1 = 2; for a from 50 to 81 and the same b it is 61 - 50 + 1 = 12.
    p.dx = a.right >= b.left && b.left > a.left ? a.right - b.left + 1 : b.right - a.left + 1;
    p.dy = a.bottom >= b.top && b.top > a.top ? a.bottom - b.top + 1 : b.bottom - a.top + 1;
    return p;
}

bool Touches(const cChara& c, double x1, double y1, double x2, double y2) { return RectsOverlap(c, x1, y1, x2, y2); }

// One side's best new position and the character that gave it.
struct cBest {
    // The other fields mean nothing until this is set.
    bool bSet = false;
    double dValue = 0;
    double dSpeed = 0;
    cChara* pChara = nullptr;
    // Keeps the largest (higher) or the smallest value.
    void Offer(double v, cChara& c, double speed, bool higher)
    {
        // On a tie the first offer stays. Pushes to the right or down ask for the largest value
        // and pushes to the left or up for the smallest, so the winner clears the solid that
        // reaches furthest in.
        if (bSet && (higher ? v <= dValue : v >= dValue)) return;
        bSet = true;
        dValue = v;
        dSpeed = speed;
        pChara = &c;
    }
};

void SetLeft(cCharaBase& obj, double left)
{
    // Only the one edge is written, so AfterMoveX has to follow at once; the moves here go through
    // this helper and SetTop for that reason.
    obj.m_rcPos.left = left;
    obj.AfterMoveX();
}

void SetTop(cCharaBase& obj, double top)
{
    obj.m_rcPos.top = top;
    obj.AfterMoveY();
}

// A sideways push sets the object off its ride, unless it comes from the
// character it rides.
void PushSideways(cCharaBase& obj, const cBest& best)
{
    obj.m_dAccelX = 0;
    if (!(obj.m_bRiding && best.pChara && best.pChara->m_nId == obj.m_nRideId)) obj.m_bLeftRide = 1;
    SetLeft(obj, best.dValue);
}

void HeadBlocked(cCharaBase& obj)
{
    // The speed is left to the callers, which give the object the vertical speed of the solid that
    // hit its head.
    obj.m_dAccelY = 0;
    obj.m_bJumpCut = obj.m_bJumping = obj.m_bHeadBlocked = 1;
}

// The loops over the solids test the rectangle first: both tests only read,
// and most solids are far away, so their definitions are rarely touched.
bool SolidTakesPart(const cChara& c, int32_t selfId)
{
    // Asked at every use and not just when the list is made, because a listed solid may be dying
    // or inactive.
    return c.m_Def.m_bBlockChara && !c.m_bDying && c.m_bActive && c.m_nId != selfId;
}

}  // namespace

// Calls nest and are counted. For on, on, off, off the count goes 1, 2, 1, 0: the first builds the
// list, the middle two return at once, and the last empties it. An off with the count at 0 just
// clears the list again.
void cSceneGame::KeepSolids(bool on)
{
    // Between the sub-steps of a frame nothing runs: the list the summons
    // and removals have kept up to date holds for the next one.
    if (on && m_nSolidKeeps++ > 0) return;
    if (!on && m_nSolidKeeps > 0 && --m_nSolidKeeps > 0) return;
    m_vSolids.clear();
    m_solidIndex.Invalidate();
    m_bSolidsKept = on ? 1 : 0;
    // The list holds addresses of CharaList's elements, so while it is kept a new solid must be
    // reported through AddKeptSolid and a removed one through DropKeptSolid.
    if (on)
        for (cChara& c : CharaList)
            if (c.IsSolid()) m_vSolids.push_back(&c);
}

void cSceneGame::AddKeptSolid(cChara& c)
{
    m_vSolids.push_back(&c);
    // The index answers with positions in the list, so any change to the list makes its answers
    // stale.
    m_solidIndex.Invalidate();
}

void cSceneGame::DropKeptSolid(cChara& c)
{
    // Erasing this way keeps the order of the others, which matters because several searches take
    // the first match.
    m_vSolids.erase(std::remove(m_vSolids.begin(), m_vSolids.end(), &c), m_vSolids.end());
    m_solidIndex.Invalidate();
}

const std::vector<cChara*>& cSceneGame::SolidCharas(cCharaList& list)
{
    // The kept list stands for CharaList only. Any other list, or CharaList when nothing is kept,
    // is scanned into one shared vector, which the next scan fills anew.
    if (m_bSolidsKept && &list == &CharaList) return m_vSolids;
    m_vSolidsScan.clear();
    for (cChara& c : list)
        if (c.m_Def.m_bBlockChara) m_vSolidsScan.push_back(&c);
    return m_vSolidsScan;
}

const std::vector<uint32_t>& cSceneGame::SolidsMeeting(const std::vector<cChara*>& solids, const cRectD& r)
{
    // The list's address decides, so callers must pass on the very reference SolidCharas gave
    // them. The result holds positions in solids, and no loop here starts a second query while it
    // walks the first.
    if (&solids == &m_vSolids) return m_solidIndex.Meeting(solids, r);
    return m_solidIndex.Scan(solids, r);
}

size_t cSceneGame::FirstSolidWithId(const std::vector<cChara*>& solids, int32_t id)
{
    // Gives solids.size() when no solid has the id, so the result must be compared with the size
    // before it is used.
    if (&solids == &m_vSolids) return m_solidIndex.FirstWithId(solids, id);
    return cSolidIndex::ScanForId(solids, id);
}

// Leaves out two ids: the object's own and, for a trial position, the solid that is pushing it
// there.
int32_t cSceneGame::OverlapsSolidCharaExcept(const cRectD& rc, int32_t selfId, cCharaList& list,
                                             int32_t exceptId)
{
    const std::vector<cChara*>& solids = SolidCharas(list);
    for (const uint32_t i : SolidsMeeting(solids, rc)) {
        const cChara& c = *solids[i];
        if (SolidTakesPart(c, selfId) && c.m_nId != exceptId) return 1;
    }
    return 0;
}

// Tests the strip from the feet to kFeetBand below them: with the feet at 100, a ridden solid
// whose top is at 104 still carries, one at 106 does not. A ridden character that is dying or
// inactive no longer counts.
bool cSceneGame::StillOnRiddenChara(const cCharaBase& obj)
{
    const std::vector<cChara*>& solids = SolidCharas(CharaList);
    const cRectD& o = obj.m_rcPos;
    // No solid before the first with the ride's id has it.
    for (size_t i = FirstSolidWithId(solids, obj.m_nRideId); i < solids.size(); ++i) {
        const cChara& c = *solids[i];
        if (c.m_nId == obj.m_nRideId && SolidTakesPart(c, obj.m_nId))
            return RectsOverlap(c, o.left, o.bottom, o.right, o.bottom + kFeetBand);
    }
    return false;
}

// Walks the whole list in its order, so the earliest solid under the feet wins when several are
// there; null when there is none.
cChara* cSceneGame::FindCharaUnderFeet(const cCharaBase& obj)
{
    const std::vector<cChara*>& solids = SolidCharas(CharaList);
    const cRectD& o = obj.m_rcPos;
    for (size_t i = 0; i < solids.size(); ++i) {
        cChara& c = *solids[i];
        if (RectsOverlap(c, o.left, o.bottom, o.right, o.bottom + kFeetBand) && SolidTakesPart(c, obj.m_nId)) return &c;
    }
    return nullptr;
}

// True only when all four corners are held; different solids may hold different corners. rc is the
// position before the pushes, so an object just moved out of a solid still counts by its old
// corners. A flying object in mode kBlockNone passes through solids and is not crushed.
int32_t cSceneGame::IsCrushed(const cCharaBase& obj, const cRectD& rc)
{
    const std::vector<cChara*>& solids = SolidCharas(CharaList);
    if (obj.m_bFlying && obj.m_cBlockMode == kBlockNone) return 0;
    const cRectD& o = obj.m_rcPos;
    // The lower corners are taken one dot up, so that a solid touched only by the bottom edge does
    // not hold them.
    const double corners[4][4] = {{o.left, o.top, rc.left, rc.top},
                                  {o.right, o.top, rc.right, rc.top},
                                  {o.left, o.bottom - 1, rc.left, rc.bottom - 1},
                                  {o.right, o.bottom - 1, rc.right, rc.bottom - 1}};
    // A corner counts when either of its two points lies in a solid.
    const auto holds = [&](double x, double y) {
        for (const uint32_t i : SolidsMeeting(solids, {x, y, x, y}))
            if (SolidTakesPart(*solids[i], obj.m_nId)) return true;
        return false;
    };
    for (const auto& k : corners)
        if (!holds(k[0], k[1]) && !holds(k[2], k[3])) return 0;
    return 1;
}

// Pushes the object out along one axis only, for a flying object whose push on the other axis was
// turned down. It starts from the present position, which may already include earlier pushes, and
// tests every solid against that same rectangle before anything moves.
void cSceneGame::ReResolveAxis(cCharaBase& obj, cCharaList& list, bool vertical)
{
    const std::vector<cChara*>& solids = SolidCharas(list);
    const cRectD o = obj.m_rcPos;
    cBest first, second;
    for (const uint32_t i : SolidsMeeting(solids, o)) {
        cChara& c = *solids[i];
        if (!SolidTakesPart(c, obj.m_nId)) continue;
        if (!vertical) {
            if (Touches(c, o.left, o.top + 1, o.left, o.bottom - 1)) {
                obj.m_bContactL = 1;
                first.Offer(c.m_rcPos.right + 1, c, c.m_dSpeedX, true);
            }
            if (Touches(c, o.right, o.top, o.right, o.bottom)) {
                obj.m_bContactR = 1;
                second.Offer(c.m_rcPos.left - obj.m_nW, c, c.m_dSpeedX, false);
            }
        } else {
            if (Touches(c, o.left + 1, o.top, o.right - 1, o.top)) {
                obj.m_bContactU = 1;
                first.Offer(c.m_rcPos.bottom + 1, c, c.m_dSpeedY, true);
            }
            if (Touches(c, o.left, o.bottom, o.right, o.bottom)) {
                obj.m_bContactD = 1;
                second.Offer(c.m_rcPos.top - obj.m_nH, c, c.m_dSpeedY, false);
            }
        }
    }
    // If both sides have a value, the second is applied last and stands.
    for (const cBest* best : {&first, &second}) {
        if (!best->bSet) continue;
        if (vertical) {
            SetTop(obj, best->dValue);
        } else {
            if (!(obj.m_bRiding && best->pChara->m_nId == obj.m_nRideId)) obj.m_bLeftRide = 1;
            SetLeft(obj, best->dValue);
        }
    }
}

int32_t cSceneGame::CharaSolidHit(cCharaBase& obj, cCharaList& list)
{
    const std::vector<cChara*>& solids = SolidCharas(list);
    const cRectD s = obj.m_rcPos;
    cBest bestL, bestR, bestT, bestB;
    bool touched = false;

    if (obj.m_bFlying) {
        if (obj.m_cBlockMode == kBlockNone) return 0;
        // Apart rectangles are the ones of no penetration: an overlap reaches
        // in by a dot at least.
        for (const uint32_t i : SolidsMeeting(solids, s)) {
            cChara& c = *solids[i];
            if (!SolidTakesPart(c, obj.m_nId)) continue;
            const cPen p = Penetration(s, c.m_rcPos);
            touched = true;
            // The shallower axis decides the way out, and a tie goes sideways: 4 dots in from the
            // side and 20 from above is a side hit. The probe lines stop a dot short of the
            // corners, so that a corner alone does not count as a whole side.
            if (p.dx <= p.dy) {
                if (Touches(c, s.left, s.top + 1, s.left, s.bottom - 1)) {
                    obj.m_bContactL = 1;
                    bestL.Offer(c.m_rcPos.right + 1, c, c.m_dSpeedX, true);
                }
                if (Touches(c, s.right, s.top + 1, s.right, s.bottom - 1)) {
                    obj.m_bContactR = 1;
                    bestR.Offer(c.m_rcPos.left - obj.m_nW, c, c.m_dSpeedX, false);
                }
            } else {
                if (Touches(c, s.left + 1, s.top, s.right - 1, s.top)) {
                    obj.m_bContactU = 1;
                    bestT.Offer(c.m_rcPos.bottom + 1, c, c.m_dSpeedY, true);
                }
                if (Touches(c, s.left + 1, s.bottom, s.right - 1, s.bottom)) {
                    obj.m_bContactD = 1;
                    bestB.Offer(c.m_rcPos.top - obj.m_nH, c, c.m_dSpeedY, false);
                }
            }
        }
        // Fires once per call however many solids are touched, and before the object is moved or
        // the fatal mode returns.
        if (touched) obj.TriggerFlowsByKey(kTrigTouchedSolid);
        // In the fatal mode any side with a push position gives 2 and the object is not moved.
        if (obj.m_cBlockMode == kBlockFatal) return bestL.bSet || bestR.bSet || bestT.bSet || bestB.bSet ? 2 : 0;
        // A push against the pusher's own motion is undone along the other axis.
        if (bestL.bSet) {
            obj.m_dAccelX = 0;
            // The push to the right holds if the solid is not moving left or the object itself is.
            // For a solid at -2 and an object at 0 neither is so: the solid is drawing away, the
            // contact is taken back and the object is pushed out vertically.
            if (bestL.dSpeed >= 0 || obj.m_dSpeedX < 0) {
                obj.m_bLeftRide = 1;
                SetLeft(obj, bestL.dValue);
            } else {
                obj.m_bContactL = 0;
                ReResolveAxis(obj, list, true);
            }
        }
        // Runs after the left side, so if both sideways pushes are accepted this one has the last
        // word.
        if (bestR.bSet) {
            obj.m_dAccelX = 0;
            if (bestR.dSpeed <= 0 || obj.m_dSpeedX > 0) {
                obj.m_bLeftRide = 1;
                SetLeft(obj, bestR.dValue);
            } else {
                obj.m_bContactR = 0;
                ReResolveAxis(obj, list, true);
            }
        }
        if (bestT.bSet) {
            obj.m_dAccelY = 0;
            if (bestT.dSpeed >= 0 || obj.m_dSpeedY < 0) {
                SetTop(obj, bestT.dValue);
            } else {
                obj.m_bContactU = 0;
                ReResolveAxis(obj, list, false);
            }
        }
        if (bestB.bSet) {
            obj.m_dAccelY = 0;
            if (bestB.dSpeed <= 0 || obj.m_dSpeedY > 0) {
                SetTop(obj, bestB.dValue);
            } else {
                obj.m_bContactD = 0;
                ReResolveAxis(obj, list, false);
            }
        }
        // Flying objects end here: they neither take up a ride nor go through the crush test
        // below.
        return 0;
    }

    // Walking objects.
    const double n = Stage.m_dSubSteps;
    // The limits shrink with the number of sub-steps: for n = 4 they are 0.5 and 0.1. The sub-step
    // count must not be 0.
    const double t1 = 2 / n, t2 = 0.4 / n;
    const int32_t halfH = obj.m_nH / 2;
    // ru is the upper half and rl the lower third of the object, the latter a dot narrower on each
    // side. At a height of 48 they are 24 and 16 dots high.
    const cRectD ru{s.left, s.top, s.right, s.top + halfH};
    // Last step's columns with this step's rows: when this meets the solid's previous rectangle,
    // the two were already in line vertically, so they met from above or below and not from the
    // side.
    const cRectD rx{obj.m_rcPrev.left, s.top, obj.m_rcPrev.right, s.bottom};
    const cRectD rl{s.left + 1, s.bottom - obj.m_nH / 3, s.right - 1, s.bottom};
    cChara* platform = nullptr;
    auto offerFloor = [&](cChara& c) {
        // Must be worked out before Offer changes bestB. It is the same strict test Offer makes,
        // so platform and the ride data name the solid that bestB came from.
        const bool better = !bestB.bSet || c.m_rcPos.top - obj.m_nH < bestB.dValue;
        bestB.Offer(c.m_rcPos.top - obj.m_nH, c, c.m_dSpeedY, false);
        if (better) {
            platform = &c;
            obj.m_nRideId = c.m_nId;
            obj.m_rcRide = c.m_rcPos;
        }
    };
    auto offerLeft = [&](cChara& c) {
        obj.m_bContactL = 1;
        // A walker is set half a dot further off than a flying object: beside a right edge at 131
        // it stops at 132.5, not at 132.
        bestL.Offer(c.m_rcPos.right + 1.5, c, c.m_dSpeedX, true);
    };
    auto offerRight = [&](cChara& c) {
        obj.m_bContactR = 1;
        bestR.Offer(c.m_rcPos.left - obj.m_nW - 0.5, c, c.m_dSpeedX, false);
    };
    // obj.m_rcPos stays s through the loop: only the bests and the ride change.
    for (const uint32_t i : SolidsMeeting(solids, s)) {
        cChara& c = *solids[i];
        if (!SolidTakesPart(c, obj.m_nId)) continue;
        touched = true;
        const cPen p1 = Penetration(ru, c.m_rcPos);
        const cPen p2 = Penetration(obj.m_rcPrev, c.m_rcPos);
        const cPen p3 = Penetration(rx, c.m_rcPrev);
        if (p1.dx != 0) {
            // The upper half is in the solid, yet the object was falling and its top was above the
            // solid's a step ago: it sank in deep during one step, and this is still a landing.
            if (obj.m_dSpeedY > t1 && p3.dx != 0 && obj.m_rcPrev.top < c.m_rcPrev.top) {
                ErrLogLine("D Hit");
                // A floor that is rising presses from below; together with a contact above, step 7
                // makes it a crush.
                if (c.m_dSpeedY < 0) obj.m_bContactD = 1;
                offerFloor(c);
            } else if ((p1.dx - p1.dy > t2 && s.bottom > c.m_rcPos.bottom) ||
                       (p3.dx != 0 && obj.m_rcPrev.top > c.m_rcPrev.top && p2.dx == 0)) {
                // A head hit is either an overlap clearly wider than deep with the object's feet
                // below the solid, or an object that was under the solid a step ago. The contact
                // is noted only if the solid comes down, since only then can it press the object.
                if (c.m_dSpeedY > 0) obj.m_bContactU = 1;
                bestT.Offer(c.m_rcPos.bottom + 1, c, c.m_dSpeedY, true);
                // A rider being carried upwards is pressed from below by its platform, so a solid
                // coming down on it gives both contacts.
                if (obj.m_bRiding && obj.m_dSpeedY < 0) obj.m_bContactD = 1;
            } else {
                const bool atLeft = Touches(c, s.left, s.top, s.left, s.top + halfH);
                const bool atRight = Touches(c, s.right, s.top, s.right, s.top + halfH);
                // Only one side is offered per solid here, the one the object moves towards if it
                // touches, so a narrow solid does not pinch it from both sides. An object at rest
                // tries the right first.
                if (obj.m_dSpeedX < 0) {
                    if (atLeft) offerLeft(c);
                    else if (atRight) offerRight(c);
                } else {
                    if (atRight) offerRight(c);
                    else if (atLeft) offerLeft(c);
                }
            }
        } else {
            const cPen ps = Penetration(s, c.m_rcPos);
            // Only the lower half is in. Taller than wide is a side hit: 12 dots high and 4 wide
            // pushes sideways. 3 high and 20 wide is a floor, provided the lower third meets the
            // solid. A tie counts as wide.
            if (ps.dy > ps.dx) {
                if (Touches(c, s.right, s.top, s.right, s.bottom)) offerRight(c);
                if (Touches(c, s.left, s.top, s.left, s.bottom)) offerLeft(c);
            } else if (RectsMeet(rl, c.m_rcPos)) {
                if (c.m_dSpeedY < 0) obj.m_bContactD = 1;
                offerFloor(c);
            }
        }
    }

    bool landed = false;
    bool pinched = false;
    // 1. A head hit without a floor. The trial position keeps the bottom and
    // the cells, so its block test is the object's own.
    if (bestT.bSet && !bestB.bSet) {
        cChara& above = *bestT.pChara;
        bool clear = true;
        // A solid moving up is already leaving, so the object is pushed down only if it is clear
        // of blocks and the new place meets no other solid. A solid at rest or coming down pushes
        // in any case.
        if (above.m_dSpeedY < 0) {
            const cRectD trial{s.left, bestT.dValue, s.right, obj.m_rcPos.bottom};
            clear = !obj.BlockAtCorners() && !OverlapsSolidCharaExcept(trial, obj.m_nId, list, above.m_nId);
        }
        if (clear) {
            obj.m_dSpeedY = above.m_dSpeedY;
            HeadBlocked(obj);
            SetTop(obj, bestT.dValue);
            CheckStanding(obj);
        }
    }
    // 2. Pinched sideways in the air: the object goes under the first solid
    // character in its upper half.
    const auto goUnder = [&] {
        for (size_t i = 0; i < solids.size(); ++i) {
            cChara& c = *solids[i];
            if (!SolidTakesPart(c, obj.m_nId) || Penetration(ru, c.m_rcPos).dx == 0) continue;
            HeadBlocked(obj);
            obj.m_dSpeedY = c.m_dSpeedY;
            SetTop(obj, c.m_rcPos.bottom + 1);
            // Cleared so that step 7 does not take the pinch just resolved for a crush.
            obj.m_bContactL = obj.m_bContactR = 0;
            return true;
        }
        return false;
    };
    if (bestL.bSet && bestR.bSet && !bestB.bSet && !bestT.bSet) pinched = goUnder();
    if (!pinched) {
        // 3. A floor.
        if (bestB.bSet && !(bestL.bSet && bestR.bSet)) {
            // The platform sinks but blocks already hold the object, so it lets go instead of
            // being drawn down into them.
            if (platform && platform->m_dSpeedY > 0 && obj.BlockAtCorners()) {
                obj.m_bRiding = 0;
            } else {
                obj.m_dAccelY = 0;
                // The platform's ride triggers fire here only as the ride begins; while it lasts,
                // CheckRiding fires them.
                if (!obj.m_bRiding) {
                    obj.m_bRiding = 1;
                    if (platform) {
                        if (obj.m_nSide == 0) platform->TriggerFlows(kTrigRiddenByHero, &obj, 0);
                        platform->TriggerFlows(kTrigRiddenByChara, &obj, 0);
                    }
                }
                SetTop(obj, bestB.dValue);
                obj.m_dSpeedY = 0;
                obj.m_nNoFloorSteps = obj.m_bJumping = obj.m_bJumpCut = obj.m_bInAir = obj.m_bImpact = 0;
                if (obj.m_nSide == 1) obj.m_bHeadBlocked = 0;
                else if (obj.m_nSide == 0 && !Heroes.empty()) Heroes.front().m_bNoJumpBlock = 0;
                landed = true;
            }
        }
        // 4. The sides.
        if (bestL.bSet) PushSideways(obj, bestL);
        // With both sides set this push overrides the left one; without a floor, step 5 then puts
        // the object back where it stood.
        if (bestR.bSet) PushSideways(obj, bestR);
        // 5. Both sides after a head hit: back to where it stood, and under.
        if (bestL.bSet && bestR.bSet && !bestB.bSet) {
            SetLeft(obj, s.left);
            goUnder();
        }
    }

    // 6. Triggers.
    const bool triggered = touched || obj.m_bRiding;
    if (triggered) {
        obj.TriggerFlowsByKey(kTrigTouchedSolid);
        if (obj.m_bRiding) obj.TriggerFlowsByKey(kTrigOnSolid);
    }

    // 7. Crushes. Most walkers touch no solid: then nothing has moved since
    // the loop (no push, no trigger), and a solid holding the top-left corner
    // would have overlapped the rectangle, so the corner test cannot hold.
    // A rectangle with no extent keeps its corners outside itself: tested.
    const bool cornerInside = s.left <= s.right && s.top <= s.bottom;
    const bool mayBeCrushed = triggered || !cornerInside || &list != &CharaList;
    // The contact flags are the object's own and are not reset at the start of this method, so a
    // contact noted on it before the call counts as well: one side from there and the other from a
    // solid make a crush.
    if ((obj.m_bContactL && obj.m_bContactR) || (obj.m_bContactU && obj.m_bContactD) ||
        (mayBeCrushed && IsCrushed(obj, s)))
        return 2;

    // 8. Out of the blocks a push may have put it in.
    const auto unstick = [&](int32_t contact, double step, bool vertical) {
        if (!contact) return;
        // Each contact is undone against its push: a solid on the left pushed the object right, so
        // it steps back left. It stops as soon as the corners are free, and after the last step it
        // stays where it is even if they are not.
        for (int32_t k = 0; k < kUnstickSteps && obj.BlockAtCorners(); ++k) {
            if (vertical) SetTop(obj, obj.m_rcPos.top + step);
            else SetLeft(obj, obj.m_rcPos.left + step);
        }
    };
    unstick(obj.m_bContactL, -kUnstickStep, false);
    unstick(obj.m_bContactR, kUnstickStep, false);
    unstick(obj.m_bContactU, -kUnstickStep, true);
    unstick(obj.m_bContactD, kUnstickStep, true);

    // 9. Still riding?
    if (obj.m_bRiding && !landed) {
        // Reached only without a landing in this call, because a landing has just set the ride
        // data itself.
        if (obj.m_dImpactY < 0) {
            obj.StopRiding(1);
        } else if (StillOnRiddenChara(obj)) {
            obj.m_nNoFloorSteps = obj.m_bImpact = 0;
            const size_t ride = FirstSolidWithId(solids, obj.m_nRideId);
            // Moves the reference to where the platform stands now, so that CheckRiding sees only
            // the movement made after this point.
            if (ride < solids.size()) obj.m_rcRide = solids[ride]->m_rcPos;
        } else if (cChara* under = FindCharaUnderFeet(obj)) {
            // Changes over to another solid under the feet without ending the ride, so StopRiding
            // is not called and no new ride begins.
            obj.m_nNoFloorSteps = obj.m_bImpact = 0;
            obj.m_nRideId = under->m_nId;
            obj.m_rcRide = under->m_rcPos;
        } else {
            obj.StopRiding(1);
        }
    }
    return 0;
}

void cSceneGame::CheckRiding(cCharaBase& obj, cCharaList& list)
{
    if (obj.m_bFlying) return;
    const std::vector<cChara*>& solids = SolidCharas(list);
    const size_t ride = FirstSolidWithId(solids, obj.m_nRideId);
    if (ride == solids.size()) return;
    cChara& c = *solids[ride];
    // Adds the platform's movement since m_rcRide was recorded: from a left edge of 100 to 103
    // gives 3 more. m_rcRide must be brought up to date between calls, or the same distance is
    // added twice. m_bRiding is not tested here, so that is up to the caller.
    obj.m_dSpeedX += c.m_rcPos.left - obj.m_rcRide.left;
    // The vertical speed is replaced and not added to, and only for a platform that is flying or
    // in the air.
    if (c.m_bFlying || c.m_bInAir) obj.m_dSpeedY = c.m_rcPos.top - obj.m_rcRide.top;
    if (obj.m_nSide == 0) c.TriggerFlows(kTrigRiddenByHero, &obj, 0);
    c.TriggerFlows(kTrigRiddenByChara, &obj, 0);
}
