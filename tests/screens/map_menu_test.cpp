// The map menu on the demo project: its four items, the save list and its
// confirmation, the auto-save switch, the way back to the title, and saves
// that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "../support/golden.h"
#include "../support/test_support.h"
#include "platform/fs.h"
#include "platform/savefile.h"
#include "platform/systime.h"
#include "project/save_slots.h"
#include "screen_fixture.h"
#include "screens/game_start.h"
#include "screens/scene_map_menu.h"

namespace {

using screentest::kCancel;
using screentest::kConfirm;
using screentest::Sent;

// Drives the map menu scene with key presses and checks its state, cursor, recorded sounds, save
// files and drawn frames. Each test starts from a new story game on the demo project's map, with a
// fixed clock. Open() walks to one of the rows named here and confirms it, which puts the scene in
// state row + 2; state 1 is the menu itself. The tests then work through the sub-menu and read the
// outcome from the shared game state or from the slot file on disk.
enum : int32_t { kRowSave = 0, kRowAutoSave = 1, kRowBack = 2, kRowTitle = 3 };

class MapMenuTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first here and torn down last in TearDown, so what is added
        // on top of it is undone before it goes.
        ScreenTest::SetUp();
        ASSERT_EQ(WorldMapData.LoadFile("data\\WorldMap.dat"), 1);
        SceneManager.m_nPlayMode = kPlayStory;
        NewStoryGame();
        // SYSTEMTIME has the day of the week between month and day, so this is 4 March 2002,
        // 05:06. Saved slots carry this date, and the tests compare it.
        plat::SetLocalTimeForTests(SYSTEMTIME{2002, 3, 0, 4, 5, 6, 0, 0});
    }
    void TearDown() override
    {
        // TearDown also runs after a failed test, so a fault hook or clock set by one test does
        // not reach the next.
        plat::SetWriteFaultHook(nullptr);
        plat::SetLocalTimeForTests(std::nullopt);
        WorldMapData.SetDefault();
        ScreenTest::TearDown();
    }
    // Opens the item of that row from the menu.
    static void Open(cSceneMapMenu& s, int32_t row)
    {
        FadeIn(s);
        for (int32_t i = 0; i < row; ++i) Press(s, kPadDown);
        Press(s, 0, kConfirm);
        // Row 0 opens state 2 and row 3 opens state 5. A failed ASSERT here leaves only this
        // helper; the calling test goes on.
        ASSERT_EQ(s.m_nState, row + 2);
    }
    static std::string SlotBytes(int32_t slot) { return test::ReadFile(SlotFile(slot)); }
    static std::string SlotFile(int32_t slot) { return plat::ResolveProjectPath(MakeStorySlotPath(slot)); }
};

TEST_F(MapMenuTest, CancelAndTheBackItemReturnToTheMap)
{
    for (bool byItem : {false, true}) {
        cSceneMapMenu s;
        FadeIn(s);
        Sent().sounds.clear();
        if (byItem) {
            for (int i = 0; i < kRowBack; ++i) Press(s, kPadDown);
            Press(s, 0, kConfirm);
        } else {
            Press(s, 0, kCancel);
        }
        EXPECT_EQ(s.m_nState, s.LastState());
        EXPECT_EQ(SceneManager.m_nSceneNext, kSceneWorldMap);
        // Confirming the item sounds 1 and cancelling sounds 2. The two down presses fall in the
        // same recorded span and must add nothing to this list.
        EXPECT_EQ(Sent().sounds, std::vector<WPARAM>{byItem ? 1u : 2u});

        // The leave fades out over several frames, then hands over to the map
        // on a back buffer of one colour.
        SceneManager.m_nSceneCur = kSceneMapMenu;
        int frames = 0;
        // The limit turns a scene that never finishes into a failed check instead of an endless
        // loop.
        while (s.m_nState != -1 && frames < 300) {
            ++frames;
            Step(s);
            if (s.m_nState != -1) { EXPECT_EQ(SceneManager.m_nSceneCur, kSceneMapMenu) << frames; }
        }
        ASSERT_EQ(s.m_nState, -1);
        EXPECT_GT(frames, 1);
        EXPECT_EQ(SceneManager.m_nSceneCur, kSceneWorldMap);
        EXPECT_EQ(SceneManager.m_nScenePrev, kSceneMapMenu);
        const std::vector<uint32_t> frame = BackBufferFrame();
        ASSERT_FALSE(frame.empty());
        EXPECT_EQ(std::count(frame.begin(), frame.end(), frame.front()), static_cast<std::ptrdiff_t>(frame.size()));
    }
}

