// The demo stage's flows and conditions run on fixture characters: the
// pacer's loop, the hero's key sequence and the latched bonus item.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <fstream>
#include <sstream>

#include "../objects/scene_fixture.h"
#include "demo_fixture.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/item_cmds.h"
#include "objects/player.h"
#include "play/scene_game.h"
#include "project/database.h"
#include "shell/input.h"
#include "stage/common_palette.h"
#include "stage/stage_load.h"

namespace {

using demotest::MakeDemoTest;

const cCharaDef* FindChara(const char* name)
{
    for (const cCharaDef& c : Stage.m_vecCharaPlace)
        if (c.m_strName == name) return &c;
    return nullptr;
}

TEST_F(MakeDemoTest, DemoFlowsRunOnFixtureCharacters)
{
    ASSERT_EQ(Database.Load(), 1) << env_->Log();
    ASSERT_TRUE(LoadCommonPalette("data\\CommonPalette.cplt4"));
    ASSERT_EQ(LoadStageFile("data\\stg4\\demo.stg4", 1, &StageLoaded), 1) << env_->Log();
    objtest::cTestScene scene(Stage.m_nSpeedLevel);
    scene.m_scene.m_vStageVar.assign(1000, 0);

    // Left, turn, right, fifty times: one flow of 150 commands, then its death flow.
    const cCharaDef* pacer = FindChara("Pacer");
    ASSERT_NE(pacer, nullptr);
    cChara c;
    c.m_vTarget.assign(4, nullptr);
    c.m_Def = *pacer;
    c.AddFlows(c.m_Def.m_vecFlow, 0, 0);
    ASSERT_EQ(c.m_vFlowRun.size(), 2u);
    ASSERT_EQ(c.m_vFlowRun[0].m_vCmds.size(), 150u);
    EXPECT_EQ(c.m_vFlowRun[0].m_vCmds[1].m_pCmd->m_nKind, 9);
    EXPECT_EQ(c.m_vFlowRun[0].m_vCmds[0].m_nDuration, 20 * 6 * Stage.m_nSubSteps);

    // Down, then right with the first button two frames later: the high jump
    // starts, and the plain one with it.
    cPlayer& hero = Heroes.emplace_back();
    hero.m_vTarget.assign(4, nullptr);
    hero.m_Def = Stage.m_vecCharaPlace[static_cast<size_t>(Stage.FindHero())];
    hero.AddFlows(hero.m_Def.m_vecFlow, 0, 0);
    cInputState& in = InputStates.At(0);
    in.ResetTimelines();
    auto feed = [&](int16_t dir, int16_t buttons) {
        in.m_nDir = dir;
        in.m_nButtons = buttons;
        in.UpdateTimelines();
        hero.ClearFlowMarks();
        hero.TriggerFlowsByKey(0);
    };
    auto started = [&] {
        std::vector<int32_t> jumps;
        for (const cFlowRun& r : hero.m_vFlowRun)
            if (r.m_bStarted && r.m_vCmds[0].m_pCmd->m_nKind == 10) jumps.push_back(r.m_vCmds[0].m_pCmd->m_vecParam[2]);
        return jumps;
    };
    feed(kPadDown, 0);
    feed(0, 0);
    feed(0, 0);
    feed(kPadRight, 1);
    EXPECT_EQ(started(), (std::vector<int32_t>{8, 5}));
    for (cFlowRun& r : hero.m_vFlowRun) r.End(hero);
    // Four frames between them are too many.
    feed(kPadDown, 0);
    for (int f = 0; f < 4; ++f) feed(0, 0);
    feed(kPadRight, 1);
    EXPECT_EQ(started(), (std::vector<int32_t>{5}));

    // The bonus item shows while S1 is 0, and once seen it stays.
    auto bonus = std::find_if(Stage.m_vecItemPlace.begin(), Stage.m_vecItemPlace.end(),
                              [](const cItemDef& it) { return it.m_strName == "Bonus"; });
    ASSERT_NE(bonus, Stage.m_vecItemPlace.end());
    cItem item;
    item.m_Def = *bonus;
    scene.m_scene.m_vStageVar.At(1) = 3;
    EXPECT_EQ(scene.m_scene.CheckAppearItem(item), 0);
    scene.m_scene.m_vStageVar.At(1) = 0;
    EXPECT_EQ(scene.m_scene.CheckAppearItem(item), 1);
    scene.m_scene.m_vStageVar.At(1) = 3;
    EXPECT_EQ(scene.m_scene.CheckAppearItem(item), 1);
    in.ResetTimelines();
    Heroes.clear();
    EXPECT_EQ(env_->Closes(), 0);
}

TEST_F(MakeDemoTest, DemoFlyersCircleAndHomeAndTheTimelineIsWritten)
{
    ASSERT_EQ(Database.Load(), 1) << env_->Log();
    ASSERT_TRUE(LoadCommonPalette("data\\CommonPalette.cplt4"));
    ASSERT_EQ(LoadStageFile("data\\stg4\\demo.stg4", 1, &StageLoaded), 1) << env_->Log();
    objtest::cTestScene scene(Stage.m_nSpeedLevel);
    scene.m_scene.m_vStageVar.assign(1000, 0);
    auto flyer = [](cChara& c, const char* name) {
        const cCharaDef* def = FindChara(name);
        ASSERT_NE(def, nullptr) << name;
        c.m_vTarget.assign(4, nullptr);
        c.m_vVar.assign(9, 0);
        c.m_nHp = 1;
        c.m_Def = *def;
        c.m_bFlying = def->m_nFlight != 0;
        c.m_nSprW = c.m_nSprH = 32;
        c.m_rcScreen = {100, 100, 132, 132};
        c.AddFlows(c.m_Def.m_vecFlow, 0, 0);
    };
    auto step = [](cChara& c) {
        c.m_dSpeedX = c.m_dSpeedY = 0;
        c.TriggerFlowsByKey(0);
        c.DriveFlows(0, 1);
    };

    // One sweep of the circler brings it back; it spans two radii of 32 dots.
    cChara circler;
    flyer(circler, "Circler");
    ASSERT_TRUE(circler.m_bFlying);
    double x = 0, lo = 0, hi = 0, y = 0;
    for (int32_t s = 0; s < 30 * 6 * Stage.m_nSubSteps; ++s) {
        step(circler);
        x += circler.m_dSpeedX, y += circler.m_dSpeedY;
        lo = std::min(lo, x), hi = std::max(hi, x);
    }
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 0, 1e-6);
    EXPECT_NEAR(hi - lo, 64, 0.5);

