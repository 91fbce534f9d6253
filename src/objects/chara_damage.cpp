// Damage from bodies and attacks, the hit events both sides get,
// invincibility after a hit, and a character's death.
#include <algorithm>
#include <cstdint>

#include "globals.h"
#include "objects/chara_base.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "play/scene_game.h"
#include "stage/stage_load.h"

namespace {

// Flow trigger kinds raised here.
constexpr int32_t kTrigDamaged = 1;
constexpr int32_t kTrigImpacted = 2;
constexpr int32_t kTrigDied = 3;
constexpr int32_t kTrigDealtDamage = 18;
constexpr int32_t kTrigGaveImpact = 19;

constexpr int64_t kMaxPoints = 999999;

int32_t StepsOf(int64_t frames)
{
    return static_cast<int32_t>(std::clamp<int64_t>(frames * Stage.m_nSubSteps, INT32_MIN, INT32_MAX));
}

// The HP change of a hit of the given power: the defence takes off a
// positive power only, so a negative one heals. In 64 bits, so that no
// extreme value wraps a hit into a heal or a kill.
int32_t HpChange(int32_t power, int32_t def)
{
    int64_t a = power;
    if (a > 0) a = std::clamp<int64_t>(a - def, 0, kMaxPoints);
    return static_cast<int32_t>(std::clamp<int64_t>(-a, INT32_MIN, INT32_MAX));
}

void PlaceHitEffect(int32_t effect, const cHitBox& own, const cHitBox& other, int32_t scale)
{
    cSceneGame* scene = GameScene();
    if (effect == 0 || !scene) return;
    scene->m_lstEffect.emplace_back().InitAtContact(effect, own, other, scale);
}

}  // namespace

void cCharaBase::StartInvincible()
{
    m_nInvincible = StepsOf(m_nSide == 1 ? Stage.m_nCharaInvincible : Stage.m_nHeroInvincible);
}

void cCharaBase::StartInvincibleFrom(int32_t attackerId)
{
    StartInvincible();
    m_lstInvincibleFrom.push_back({attackerId, StepsOf(m_nSide == 1 ? Stage.m_nCharaGuard : Stage.m_nHeroGuard)});
}

void cCharaBase::TickInvincibleFrom()
{
    for (auto it = m_lstInvincibleFrom.begin(); it != m_lstInvincibleFrom.end();) {
        if (--it->nSteps <= 0) it = m_lstInvincibleFrom.erase(it);
        else ++it;
    }
}

bool cCharaBase::IsInvincibleTo(int32_t attackerId) const
{
    if (m_nInvincible > 0) return true;
    return std::any_of(m_lstInvincibleFrom.begin(), m_lstInvincibleFrom.end(),
                       [attackerId](const cInvincibleFrom& e) { return e.nAttackerId == attackerId; });
}

int32_t cCharaBase::TakeBodyDamage(cCharaBase& attacker)
{
    const int32_t lethal = AddHp(HpChange(attacker.m_Def.m_nPower, m_Def.m_nDef), 0, 1);
    PlaceHitEffect(attacker.m_Def.m_nBodyHitEffect, m_boxBody, attacker.m_boxBody, attacker.m_Def.m_nGiant);
    ApplyBodyImpact(attacker);
    return lethal;
}

int32_t cCharaBase::TakeAttackDamage(cShot& attack)
{
    const int32_t lethal = AddHp(HpChange(attack.m_Def.m_nPower, m_Def.m_nDef), 0, 1);
    PlaceHitEffect(attack.m_Def.m_nEffect, m_boxAttack, attack.m_boxHit, attack.m_Def.m_nSize);
    ApplyAttackImpact(attack);
    return lethal;
}

void cCharaBase::RaiseBodyHitEvents(cCharaBase& attacker)
{
    // A summoned attacker may hand its hits on to its parent.
    cCharaBase* parent = attacker.m_bHitToParent ? attacker.m_pParent : nullptr;
    auto raise = [&](int32_t victimTrigger, int32_t attackerTrigger) {
        if (parent) {
            TriggerFlows(victimTrigger, parent, 0);
            parent->TriggerFlows(attackerTrigger, this, attacker.m_nParentFlowGroup);
        } else {
            TriggerFlows(victimTrigger, &attacker, 0);
        }
    };
    if (attacker.m_Def.m_nPower != 0) raise(kTrigDamaged, kTrigDealtDamage);
    if (attacker.m_Def.m_nImp != 0) raise(kTrigImpacted, kTrigGaveImpact);
}

void cCharaBase::RaiseAttackHitEvents(cShot& attack)
{
    cCharaBase* owner = attack.m_pOwner;
    auto raise = [&](int32_t victimTrigger, int32_t ownerTrigger) {
        TriggerFlows(victimTrigger, owner, 0);
        if (owner && attack.m_bHitFlows) owner->TriggerFlows(ownerTrigger, this, attack.m_nHitFlowGroup);
    };
    if (attack.m_Def.m_nPower != 0) raise(kTrigDamaged, kTrigDealtDamage);
    if (attack.m_Def.m_nImpact != 0) raise(kTrigImpacted, kTrigGaveImpact);
}

int32_t cCharaBase::Die()
{
    TriggerFlowsByKey(kTrigDied);
    // The death flag lets only the flows of the death trigger run.
    StepFlows(1);
    SaveData.m_nScore =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{SaveData.m_nScore} + m_Def.m_nGetsc, 0, kMaxPoints));

    cSceneGame* scene = GameScene();
    int32_t taken = 0;
    if (cItem* item = GetHeldItem(); item && scene && !Heroes.empty()) taken = scene->TakeItem(item, &Heroes.front());
    if ((scene && scene->m_nStageRequest == 1) || taken == 1) return 1;

    Detach();
    m_bDying = 1;
    m_CharaEffect.Start(m_Def.m_nDeathEffect, static_cast<int8_t>(m_Def.m_nDeathEffectOpt), 0);
    return 0;
}
