// The world map on the demo project: the start beside the demo stage (no
// confirmation: it starts as soon as the walker stands on it), a gate that is
// a road once that stage is cleared and a wall before, and the two-part stage
// behind it (entered by confirm). Entries, blocking, the automatic start, the
// stage menu, lives, the return from play with its auto-save.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "../support/golden.h"
#include "../support/test_support.h"
#include "platform/fs.h"
#include "platform/savefile.h"
#include "platform/systime.h"
#include "play/scene_game.h"
#include "project/save_slots.h"
#include "screen_fixture.h"
#include "screens/game_start.h"
#include "screens/rank_set.h"
#include "screens/scene_world_map.h"

namespace {

using screentest::kCancel;
using screentest::kConfirm;
using screentest::Sent;

constexpr int32_t kStartX = 9, kRow = 7, kStageX = 10, kGateX = 12, kTwoPartX = 14;
constexpr int32_t kStageFlag = 1, kTwoPartFlag = 2;

class WorldMapTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_EQ(WorldMapData.LoadFile("data\\WorldMap.dat"), 1);
        SceneManager.m_nPlayMode = kPlayStory;
        SceneManager.m_bRankingOn = 1;
        SceneManager.m_nScenePrev = kSceneTitle;
        NewStoryGame();
        ResetWorldMapShared();
    }
    void TearDown() override
    {
        plat::SetWriteFaultHook(nullptr);
        plat::SetLocalTimeForTests(std::nullopt);
        WorldMapData.SetDefault();
        ScreenTest::TearDown();
    }
    static void PlaceAt(int32_t x, int32_t y = kRow)
    {
        SaveData.m_nMapX = x;
        SaveData.m_nMapY = y;
    }
    // Runs the fade-in until the screen leaves state 0.
    static void Enter(cSceneWorldMap& s)
    {
        for (int i = 0; i < 60 && s.m_nState <= 0; ++i) Step(s);
    }
    static cWorldNode& Node(int32_t x) { return *WorldMapData.FindNode(x, kRow); }
    static const cCursor& Cur() { return MenuCursor.Cur(); }
};

TEST_F(WorldMapTest, PickStageEntryTakesTheFirstEntryWhoseConditionsHold)
{
    struct Case {
        int32_t needFlag, flagSet, condVar, op, value, var, needScore, bestSum;
        bool picked;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, true},
        {3, 0, 0, 0, 0, 0, 0, 0, false},  // the required flag is not set
        {3, 1, 0, 0, 0, 0, 0, 0, true},
        {-1, 0, 0, 0, 0, 0, 0, 0, true},  // a flag index below 1 requires nothing
        {0, 0, 5, 0, 4, 4, 0, 0, true},   {0, 0, 5, 0, 4, 3, 0, 0, false},
        {0, 0, 5, 1, 4, 3, 0, 0, true},   {0, 0, 5, 1, 4, 4, 0, 0, false},
        {0, 0, 5, 2, 4, 4, 0, 0, true},   {0, 0, 5, 2, 4, 3, 0, 0, false},
        {0, 0, 5, 3, 4, 4, 0, 0, true},   {0, 0, 5, 3, 4, 5, 0, 0, false},
        {0, 0, 5, 4, 4, 5, 0, 0, true},   {0, 0, 5, 4, 4, 4, 0, 0, false},
        {0, 0, 5, 5, 4, 3, 0, 0, true},   {0, 0, 5, 5, 4, 4, 0, 0, false},
        {0, 0, 5, 6, 3, -9, 0, 0, true},  {0, 0, 5, 6, 3, 10, 0, 0, false},
        {0, 0, 5, 6, 0, 7, 0, 0, true},   // divisible by 0 always holds
        {0, 0, 5, 7, 3, 10, 0, 0, true},  {0, 0, 5, 7, 3, -9, 0, 0, false},
        {0, 0, 5, 7, 0, 7, 0, 0, false},  // not divisible by 0 never holds
        {0, 0, 5, 8, 0, 0, 0, 0, false},  // an unknown operator never holds
        {0, 0, 0, 8, 0, 0, 0, 0, true},   // without a variable there is no condition
        {0, 0, 0, 0, 0, 0, 500, 499, false},
        {0, 0, 0, 0, 0, 0, 500, 500, true},
    };
    for (const Case& c : cases) {
        cWorldNode node;
        node.m_vecEntry.assign(2, cWorldStageEntry());
        cWorldStageEntry& first = node.m_vecEntry.At(0);
        first.m_nNeedFlag = c.needFlag;
        first.m_nCondVar = c.condVar;
        first.m_nCondOp = c.op;
        first.m_nCondValue = c.value;
        first.m_nNeedScore = c.needScore;
        node.m_vecEntry.At(1).m_nNeedScore = INT32_MAX;  // never applies
        SaveData.m_vClearFlags.At(3) = c.flagSet;
        SaveData.m_vCommonVar.At(5) = c.var;
        SaveData.m_nBestSum = c.bestSum;
        const cWorldStageEntry* e = cSceneWorldMap::PickStageEntry(&node);
        EXPECT_EQ(e, c.picked ? &first : nullptr) << c.needFlag << " op " << c.op << " " << c.value << " " << c.var;
    }
    // A later entry is taken when the first fails.
    cWorldNode node;
    node.m_vecEntry.assign(2, cWorldStageEntry());
    node.m_vecEntry.At(0).m_nNeedFlag = 3;
    SaveData.m_vClearFlags.At(3) = 0;
    EXPECT_EQ(cSceneWorldMap::PickStageEntry(&node), &node.m_vecEntry.At(1));
    EXPECT_EQ(cSceneWorldMap::PickStageEntry(nullptr), nullptr);
}

