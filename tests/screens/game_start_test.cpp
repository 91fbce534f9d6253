// The lives a game starts with, by the way it starts: a new story game, a
// stage file opened directly and a stage of the challenge list.
#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "screens/game_start.h"
#include "screens/scene_stage_select.h"

namespace {

// Starts a game over each of three routes and compares the resulting life counts. Every case
// writes the limit and its switches for the matching play mode into the shared settings, runs the
// start code and then reads SaveData, which holds both the full count and what remains of it.
class GameStartTest : public screentest::ScreenTest {};

TEST_F(GameStartTest, LivesByPlayModeAndTheirSwitches)
{
    enum Route { kStory, kFile, kList };
    struct Case {
        Route route;
        int32_t unlimited;
        int32_t freeStage;
        // A limit of 3 is stored as 3 at the start and 2 left, while an unlimited game holds
        // 999999 in both, with nothing taken off. Opening a file has a second way to that value:
        // bFreeStage, with the limit still on.
        int32_t livesStart, lives;
    };
    const Case cases[] = {
        {kStory, 1, 0, 999999, 999999}, {kStory, 0, 0, 3, 2},
        {kFile, 1, 0, 999999, 999999},  {kFile, 0, 0, 3, 2},  {kFile, 0, 1, 999999, 999999},
        {kList, 1, 0, 999999, 999999},  {kList, 0, 0, 3, 2},
    };
    WorldMapData.m_nStartX = 4;
    WorldMapData.m_nStartY = 7;
    for (const Case& c : cases) {
        const int32_t mode = c.route == kStory ? kPlayStory : c.route == kFile ? kPlayFree : kPlayChallenge;
        SysData.m_vLives.At(mode) = 3;
        SysData.m_vLivesInfinite.At(mode) = c.unlimited;
        bFreeStage = c.freeStage;
        SaveData.m_nRound = 5;
        // No case expects -1, so a story or file start that leaves these fields untouched fails
        // the checks below.
        SaveData.m_nLives = SaveData.m_nLivesStart = -1;
        switch (c.route) {
        case kStory:
            NewStoryGame();
            EXPECT_EQ(SaveData.m_nMapX, 4);
            EXPECT_EQ(SaveData.m_nMapY, 7);
            EXPECT_EQ(SaveData.m_nRound, 0);
            EXPECT_EQ(SaveData.m_vClearFlags.At(0), 1);
            break;
        case kFile:
            ASSERT_EQ(StartFromFile("data\\stg4\\demo.stg4_000", 0), 1) << env.Log();
            EXPECT_EQ(SaveData.m_strStage, "data\\stg4\\demo.");
            EXPECT_EQ(SaveData.m_nStageNo, 1);
            break;
        case kList: {
            SaveData.Reset();
            SaveData.m_vChallenge.assign(2, cChallengeStageRec());
            cSceneStageSelect s;
            FadeIn(s);
            Press(s, 0, screentest::kConfirm);
            ASSERT_EQ(s.m_nState, s.LastState());
            break;
        }
        }
        EXPECT_EQ(SaveData.m_nLivesStart, c.livesStart) << c.route << c.unlimited << c.freeStage;
        EXPECT_EQ(SaveData.m_nLives, c.lives) << c.route << c.unlimited << c.freeStage;
    }
}

}  // namespace
