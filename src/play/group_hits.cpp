// The meeting of objects of different groups once per logic sub-step: shots
// against characters, characters against characters, shots against shots,
// and the hero picking up items.
//
// Death flows and item commands run inside these walks and append objects
// to the lists being walked. Every walk steps on from the current element
// after the calls (so appended objects are visited when the walk reaches
// them), and takes the next position before an erase of its own.
#include <iterator>

#include "globals.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/item_cmds.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "play/pair_phase.h"
#include "play/scene_game.h"
#include "project/sysdata.h"
#include "stage/project_context.h"
#include "stage/stage_load.h"

namespace {

constexpr int32_t kSeHit = 7;
constexpr int32_t kSeCharaKilled = 9;

// Flow triggers raised here.
constexpr int32_t kTrigTouchedChara = 4;
constexpr int32_t kTrigShotHit = 7;
constexpr int32_t kTrigTouchedItem = 8;
constexpr int32_t kTrigHitSomething = 20;

// The invincibility status that lets shots pass.
constexpr uint8_t kShotsPass = 2;

// Edges that only touch count as meeting: a right edge at 10 meets a left edge at 10.
// cPairPhase::Meet uses the same closed test, and the two must stay alike, or an indexed walk
// would find other pairs than a plain one.
bool Overlap(double al, double at, double ar, double ab, double bl, double bt, double br, double bb)
{
    return al <= br && ar >= bl && at <= bb && ab >= bt;
}

bool Overlap(const cHitBox& a, const cHitBox& b)
{
    return Overlap(a.left, a.top, a.right, a.bottom, b.left, b.top, b.right, b.bottom);
}

bool Overlap(const cRectD& a, const cRectD& b)
{
    return Overlap(a.left, a.top, a.right, a.bottom, b.left, b.top, b.right, b.bottom);
}

bool Overlap(const cHitBox& a, const cRectD& b)
{
    return Overlap(a.left, a.top, a.right, a.bottom, b.left, b.top, b.right, b.bottom);
}

// The screen test applies only when the stage asks for it; otherwise characters off screen fight
// too.
bool CharaTakesPart(const cCharaBase& c)
{
    return !c.m_bDying && c.m_bActive && (!Stage.m_bOnScreenOnly || c.m_bOnScreen);
}

bool ShotTakesPart(const cShot& s) { return !s.m_bRemoved && (!Stage.m_bOnScreenOnly || s.m_bOnScreen); }

bool HasEffect(const cShot& s) { return s.m_Def.m_nPower != 0 || s.m_Def.m_nImpact != 0 || s.m_Def.m_nItemSrc != 0; }

// Clears the hits-running flag on every way out.
struct cHitsRunning {
    // The destructor writes 0, not the earlier value, so a guard nested on the same flag would
    // clear it while the outer one still runs.
    explicit cHitsRunning(int32_t& flag) : m_flag(flag) { m_flag = 1; }
    ~cHitsRunning() { m_flag = 0; }
    cHitsRunning(const cHitsRunning&) = delete;
    cHitsRunning& operator=(const cHitsRunning&) = delete;
    int32_t& m_flag;
};

}  // namespace

// Side 0 comes first and is not killed here: 2 tells the caller that the death is the hero's, and
// CharaDeath then lets the first hero die. A character already dying gives 0, so Die does not run
// twice for it.
int32_t cSceneGame::DeathResult(cCharaBase& obj)
{
    if (obj.m_nSide == 0) return 2;
    if (obj.m_bDying) return 0;
    return obj.Die();
}

// Only marks, because a walk may be standing on this shot. It stays in its lists until the sweep
// after pass 1 of GroupHits erases it; until then the passes skip it by its mark.
void cSceneGame::MarkShotRemoved(cShot& shot)
{
    shot.m_bRemoved = 1;
    m_bShotsMarked = 1;
}

