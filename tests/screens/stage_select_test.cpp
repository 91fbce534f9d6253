// The stage select on the demo project (two challenge stages, rankings by
// score and time left): the listed rows, the stage files, starting a stage
// and coming back to it, the ranking keys and panel.
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/golden.h"
#include "screen_fixture.h"
#include "screens/rank_set.h"
#include "screens/scene_stage_select.h"

namespace {

using screentest::kCancel;
using screentest::kConfirm;
using screentest::Sent;

constexpr int16_t kPanelKey = 4;
constexpr int16_t kKindKey = 8;

class StageSelectTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        SceneManager.m_nPlayMode = kPlayChallenge;
        SceneManager.m_bRankingOn = 1;
        SaveData.m_vChallenge.assign(2, cChallengeStageRec());
    }
    // The frame's pixels in a rectangle.
    static std::vector<uint32_t> Region(const std::vector<uint32_t>& frame, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        std::vector<uint32_t> out;
        for (int32_t j = y; j < y + h; ++j)
            for (int32_t i = x; i < x + w; ++i) out.push_back(frame[static_cast<size_t>(j) * 640 + i] & 0xFFFFFF);
        return out;
    }
    // The same of the pre-drawn list surface, which holds no animation.
    static std::vector<uint32_t> ListRegion(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        const cPixelBuffer* b = DDSurfacePixels(&ScreenSDs.At(0));
        std::vector<uint32_t> out;
        for (int32_t j = y; j < y + h; ++j)
            for (int32_t i = x; i < x + w; ++i) out.push_back(b->Row(j)[i] & 0xFFFFFF);
        return out;
    }
};

