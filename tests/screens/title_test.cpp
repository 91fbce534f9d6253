// The title screen on the demo project: its rows, the menu surface in both
// modes, the items that start play or stay on the menu, and the slot list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../support/golden.h"
#include "graphics/dd_sjis.h"
#include "platform/fs.h"
#include "project/save_slots.h"
#include "screen_fixture.h"
#include "screens/scene_title.h"

namespace {

using screentest::kCancel;
using screentest::kConfirm;
using screentest::Sent;

// The tests drive a real title scene with key presses and read the results from shared globals
// such as SceneManager, SaveData, MenuCursor and the recorded Sent() calls. Those globals outlive
// a scene, so a test that runs several scenes sets or clears what it depends on before building
// the next one.
class TitleTest : public screentest::ScreenTest {
protected:
    // Bit k of the mask becomes the flag of item k, and a clear bit switches the item off: 0x21
    // leaves just kinds 0 and 5.
    static void Enable(uint32_t mask)
    {
        for (int32_t k = 0; k < SysData.m_cmdTitle.Count(); ++k) SysData.m_cmdTitle.At(k).m_bEnabled = (mask >> k) & 1;
    }
    // Copies the first m_nRows kinds through the iterator-range constructor, so entries beyond the
    // listed rows are not compared.
    static std::vector<int32_t> Rows(const cSceneTitle& t) { return {t.m_nRowKind, t.m_nRowKind + t.m_nRows}; }
    // From the menu, the row of that kind and confirm.
    static void Choose(cSceneTitle& t, int32_t kind)
    {
        // The count bounds the search: a kind that is not listed ends the loop after m_nRows
        // presses instead of hanging the test.
        for (int32_t i = 0; i < t.m_nRows && t.m_nRowKind[MenuCursor.Cur().m_nRow] != kind; ++i) Press(t, kPadDown);
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // line.
        ASSERT_EQ(t.m_nRowKind[MenuCursor.Cur().m_nRow], kind);
        Press(t, 0, kConfirm);
    }
};

TEST_F(TitleTest, RowsAreTheEnabledKindsAndTheCursorStandsOnTheLastChosenKind)
{
    struct Case {
        uint32_t enabled;
        int32_t lastKind;
        std::vector<int32_t> rows;
        int32_t rowOnEntry;
        int32_t rowAfterFirstFrame;
    };
    // The last case lists two rows but enters with row 6, past both; the first frame after the
    // fade-in brings it to row 0.
    const Case cases[] = {
        {0x7F, kTitleItemOption, {0, 1, 2, 3, 4, 5, 6}, 5, 5},  // back from the options screen
        {1u << 5, kTitleItemOption, {5}, 0, 0},                 // only options
        {0, kTitleItemChallenge, {0}, 2, 0},                    // none: one row of kind 0
        {0x21, kTitleItemQuit, {0, 5}, 6, 0},                   // a missing kind keeps its number until the wrap
    };
    for (const Case& c : cases) {
        Enable(c.enabled);
        // Must be set before the scene's first step, which places the cursor from it.
        SceneManager.m_nTitleItem = c.lastKind;
        cSceneTitle t;
        // A single step, well before the fade-in is done, lets the entry row be read before the
        // menu's own first frame can wrap it.
        Step(t);
        EXPECT_EQ(Rows(t), c.rows) << c.enabled;
        EXPECT_EQ(MenuCursor.Cur().m_nRow, c.rowOnEntry) << c.enabled;
        FadeIn(t);
        Step(t);
        EXPECT_EQ(MenuCursor.Cur().m_nRow, c.rowAfterFirstFrame) << c.enabled;
        EXPECT_EQ(MenuCursor.Cur().m_nY, 240 + 32 * c.rowAfterFirstFrame);
    }
}

TEST_F(TitleTest, OnlyOptionsEnabledOpensOptionsAndTheTitleComesBackOnIt)
{
    Enable(1u << 5);
    {
        cSceneTitle t;
        FadeIn(t);
        Press(t, 0, kConfirm);
        EXPECT_EQ(t.m_nState, t.LastState());
        EXPECT_EQ(SceneManager.m_nSceneNext, kSceneOption);
        EXPECT_EQ(SceneManager.m_nTitleItem, kTitleItemOption);
        EXPECT_EQ(Sent().sounds, std::vector<WPARAM>{1});
    }
    // With every item offered again, the cursor is on the options row.
    Enable(0x7F);
    cSceneTitle t;
    FadeIn(t);
    Step(t);
    EXPECT_EQ(MenuCursor.Cur().m_nRow, 5);
    // Cancel does nothing on the title.
    Press(t, 0, kCancel);
    EXPECT_EQ(t.m_nState, 1);
    // The sound list was not cleared since the confirm, so the single 1 shows that cancel added no
    // sound.
    EXPECT_EQ(Sent().sounds, std::vector<WPARAM>{1});
}

TEST_F(TitleTest, MenuSurfaceInPictureAndTextMode)
{
    SysData.m_bTitleMenuPictures = 1;
    {
        cSceneTitle t;
        Step(t);
        ASSERT_EQ(SysBitmapSDs[48].nWidth, 256);
        EXPECT_EQ(t.m_nMenuX, 160);
        ASSERT_EQ(ScreenSDs.Count(), 1);
        // The picture's 256 pixels plus 32 give 288; seven rows of 32 plus 2 give a height of 226.
        EXPECT_EQ(ScreenSDs.At(0).nWidth, 256 + 32);
        EXPECT_EQ(ScreenSDs.At(0).nHeight, 7 * 32 + 2);
    }
    SysData.m_bTitleMenuPictures = 0;
    Enable(0x07);
    cSceneTitle t;
    Step(t);
    EXPECT_EQ(t.m_nMenuX, 192);
    // The longest of the three labels has 5 characters.
    ASSERT_EQ(ScreenSDs.Count(), 1);
    // Text mode sizes the box from the labels: 5 characters give 5 * 32 + 34 = 194, and three rows
    // give 98.
    EXPECT_EQ(ScreenSDs.At(0).nWidth, 5 * 32 + 34);
    EXPECT_EQ(ScreenSDs.At(0).nHeight, 3 * 32 + 2);
    // With none enabled the one row of kind 0 still gets a box for its label.
    Enable(0);
    cSceneTitle none;
    Step(none);
    ASSERT_EQ(ScreenSDs.Count(), 1);
    const int32_t chars = CountChars(SysData.m_cmdTitle.At(0).m_strLabel.c_str());
    // With an empty label the width check below would compare the bare 34 and prove nothing about
    // the label.
    ASSERT_GT(chars, 0);
    EXPECT_EQ(ScreenSDs.At(0).nWidth, chars * 32 + 34);
    EXPECT_EQ(ScreenSDs.At(0).nHeight, 32 + 2);
}

TEST_F(TitleTest, TitleGoldenInPictureAndTextMode)
{
    for (int picture : {1, 0}) {
        SysData.m_bTitleMenuPictures = picture;
        SceneManager.m_nTitleItem = kTitleItemChallenge;
        // The cursor is shared, so the picture round must not hand its state to the text round.
        MenuCursor.Reset();
        cSceneTitle t;
        FadeIn(t);
        Step(t);
        const std::string name = picture ? "title_picture_d3d32" : "title_text_d3d32";
        EXPECT_EQ(test::CheckGolden("screens", name, BackBufferFrame(), 640, 480), "");
    }
    EXPECT_EQ(Closes(), 0) << env.Log();
}

TEST_F(TitleTest, ItemsThatStayOnTheMenuAndThoseThatStartPlay)
{
    struct Case {
        int32_t kind;
        int32_t fileResult;
        bool leaves;
        int32_t next;
        int32_t mode;
        int closes;
    };
    // Free play and replay set their play mode even when the scene stays on the menu. Quit also
    // stays, but asks for one close.
    const Case cases[] = {
        {kTitleItemFreePlay, 0, false, 0, kPlayFree, 0},   // the chooser cancelled or the file refused
        {kTitleItemFreePlay, 1, true, kSceneGame, kPlayFree, 0},
        {kTitleItemReplay, 0, false, 0, kPlayReplay, 0},    // cancelled or refused
        {kTitleItemReplay, 1, true, kSceneGame, kPlayReplay, 0},
        {kTitleItemQuit, 0, false, 0, kPlayStory, 1},
        {kTitleItemNewGame, 0, true, kSceneWorldMap, kPlayStory, 0},
    };
    for (const Case& c : cases) {
        SceneManager.m_nSceneNext = 0;
        SceneManager.m_nPlayMode = kPlayStory;
        // Starts the counts afresh for each case; otherwise the second free play case would see
        // two file dialogs instead of one.
        Sent() = screentest::cSent{};
        // Has to follow the reset above, which would overwrite it.
        Sent().fileResult = c.fileResult;
        cSceneTitle t;
        FadeIn(t);
        Choose(t, c.kind);
        EXPECT_EQ(t.m_nState == t.LastState(), c.leaves) << c.kind;
        EXPECT_EQ(SceneManager.m_nSceneNext, c.next) << c.kind;
        EXPECT_EQ(SceneManager.m_nPlayMode, c.mode) << c.kind;
        EXPECT_EQ(SceneManager.m_nTitleItem, c.kind);
        EXPECT_EQ(Sent().fileDialogs, c.kind == kTitleItemFreePlay ? 1 : 0) << c.kind;
        EXPECT_EQ(Sent().replayDialogs, c.kind == kTitleItemReplay ? 1 : 0) << c.kind;
        EXPECT_EQ(Closes(), c.closes) << c.kind;
    }
}

TEST_F(TitleTest, ChallengeWithoutItsSaveStartsAFreshOne)
{
    // Leftover progress that the fresh challenge must replace: the score goes from 77 to 0 and the
    // open count from 2 to 1.
    SaveData.m_nScore = 77;
    SaveData.m_nChallengeOpen = 2;
    cSceneTitle t;
    FadeIn(t);
    Choose(t, kTitleItemChallenge);
    EXPECT_EQ(SceneManager.m_nSceneNext, kSceneStageSelect);
    EXPECT_EQ(SceneManager.m_nPlayMode, kPlayChallenge);
    EXPECT_EQ(SceneManager.m_bRankingOn, 1);
    EXPECT_EQ(SaveData.m_nScore, 0);
    EXPECT_EQ(SaveData.m_nChallengeOpen, 1);
    ASSERT_EQ(SaveData.m_vChallenge.Count(), 2);
    EXPECT_EQ(SaveData.m_vChallenge.At(1).m_bCleared, 0);
}

TEST_F(TitleTest, SlotListPagesRefusesUnusedSlotsAndCancelsBackToContinue)
{
    SaveData.m_nScore = 4321;
    ASSERT_EQ(SaveData.SaveSlot(11), 1) << env.Log();  // slot 12, on the second page
    // Clears the score in memory, so the 4321 at the end can only come from the slot file.
    SaveData.Reset();
    cSceneTitle t;
    FadeIn(t);
    Choose(t, kTitleItemContinue);
    ASSERT_EQ(t.m_nState, 2);
    // The slot list has its own cursor level above the menu's; cancel drops it and the menu cursor
    // is back on its row.
    EXPECT_EQ(MenuCursor.Levels(), 2);
    EXPECT_EQ(t.m_nSlotRows, 10);
    EXPECT_EQ(SaveSlots.Count(), 99);

    Press(t, kPadRight);
    // A page moves by nine, not ten: row 9, the last one visible, becomes the top row at y 160.
    EXPECT_EQ(t.m_nSlotTop, 9);
    EXPECT_EQ(MenuCursor.Cur().m_nRow, 9);
    EXPECT_EQ(MenuCursor.Cur().m_nY, 160);
    // Drops the sounds of opening and paging the list, so only the refusal is compared.
    Sent().sounds.clear();
    Press(t, 0, kConfirm);  // slot 10 is unused
    EXPECT_EQ(t.m_nState, 2);
    EXPECT_EQ(Sent().sounds, std::vector<WPARAM>{3});

    Press(t, 0, kCancel);
    EXPECT_EQ(t.m_nState, 1);
    EXPECT_EQ(MenuCursor.Levels(), 1);
    EXPECT_EQ(t.m_nRowKind[MenuCursor.Cur().m_nRow], kTitleItemContinue);
    EXPECT_EQ(Sent().sounds, (std::vector<WPARAM>{3, 2}));

    // Back in: the used slot loads and the story goes on on the world map.
    Choose(t, kTitleItemContinue);
    // Right goes from row 0 to 9 and two steps down reach 11, the zero-based index of slot 12.
    Press(t, kPadRight);
    Press(t, kPadDown);
    Press(t, kPadDown);
    ASSERT_EQ(MenuCursor.Cur().m_nRow, 11);
    Press(t, 0, kConfirm);
    EXPECT_EQ(t.m_nState, t.LastState());
    EXPECT_EQ(SceneManager.m_nSceneNext, kSceneWorldMap);
    EXPECT_EQ(SaveData.m_nScore, 4321);
}

TEST_F(TitleTest, SlotDamagedSinceTheScanIsRefusedLikeAnUnusedOne)
{
    SaveData.m_nScore = 99;
    ASSERT_EQ(SaveData.SaveSlot(0), 1) << env.Log();
    SaveData.Reset();
    cSceneTitle t;
    FadeIn(t);
    Choose(t, kTitleItemContinue);
    Step(t);
    // The scan has to see the whole file first; damaged any earlier, the slot would not test a
    // file that changes after the scan.
    ASSERT_EQ(SaveSlots.At(0).m_bUsed, 1);
    {
        // The inner scope closes the stream, so the junk is on disk before confirm reads the slot.
        std::ofstream cut(plat::ResolvePath(MakeStorySlotPath(0)), std::ios::binary | std::ios::trunc);
        cut << "junk";
    }
    Sent().sounds.clear();
    Press(t, 0, kConfirm);
    EXPECT_EQ(t.m_nState, 2);
    EXPECT_EQ(Sent().sounds, std::vector<WPARAM>{3});
    // Still the value from the reset: the refused file changed neither the score nor, as checked
    // above, the state.
    EXPECT_EQ(SaveData.m_nScore, 0);
    EXPECT_EQ(Closes(), 0);
}

}  // namespace