TEST_F(WorldMapTest, StepsStopAtImpassableTilesWallsAndTheMapEdge)
{
    // Trees above the road; the gate is a wall until the demo stage is cleared.
    SaveData.m_vClearFlags.At(kStageFlag) = 1;
    PlaceAt(kGateX - 1);
    {
        cSceneWorldMap s;
        Enter(s);
        ASSERT_EQ(s.m_nState, 1);
        Press(s, kPadUp);
        EXPECT_EQ(Cur().m_nRow, kRow);
        EXPECT_EQ(s.m_nDir, 1);  // the walker turns even where it cannot go
        Press(s, kPadRight);
        EXPECT_EQ(Cur().m_nCol, kGateX);
        EXPECT_EQ(SaveData.m_nMapDir, 3);
        EXPECT_EQ(s.m_nCamX, kGateX - 9);
        EXPECT_EQ(s.m_nCamY, kRow - 7);
        int32_t cx = 0, cy = 0;
        WorldMapCamera(cx, cy);
        EXPECT_EQ(cx, kGateX - 9);
    }
    SaveData.m_vClearFlags.At(kStageFlag) = 0;
    SaveData.m_nMapDir = 1;
    PlaceAt(kGateX - 1);
    {
        cSceneWorldMap s;
        Enter(s);
        Press(s, kPadRight);
        EXPECT_EQ(Cur().m_nCol, kGateX - 1);
        EXPECT_EQ(SaveData.m_nMapDir, 1);  // a blocked step keeps the stored facing
    }
    // A node whose entries all fail is a plain cell: its tile decides.
    for (cWorldStageEntry& e : Node(kGateX).m_vecEntry) e.m_nNeedFlag = 7;
    {
        cSceneWorldMap s;
        Enter(s);
        Press(s, kPadRight);
        EXPECT_EQ(Cur().m_nCol, kGateX);
    }
    Node(kGateX).m_nY = 0;  // now on a tree cell at the top edge
    PlaceAt(kGateX, 1);
    SaveData.m_vClearFlags.At(kStageFlag) = 1;
    {
        cSceneWorldMap s;
        Enter(s);
        Press(s, kPadUp);
        EXPECT_EQ(Cur().m_nRow, 1);
        EXPECT_EQ(s.m_nCamY, -6);  // the view may reach past the map
    }
    // At the map's edge the step stays inside it.
    PlaceAt(0, 0);
    WorldMapData.m_vecCell.At(0) = 5;
    cSceneWorldMap s;
    Enter(s);
    Press(s, kPadLeft);
    Press(s, kPadUp);
    EXPECT_EQ(Cur().m_nCol, 0);
    EXPECT_EQ(Cur().m_nRow, 0);
    EXPECT_EQ(s.m_nCamX, -9);
    EXPECT_EQ(Closes(), 0) << env.Log();
}