// Runs three passes in a fixed order. The first non-zero result of a death or an item's commands
// is returned at once, dropping the remaining pairs and passes.
int32_t cSceneGame::GroupHits(cCharaList&)
{
    cHitsRunning running(m_bHitsRunning);
    // m_vGroupList holds the characters of each group and m_vGroupWork the shots; the same index
    // means the same group in both.
    const int32_t groups = static_cast<int32_t>(m_vGroupList.size());
    const int32_t shotGroups = static_cast<int32_t>(m_vGroupWork.size());
    const bool compat763a = SysData.m_nCompat763a == 1;
    const bool compat763b = SysData.m_nCompat763b == 1;

    // Pass 1, shots against characters, on the scheduled sub-steps.
    const bool shotsHit = Stage.m_nHitLevel == 0 || m_vGroupHitStep.At(m_nSubStep - 1) != 0;
    // At hit level 0 the step table is not read at all. Otherwise its entry for this sub-step,
    // counted from 1, decides. Skipping the pass still leaves the sweep below to run.
    for (int32_t i = 0; shotsHit && i < shotGroups; ++i) {
        for (int32_t j = 0; j < groups; ++j) {
            if (j == i) continue;
            std::list<cShot*>& shots = m_vGroupWork.At(i);
            std::list<cCharaBase*>& charas = m_vGroupList.At(j);
            // Nothing meets an empty group: skip the walk.
            if (charas.empty()) continue;
            // The index must be built on the same box that visit tests. The shot count estimates
            // the walks: with 8 or more shots the first walk already builds the index, while 3
            // shots are walked plainly because a build would not pay.
            cPairPhase phase(charas, shots.size(), [](const cCharaBase& c) -> const cHitBox& { return c.m_boxAttack; });
            for (auto itS = shots.begin(); itS != shots.end();) {
                cShot& s = **itS;
                // Read at the first pair that meets: the tests before it
                // change nothing, and most shots meet no one.
                int8_t effectKnown = -1;
                const auto effectOf = [&] {
                    if (effectKnown < 0) effectKnown = HasEffect(s) ? 1 : 0;
                    return effectKnown != 0;
                };
                bool vanish = false;
                // A death flow's vanish command may mark the shot meanwhile.
                auto keep = [&] { return ShotTakesPart(s); };
                auto visit = [&](std::list<cCharaBase*>::iterator& itC) -> int32_t {
                    cCharaBase& c = **itC;
                    // Stepped before any return, as cPairPhase requires; a plain walk would
                    // otherwise visit the same character for ever.
                    ++itC;
                    // The box first: most pairs end there.
                    if (!Overlap(c.m_boxAttack, s.m_boxHit)) return 0;
                    const bool effect = effectOf();
                    if (!CharaTakesPart(c) || c.m_Def.m_nInvincible == kShotsPass || s.HasHit(c)) return 0;
                    // A shot without effect skips this test, so it still raises the flows below on
                    // an invincible character.
                    if (effect && c.IsInvincible()) return 0;
                    c.TriggerFlows(kTrigShotHit, s.m_pOwner, 0);
                    if (s.m_pOwner && s.m_bHitFlows) s.m_pOwner->TriggerFlows(kTrigHitSomething, &c, s.m_nHitFlowGroup);
                    // With this switch on, a shot without effect only raises flows: it does no
                    // damage, records no hit and does not vanish. With it off, it goes on like any
                    // other shot, down to the hit sound.
                    if (!effect && compat763b) return 0;

                    const int32_t lethal = c.TakeAttackDamage(s);
                    // The hit events are raised even for a lethal hit, and before the death is
                    // handled.
                    c.RaiseAttackHitEvents(s);
                    if (lethal) {
                        if (c.m_nSide == 1) RequestSe(kSeCharaKilled);
                        if (const int32_t r = DeathResult(c)) return r;
                    } else {
                        RequestSe(kSeHit);
                        // A shot without effect gets this far only with the switch off, and then
                        // leaves the character open to the next real hit.
                        if (effect || compat763b) c.StartInvincible();
                    }

                    // A solid character counts as a block here, so the shot needs its
                    // block-piercing setting to get through.
                    const bool passes = c.IsSolid() ? s.m_Def.m_bPierceBlock != 0 : s.m_Def.m_bPierce != 0;
                    // A recorded hit makes HasHit turn this pair away later, so a piercing shot
                    // does not hurt the same character on each sub-step. Vanishing is only noted:
                    // the walk goes on, and a shot overlapping two characters of this group can
                    // hit both before it is erased.
                    if (!s.m_bIsShot || passes) s.AddHit(c);
                    else vanish = true;

                    // The item goes to the first hero, whoever was hit. It exists only for this
                    // call and must be made active, since TakeItem refuses inactive items.
                    if (s.m_Def.m_nItemSrc != 0 && !Heroes.empty()) {
                        if (const cItemDef* def = FindItemDef(s.m_Def.m_nItemSrc, s.m_Def.m_nItemIdx)) {
                            cItemDef copy = *def;
                            cItem item;
                            item.Setup(0, copy, 0);
                            item.m_bActive = 1;
                            return TakeItem(&item, &Heroes.front());
                        }
                    }
                    return 0;
                };
                if (const int32_t r = phase.Walk(s.m_boxHit, keep, visit)) return r;
                // A shot marked by a command during the walk is left to the sweep below. The
                // position moves on first because the erase would invalidate it.
                if (vanish && !s.m_bRemoved) {
                    ++itS;
                    EraseShot(*this, s);
                } else {
                    ++itS;
                }
            }
        }
    }

    // Shots a command made vanish meanwhile (here or in the last sub-step's
    // later passes).
    if (m_bShotsMarked) {
        // No walk over the shots is open at this point, so marked ones can really be erased.
        m_bShotsMarked = 0;
        for (auto it = m_lstShot.begin(); it != m_lstShot.end();) {
            if (it->m_bRemoved) it = EraseShot(*this, it);
            else ++it;
        }
    }

    // Pass 2, characters against characters.
    for (int32_t i = 0; i < groups; ++i) {
        // Each pair of groups comes up once, as (0,1), (0,2), (1,2) for three groups, so one visit
        // has to settle both directions.
        for (int32_t j = i + 1; j < groups; ++j) {
            std::list<cCharaBase*>& first = m_vGroupList.At(i);
            std::list<cCharaBase*>& second = m_vGroupList.At(j);
            if (second.empty()) continue;
            cPairPhase phase(second, first.size(), [](const cCharaBase& c) -> const cHitBox& { return c.m_boxBody; });
            for (auto itP = first.begin(); itP != first.end(); ++itP) {
                cCharaBase& p = **itP;
                // Every pair of a character that takes no part ends at that
                // test, before any call.
                if (!CharaTakesPart(p) || p.IsSolid()) continue;
                auto visit = [&](std::list<cCharaBase*>::iterator& itR) -> int32_t {
                    cCharaBase& r = **itR;
                    ++itR;
                    if (!Overlap(p.m_boxBody, r.m_boxBody)) return 0;
                    // p is tested again for each partner, because an earlier visit of this walk
                    // may have left it dying or inactive.
                    if (!CharaTakesPart(p) || !CharaTakesPart(r) || p.IsSolid() || r.IsSolid()) return 0;
                    // Both answers are taken before any flow runs, so what p's flows do cannot
                    // change whether r is touched.
                    const bool a = !p.IsInvincibleTo(r.m_nId);
                    const bool b = !r.IsInvincibleTo(p.m_nId);
                    // A part that forwards its contacts makes them its parent's.
                    auto touch = [](cCharaBase& who, cCharaBase& other) {
                        if (other.m_bHitToParent && other.m_pParent) {
                            who.TriggerFlows(kTrigTouchedChara, other.m_pParent, 0);
                            other.m_pParent->TriggerFlows(kTrigHitSomething, &who, other.m_nParentFlowGroup);
                        } else {
                            who.TriggerFlows(kTrigTouchedChara, &other, 0);
                        }
                    };
                    if (a) touch(p, r);
                    if (b) touch(r, p);

                    auto hurts = [](const cCharaBase& c) { return c.m_Def.m_nPower != 0 || c.m_Def.m_nImp != 0; };
                    const bool hurtP = a && hurts(r);
                    const bool hurtR = b && hurts(p);
                    int32_t lethalP = 0, lethalR = 0;
                    // Both damages are dealt before either death is handled.
                    if (hurtP) {
                        lethalP = p.TakeBodyDamage(r);
                        if (compat763a) p.RaiseBodyHitEvents(r);
                    }
                    if (hurtR) {
                        lethalR = r.TakeBodyDamage(p);
                        if (compat763a) r.RaiseBodyHitEvents(p);
                    }
                    // With the switch on, p's hit events have already run before r took its
                    // damage. With it off, they wait until both damages are dealt.
                    if (!compat763a) {
                        if (hurtP) p.RaiseBodyHitEvents(r);
                        if (hurtR) r.RaiseBodyHitEvents(p);
                    }
                    if (hurtP || hurtR) RequestSe(kSeHit);
                    // A survivor becomes invincible to this attacker's id only; another character
                    // can still hurt it in the same pass.
                    auto settle = [&](cCharaBase& victim, int32_t lethal, const cCharaBase& attacker) -> int32_t {
                        if (!lethal) {
                            victim.StartInvincibleFrom(attacker.m_nId);
                            return 0;
                        }
                        if (victim.m_nSide == 1) RequestSe(kSeCharaKilled);
                        return DeathResult(victim);
                    };
                    // p is settled first, and a non-zero result returns before r's death or
                    // invincibility is handled.
                    if (hurtP)
                        if (const int32_t res = settle(p, lethalP, r)) return res;
                    if (hurtR) return settle(r, lethalR, p);
                    return 0;
                };
                if (const int32_t res = phase.Walk(p.m_boxBody, [] { return true; }, visit)) return res;
            }
        }
    }

    // Pass 3, shots against shots, on or off screen.
    for (int32_t i = 0; i < shotGroups; ++i) {
        for (int32_t j = i + 1; j < shotGroups; ++j) {
            std::list<cShot*>& first = m_vGroupWork.At(i);
            std::list<cShot*>& second = m_vGroupWork.At(j);
            if (second.empty()) continue;
            // This pass compares the shots' position rectangles, not the hit boxes used against
            // characters.
            cPairPhase phase(second, first.size(), [](const cShot& s) -> const cRectD& { return s.m_rcPos; });
            for (auto itA = first.begin(); itA != first.end();) {
                cShot& a = **itA;
                // A marked shot meets nothing, and this pass runs no
                // command that could change a mark.
                if (a.m_bRemoved) {
                    ++itA;
                    continue;
                }
                bool vanishA = false;
                auto visit = [&](std::list<cShot*>::iterator& itB) -> int32_t {
                    cShot& b = **itB;
                    // The rectangles first: most pairs end there.
                    if (!Overlap(a.m_rcPos, b.m_rcPos) || b.m_bRemoved) {
                        ++itB;
                        return 0;
                    }
                    const bool inA = a.m_bShotHit != 0, inB = b.m_bShotHit != 0;
                    if (!inA && !inB) {
                        ++itB;
                        return 0;
                    }
                    bool vanishB = false;
                    // When both can hit shots, the lower m_nVanish loses and a tie removes both: 2
                    // against 3 erases a and keeps b. When only one has the flag, that one
                    // vanishes and the other stays.
                    if (inA && inB) {
                        vanishA = vanishA || a.m_Def.m_nVanish <= b.m_Def.m_nVanish;
                        vanishB = b.m_Def.m_nVanish <= a.m_Def.m_nVanish;
                    } else if (inA) {
                        vanishA = true;
                    } else {
                        vanishB = true;
                    }
                    ++itB;
                    // b can go at once because itB is already past it. a is still in use by the
                    // walk, so it is erased only after Walk returns.
                    if (vanishB) EraseShot(*this, b);
                    return 0;
                };
                phase.Walk(a.m_rcPos, [] { return true; }, visit);
                ++itA;
                if (vanishA) EraseShot(*this, a);
            }
        }
    }
    return 0;
}

