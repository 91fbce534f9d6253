// Setting a shot up, its boxes, and its place in the scene's lists and in
// the characters' back-references.
#include "objects/shot.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <iterator>

#include "base/node_pool.h"
#include "base/truncate.h"
#include "globals.h"
#include "objects/camera.h"
#include "objects/chara.h"
#include "objects/motion.h"
#include "objects/player.h"
#include "play/scene_game.h"
#include "stage/stage_load.h"

namespace {

// Pattern 0 (a sword): frames 0, 1, 2 for 7 ticks, then finished. Pattern 1
// (a shot): its two cells for 8 ticks each, looping.
constexpr int32_t kSwordAnime[] = {0, 7, 0, 1, 7, 0, 2, 7, 0, kAnimeEnd, 0, 0};
constexpr int32_t kShotAnime[] = {0, 8, 0, 1, 8, 0, kAnimeLoop, 0, 0};
const int32_t* const kShotPatterns[] = {kSwordAnime, kShotAnime, nullptr};

constexpr int32_t kShotCell = 16;

// The hot fields do their work: with the object's they take the first six
// cache lines of a list node (after the list's two links).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(NodeLineOf(offsetof(cShot, m_boxHit) + sizeof(cHitBox) - 1) == 5);
#pragma GCC diagnostic pop

}  // namespace

cShot::~cShot()
{
    Unlink(kShotRefTarget);
    Unlink(kShotRefOwner);
    m_lstHitObjs.clear();
}

void cShot::Unlink(int32_t kind)
{
    cCharaBase*& chara = kind == kShotRefTarget ? m_pTarget : m_pOwner;
    int32_t& index = RefIndex(kind);
    if (chara) {
        // Swap-remove: the entry that fills the gap learns its new place, so
        // a thousand shots of one owner leave in linear time.
        cVecChk<cShotRef>& refs = chara->m_vShotRefBy;
        const cShotRef ref{this, kind};
        size_t i = static_cast<size_t>(index);
        if (index < 0 || i >= refs.size() || !(refs[i] == ref)) {
            auto it = std::find(refs.begin(), refs.end(), ref);
            i = it == refs.end() ? refs.size() : static_cast<size_t>(it - refs.begin());
        }
        if (i < refs.size()) {
            if (i + 1 != refs.size()) {
                refs[i] = refs.back();
                if (cShot* moved = refs[i].pObj) moved->RefIndex(refs[i].nKind) = static_cast<int32_t>(i);
            }
            refs.pop_back();
        }
    }
    chara = nullptr;
    index = -1;
}

bool cShot::HasHit(const cObj& obj) const
{
    return std::any_of(m_lstHitObjs.begin(), m_lstHitObjs.end(), [&](const cSeenRef<cObj>& r) { return r.Is(obj); });
}

void LinkShotRef(cShot& shot, cCharaBase& chara, int32_t kind)
{
    int32_t& index = shot.RefIndex(kind);
    cVecChk<cShotRef>& refs = chara.m_vShotRefBy;
    // A shot is in a list at most once per kind: its index says whether.
    if (index >= 0 && static_cast<size_t>(index) < refs.size() && refs[static_cast<size_t>(index)] == cShotRef{&shot, kind})
        return;
    index = static_cast<int32_t>(refs.size());
    refs.push_back({&shot, kind});
}

void cShot::ScaleBoxes(int32_t nNew)
{
    m_boxHit.ScaleBase(nNew);
}

int32_t cShot::AdjustYForScale(int32_t nNew, int32_t nOld)
{
    if (nNew == nOld) return 0;
    m_rcPos.top -= (static_cast<double>(nNew) - nOld) * (m_nBaseH / 2);
    return ClampY(2);
}