TEST_F(WorldMapTest, WalkingOntoAnUnclearedStageOpensItsMenuAndDecliningStepsBack)
{
    PlaceAt(kStartX);
    cSceneWorldMap s;
    Enter(s);
    ASSERT_EQ(s.m_nState, 1);
    Sent().sounds.clear();
    Press(s, kPadRight);
    EXPECT_EQ(s.m_nState, 2);
    EXPECT_EQ(SaveData.m_nMapX, kStageX);
    EXPECT_EQ(Cur().m_nRow, 1);  // the second item first
    EXPECT_EQ(Sent().sounds, std::vector<WPARAM>{1});
    EXPECT_EQ(SaveData.m_strStage, "data\\stg4\\demo.");
    Press(s, 0, kConfirm);
    EXPECT_EQ(s.m_nState, 1);
    EXPECT_EQ(Cur().m_nCol, kStartX);
    EXPECT_EQ(Cur().m_nX, 288);
    EXPECT_EQ(s.m_nCamX, kStartX - 9);
    int32_t cx = 0, cy = 0;
    WorldMapCamera(cx, cy);
    EXPECT_EQ(cx, kStartX - 9);
    // Cancel in the menu does the same; the first item starts the stage.
    Press(s, kPadRight);
    ASSERT_EQ(s.m_nState, 2);
    Press(s, 0, kCancel);
    EXPECT_EQ(Cur().m_nCol, kStartX);
    Press(s, kPadRight);
    Press(s, kPadUp);
    Press(s, 0, kConfirm);
    EXPECT_EQ(s.m_nState, s.LastState());
    EXPECT_EQ(SceneManager.m_nSceneNext, kSceneGame);
    EXPECT_EQ(SaveData.m_pMapEntry, &Node(kStageX).m_vecEntry.At(0));
    EXPECT_EQ(SaveData.m_nStageNo, kStageFlag);
    EXPECT_EQ(SaveData.m_nPart, 1);
    EXPECT_EQ(SaveData.m_nMapDir, 3);
    EXPECT_EQ(Stage.m_strFile, "data\\stg4\\demo.stg4_000");
    EXPECT_EQ(Closes(), 0) << env.Log();
}

TEST_F(WorldMapTest, EnteringOnAnUnclearedStageStartsItUnlessComingFromTheMapMenuOrGivenUp)
{
    PlaceAt(kStageX);
    {
        cSceneWorldMap s;
        Enter(s);
        EXPECT_EQ(s.m_nState, s.LastState());
        EXPECT_EQ(SceneManager.m_nSceneNext, kSceneGame);
        EXPECT_EQ(SaveData.m_nMapMenuX, kStageX);
    }
    SceneManager.m_nScenePrev = kSceneMapMenu;
    {
        cSceneWorldMap s;
        Enter(s);
        EXPECT_EQ(s.m_nState, 1);
        Step(s);
        EXPECT_EQ(s.m_nState, 2);  // the walker stands on it: the menu opens
    }
    // Given up through the pause menu: back where the walker came from.
    SceneManager.m_nScenePrev = kSceneGame;
    SaveData.m_bLeftToMap = 1;
    SaveData.m_nMapMenuX = kStartX;
    SaveData.m_nMapMenuY = kRow;
    {
        cSceneWorldMap s;
        Enter(s);
        EXPECT_EQ(s.m_nState, 1);
        EXPECT_EQ(SaveData.m_bLeftToMap, 0);
        EXPECT_EQ(Cur().m_nCol, kStartX);
        // The map was drawn again for the camera there.
        int32_t cx = 0, cy = 0;
        WorldMapCamera(cx, cy);
        EXPECT_EQ(cx, kStartX - 9);
        Step(s);
        EXPECT_EQ(s.m_nState, 1);
    }
    // A cleared stage stays where it is and waits for confirm.
    SaveData.m_bLeftToMap = 1;
    SaveData.m_vClearFlags.At(kStageFlag) = 1;
    cSceneWorldMap s;
    Enter(s);
    EXPECT_EQ(Cur().m_nCol, kStageX);
    Step(s);
    EXPECT_EQ(s.m_nState, 1);
    EXPECT_EQ(Closes(), 0) << env.Log();
}

