// Damage from bodies and attacks, the hit events both sides raise,
// invincibility after a hit, and death with its death-only flow step.
#include <gtest/gtest.h>

#include <climits>
#include <tuple>
#include <vector>

#include "base/random.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/shot.h"
#include "project/database.h"
#include "project/effect_tables.h"
#include "project/patterns.h"
#include "project/record_default.h"
#include "scene_fixture.h"
#include "stage/flow.h"
#include "stage/flow_cmd.h"

namespace {

// Flows of the triggers raised here, each in flow groups 5 and 6 and a wait
// long; a partner goes into target slot 2.
constexpr int32_t kPartnerSlot = 2;

void AddHitFlows(cCharaBase& c)
{
    std::vector<cFlow> flows;
    for (const int8_t trigger : {1, 2, 3, 18, 19})
        for (const int8_t id : {5, 6}) {
            cFlow& f = flows.emplace_back();
            f.SetDefault();
            f.m_nTrigger = trigger;
            f.m_nFlowId = id;
            f.m_bPartnerTarget = 1;
            f.m_nPartnerSlot = kPartnerSlot;
            cFlowCmd& wait = f.m_vecCmd.emplace_back();
            wait.m_nKind = 1;
            wait.m_nTime = 1;
        }
    c.AddFlows(flows, 0, 0);
}

// The started flows as (trigger, flow group), and the partner they were given.
using cStarts = std::vector<std::pair<int32_t, int32_t>>;

cStarts Started(const cCharaBase& c)
{
    cStarts out;
    for (const cFlowRun& run : c.m_vFlowRun)
        if (run.m_bStarted) out.emplace_back(run.Trigger(), run.m_pFlow->m_nFlowId);
    return out;
}

const cCharaBase* Partner(const cCharaBase& c) { return c.m_vTarget.At(kPartnerSlot); }

// A character that records the flow steps it is given.
class cProbe : public cChara {
public:
    int32_t StepFlows(int32_t deathOnly) override
    {
        m_vSteps.push_back(deathOnly);
        m_startsAtStep = Started(*this);
        return cChara::StepFlows(deathOnly);
    }
    std::vector<int32_t> m_vSteps;
    cStarts m_startsAtStep;
};

void MakeChara(cChara& c, int32_t id, int32_t side, int32_t hp)
{
    c.Setup(id, side, 0, side, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, kMoveWalk, 0);
    c.m_vTarget.assign(kTargetSlots, nullptr);
    c.m_Def.m_nMhp = 10;
    c.m_nHp = hp;
    c.m_rcPos = {400, 300, 431, 331};
    c.m_boxBody = {400, 300, 431, 331};
    c.m_boxAttack = c.m_boxBody;
}

class Damage : public ::testing::Test {
protected:
    void SetUp() override { SaveData.m_nScore = 0; }
    void TearDown() override
    {
        Stage.m_nCharaInvincible = Stage.m_nHeroInvincible = 0;
        Stage.m_nCharaGuard = Stage.m_nHeroGuard = 0;
        SaveData.m_nScore = 0;
        Database.m_vecEffect.clear();
        EffectPatterns.clear();
        CharaEffectRt0.clear();
        CharaEffectRt1.clear();
    }
    objtest::cTestScene m_scene{1};
};

TEST_F(Damage, BodyHitsByPowerDefenceAndStatus)
{
    struct Case {
        const char* what;
        int32_t power, def, hp, invincible;
        int32_t lethal, hpAfter, gauge;
    };
    const Case cases[] = {
        {"defence above the power deals nothing", 10, 15, 5, 0, 0, 5, 0},
        {"power less defence", 10, 4, 8, 0, 0, 2, kGaugeFrames},
        {"down to 0 is lethal", 20, 5, 10, 0, 1, 0, 0},
        {"a negative power heals whatever the defence", -5, 100, 3, 0, 0, 8, kGaugeFrames},
        {"a heal stops at the maximum", -50, 0, 9, 0, 0, 10, kGaugeFrames},
        // 64-bit sums: the difference cannot wrap into a heal, the negation
        // of the smallest power cannot wrap into a kill.
        {"extreme power against a negative defence", INT_MAX, INT_MIN, 10, 0, 1, 0, 0},
        {"the smallest power heals", INT_MIN, 0, 4, 0, 0, 10, kGaugeFrames},
        {"invincibility status 1 takes no loss", 20, 0, 10, 1, 0, 10, 0},
        {"invincibility status 2 likewise", 20, 0, 10, 2, 0, 10, 0},
    };
    for (const Case& c : cases) {
        cChara victim, attacker;
        MakeChara(victim, 1, 1, c.hp);
        MakeChara(attacker, 2, 0, 10);
        victim.m_Def.m_nDef = c.def;
        victim.m_Def.m_nInvincible = static_cast<uint8_t>(c.invincible);
        attacker.m_Def.m_nPower = c.power;
        attacker.m_Def.m_nImp = 5;
        attacker.m_dSpeedX = 2;
        EXPECT_EQ(victim.TakeBodyDamage(attacker), c.lethal) << c.what;
        EXPECT_EQ(victim.m_nHp, c.hpAfter) << c.what;
        EXPECT_EQ(victim.m_gaugeHp.m_nFramesLeft, c.gauge) << c.what;
        // The impact comes whatever the damage.
        EXPECT_GT(victim.m_dImpactX, 0) << c.what;
    }
}

TEST_F(Damage, AttackHitsUseTheShotsPowerAndBoxes)
{
    cChara victim, owner;
    MakeChara(victim, 1, 1, 10);
    MakeChara(owner, 2, 0, 10);
    cEdShot def;
    def.m_nPower = 7;
    def.m_nImpact = -3;
    def.m_nEffect = 4;
    def.m_nSize = 2;
    cShot& shot = AddShot(m_scene.m_scene, 0, &owner, 11, def, {});
    shot.m_boxHit = {420, 310, 451, 341};
    victim.m_boxAttack = {400, 300, 431, 331};
    victim.m_Def.m_nDef = 2;
    // Effect record 4 with cells of 16 x 10 dots, not enlarged.
    Database.m_vecEffect.assign(5, MakeDefaultRecord<cEffectRec>());
    Database.m_vecEffect.At(4).m_nCellW = 16;
    Database.m_vecEffect.At(4).m_nCellH = 10;
    BuildEffectPatterns(EffectPatterns);
    SRand(7);
    EXPECT_EQ(victim.TakeAttackDamage(shot), 0);
    EXPECT_EQ(victim.m_nHp, 5);
    // The impact of a flying shot goes along its speed; this one stands.
    EXPECT_EQ(victim.m_dImpactX, 0);

    // The hit effect at the centre of the overlap (420..431, 310..331), with
    // the two random offsets x then y; the scale does not matter to them.
    ASSERT_EQ(m_scene.m_scene.m_lstEffect.size(), 1u);
    const cEffectObj& fx = m_scene.m_scene.m_lstEffect.back();
    SRand(7);
    const int32_t rx = RandRange(-4, 4), ry = RandRange(-4, 4);
    EXPECT_EQ(fx.m_nEffect, 4);
    EXPECT_EQ(fx.m_dX, 420 + 12 / 2 - 16 / 2 + rx);
    EXPECT_EQ(fx.m_dY, 310 + 22 / 2 - 10 / 2 + ry);

    // No effect id: no effect, no random number.
    shot.m_Def.m_nEffect = 0;
    SRand(7);
    victim.TakeAttackDamage(shot);
    EXPECT_EQ(m_scene.m_scene.m_lstEffect.size(), 1u);
    const int32_t next = Rand();
    SRand(7);
    EXPECT_EQ(next, Rand());
}

TEST_F(Damage, HitEventsNameTheirPartners)
{
    struct Case {
        const char* what;
        int32_t power, imp;
        bool hasParent, forward;
        cStarts victim;
        bool partnerIsParent;
        cStarts parent;
    };
    const cStarts both1 = {{1, 5}, {1, 6}}, both12 = {{1, 5}, {1, 6}, {2, 5}, {2, 6}};
    const Case cases[] = {
        {"power only", 3, 0, false, false, both1, false, {}},
        {"power and impact", 3, 2, false, false, both12, false, {}},
        {"a power that the defence takes away still counts", 1, 0, false, false, both1, false, {}},
        {"neither", 0, 0, true, true, {}, false, {}},
        {"a parent without the forward switch", 3, 2, true, false, both12, false, {}},
        // The parent's flows of group 6 only: the attacker's parent flow group.
        {"forwarded to the parent", 3, 2, true, true, both12, true, {{18, 6}, {19, 6}}},
        {"the forward switch without a parent", 0, 2, false, true, {{2, 5}, {2, 6}}, false, {}},
    };
    for (const Case& c : cases) {
        cChara victim, attacker, parent;
        MakeChara(victim, 1, 0, 10);
        MakeChara(attacker, 2, 1, 10);
        MakeChara(parent, 3, 1, 10);
        for (cChara* ch : {&victim, &attacker, &parent}) AddHitFlows(*ch);
        attacker.m_nParentFlowGroup = 6;
        attacker.m_Def.m_nPower = c.power;
        attacker.m_Def.m_nImp = static_cast<int8_t>(c.imp);
        attacker.m_pParent = c.hasParent ? &parent : nullptr;
        attacker.m_bHitToParent = c.forward;
        victim.m_Def.m_nDef = 50;
        victim.RaiseBodyHitEvents(attacker);
        EXPECT_EQ(Started(victim), c.victim) << c.what;
        if (!c.victim.empty()) {
            EXPECT_EQ(Partner(victim), c.partnerIsParent ? &parent : &attacker) << c.what;
        }
        EXPECT_EQ(Started(parent), c.parent) << c.what;
        if (!c.parent.empty()) {
            EXPECT_EQ(Partner(parent), &victim) << c.what;
        }
        EXPECT_EQ(Started(attacker), cStarts{}) << c.what;
        attacker.m_pParent = nullptr;
    }
}

TEST_F(Damage, AttackEventsReachTheOwnerOnlyWithItsSwitch)
{
    cEdShot def;
    def.m_nPower = 2;
    def.m_nImpact = 1;
    def.m_nAttackFlowId = 5;
    for (const int8_t hitFlows : {0, 1}) {
        cChara victim, owner;
        MakeChara(victim, 1, 1, 10);
        MakeChara(owner, 2, 0, 10);
        AddHitFlows(victim);
        AddHitFlows(owner);
        def.m_bAttackTrigger = hitFlows;
        cShot& shot = AddShot(m_scene.m_scene, 0, &owner, 11, def, {});
        victim.RaiseAttackHitEvents(shot);
        EXPECT_EQ(Started(victim), (cStarts{{1, 5}, {1, 6}, {2, 5}, {2, 6}}));
        EXPECT_EQ(Partner(victim), &owner);
        const cStarts ownerStarts = hitFlows ? cStarts{{18, 5}, {19, 5}} : cStarts{};
        EXPECT_EQ(Started(owner), ownerStarts) << int{hitFlows};
        if (hitFlows) {
            EXPECT_EQ(Partner(owner), &victim);
        }
        m_scene.m_scene.m_lstShot.clear();
        m_scene.m_scene.m_vGroupWork.At(0).clear();
    }
    // An owner that has gone: the victim's flows start without a partner.
    cChara victim, owner;
    MakeChara(victim, 1, 1, 10);
    MakeChara(owner, 2, 0, 10);
    AddHitFlows(victim);
    cShot& shot = AddShot(m_scene.m_scene, 0, &owner, 11, def, {});
    owner.Detach();
    EXPECT_EQ(shot.m_pOwner, nullptr);
    victim.RaiseAttackHitEvents(shot);
    EXPECT_EQ(Started(victim).size(), 4u);
    EXPECT_EQ(Partner(victim), nullptr);
}

TEST_F(Damage, InvincibilityCountsStepsPerSide)
{
    objtest::cTestScene scene(2);  // N = 2
    Stage.m_nCharaGuard = 30;
    Stage.m_nHeroGuard = 5;
    Stage.m_nCharaInvincible = 0;
    Stage.m_nHeroInvincible = 4;

    cChara c, hero;
    MakeChara(c, 1, 1, 10);
    MakeChara(hero, 2, 0, 10);
    c.StartInvincibleFrom(77);
    EXPECT_FALSE(c.IsInvincible());
    EXPECT_TRUE(c.IsInvincibleTo(77));
    EXPECT_FALSE(c.IsInvincibleTo(78));  // another attacker hits at once
    for (int32_t step = 1; step < 60; ++step) {
        c.TickInvincible();
        ASSERT_TRUE(c.IsInvincibleTo(77)) << step;
    }
    c.TickInvincible();
    EXPECT_FALSE(c.IsInvincibleTo(77));
    EXPECT_TRUE(c.m_lstInvincibleFrom.empty());

    // The hero side's settings; the general timer covers every attacker, and
    // entries of one attacker pile up, each running out on its own.
    hero.StartInvincibleFrom(5);
    EXPECT_EQ(hero.m_nInvincible, 8);
    hero.TickInvincible();
    hero.StartInvincibleFrom(5);
    EXPECT_EQ(hero.m_lstInvincibleFrom.size(), 2u);
    EXPECT_TRUE(hero.IsInvincibleTo(99));
    for (int32_t step = 0; step < 9; ++step) hero.TickInvincible();
    EXPECT_EQ(hero.m_nInvincible, 0);
    EXPECT_EQ(hero.m_lstInvincibleFrom.size(), 1u);
    hero.TickInvincible();
    EXPECT_FALSE(hero.IsInvincibleTo(5));
    hero.StartInvincible();
    EXPECT_EQ(hero.m_nInvincible, 8);
    EXPECT_TRUE(hero.m_lstInvincibleFrom.empty());
}

TEST_F(Damage, DeathRunsTheDeathFlowsAndPaysTheScore)
{
    CharaEffectRt0.assign(10, cCharaEffectRt());
    CharaEffectRt1.assign(10, cCharaEffectRt());
    struct Case {
        int32_t score, getsc, after;
    };
    const Case cases[] = {{5, 7, 12},         {999999, 2147483647, 999999}, {10, -100, 0},
                          {0, INT_MIN, 0},    {999990, 9, 999999}};
    for (const Case& k : cases) {
        SaveData.m_nScore = k.score;
        cProbe c;
        cChara hero;
        MakeChara(c, 1, 1, 0);
        MakeChara(hero, 2, 0, 10);
        AddHitFlows(c);
        c.m_Def.m_nGetsc = k.getsc;
        c.m_Def.m_nDeathEffect = 9;
        c.m_Def.m_nDeathEffectOpt = 0xFF;
        c.m_vTarget.At(0) = &hero;
        hero.m_vRefBy.push_back({&c, 0});
        EXPECT_EQ(c.Die(), 0);
        EXPECT_EQ(SaveData.m_nScore, k.after) << k.score << " + " << k.getsc;
        // The death flows started, then exactly one flow step, with the death flag.
        EXPECT_EQ(c.m_startsAtStep, (cStarts{{3, 5}, {3, 6}}));
        EXPECT_EQ(c.m_vSteps, std::vector<int32_t>{1});
        EXPECT_EQ(c.m_bDying, 1);
        EXPECT_EQ(c.m_vTarget.At(0), nullptr);
        EXPECT_TRUE(hero.m_vRefBy.empty());
        // The death effect runs with the definition's play mode byte.
        EXPECT_EQ(c.m_CharaEffect.m_nIndex, 9);
        EXPECT_EQ(c.m_CharaEffect.m_nPlayMode, -1);
    }
}

TEST_F(Damage, DeathAfterTheStageEndedLeavesTheCharacter)
{
    cProbe c;
    cChara hero;
    MakeChara(c, 1, 1, 0);
    MakeChara(hero, 2, 0, 10);
    c.m_Def.m_nGetsc = 50;
    c.m_vTarget.At(0) = &hero;
    hero.m_vRefBy.push_back({&c, 0});
    m_scene.m_scene.m_nStageRequest = 1;
    EXPECT_EQ(c.Die(), 1);
    // Flows and score still count; the character neither dies nor lets go.
    EXPECT_EQ(c.m_vSteps, std::vector<int32_t>{1});
    EXPECT_EQ(SaveData.m_nScore, 50);
    EXPECT_EQ(c.m_bDying, 0);
    EXPECT_EQ(c.m_vTarget.At(0), &hero);
    EXPECT_EQ(c.m_CharaEffect.m_nIndex, 0);

    // A request to kill the hero is no stage end.
    m_scene.m_scene.m_nStageRequest = 2;
    EXPECT_EQ(c.Die(), 0);
    EXPECT_EQ(c.m_bDying, 1);
    m_scene.m_scene.m_nStageRequest = 0;
}

}  // namespace