TEST_F(MapMenuTest, SaveListOpensOnTheLastSlotAndOnlyYesWrites)
{
    // No slot used yet: the first row.
    {
        cSceneMapMenu s;
        Open(s, kRowSave);
        Step(s);
        EXPECT_EQ(MenuCursor.Cur().m_nRow, 0);
        EXPECT_EQ(MenuCursor.Cur().m_nY, 160);
    }
    // The list opens with slot 14 as its top row, so one step up has to scroll to reach 13.
    SaveData.m_nLastSlot = 14;
    cSceneMapMenu s;
    Open(s, kRowSave);
    Step(s);
    EXPECT_EQ(MenuCursor.Cur().m_nRow, 14);
    EXPECT_EQ(s.m_nSlotTop, 14);
    Press(s, kPadUp);
    EXPECT_EQ(MenuCursor.Cur().m_nRow, 13);
    // "No" is the first choice: it writes nothing and the list comes back.
    Press(s, 0, kConfirm);
    EXPECT_EQ(MenuCursor.Cur().m_nRow, 1);
    Sent().sounds.clear();
    Press(s, 0, kConfirm);
    EXPECT_EQ(Sent().sounds, std::vector<WPARAM>{1});
    EXPECT_FALSE(std::filesystem::exists(SlotFile(13)));
    EXPECT_EQ(MenuCursor.Cur().m_nRow, 13);
    EXPECT_EQ(s.m_nState, 2);
    // "Yes" saves with sound 5, dates the slot and makes it the last one.
    Press(s, 0, kConfirm);
    Press(s, kPadUp);
    Sent().sounds.clear();
    Press(s, 0, kConfirm);
    EXPECT_EQ(Sent().sounds, std::vector<WPARAM>{5});
    EXPECT_EQ(SaveData.m_nLastSlot, 13);
    ASSERT_TRUE(SaveSlots.At(13).m_bUsed);
    EXPECT_EQ(SaveSlots.At(13).m_stTime.wYear, 2002);
    cSaveData saved;
    ASSERT_EQ(saved.ReadSaveFile(MakeStorySlotPath(13)), eSaveFile::Whole);
    // The file itself must name slot 13. If m_nLastSlot were set only after the write, the file
    // would still hold 14.
    EXPECT_EQ(saved.m_nLastSlot, 13);
    EXPECT_EQ(saved.m_stSaveTime.wDay, 4);
    // Cancel leaves the list with the menu cursor on the save item.
    Press(s, 0, kCancel);
    EXPECT_EQ(s.m_nState, 1);
    EXPECT_EQ(MenuCursor.Levels(), 1);
    EXPECT_EQ(MenuCursor.Cur().m_nRow, kRowSave);
    EXPECT_EQ(Closes(), 0) << env.Log();
}

TEST_F(MapMenuTest, AFailingSaveKeepsTheOldSlotAndSaysSo)
{
    SaveData.m_nLastSlot = 0;
    ASSERT_EQ(SaveData.SaveSlot(0), 1);
    const std::string before = SlotBytes(0);
    // New values for the last slot, the lives and the date make a trace of the failed save
    // visible: changed bytes, the year 2003 or a last slot of 0. Having no last slot also opens
    // the list on its first row, which is slot 0.
    SaveData.m_nLastSlot = -1;
    SaveData.m_nLives = 1;
    plat::SetLocalTimeForTests(SYSTEMTIME{2003, 1, 0, 1, 0, 0, 0, 0});
    plat::SetWriteFaultHook([](size_t) { return false; });
    cSceneMapMenu s;
    Open(s, kRowSave);
    Press(s, 0, kConfirm);
    Press(s, kPadUp);
    Press(s, 0, kConfirm);
    EXPECT_EQ(SlotBytes(0), before);
    EXPECT_EQ(SaveSlots.At(0).m_stTime.wYear, 2002);
    EXPECT_EQ(SaveData.m_nLastSlot, -1);
    EXPECT_NE(env.Log().find(SJ("user_data\\story\\Story01.dat の保存に失敗しました！")), std::string::npos)
        << env.Log();
    EXPECT_EQ(s.m_nState, 2);
    EXPECT_EQ(Closes(), 0);
}