// A stage that started by itself with the walker on its node stores that node
// as the cell before the step; given up, the map opens on it again. Its menu
// opens by itself once; declined or cancelled it stays shut until the walker
// has left the node, so the walker can walk off or open the map menu, and
// confirm still opens it.
TEST_F(WorldMapTest, AnAutomaticMenuDeclinedOnItsOwnNodeWaitsUntilTheWalkerLeaves)
{
    PlaceAt(kStageX);
    {
        cSceneWorldMap s;
        Enter(s);
        ASSERT_EQ(SceneManager.m_nSceneNext, kSceneGame);
        ASSERT_EQ(SaveData.m_nMapMenuX, kStageX);
    }
    // Given up: what the automatic start left behind.
    auto backFromTheStage = [] {
        SceneManager.m_nScenePrev = kSceneGame;
        SaveData.m_bLeftToMap = 1;
        SaveData.m_nMapMenuX = kStageX;
        SaveData.m_nMapMenuY = kRow;
    };
    backFromTheStage();
    {
        cSceneWorldMap s;
        Enter(s);
        ASSERT_EQ(Cur().m_nCol, kStageX);
        Step(s);
        ASSERT_EQ(s.m_nState, 2);
        Press(s, 0, kConfirm);  // declined
        EXPECT_EQ(s.m_nState, 1);
        EXPECT_EQ(Cur().m_nCol, kStageX);
        Press(s, 0, kConfirm);  // confirm opens it by choice
        EXPECT_EQ(s.m_nState, 2);
        Press(s, 0, kCancel);
        EXPECT_EQ(s.m_nState, 1);
        Step(s);
        EXPECT_EQ(s.m_nState, 1);
        Press(s, kPadLeft);
        EXPECT_EQ(Cur().m_nCol, kStartX);
        Press(s, kPadRight);  // back onto it: the menu opens by itself again
        EXPECT_EQ(s.m_nState, 2);
    }
    backFromTheStage();
    cSceneWorldMap s;
    Enter(s);
    Step(s);
    Press(s, 0, kCancel);
    ASSERT_EQ(s.m_nState, 1);
    Press(s, 0, kCancel);  // the map menu
    EXPECT_EQ(s.m_nState, s.LastState());
    EXPECT_EQ(SceneManager.m_nSceneNext, kSceneMapMenu);
    EXPECT_EQ(Closes(), 0) << env.Log();
}

// A step to another row of the same column is a new stage cell: its stage
// information is shown.
TEST_F(WorldMapTest, AStepDownShowsTheStageOfTheNewRow)
{
    SaveData.m_vClearFlags.At(kStageFlag) = 1;  // the gate is open
    cWorldNode below = Node(kTwoPartX);
    below.m_nY = kRow + 1;
    below.m_vecEntry.At(0).m_strFile = Node(kStageX).m_vecEntry.At(0).m_strFile;
    below.m_vecEntry.At(0).m_bByChoice = 1;
    WorldMapData.m_vecNode.push_back(below);
    PlaceAt(kTwoPartX);
    cSceneWorldMap s;
    Enter(s);
    ASSERT_EQ(s.m_nState, 1);
    const std::string twoPart = SaveData.m_strStage;
    Press(s, kPadDown);
    ASSERT_EQ(Cur().m_nRow, kRow + 1);
    EXPECT_EQ(s.m_nState, 1);
    EXPECT_NE(SaveData.m_strStage, twoPart);
    EXPECT_EQ(SaveData.m_strStage, "data\\stg4\\demo.");
}