void cShot::Setup(int32_t id, cCharaBase* owner, int32_t cmdKind, const cEdShot& def, const cShotElement& el)
{
    const double n = Stage.m_dSubSteps;
    const bool sword = cmdKind == kCmdKindSword;

    m_Def = def;
    // The record keeps the size at least 1; a definition changed at run time
    // may not.
    if (m_Def.m_nSize < 1) m_Def.m_nSize = 1;
    m_nMove = m_Def.m_nMove;
    m_bUseLife = m_Def.m_bUseLife;
    m_bUseRange = m_Def.m_bUseRange;
    m_nBlockHit = m_Def.m_nBlockHit;
    m_nZ = m_Def.m_nZ;
    m_bShotHit = m_Def.m_bShotHit;
    const int32_t size = m_Def.m_nSize;

    int32_t right = owner ? owner->m_bRight : 0;
    if (el.m_dVX > 0) right = 1;
    else if (el.m_dVX < 0) right = 0;

    // A sword type without frames is set up at the shot size and ends on its
    // first step.
    int32_t w = kShotCell, h = kShotCell;
    if (sword) {
        const cSwordTypeRec& type = Database.m_vecSwordType.At(m_Def.m_nMove);
        if (!type.m_vecFrame.empty()) {
            w = type.m_vecFrame.front().m_nWidth;
            h = type.m_vecFrame.front().m_nHeight;
        }
    }
    cObj::Setup(id, owner ? owner->m_nSide : 0, 0, m_Def.m_nGroup, m_Def.m_nGraphic, kShotPatterns, sword ? 0 : 1, 0,
                0, w, h, kShotCell, kShotCell, right, kMoveFlyThrough, el.m_sClone);
    m_nOwnerId = owner ? owner->m_nId : 0;
    m_bIsShot = sword ? 0 : 1;
    if (m_Def.m_bOwnerGroup && owner) m_nGroup = owner->m_Def.m_nGroup;

    cHitBox& b = m_boxHit;
    b = {};
    if (sword) {
        b.nBaseW = w, b.nBaseH = h;
    } else {
        const int32_t* box = m_nSide == 0 ? Stage.m_anHeroExtraBox : Stage.m_anCharaExtraBox;
        b.nBaseW = box[0], b.nBaseH = box[1];
        b.nBaseOfsX = kShotCell / 2 - box[0] / 2;
        b.nBaseOfsY = kShotCell / 2 - box[1] / 2;
    }
    b.nOfsX = b.nBaseOfsX, b.nOfsY = b.nBaseOfsY, b.nW = b.nBaseW, b.nH = b.nBaseH;
    SetScale(size, 1);

    m_rcPos.left = el.m_nX;
    ClampX();
    m_rcPos.top = el.m_nY;
    ClampY(2);

    m_dVX = el.m_dVX / n;
    m_dVY = el.m_dVY / n;

    if (m_Def.m_bAccel) {
        m_bAccel = 1;
        m_dAccel = (m_Def.m_nAccel + static_cast<double>(m_Def.m_nAccelStep) * m_sClone) * 0.1 / n;
        SplitAccel(el.m_dVX, el.m_dVY);
    } else {
        m_bAccel = 0;
        m_dAccel = m_dAccelX = m_dAccelY = 0;
    }

    m_dSpeedX = m_dSpeedY = 0;
    m_bScrollSync = m_Def.m_bScrollSync;

    if (m_Def.m_bUseLife) m_nLifeSteps = SaturateToInt32(int64_t{el.m_nLifetime} * Stage.m_nSubSteps * 6);

    if (m_Def.m_bUseRange) {
        double d = static_cast<double>(el.m_nDistance) * 16 - m_nW;
        if (d < 0) d = 0;
        const double s = std::fabs(el.m_dSpeed / n);
        if (d > 0 && s > 0) {
            m_nDistSteps = TruncToInt32(d / s);
        } else {
            m_nDistSteps = TruncToInt32(n);
            if (TruncToInt32(n * s) > m_nW) m_nDistSteps = TruncToInt32(m_nW / s);
        }
        if (m_nDistSteps < n) {
            // The distance spread over the frame's steps. Without a direction
            // the shot stands still instead of becoming NaN.
            const double sum = std::fabs(el.m_dVX) + std::fabs(el.m_dVY);
            m_dVX = sum != 0 ? d / n * el.m_dVX / sum : 0;
            m_dVY = sum != 0 ? d / n * el.m_dVY / sum : 0;
            m_nDistSteps = TruncToInt32(n);
        }
    }

    m_nStepCt = m_nSwordFrame = m_nChangeStep = m_nEndStep = m_bDone = 0;

    // Slot 4 is the parent slot, not a target.
    const int32_t slot = m_Def.m_nTargetSlot;
    m_pTarget = owner && slot >= 0 && slot < kTargetSlots ? owner->m_vTarget.At(slot) : nullptr;
    m_pOwner = owner;
    m_bHitFlows = m_Def.m_bAttackTrigger;
    m_nHitFlowGroup = m_Def.m_nAttackFlowId;
    m_bRemoved = 0;
}