    // The homer heads for the hero in slot 0, below and to the right.
    cChara homer, hero;
    flyer(homer, "Homer");
    hero.m_nSprW = hero.m_nSprH = 32;
    hero.m_rcScreen = {400, 300, 432, 332};
    homer.m_vTarget.At(0) = &hero;
    step(homer);
    EXPECT_GT(homer.m_dSpeedX, 0);
    EXPECT_GT(homer.m_dSpeedY, 0);
    homer.m_vTarget.At(0) = nullptr;

    std::ifstream keys(dir_ / "demo_keys.txt");
    std::stringstream text;
    text << keys.rdbuf();
    EXPECT_NE(text.str().find("1 Right down\n"), std::string::npos);
    // A step back, to take the repeatable item again.
    EXPECT_NE(text.str().find(" Left down\n"), std::string::npos);

    // Two solid characters over the ground, one waiting to be ridden (trigger
    // 16), and an item taken on every contact.
    for (const char* name : {"Ferry", "Lift"}) {
        const cCharaDef* def = FindChara(name);
        ASSERT_NE(def, nullptr) << name;
        EXPECT_EQ(def->m_bBlockChara, 1) << name;
        EXPECT_EQ(def->m_nFlight, 1) << name;
        ASSERT_EQ(def->m_vecFlow.size(), 1u) << name;
        EXPECT_EQ(def->m_vecFlow[0].m_nTrigger, std::string(name) == "Ferry" ? 16 : 0) << name;
    }
    int gems = 0;
    for (const cItemDef& it : Stage.m_vecItemPlace)
        if (it.m_nTakeKind == kTakeAlways) ++gems;
    EXPECT_EQ(gems, 1);
}

}  // namespace

// The hero's counter flow through the play frame of the demo stage: C1 counts
// each frame whose logic ran once, though the stage runs several sub-steps a
// frame.
TEST_F(MakeDemoTest, CounterFlowCountsFramesOfPlayNotSubSteps)
{
    ASSERT_EQ(Database.Load(), 1) << env_->Log();
    ASSERT_TRUE(LoadCommonPalette("data\\CommonPalette.cplt4"));
    ASSERT_EQ(LoadStageFile("data\\stg4\\demo.stg4", 1, &StageLoaded), 1) << env_->Log();
    ASSERT_GT(Stage.m_nSubSteps, 1);
    objtest::cTestScene scene(Stage.m_nSpeedLevel);
    cSceneGame& game = scene.m_scene;
    game.SetStage(0, 0);
    ASSERT_FALSE(Heroes.empty());
    // S2 = 1 as after the opening message, which would wait for confirm.
    game.m_vStageVar.At(2) = 1;
    SaveData.m_vCommonVar.At(1) = 0;
    for (int i = 0; i < 50; ++i) game.StatePlay();
    EXPECT_EQ(game.m_nFrameCt, 50);
    EXPECT_EQ(SaveData.m_vCommonVar.At(1), 50);
    SaveData.m_vCommonVar.At(1) = 0;
    Heroes.clear();
    CharaList.clear();
    ItemList.clear();
}