TEST_F(MapMenuTest, AutoSaveNeedsASlotAndSwitchingItOnSavesItOn)
{
    // No slot used yet: only the notice, and nothing changes.
    {
        cSceneMapMenu s;
        Open(s, kRowAutoSave);
        Step(s);
        EXPECT_EQ(s.m_nSubState, 2);
        Press(s, 0, kConfirm);
        EXPECT_EQ(s.m_nState, 1);
        EXPECT_EQ(SaveData.m_bAutoSave, 0);
        EXPECT_EQ(MenuCursor.Cur().m_nRow, kRowAutoSave);
    }
    SaveData.m_nLastSlot = 2;
    {
        cSceneMapMenu s;
        Open(s, kRowAutoSave);
        Step(s);
        EXPECT_EQ(MenuCursor.Cur().m_nRow, 1);  // on the current setting: off
        Press(s, kPadUp);
        Press(s, 0, kConfirm);
        EXPECT_EQ(SaveData.m_bAutoSave, 1);
        EXPECT_EQ(s.m_nState, 1);
    }
    // Read back from disk: the switch has to be on before the save is made, or the file would hold
    // 0.
    cSaveData saved;
    ASSERT_EQ(saved.ReadSaveFile(MakeStorySlotPath(2)), eSaveFile::Whole);
    EXPECT_EQ(saved.m_bAutoSave, 1);
    // Switching it off writes nothing.
    const std::string before = SlotBytes(2);
    cSceneMapMenu s;
    Open(s, kRowAutoSave);
    Step(s);
    EXPECT_EQ(MenuCursor.Cur().m_nRow, 0);
    Press(s, kPadDown);
    Press(s, 0, kConfirm);
    EXPECT_EQ(SaveData.m_bAutoSave, 0);
    EXPECT_EQ(SlotBytes(2), before);
    // A last slot from another project's file outside the slots counts as none.
    SaveData.m_nLastSlot = 150;
    // The menu is back in state 1 with its cursor still on the auto-save row, so confirming opens
    // that item again without any moves.
    Press(s, 0, kConfirm);
    Step(s);
    EXPECT_EQ(s.m_nSubState, 2);
    EXPECT_EQ(Closes(), 0) << env.Log();
}

TEST_F(MapMenuTest, TitleConfirmationStartsOnNo)
{
    cSceneMapMenu s;
    Open(s, kRowTitle);
    Step(s);
    EXPECT_EQ(MenuCursor.Cur().m_nRow, 1);
    Press(s, 0, kConfirm);
    EXPECT_EQ(s.m_nState, 1);
    EXPECT_EQ(MenuCursor.Cur().m_nRow, kRowTitle);
    // No led back to the title row of the same menu, so one confirm reopens the question and one
    // step up reaches Yes.
    Press(s, 0, kConfirm);
    Press(s, kPadUp);
    Press(s, 0, kConfirm);
    EXPECT_EQ(s.m_nState, s.LastState());
    EXPECT_EQ(SceneManager.m_nSceneNext, kSceneTitle);
}

TEST_F(MapMenuTest, ScoreLineOnlyWithTheSwitchAndAScore)
{
    // Draws a fresh menu on each call, so the frames compared below differ only by the score and
    // the switch.
    auto frame = [&](int32_t total, int32_t on) {
        SaveData.m_nBestSum = total;
        SysData.m_bMapMenuShowTotal = on;
        cSceneMapMenu s;
        FadeIn(s);
        Step(s);
        return BackBufferFrame();
    };
    // The switch without a score and a score without the switch must give the same pixels; only
    // both together may change the frame.
    const std::vector<uint32_t> none = frame(0, 1);
    EXPECT_EQ(frame(2500, 0), none);
    const std::vector<uint32_t> shown = frame(2500, 1);
    EXPECT_NE(shown, none);
    EXPECT_EQ(test::CheckGolden("screens", "map_menu_d3d32", shown, 640, 480), "");
}

TEST_F(MapMenuTest, SubMenus)
{
    SaveData.m_nLastSlot = 1;
    // Gives the save list a used slot, dated by the fixed clock, so the compared picture stays the
    // same from run to run.
    ASSERT_EQ(SaveData.SaveSlot(1), 1);
    {
        cSceneMapMenu s;
        Open(s, kRowSave);
        Press(s, 0, kConfirm);
        Step(s);
        EXPECT_EQ(test::CheckGolden("screens", "map_menu_save_d3d32", BackBufferFrame(), 640, 480), "");
    }
    {
        cSceneMapMenu s;
        Open(s, kRowAutoSave);
        Step(s);
        EXPECT_EQ(test::CheckGolden("screens", "map_menu_autosave_d3d32", BackBufferFrame(), 640, 480), "");
    }
    {
        SaveData.m_nLastSlot = -1;
        cSceneMapMenu s;
        Open(s, kRowAutoSave);
        Step(s);
        EXPECT_EQ(test::CheckGolden("screens", "map_menu_no_slot_d3d32", BackBufferFrame(), 640, 480), "");
    }
    cSceneMapMenu s;
    Open(s, kRowTitle);
    Step(s);
    EXPECT_EQ(test::CheckGolden("screens", "map_menu_title_d3d32", BackBufferFrame(), 640, 480), "");
}

}  // namespace