void cShot::SplitAccel(double vx, double vy)
{
    const double a = m_dAccel;
    double ax = 0, ay = 0;
    if (vx == 0 && vy != 0) ay = vy > 0 ? a : -a;
    else if (vy == 0 && vx != 0) ax = vx > 0 ? a : -a;
    else if (vx != 0 && vy != 0) {
        const double len = std::sqrt(vx * vx + vy * vy);
        ax = a * vx / len;
        ay = a * vy / len;
    }
    m_dAccelX = PerSecondToPerStep(ax);
    m_dAccelY = PerSecondToPerStep(ay);
}

cShot& AddShot(cSceneGame& scene, int32_t id, cCharaBase* owner, int32_t cmdKind, const cEdShot& def,
               const cShotElement& el)
{
    cShot& shot = scene.m_lstShot.emplace_back();
    shot.Setup(id, owner, cmdKind, def, el);
    std::list<cShot*>& group = scene.m_vGroupWork.At(shot.m_nGroup);
    shot.m_pGroupList = &group;
    shot.m_itSelf = std::prev(scene.m_lstShot.end());
    shot.m_itGroup = group.insert(group.end(), &shot);
    // A stored shot's links are always known to the characters, so whichever
    // of them goes first leaves nothing dangling.
    if (shot.m_pTarget) LinkShotRef(shot, *shot.m_pTarget, kShotRefTarget);
    if (shot.m_pOwner) LinkShotRef(shot, *shot.m_pOwner, kShotRefOwner);
    return shot;
}

cShotList::iterator EraseShot(cSceneGame& scene, cShotList::iterator it)
{
    cShot& shot = *it;
    // The group list keeps its order: the hits walk it.
    if (shot.m_pGroupList) shot.m_pGroupList->erase(shot.m_itGroup);
    shot.m_pGroupList = nullptr;
    return scene.m_lstShot.erase(it);
}

void EraseShot(cSceneGame& scene, cShot& shot)
{
    // Shots stored by AddShot know their node; any other is searched for.
    if (shot.m_pGroupList) {
        EraseShot(scene, shot.m_itSelf);
        return;
    }
    for (auto it = scene.m_lstShot.begin(); it != scene.m_lstShot.end(); ++it)
        if (&*it == &shot) {
            EraseShot(scene, it);
            return;
        }
}

cShot& RegisterFiredShot(cSceneGame& scene, cCharaBase* owner, int32_t cmdKind, const cEdShot& def,
                         const cShotElement& el)
{
    cShot& shot = AddShot(scene, scene.m_nShotIdCt, owner, cmdKind, def, el);
    ++scene.m_nShotIdCt;
    // Only the kinds that follow their target keep it (a sword's kind is its type).
    const int32_t move = shot.m_Def.m_nMove;
    if (!shot.m_bIsShot || (move != 3 && move != 6)) shot.Unlink(kShotRefTarget);
    return shot;
}

cCharaBase* FindCharaRecord(int32_t id)
{
    for (cPlayer& hero : Heroes)
        if (hero.m_nId == id) return &hero;
    // One whose death display ended in a frame drawn during a halt is gone,
    // though it stays in the list until the game thread's next drawing.
    for (cChara& chara : CharaList)
        if (chara.m_nId == id && !chara.m_bRemoveDue) return &chara;
    return nullptr;
}