TEST_F(StageSelectTest, ListedRowsFollowTheOpenCountOrEveryStage)
{
    struct Case {
        int32_t stages, allOpen, open;
        int32_t listed, visible;
    };
    const Case cases[] = {
        {40, 1, 1, 40, 10},
        {2, 0, 1, 1, 1},  // a new challenge
        {2, 0, 2, 2, 2},
        {0, 0, 1, 0, 0},  // no challenge stages, though a new challenge opens one
        {0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SysData.m_nChallengeStages = c.stages;
        SysData.m_bChallengeAllOpen = c.allOpen;
        SaveData.m_nChallengeOpen = c.open;
        cSceneStageSelect s;
        Step(s);
        EXPECT_EQ(s.m_nListed, c.listed) << c.stages << " " << c.open;
        EXPECT_EQ(s.m_nVisible, c.visible) << c.stages << " " << c.open;
    }
    // Forty rows scroll under ten visible ones.
    SysData.m_nChallengeStages = 40;
    SysData.m_bChallengeAllOpen = 1;
    cSceneStageSelect s;
    FadeIn(s);
    for (int i = 0; i < 12; ++i) Press(s, kPadDown);
    EXPECT_EQ(MenuCursor.Cur().m_nRow, 12);
    EXPECT_EQ(s.m_nTop, 3);
    EXPECT_EQ(MenuCursor.Cur().m_nY, 160 + 32 * 9);
    EXPECT_EQ(SaveData.m_strStage, "data\\stg4\\c13.");
    // Coming back to the list keeps the first visible row of the last start.
    SceneManager.m_nStageSelRow = 12;
    SceneManager.m_nStageSelTop = 3;
    cSceneStageSelect back;
    FadeIn(back);
    Step(back);
    EXPECT_EQ(back.m_nTop, 3);
    EXPECT_EQ(MenuCursor.Cur().m_nRow, 12);
    EXPECT_EQ(MenuCursor.Cur().m_nY, 160 + 32 * 9);
    SceneManager.m_nStageSelRow = SceneManager.m_nStageSelTop = 0;
}

TEST_F(StageSelectTest, StageFileNames)
{
    EXPECT_EQ(ChallengeStageFile(1), "data\\stg4\\c01-1.stg4");
    EXPECT_EQ(ChallengeStageFile(12), "data\\stg4\\c12-1.stg4");
    EXPECT_EQ(ChallengeStageFile(100), "data\\stg4\\c100-1.stg4");
}

TEST_F(StageSelectTest, ConfirmThatStartsNothingStaysWithTheRefusedSound)
{
    // Stage 6 has no file.
    SysData.m_nChallengeStages = 40;
    SysData.m_bChallengeAllOpen = 1;
    {
        cSceneStageSelect s;
        FadeIn(s);
        for (int i = 0; i < 5; ++i) Press(s, kPadDown);
        Press(s, 0, kConfirm);
        EXPECT_EQ(s.m_nState, 1);
        EXPECT_EQ(Sent().sounds, std::vector<WPARAM>{3});
        EXPECT_NE(env.Log().find(SJ("ステージファイル data\\stg4\\c06-1.stg4 が読み込めません！")), std::string::npos);
        EXPECT_EQ(bStageFromList, 0);
    }
    // No stage listed: nothing is loaded.
    SysData.m_nChallengeStages = 0;
    Sent().sounds.clear();
    Stage.m_strFile = "untouched";
    cSceneStageSelect s;
    FadeIn(s);
    Press(s, 0, kConfirm);
    EXPECT_EQ(s.m_nState, 1);
    EXPECT_EQ(Sent().sounds, std::vector<WPARAM>{3});
    EXPECT_EQ(Stage.m_strFile, "untouched");
    EXPECT_EQ(Closes(), 0);
}

TEST_F(StageSelectTest, StartedStageIsRememberedAndTheListComesBackOnIt)
{
    SaveData.m_nChallengeOpen = 2;
    {
        cSceneStageSelect s;
        FadeIn(s);
        Press(s, kPadDown);
        Press(s, 0, kConfirm);
        EXPECT_EQ(s.m_nState, s.LastState());
        EXPECT_EQ(SceneManager.m_nSceneNext, kSceneGame);
        EXPECT_EQ(Sent().sounds, std::vector<WPARAM>{1});
        EXPECT_EQ(Stage.m_strFile, "data\\stg4\\c02-1.stg4_000");
        EXPECT_EQ(SaveData.m_strStage, "data\\stg4\\c02.");
        EXPECT_EQ(SaveData.m_nStageNo, 2);
        EXPECT_EQ(SaveData.m_nPart, 1);
        EXPECT_EQ(bStageFromList, 1);
        EXPECT_EQ(SceneManager.m_nStageSelRow, 1);
        EXPECT_EQ(SceneManager.m_nStageSelTop, 0);
    }
    // After the stage the list is entered again, on that stage.
    SaveData.m_strStage.clear();
    cSceneStageSelect s;
    FadeIn(s);
    Step(s);
    EXPECT_EQ(MenuCursor.Cur().m_nRow, 1);
    EXPECT_EQ(SaveData.m_strStage, "data\\stg4\\c02.");
    // Cancel goes back to the title.
    Press(s, 0, kCancel);
    EXPECT_EQ(SceneManager.m_nSceneNext, kSceneTitle);
    EXPECT_EQ(s.m_nState, s.LastState());
}

// A stage started from a scrolled list stores the list's first visible row
// with its own, for the list to come back scrolled as it was.
TEST_F(StageSelectTest, AStartFromAScrolledListStoresItsFirstRow)
{
    SysData.m_nChallengeStages = 40;
    SysData.m_bChallengeAllOpen = 1;
    cSceneStageSelect s;
    FadeIn(s);
    for (int i = 0; i < 12; ++i) Press(s, kPadDown);
    for (int i = 0; i < 11; ++i) Press(s, kPadUp);
    ASSERT_EQ(MenuCursor.Cur().m_nRow, 1);
    ASSERT_EQ(s.m_nTop, 1);
    Press(s, 0, kConfirm);  // stage 2, the demo's second challenge stage
    ASSERT_EQ(SceneManager.m_nSceneNext, kSceneGame) << env.Log();
    EXPECT_EQ(SceneManager.m_nStageSelRow, 1);
    EXPECT_EQ(SceneManager.m_nStageSelTop, 1);
}

// A step to another row redraws the list with that stage's ranking panel, as
// an entry on that row draws it.
TEST_F(StageSelectTest, AStepShowsTheNewRowsRankings)
{
    SaveData.m_nChallengeOpen = 2;
    SaveData.m_bShowRanking = 1;
    cRankSet first, second;
    first.m_vTables.At(0).Insert("abc", 500);
    second.m_vTables.At(0).Insert("xyz", 98765);
    ASSERT_EQ(SaveRankSet(first, kPlayChallenge, "data\\stg4\\c01.", 0, 0, 0), 1) << env.Log();
    ASSERT_EQ(SaveRankSet(second, kPlayChallenge, "data\\stg4\\c02.", 0, 0, 0), 1) << env.Log();
    auto panel = [] { return ListRegion(292, 108, 272, 352); };
    SceneManager.m_nStageSelRow = 1;
    std::vector<uint32_t> onSecond;
    {
        cSceneStageSelect s;
        FadeIn(s);
        Step(s);
        onSecond = panel();
    }
    SceneManager.m_nStageSelRow = 0;
    cSceneStageSelect s;
    FadeIn(s);
    Step(s);
    const std::vector<uint32_t> onFirst = panel();
    ASSERT_NE(onFirst, onSecond);
    Press(s, kPadDown);
    ASSERT_EQ(MenuCursor.Cur().m_nRow, 1);
    Step(s);
    EXPECT_EQ(panel(), onSecond);
    Press(s, kPadUp);
    Step(s);
    EXPECT_EQ(panel(), onFirst);
    EXPECT_EQ(Closes(), 0) << env.Log();
}

TEST_F(StageSelectTest, EveryStepReloadsTheRankingsAlsoAtTheEndsOfTheList)
{
    cRankSet ranked;
    ranked.m_vTables.At(0).Insert("abc", 500);
    ASSERT_EQ(SaveRankSet(ranked, kPlayChallenge, "data\\stg4\\c01.", 0, 0, 0), 1) << env.Log();
    cSceneStageSelect s;
    FadeIn(s);
    EXPECT_EQ(RankSet.m_vTables.At(0).m_vEntries.At(0).m_nValue, 500);
    for (int16_t key : {kPadUp, kPadDown, kPadLeft, kPadRight}) {
        RankSet.Reset();
        Press(s, key);
        EXPECT_EQ(MenuCursor.Cur().m_nRow, 0);
        EXPECT_EQ(RankSet.m_vTables.At(0).m_vEntries.At(0).m_nValue, 500) << key;
    }
    EXPECT_EQ(Sent().cursorSounds, 4);
}

TEST_F(StageSelectTest, RankingKeysActOncePerPress)
{
    // Two kinds: the second press of the kind key wraps to the first.
    SysData.m_vRankModes.At(kPlayChallenge).m_vKinds.assign({1, 1, 0, 0, 0});
    cSceneStageSelect s;
    FadeIn(s);
    for (int i = 0; i < 3; ++i) Step(s, 0, kPanelKey);  // held: one toggle
    Step(s);
    EXPECT_EQ(SaveData.m_bShowRanking, 1);
    EXPECT_EQ(Sent().sounds, std::vector<WPARAM>{6});
    Press(s, 0, kKindKey);
    EXPECT_EQ(SaveData.m_nRankKind, 1);
    Press(s, 0, kKindKey);
    EXPECT_EQ(SaveData.m_nRankKind, 0);
    Press(s, 0, kPanelKey);
    EXPECT_EQ(SaveData.m_bShowRanking, 0);
    EXPECT_EQ(Sent().sounds, (std::vector<WPARAM>{6, 6, 6, 6}));

    // One kind: nothing to switch to. Rankings off: the panel key only hides.
    SysData.m_vRankModes.At(kPlayChallenge).m_vKinds.assign({1, 0, 0, 0, 0});
    Press(s, 0, kKindKey);
    EXPECT_EQ(SaveData.m_nRankKind, 0);
    SysData.m_vRankModes.At(kPlayChallenge).m_bRanking = 0;
    SaveData.m_bShowRanking = 1;
    Press(s, 0, kPanelKey);
    EXPECT_EQ(SaveData.m_bShowRanking, 0);
    EXPECT_EQ(Sent().sounds.size(), 4u);
}

// The save's word keeps other bits beside the panel's bit 0: they neither
// show the panel nor go with the panel key.
TEST_F(StageSelectTest, OnlyBitZeroOfTheSavedWordShowsThePanel)
{
    cRankSet ranked;
    ranked.m_vTables.At(0).Insert("abc", 500);
    ASSERT_EQ(SaveRankSet(ranked, kPlayChallenge, "data\\stg4\\c01.", 0, 0, 0), 1) << env.Log();
    cSceneStageSelect s;
    FadeIn(s);
    // The list surface as drawn with the word.
    auto listWith = [&](int32_t word) {
        SaveData.m_bShowRanking = word;
        s.Draw();
        return ListRegion(0, 0, 640, 480);
    };
    const std::vector<uint32_t> hidden = listWith(0);
    const std::vector<uint32_t> shown = listWith(1);
    ASSERT_TRUE(hidden != shown);
    EXPECT_TRUE(listWith(2) == hidden);
    EXPECT_TRUE(listWith(3) == shown);

    // The key toggles bit 0 and redraws; the other bits stay.
    SaveData.m_bShowRanking = 2;
    Press(s, 0, kPanelKey);
    EXPECT_EQ(SaveData.m_bShowRanking, 3);
    EXPECT_TRUE(ListRegion(0, 0, 640, 480) == shown);
    Press(s, 0, kPanelKey);
    EXPECT_EQ(SaveData.m_bShowRanking, 2);
    EXPECT_TRUE(ListRegion(0, 0, 640, 480) == hidden);
    // Rankings off: the key hides the panel and leaves the other bits.
    SysData.m_vRankModes.At(kPlayChallenge).m_bRanking = 0;
    SaveData.m_bShowRanking = 3;
    Press(s, 0, kPanelKey);
    EXPECT_EQ(SaveData.m_bShowRanking, 2);
    EXPECT_EQ(Closes(), 0) << env.Log();
}

TEST_F(StageSelectTest, ValueHeadingIsHiddenWhileThePanelShows)
{
    SaveData.m_nChallengeOpen = 2;
    SaveData.m_vChallenge.At(0).m_bCleared = 1;
    SaveData.m_vChallenge.At(0).m_nBest = 1200;
    SaveData.m_nBestSum = 1200;
    cRankSet ranked;
    ranked.m_vTables.At(0).Insert("abc", 1200);
    ranked.m_vTables.At(0).Insert("xyz", 300);
    ASSERT_EQ(SaveRankSet(ranked, kPlayChallenge, "data\\stg4\\c01.", 0, 0, 0), 1);
    cSceneStageSelect s;
    FadeIn(s);
    Step(s);
    const std::vector<uint32_t> list = BackBufferFrame();
    EXPECT_EQ(test::CheckGolden("screens", "stage_select_d3d32", list, 640, 480), "");
    Press(s, 0, kPanelKey);
    Step(s);
    const std::vector<uint32_t> panel = BackBufferFrame();
    EXPECT_EQ(test::CheckGolden("screens", "stage_select_panel_d3d32", panel, 640, 480), "");
    // The heading starts at x 320, under the panel: a long one reaches past
    // the panel's right edge, where it shows only without the panel.
    SysData.m_vSysTexts.At(3) = SJ("ハイスコアの記録です");
    auto rightOfPanel = [&](bool panelShown, bool column) {
        SaveData.m_bShowRanking = panelShown;
        SysData.m_bListShowHighScore = column;
        s.Draw();
        Step(s);
        return Region(BackBufferFrame(), 568, 128, 64, 32);
    };
    EXPECT_NE(rightOfPanel(false, true), rightOfPanel(false, false));
    EXPECT_EQ(rightOfPanel(true, true), rightOfPanel(true, false));
    EXPECT_EQ(Closes(), 0) << env.Log();
}

}  // namespace