// A damaged stage file the map would start by itself shows the box and the
// map stays; from then on the stage waits for confirm, so walking about never
// brings the box back by itself, and its menu returns to the node.
TEST_F(WorldMapTest, AStageThatFailsToLoadLeavesTheMapAndWaitsForConfirm)
{
    const std::string file = plat::ResolveProjectPath("data\\stg4\\demo.stg4_000");
    test::WriteFile(file, test::ReadFile(file).substr(0, 3000));
    PlaceAt(kStageX);
    cSceneWorldMap s;
    Enter(s);
    EXPECT_EQ(s.m_nState, 1) << "the map stays";
    EXPECT_NE(env.Log().find(SJ("ステージファイル data\\stg4\\demo.stg4_000 が破損しています！")), std::string::npos);
    EXPECT_NE(env.Log().find(SJ("ステージファイル data\\stg4\\demo.stg4 が読み込めません！")), std::string::npos);
    Step(s);
    EXPECT_EQ(s.m_nState, 1) << "no menu by itself";
    Press(s, kPadLeft);
    Press(s, kPadRight);
    EXPECT_EQ(s.m_nState, 1);
    EXPECT_EQ(Cur().m_nCol, kStageX);
    Press(s, 0, kConfirm);
    EXPECT_EQ(s.m_nState, 2) << "confirm opens the menu, which tries again";
    Press(s, kPadUp);
    Press(s, 0, kConfirm);
    EXPECT_EQ(s.m_nState, 1);
    EXPECT_EQ(Cur().m_nCol, kStageX);
    EXPECT_EQ(MenuCursor.Levels(), 1);
    EXPECT_EQ(Closes(), 0) << env.Log();
}

TEST_F(WorldMapTest, ConfirmOpensAStageByChoiceAndAClearedOneOnlyWhereReplayIsAllowed)
{
    SaveData.m_vClearFlags.At(kStageFlag) = 1;
    // Without its first part's file the stage menu reports the load failure.
    ASSERT_TRUE(std::filesystem::remove(plat::ResolveProjectPath("data\\stg4\\demo2-1.stg4_000")));
    cWorldStageEntry& two = Node(kTwoPartX).m_vecEntry.At(0);
    struct Case {
        int32_t cleared, replay;
        bool opens;
    };
    for (const Case& c : {Case{0, 0, true}, Case{1, 1, true}, Case{1, 0, false}}) {
        SaveData.m_vClearFlags.At(kTwoPartFlag) = c.cleared;
        two.m_bReplay = c.replay;
        PlaceAt(kTwoPartX);
        cSceneWorldMap s;
        Enter(s);
        Step(s);
        EXPECT_EQ(s.m_nState, 1) << "no start without confirm";
        Press(s, 0, kConfirm);
        EXPECT_EQ(s.m_nState, c.opens ? 2 : 1) << c.cleared << c.replay;
        if (!c.opens) continue;
        // Its file does not exist: the box, and the first item returns to the map.
        EXPECT_NE(env.Log().find(SJ("ステージファイル data\\stg4\\demo2-1.stg4 が読み込めません！")), std::string::npos);
        Press(s, kPadUp);
        Press(s, 0, kConfirm);
        EXPECT_EQ(s.m_nState, 1);
        EXPECT_EQ(Cur().m_nCol, kTwoPartX);
        EXPECT_EQ(MenuCursor.Levels(), 1);
    }
    EXPECT_EQ(Closes(), 0) << env.Log();
}

TEST_F(WorldMapTest, StageStartLivesFollowTheCarrySwitch)
{
    struct Case {
        int32_t carry, infinite, lives;
        int32_t start;
    };
    const Case cases[] = {
        {1, 0, 2, 3},              // carried: the lives left and the one played
        {0, 0, 7, 3},              // not carried: story mode's starting lives
        {1, 1, kLivesInfinite, kLivesInfinite},
        {0, 1, kLivesInfinite, kLivesInfinite},  // unlimited stays unlimited
    };
    for (const Case& c : cases) {
        SysData.m_bCarryLives = c.carry;
        SysData.m_vLivesInfinite.At(kPlayStory) = c.infinite;
        SaveData.m_nLives = c.lives;
        PlaceAt(kStageX);
        SceneManager.m_nScenePrev = kSceneTitle;
        cSceneWorldMap s;
        Enter(s);
        ASSERT_EQ(SceneManager.m_nSceneNext, kSceneGame);
        EXPECT_EQ(SaveData.m_nLivesStart, c.start) << c.carry << c.infinite;
    }
}

