// The life checks and the death of a character: who dies, who leaves the
// lists, which sound plays, and a death that ends the stage run.
#include "hit_fixture.h"

namespace {

constexpr WPARAM kSeHeroDies = 8;
constexpr WPARAM kSeKilled = 9;

class LifeChecks : public hittest::HitScene {
protected:
    static bool Listed(const cChara& c)
    {
        for (const cChara& x : CharaList)
            if (&x == &c) return true;
        return false;
    }
    static cFlowCmd StageClearItemCmd()
    {
        cFlowCmd clear;
        clear.m_nList = 1;
        clear.m_nKind = 2;
        clear.m_vecParam.assign(9, 0);
        return clear;
    }
};

TEST_F(LifeChecks, TheHeroDiesAtZeroHitPoints)
{
    for (const int32_t hp : {1, 0, -3}) {
        SCOPED_TRACE(hp);
        cPlayer& hero = AddHero(0, 400, 300, hp);
        AddChara(1, 1, 1, 100, 100, 0);
        const int32_t dies = hp <= 0;
        EXPECT_EQ(Game().LifeChecks(), dies);
        EXPECT_EQ(hero.m_bDying, dies);
        EXPECT_EQ(Count(kSeHeroDies), dies);
        // The characters wait for another sub-step when the hero died.
        EXPECT_EQ(CharaList.size(), dies ? 1u : 0u);
        TearDown();
        SetUp();
    }
}

TEST_F(LifeChecks, CharactersOutOfHitPoints)
{
    struct Case {
        const char* what;
        int32_t keepDying, side, hp, force;
        int32_t result;
        bool listed, dying, heroDying;
        int32_t killedSounds, heroSounds, score;
    };
    const Case cases[] = {
        {"1 hit point lives", 0, 1, 1, 0, 0, true, false, false, 0, 0, 0},
        {"gone at once without keep-dying", 0, 1, 0, 0, 0, false, false, false, 0, 0, 50},
        {"stays to die with keep-dying", 1, 1, 0, 0, 0, true, true, false, 1, 0, 50},
        {"a forced death leaves without dying", 1, 1, 5, 1, 0, false, false, false, 0, 0, 0},
        {"a hero-side character kills the first hero", 0, 0, 0, 0, 1, false, false, true, 0, 1, 0},
        {"the same with keep-dying", 1, 0, 0, 0, 1, true, false, true, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SysData.m_bDeathSwitch = c.keepDying;
        cPlayer& hero = AddHero(0, 400, 300);
        cChara& chara = AddChara(1, 1, c.side, 100, 100, c.hp);
        chara.m_Def.m_nGetsc = 50;
        chara.m_bForceDeath = c.force;
        AddChara(2, 2, 1, 200, 100, 3);
        EXPECT_EQ(Game().LifeChecks(), c.result);
        EXPECT_EQ(Listed(chara), c.listed);
        if (c.listed) {
            EXPECT_EQ(chara.m_bDying, c.dying ? 1 : 0);
            EXPECT_EQ(InGroupList(chara), true);
        }
        EXPECT_EQ(hero.m_bDying, c.heroDying ? 1 : 0);
        EXPECT_EQ(Count(kSeKilled), c.killedSounds);
        EXPECT_EQ(Count(kSeHeroDies), c.heroSounds);
        EXPECT_EQ(SaveData.m_nScore, c.score);
        EXPECT_EQ(CharaList.size(), c.listed ? 2u : 1u);
        EXPECT_EQ(Game().m_vGroupList.At(1).size(), c.listed ? 1u : 0u);
        TearDown();
        SetUp();
    }
}

TEST_F(LifeChecks, TheDeadLeaveTheirGroupListsAndTheOthersKeepTheirOrder)
{
    AddHero(0, 400, 300);
    // Group 50 is outside the table: the checked access puts it in list 0,
    // behind the hero.
    const int32_t groups[] = {1, 1, 50, 1, 1, 50, 1};
    const int32_t hps[] = {3, 0, 3, 0, 3, 0, 3};
    std::vector<cChara*> charas;
    for (int32_t i = 0; i < 7; ++i) charas.push_back(&AddChara(i + 1, groups[i], 1, 40.0 * i, 100, hps[i]));
    EXPECT_EQ(Game().LifeChecks(), 0);
    const std::list<cCharaBase*> one(Game().m_vGroupList.At(1).begin(), Game().m_vGroupList.At(1).end());
    EXPECT_EQ(one, (std::list<cCharaBase*>{charas[0], charas[4], charas[6]}));
    const auto& zero = Game().m_vGroupList.At(0);
    EXPECT_EQ(std::vector<cCharaBase*>(zero.begin(), zero.end()),
              (std::vector<cCharaBase*>{&Heroes.front(), charas[2]}));
    EXPECT_EQ(CharaList.size(), 4u);
}

TEST_F(LifeChecks, ADeathThatEndsTheStage)
{
    for (const int32_t keepDying : {0, 1}) {
        SCOPED_TRACE(keepDying);
        SysData.m_bDeathSwitch = keepDying;
        AddHero(0, 400, 300);
        cChara& chara = AddChara(1, 1, 1, 100, 100, 0);
        // What a stage-clear command in the death flows leaves behind.
        Game().m_nStageRequest = 1;
        EXPECT_EQ(Game().LifeChecks(), 1);
        EXPECT_EQ(Game().m_nState, kGameClear);
        EXPECT_FALSE(Listed(chara));
        EXPECT_EQ(Count(kSeKilled), 0);
        Game().m_nStageRequest = 0;
        TearDown();
        SetUp();
    }
}

TEST_F(LifeChecks, AHeldItemThatClearsTheStage)
{
    cPlayer& hero = AddHero(0, 400, 300);
    cChara& chara = AddChara(1, 1, 1, 100, 100, 0);
    chara.m_Held.m_nChip = 5;
    chara.m_Held.m_bActive = 1;
    chara.m_Held.m_bCarried = 1;
    chara.m_Held.m_Def.m_nTakeSound = 6;
    chara.m_Held.m_Def.m_vecCmd.push_back(StageClearItemCmd());
    EXPECT_EQ(chara.Die(), 1);
    EXPECT_EQ(chara.m_bDying, 0);
    EXPECT_EQ(Count(16 + 6), 1);
    // Through the death handling the stage ends.
    EXPECT_EQ(Game().CharaDeath(chara), 1);
    EXPECT_EQ(Game().m_nState, kGameClear);
    EXPECT_EQ(hero.m_bDying, 0);
}

}  // namespace

namespace {

TEST_F(LifeChecks, AHaltedFrameDoesNotEndTheDyingHerosDisplay)
{
    // The pause thread draws frozen frames while a command (a death flow's
    // message, say) halts the game; restarting the stage there would pull
    // the objects from under that command.
    // Its display lasts 61 frames of play; frozen frames, however many, count none.
    SceneManager.m_nTargetFps = 60;
    cPlayer& hero = AddHero(0, 400, 300, 0);
    EXPECT_EQ(Game().LifeChecks(), 1);
    ASSERT_EQ(hero.m_bDying, 1);
    for (int i = 0; i < 2 * 61; ++i) Game().DrawHeroLayer(1);
    EXPECT_EQ(hero.m_bDying, 1);
    EXPECT_EQ(hero.m_nDyingState, 0);
    // 60 frames of play later one more would end it (and restart the stage).
    for (int i = 0; i < 60; ++i) Game().DrawHeroLayer(0);
    EXPECT_EQ(hero.m_bDying, 1);
    EXPECT_EQ(hero.m_nDyingState, 60);
}

}  // namespace