int32_t cSceneGame::PickUpItems(cPlayer& hero)
{
    for (auto it = ItemList.begin(); it != ItemList.end();) {
        cItem& item = *it;
        const int32_t kind = item.m_Def.m_nTakeKind;
        if (!item.m_bActive || item.m_bCarried || kind == kTakeNever) {
            ++it;
            continue;
        }
        if (!Overlap(hero.m_boxPickUp, item.m_rcPos)) {
            // Once the hero has left the item, the contact is forgotten, so touching it again
            // counts as new.
            if (kind == kTakeAlways) hero.ForgetItemContact(&item);
            ++it;
            continue;
        }
        // Raised on every call while the boxes overlap, ahead of the contact test, so it is not
        // limited to the first touch.
        hero.TriggerFlowsByKey(kTrigTouchedItem);
        if (kind == kTakeAlways) {
            if (!hero.IsNewItemContact(&item)) {
                ++it;
                continue;
            }
            hero.AddItemContact(item);
        }
        const int32_t r = TakeItem(&item, Heroes.empty() ? nullptr : &Heroes.front());
        // The erase waits until the commands are done, since they are read from the item itself,
        // but comes before the return, so a one-time item is gone even when its commands end the
        // walk.
        if (kind == kTakeOnce) it = ItemList.erase(it);
        else ++it;
        if (r) return r;
    }
    return 0;
}

// Also serves the temporary items made for blocks and shots. A null item or taker gives 0, like an
// item that cannot be taken; otherwise the result is that of the item's commands.
int32_t cSceneGame::TakeItem(cItem* item, cPlayer* taker)
{
    if (!item || !taker || item->m_nChip == 0 || item->m_Def.m_nTakeKind == kTakeNever || !item->m_bActive) return 0;
    if (item->m_Def.m_bTakeMessage) ShowItemMessage(*taker, item->m_Def.m_nSheet, item->m_nChip, item->m_Def.m_nCell);
    RequestSeOpt(item->m_Def.m_nTakeSound);
    return RunItemCmds(*taker, item->m_Def.m_vecCmd);
}