TEST(WorldMapLives, BoxIsSizedByTheDigits)
{
    struct Case {
        int32_t lives, x, w;
    };
    for (const Case& c : {Case{kLivesInfinite, 589, 32}, Case{0, 589, 32}, Case{9, 589, 32}, Case{12, 573, 48},
                          Case{99999, 525, 96}}) {
        const cLivesBox box = LivesBox(c.lives);
        EXPECT_EQ(box.x, c.x) << c.lives;
        EXPECT_EQ(box.w, c.w) << c.lives;
    }
}

TEST_F(WorldMapTest, BackFromPlayTheClearedStageOpensTheGateAndAutoSaveRewritesTheSlot)
{
    // A cleared stage comes back as the clear leaves the progress.
    SaveData.m_vClearFlags.At(kStageFlag) = 1;
    SaveData.m_nLastSlot = 0;
    SaveData.m_bAutoSave = 1;
    SaveData.m_nLives = 4;
    PlaceAt(kStageX);
    SceneManager.m_nScenePrev = kSceneGame;
    SYSTEMTIME when{2001, 2, 0, 3, 4, 5, 0, 0};
    plat::SetLocalTimeForTests(when);
    {
        cSceneWorldMap s;
        Enter(s);
        EXPECT_EQ(s.m_nState, 1);  // cleared: no start
        Press(s, kPadRight);
        Press(s, kPadRight);
        EXPECT_EQ(Cur().m_nCol, kGateX);
    }
    cSaveData slot;
    ASSERT_EQ(slot.ReadSaveFile(MakeStorySlotPath(0)), eSaveFile::Whole);
    EXPECT_EQ(slot.m_bAutoSave, 1);
    EXPECT_EQ(slot.m_nLives, 4);
    EXPECT_EQ(slot.m_vClearFlags.At(kStageFlag), 1);
    EXPECT_EQ(slot.m_stSaveTime.wYear, 2001);

    // A failing auto-save keeps the old file whole and says so; play goes on.
    const std::string path = plat::ResolveProjectPath(MakeStorySlotPath(0));
    const std::string before = test::ReadFile(path);
    SaveData.m_nLives = 1;
    plat::SetWriteFaultHook([](size_t) { return false; });
    {
        cSceneWorldMap s;
        Enter(s);
        EXPECT_EQ(s.m_nState, 1);
    }
    EXPECT_EQ(test::ReadFile(path), before);
    EXPECT_NE(env.Log().find(SJ("user_data\\story\\Story01.dat の保存に失敗しました！")), std::string::npos)
        << env.Log();
    // Without auto-save, or not back from play, nothing is written.
    plat::SetWriteFaultHook(nullptr);
    std::filesystem::remove(path);
    SaveData.m_bAutoSave = 0;
    { cSceneWorldMap s; Enter(s); }
    SaveData.m_bAutoSave = 1;
    SceneManager.m_nScenePrev = kSceneMapMenu;
    { cSceneWorldMap s; Enter(s); }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Closes(), 0) << env.Log();
}

TEST_F(WorldMapTest, MapWithStageInformationAndRankingPanel)
{
    SaveData.m_vClearFlags.At(kStageFlag) = 1;
    SaveData.m_nLives = 12;
    SaveData.RecordStageScore("data\\stg4\\demo.", "data\\stg4\\demo.", 0, 0, 0, 1500);
    cRankSet ranked;
    ranked.m_vTables.At(0).Insert("abc", 1500);
    ASSERT_EQ(SaveRankSet(ranked, kPlayStory, "data\\stg4\\demo.", 0, 0, 0), 1);
    PlaceAt(kStageX);
    cSceneWorldMap s;
    Enter(s);
    Step(s);
    EXPECT_EQ(s.m_nBestScore, 1500);
    EXPECT_EQ(test::CheckGolden("screens", "world_map_d3d32", BackBufferFrame(), 640, 480), "");
    Sent().sounds.clear();
    Press(s, 0, 4);
    EXPECT_EQ(Sent().sounds, std::vector<WPARAM>{6});
    Step(s);
    SaveData.m_nLives = kLivesInfinite;
    Step(s);
    EXPECT_EQ(test::CheckGolden("screens", "world_map_panel_d3d32", BackBufferFrame(), 640, 480), "");
    EXPECT_EQ(Closes(), 0) << env.Log();
}

}  // namespace