// The coin's score and the summoner's drop take their variables through
// arrange bindings, into the placed copies only.
TEST_F(MakeDemoTest, CoinScoreAndSummonOffsetFollowTheirBoundVariables)
{
    ASSERT_EQ(Database.Load(), 1) << env_->Log();
    ASSERT_TRUE(LoadCommonPalette("data\\CommonPalette.cplt4"));
    ASSERT_EQ(LoadStageFile("data\\stg4\\demo.stg4", 1, &StageLoaded), 1) << env_->Log();
    objtest::cTestScene scene(Stage.m_nSpeedLevel);
    scene.m_scene.m_vStageVar.assign(1000, 0);

    // After 40 frames of play a coin is worth 40 to 50.
    auto coin = std::find_if(Stage.m_vecItemPlace.begin(), Stage.m_vecItemPlace.end(),
                             [](const cItemDef& it) { return it.m_strName == "Coin"; });
    ASSERT_NE(coin, Stage.m_vecItemPlace.end());
    cPlayer& hero = Heroes.emplace_back();
    hero.m_vTarget.assign(4, nullptr);
    hero.m_Def = Stage.m_vecCharaPlace[static_cast<size_t>(Stage.FindHero())];
    hero.m_nHp = 1;
    // Its list less the colour change, which needs a drawn scene.
    ASSERT_EQ(coin->m_vecCmd.size(), 4u);
    std::vector<cFlowCmd> cmds(coin->m_vecCmd.begin() + 1, coin->m_vecCmd.end());
    SaveData.m_vCommonVar.At(1) = 40;
    SaveData.m_nScore = 1000;
    RunItemCmds(hero, cmds);
    EXPECT_GE(SaveData.m_nScore, 1040);
    EXPECT_LE(SaveData.m_nScore, 1050);
    EXPECT_EQ(cmds[2].m_vecParam[8], 40);
    EXPECT_EQ(cmds[2].m_vecParam[9], 50);
    EXPECT_TRUE(hero.m_lstArrange.empty());
    EXPECT_EQ(coin->m_vecCmd[3].m_vecParam[9], 10);
    SaveData.m_vCommonVar.At(1) = 0;
    SaveData.m_nScore = 0;
    Heroes.clear();

    // Over two drops the summon's x offset in the summoner's own definition is
    // the S2 just rolled: 10 to 60 in tens.
    const cCharaDef* def = FindChara("Summoner");
    ASSERT_NE(def, nullptr);
    cChara c;
    c.m_vTarget.assign(4, nullptr);
    c.m_vVar.assign(9, 0);
    c.m_nHp = 1;
    c.m_Def = *def;
    c.m_bFlying = true;
    c.m_nSprW = c.m_nSprH = 32;
    c.m_rcScreen = {100, 100, 132, 132};
    c.AddFlows(c.m_Def.m_vecFlow, 0, 0);
    const int16_t& offset = c.m_Def.m_vecFlow[0].m_vecCmd[2].m_spShot->m_nOffsetX;
    std::set<int32_t> rolled;
    for (int32_t s = 0; s < 2 * 240 * Stage.m_nSubSteps; ++s) {
        c.TriggerFlowsByKey(0);
        c.DriveFlows(0, 1);
        if (s % (120 * Stage.m_nSubSteps) != 60 * Stage.m_nSubSteps) continue;
        const int32_t s2 = scene.m_scene.m_vStageVar.At(2);
        EXPECT_EQ(offset, s2) << "step " << s;
        EXPECT_TRUE(s2 >= 10 && s2 <= 60 && s2 % 10 == 0) << s2;
        rolled.insert(s2);
    }
    EXPECT_FALSE(rolled.empty());
    EXPECT_EQ(def->m_vecFlow[0].m_vecCmd[2].m_spShot->m_nOffsetX, 0);
    CharaList.clear();
    EXPECT_EQ(env_->Closes(), 0) << env_->Log();
}

// The heavy stage keeps its whole crowd acting wherever the camera is, so
// its shooters fill the map with shots, under a running screen effect and a
// message.
TEST_F(MakeDemoTest, HeavyStageActsEverywhereWithShotsInFlight)
{
    ASSERT_EQ(Database.Load(), 1) << env_->Log();
    BuildDatabaseTables();
    ASSERT_TRUE(LoadCommonPalette("data\\CommonPalette.cplt4"));
    ASSERT_EQ(LoadStageFile("data\\stg4\\heavy.stg4", 1, &StageLoaded), 1) << env_->Log();
    objtest::cTestScene scene(Stage.m_nSpeedLevel);
    cSceneGame& game = scene.m_scene;
    game.SetStage(0, 0);
    ASSERT_FALSE(Heroes.empty());
    for (int i = 0; i < 120; ++i) game.StatePlay();
    EXPECT_EQ(game.m_nFrameCt, 120) << "the hero survived the crowd";
    // A few are crushed on the way.
    EXPECT_GT(CharaList.size(), 450u);
    EXPECT_TRUE(std::all_of(CharaList.begin(), CharaList.end(), [](const cChara& c) { return c.m_bActing; }));
    // About 70 shooters, five shots each twice a second, living three seconds.
    EXPECT_GT(game.m_lstShot.size(), 600u);
    EXPECT_NE(game.m_scrEffect.m_nEffect, 0);
    EXPECT_FALSE(game.m_lstMsgText.empty());
    Heroes.clear();
    CharaList.clear();
    ItemList.clear();
    game.m_lstShot.clear();
}
