// The options screen on the demo project, run through the scene manager with
// the keyboard of player 0 (Z confirms, X cancels): its rows, editing with
// wrap and immediate effect, the name entry, the music switch and the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../shell/frame_fixture.h"
#include "../support/golden.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_graphics.h"
#include "base/record.h"
#include "globals.h"
#include "graphics/dd.h"
#include "platform/box.h"
#include "platform/display.h"
#include "platform/uievent.h"
#include "platform/savefile.h"
#include "project/option_data.h"
#include "project/paths.h"
#include "project/sysdata.h"
#include "screens/cursor.h"
#include "screens/scene_option.h"
#include "shell/main_wnd.h"
#include "shell/services.h"
#include "shell/sound_slots.h"
#include "shell/ui/drawn_box.h"
#include "sound/ds.h"

namespace {

using gfxtest::Mode;

// What the main window was sent, and what the music stand-ins were asked.
struct cSent {
    std::vector<WPARAM> sounds;
    std::vector<WPARAM> music;
    // Keeps the order of the calls as well as their number, so a test can tell a release followed
    // by an init from an init alone.
    std::vector<std::string> bgmCalls;
    std::vector<int32_t> palettes;
    bool bBgmInit = true;
    int closes = 0;
};
cSent gSent;

// Takes the main window's place and records the messages instead of acting on them, so no sound or
// music request goes further than gSent.
LRESULT TestMainProc(HWND, UINT msg, WPARAM w, LPARAM)
{
    switch (msg) {
    case WM_USER_PLAY_SE: gSent.sounds.push_back(w); break;
    case WM_USER_BGM: gSent.music.push_back(w); break;
    case WM_CLOSE: ++gSent.closes; break;
    // The name entry is run right here in the handler and the done flag is raised after it, so the
    // flag never shows before the entry has returned. The typed text comes from the run options,
    // which means Answers must be called before the key that opens the dialog.
    case WM_USER_NAME_ENTRY:
        ShellServices().RunNameEntry();
        bNameEntryDone = 1;
        break;
    default: break;
    }
    return 0;
}

// Values of m_nEditKind and, with all six entries enabled, also the row numbers; that is why
// ToRow(kVolume) lands on the volume. Once entries are disabled in SysData the two no longer
// match.
enum : int32_t { kColour = 0, kMusic = 1, kVolume = 2, kMode = 3, kName = 4, kBack = 5 };

class OptionTest : public test::ShellTest {
protected:
    // The order matters: the demo project must be on disk before SysData is loaded from it, and
    // OptionData must hold its defaults before the sounds are created, because their volume is
    // taken from it.
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_EQ(demotest::WriteDemoProject("."), 0);
        std::filesystem::create_directories("user_data");  // as start-up makes it
        nCurVersion = 786;
        plat::UseVirtualClock();
        plat::SetFrameThread(true);
        InstallDrawnBox();
        DefaultKeyConfig(KeyConfig);
        ASSERT_EQ(SysData.Load(PathTable[PATH_SYSTEM], 5), 1);
        OptionData = cOptionData();
        gSent = cSent{};

        // A reference to the one global service table, so the assignments below replace the
        // services for the screen too. They start from the defaults, and TearDown puts the
        // defaults back.
        cShellServices& s = ShellServices();
        s = DefaultShellServices();
        s.DDSetDialogMode = [](int32_t) {};
        s.LoadHbtPalette = [](int32_t set) {
            gSent.palettes.push_back(set);
            return 1;
        };
        s.BgmIsInit = [] { return gSent.bBgmInit; };
        s.BgmRelease = [] {
            gSent.bgmCalls.push_back("Release");
            gSent.bBgmInit = false;
        };
        s.BgmInit = [] {
            gSent.bgmCalls.push_back("Init");
            gSent.bBgmInit = true;
            return 1;
        };
        oldMain_ = hWndMain;
        hWndMain = CreateWindowPlat("OptionTestMain", "", &TestMainProc);

        // The system sounds as start-up makes them, at the options' volume.
        ASSERT_TRUE(DS_InitSilent());
        // The slots and names must be built first, since DSCreate is handed both lists.
        BuildSoundSlots(17);
        DSCreate(SoundSlots, SoundNames, SeVolumeOfStep(OptionData.m_nSeVolume));

        SceneManager.m_nTitleItem = 5;  // the options item of the title menu
        SceneManager.m_nSceneCur = kSceneOption;
        RegisterOptionScreen();
        // Clears dialog answers left in the run options by an earlier test.
        Answers({});
    }
    void TearDown() override
    {
        // Removed first, so that the write fault set by the failed-save test can't reach the
        // clean-up or the next test.
        plat::SetWriteFaultHook(nullptr);
        // The scenes go before the surfaces, pictures and sounds they were using, and the test
        // window goes before the old handle is put back.
        SceneManager.DestroyAll();
        ClearScreenSDs();
        gfx_.reset();
        DS_Release();
        SoundSlots.clear();
        SoundNames.clear();
        DestroyWindow(hWndMain);
        hWndMain = oldMain_;
        plat::SetBoxDrawer(nullptr);
        plat::SetUiPresenter(nullptr);
        plat::SetFrameThread(false);
        ShellServices() = DefaultShellServices();
        OptionData = cOptionData();
        SysData = cSysData();
        nCurVersion = 0;
        ShellTest::TearDown();
    }
    // Copies the current run options and replaces the answers alone, so the other settings stay as
    // they were. The map goes from a dialog's field label to the text given for it, and a call
    // drops all earlier answers.
    void Answers(std::map<std::string, std::string> answers)
    {
        plat::Options o = plat::RunOptions();
        o.answers = std::move(answers);
        plat::SetRunOptions(o);
    }
    void StartGraphics(Mode mode)
    {
        gfx_ = std::make_unique<demotest::DemoGraphics>(mode);
        ASSERT_TRUE(gfx_->m_bOk);
        ASSERT_TRUE(gfx_->LoadFilePictures());
        ASSERT_TRUE(gfx_->CreateRuntimeFonts());
    }
    // Fades in and reaches the row choice.
    void Open(Mode mode = Mode::kD3D32)
    {
        StartGraphics(mode);
        // Eleven frames cover creating the screen and its fade-in. The checks below pin the
        // result: state 1 is the screen in use, sub-state 1 the choice of a row and sub-state 2
        // the editing of a value.
        for (int i = 0; i < 11; ++i) SceneManager.Frame();
        ASSERT_NE(Screen(), nullptr);
        ASSERT_EQ(Screen()->m_nState, 1);
        ASSERT_EQ(Screen()->m_nSubState, 1);
    }
    // The cast holds for m_pOption alone, and the pointer must be fetched anew after DestroyAll,
    // so callers ask each time instead of keeping it.
    static cSceneOption* Screen() { return static_cast<cSceneOption*>(SceneManager.m_pOption); }
    // One frame with the key held, one with it released.
    static void Press(int vk)
    {
        // The key has to be seen up for a frame before it can count as a new press; without the
        // second frame, two equal presses in a row would look like one held key.
        plat::KeySet(vk, true);
        SceneManager.Frame();
        plat::KeySet(vk, false);
        SceneManager.Frame();
    }
    static void PressAll(std::initializer_list<int> keys)
    {
        for (int vk : keys) Press(vk);
    }
    // Moves the row cursor from row 0 to a row.
    static void ToRow(int32_t row)
    {
        // Counts presses and does not look at the cursor, so it is right only when called with the
        // cursor on row 0.
        for (int32_t i = 0; i < row; ++i) Press(VK_DOWN);
    }
    // Runs the fade-out until the scene manager has moved on.
    static void LeaveScreen()
    {
        // The limit of 12 frames keeps a fade that never ends from hanging the test; callers check
        // the scene afterwards to learn whether it was really left.
        for (int i = 0; i < 12 && SceneManager.m_nSceneCur == kSceneOption; ++i) SceneManager.Frame();
    }
    // Returns the pixels last presented, so what it shows is the state after the release frame of
    // the latest Press. The size is dropped because the golden check is given 640 x 480.
    static std::vector<uint32_t> Shown()
    {
        std::vector<uint32_t> rgb;
        int32_t w = 0, h = 0;
        plat::DisplayLastFrame(rgb, w, h);
        return rgb;
    }
    // Reads copy 0 of each slot, and skips slots without copies because they have no buffer to
    // ask.
    static std::vector<int32_t> SlotVolumes()
    {
        std::vector<int32_t> v;
        for (cSoundEntry& e : SoundSlots)
            if (!e.m_vCopies.empty()) v.push_back(DSGetVolume(e, 0));
        return v;
    }
    static bool AllAt(const std::vector<int32_t>& volumes, int32_t want)
    {
        // An empty list counts as a failure; otherwise the volume checks would pass with no sound
        // loaded at all.
        if (volumes.empty()) return false;
        for (int32_t v : volumes)
            if (v != want) return false;
        return true;
    }

    std::unique_ptr<demotest::DemoGraphics> gfx_;
    HWND oldMain_ = nullptr;
};

// Goes through the six rows in one visit: Z opens a value, the arrows step it, Z keeps it, and
// Down moves on. The file must appear on leaving and not before, and a fresh cOptionData must read
// the same five choices back.
TEST_F(OptionTest, EveryOptionIsEditedSavedOnLeavingAndReadBackByTheNextStart)
{
    Open();
    EXPECT_EQ(Screen()->m_nRows, 6);
    EXPECT_EQ(gSent.music, (std::vector<WPARAM>{3}));  // the options music
    // Must be in place before the name row is confirmed, since the dialog takes its text from here
    // without waiting.
    Answers({{"登録名", "ABC"}});
    PressAll({'Z', VK_DOWN, 'Z'});                    // colour set 0 - 1 -> 23
    PressAll({VK_DOWN, 'Z', VK_UP, 'Z'});             // music on + 1 -> off
    PressAll({VK_DOWN, 'Z', VK_UP, 'Z'});             // volume 7 -> 8
    PressAll({VK_DOWN, 'Z', VK_DOWN, 'Z'});           // ranking mode 0 - 1 -> 3
    PressAll({VK_DOWN, 'Z'});                         // the name
    EXPECT_EQ(OptionData.m_strRankName, "ABC");
    EXPECT_TRUE(std::filesystem::exists("user_data/Option.dat") == false);  // nothing saved while on the screen
    PressAll({VK_DOWN, 'Z'});                         // back to the title
    EXPECT_EQ(Screen()->m_nState, Screen()->LastState());
    LeaveScreen();
    EXPECT_EQ(SceneManager.m_nSceneCur, kSceneTitle);
    EXPECT_EQ(SceneManager.m_nScenePrev, kSceneOption);
    EXPECT_EQ(MenuCursor.Levels(), 1);
    // One entry, so stepping from 0 down to 23 applied the palette once, and neither the confirm
    // nor leaving applied it again.
    EXPECT_EQ(gSent.palettes, (std::vector<int32_t>{23}));
    EXPECT_TRUE(AllAt(SlotVolumes(), SeVolumeTable[8]));
    // Music went off: the manager is released, and the title will ask again.
    EXPECT_EQ(gSent.bgmCalls, (std::vector<std::string>{"Release"}));
    EXPECT_EQ(SceneManager.m_nBgmCur, 0);
    // Four confirms of a value, five of a row, and the last row's.
    EXPECT_EQ(std::count(gSent.sounds.begin(), gSent.sounds.end(), 1), 10);
    EXPECT_EQ(gSent.closes, 0);

    cOptionData next;
    ASSERT_EQ(next.LoadFile(PathTable[PATH_OPTION]), 1);
    EXPECT_EQ(next.m_nColorSet, 23);
    EXPECT_EQ(next.m_bBgm, 0);
    EXPECT_EQ(next.m_nSeVolume, 8);
    EXPECT_EQ(next.m_nRankEntryMode, 3);
    EXPECT_EQ(next.m_strRankName, "ABC");

    // The next start shows them on its screen.
    SceneManager.DestroyAll();
    // Back to the defaults before loading, so that the values on the screen can come from the file
    // alone.
    OptionData = cOptionData();
    ASSERT_EQ(OptionData.LoadFile(PathTable[PATH_OPTION]), 1);
    SceneManager.m_nSceneCur = kSceneOption;
    for (int i = 0; i < 11; ++i) SceneManager.Frame();
    ToRow(2);
    EXPECT_EQ(test::CheckGolden("screens", "options_saved_d3d32", Shown(), 640, 480), "");
}

// Drives a cSceneOption directly, without the scene manager or the keyboard, so that each case
// starts from a chosen value. The ranges the cases pin are 0 to 23 for the colour set, 0 to 1 for
// music, 0 to 10 for volume and 0 to 3 for the ranking mode.
TEST_F(OptionTest, UpAndDownWrapAtTheRangeAndBothTogetherLeaveTheValue)
{
    struct Case {
        int32_t kind;
        int32_t start;
        int16_t dir;
        int32_t want;
    } cases[] = {
        {kColour, 23, kPadUp, 0},  {kColour, 0, kPadDown, 23}, {kColour, 5, kPadUp | kPadDown, 5},
        {kColour, 23, kPadUp | kPadDown, 23},
        {kMusic, 1, kPadUp, 0},    {kMusic, 0, kPadDown, 1},
        {kVolume, 0, kPadDown, 10}, {kVolume, 10, kPadUp, 0}, {kVolume, 4, kPadUp, 5},
        {kMode, 0, kPadDown, 3},   {kMode, 3, kPadUp, 0},     {kMode, 0, kPadUp | kPadDown, 0},
    };
    StartGraphics(Mode::kD3D32);
    for (const Case& c : cases) {
        OptionData = cOptionData();
        // Points at the field of OptionData that the kind edits, so the start value can be planted
        // and the result read in the same way for all kinds.
        int32_t* value = c.kind == kColour ? &OptionData.m_nColorSet
                       : c.kind == kMusic  ? &OptionData.m_bBgm
                       : c.kind == kVolume ? &OptionData.m_nSeVolume
                                           : &OptionData.m_nRankEntryMode;
        *value = c.start;
        cSceneOption s;
        s.Enter();
        // Set by hand to skip the fade-in that the scene manager would otherwise run through.
        s.m_nState = 1;
        cInputState& in = InputStates.At(0);
        // One run with the input and one without it, the same press and release that Press makes
        // with real keys. It writes player 0's input state directly, which allows up and down in
        // the same frame.
        auto step = [&](int16_t dir, int16_t buttons) {
            in.m_nDir = dir;
            in.m_nButtons = buttons;
            s.Run();
            in.m_nDir = in.m_nButtons = 0;
            s.Run();
        };
        s.Run();  // sub-state 0 clears the cursor
        // With all entries enabled the kind is also the row, so the volume (2) takes two steps
        // down from row 0.
        for (int32_t r = 0; r < c.kind; ++r) step(kPadDown, 0);
        step(0, 1);
        ASSERT_EQ(s.m_nSubState, 2);
        ASSERT_EQ(s.m_nEditKind, c.kind);
        // Forgets earlier palette calls, so the check after the step can't be met by one of them.
        gSent.palettes.clear();
        step(c.dir, 0);
        EXPECT_EQ(*value, c.want) << "kind " << c.kind << " from " << c.start << " dir " << c.dir;
        if (c.kind == kVolume) { EXPECT_TRUE(AllAt(SlotVolumes(), SeVolumeTable[c.want])) << c.want; }
        // Each step applies what it reached, so the last applied is the value.
        if (c.kind == kColour) {
            ASSERT_FALSE(gSent.palettes.empty());
            EXPECT_EQ(gSent.palettes.back(), c.want);
        }
        step(0, 1);  // confirm keeps it
        EXPECT_EQ(*value, c.want);
        EXPECT_EQ(s.m_nSubState, 1);
        EXPECT_EQ(MenuCursor.Cur().m_nRow, c.kind);
    }
}

// Volume and colour set take effect while they are being edited, so cancel has to undo the effect
// as well as the value. From the default 7 the volume goes to 8 and 9, and X brings both the field
// and the sound slots back to 7.
TEST_F(OptionTest, CancelRestoresTheOldValueAndAppliesItAtOnce)
{
    Open();
    ToRow(2);
    Press('Z');
    const int32_t old = OptionData.m_nSeVolume;
    EXPECT_TRUE(AllAt(SlotVolumes(), SeVolumeTable[old]));
    Press(VK_UP);
    EXPECT_TRUE(AllAt(SlotVolumes(), SeVolumeTable[old + 1]));
    Press(VK_UP);
    EXPECT_TRUE(AllAt(SlotVolumes(), SeVolumeTable[old + 2]));
    Press('X');
    EXPECT_EQ(OptionData.m_nSeVolume, old);
    EXPECT_TRUE(AllAt(SlotVolumes(), SeVolumeTable[old]));
    EXPECT_EQ(Screen()->m_nSubState, 1);
    EXPECT_EQ(Screen()->m_nState, 1);  // cancel while editing stays on the screen

    Press(VK_UP);
    Press(VK_UP);  // row 0, the colour set
    Press('Z');
    Press(VK_UP);
    Press(VK_UP);
    Press('X');
    EXPECT_EQ(OptionData.m_nColorSet, 0);
    // The two steps apply 1 and 2, and the cancel applies the old set 0 as a third call.
    EXPECT_EQ(gSent.palettes, (std::vector<int32_t>{1, 2, 0}));
    // Cancel on the rows leaves for the title.
    Press('X');
    EXPECT_EQ(Screen()->m_nState, Screen()->LastState());
    // Only the target is set at this point; the manager changes scene once the fade-out has run.
    EXPECT_EQ(SceneManager.m_nSceneNext, kSceneTitle);
    EXPECT_EQ(gSent.sounds.back(), 2u);
}

// The DirectSound level of each volume step, in hundredths of a decibel.
TEST_F(OptionTest, EveryVolumeStepIsHeardAtItsLevel)
{
    // Written out here and not read from SeVolumeTable, so a changed table entry makes the test
    // fail. The index is the step: 0 is silence and 10 full level.
    const int32_t levels[11] = {-10000, -3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0};
    Open();
    ToRow(kVolume);
    Press('Z');
    // From the default step 7 once round the wrap, each step applied at once.
    for (int i = 0; i < 11; ++i) {
        Press(VK_UP);
        const int32_t step = OptionData.m_nSeVolume;
        // Stops the test before a step out of range could index past the table.
        ASSERT_TRUE(step >= 0 && step <= 10) << step;
        EXPECT_TRUE(AllAt(SlotVolumes(), levels[step])) << "step " << step;
    }
    EXPECT_EQ(OptionData.m_nSeVolume, 7);
}

// Covers the four pairs of manager state and music option. Where the two agree nothing is called;
// where they differ the manager is switched and the current track is forgotten.
TEST_F(OptionTest, MusicSwitchOnLeavingForEachManagerState)
{
    struct Case {
        bool bInit;
        int32_t bOn;
        std::vector<std::string> calls;
        bool bAsksAgain;
    } cases[] = {
        {true, 1, {}, false},
        {true, 0, {"Release"}, true},
        {false, 0, {}, false},
        {false, 1, {"Release", "Init"}, true},
    };
    for (const Case& c : cases) {
        gSent.bBgmInit = c.bInit;
        gSent.bgmCalls.clear();
        OptionData.m_bBgm = c.bOn;
        // Any track other than 0 would do: it must survive when nothing changes and become 0 when
        // the manager was switched, which makes the next scene ask for its music again.
        SceneManager.m_nBgmCur = 7;
        cSceneOption::ApplyBgm();
        EXPECT_EQ(gSent.bgmCalls, c.calls) << c.bInit << c.bOn;
        EXPECT_EQ(gSent.bBgmInit, c.bOn != 0);
        EXPECT_EQ(SceneManager.m_nBgmCur, c.bAsksAgain ? 0 : 7);
    }
}

// A row's kind is the index of its enabled entry, so entries 1, 3 and 4 give three rows of those
// kinds. With all six disabled the screen still offers one row, the colour set.
TEST_F(OptionTest, RowsAreTheEnabledEntriesAndNoneGivesTheColourSet)
{
    StartGraphics(Mode::kD3D32);
    struct Case {
        std::vector<int32_t> enabled;
        std::vector<int32_t> kinds;
    } cases[] = {
        {{1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5}},
        {{0, 1, 0, 1, 1, 0}, {1, 3, 4}},
        {{0, 0, 0, 0, 0, 0}, {0}},
    };
    for (const Case& c : cases) {
        for (int32_t i = 0; i < 6; ++i) SysData.m_cmdOption.At(i).m_bEnabled = c.enabled[static_cast<size_t>(i)];
        cSceneOption s;
        s.Enter();
        EXPECT_EQ(std::vector<int32_t>(s.m_nRowKinds, s.m_nRowKinds + s.m_nRows), c.kinds);
    }
    // The one row stays put and edits the colour set.
    SceneManager.m_nSceneCur = kSceneOption;
    // Runs with the last case's settings still in SysData, all entries disabled.
    for (int i = 0; i < 11; ++i) SceneManager.Frame();
    Press(VK_DOWN);
    EXPECT_EQ(MenuCursor.Cur().m_nRow, 0);
    Press('Z');
    Press(VK_UP);
    EXPECT_EQ(OptionData.m_nColorSet, 1);
}

TEST_F(OptionTest, HeadingIsTheTitleMenusOptionsLabel)
{
    StartGraphics(Mode::kD3D32);
    // Entry 5 of both menus gets its own label, so a heading taken from the wrong menu shows up as
    // a difference.
    SysData.m_cmdTitle.At(5).m_strLabel = "Settings";
    SysData.m_cmdOption.At(5).m_strLabel = "Wrong";
    cSceneOption s;
    s.Enter();
    // The same window and heading drawn by hand: 8 characters, so x 192.
    ASSERT_TRUE(DDAddSurface(ScreenSDs, ScreenSDInfo, 640, 480, 0, 0, 0, nullptr));
    Fonts[2].DrawWindow(&ScreenSDs.At(1), 1, 1, 638, 478);
    Fonts[2].DrawText(&ScreenSDs.At(1), 192, 32, "Settings", 0);
    cPixelBuffer* got = DDSurfacePixels(&ScreenSDs.At(0));
    cPixelBuffer* want = DDSurfacePixels(&ScreenSDs.At(1));
    ASSERT_TRUE(got && want);
    int32_t differ = 0, drawn = 0;
    // Compares the top 96 lines alone, because the option rows further down are not drawn by hand.
    // The second count looks for pixels unlike the middle one of their line, so two blank surfaces
    // can't pass.
    for (int32_t y = 0; y < 96; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            differ += got->Row(y)[x] != want->Row(y)[x];
            drawn += got->Row(y)[x] != got->Row(y)[320];
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(drawn, 0);
}

TEST_F(OptionTest, AFailedSaveKeepsTheOldFileShowsTheBoxAndStillLeaves)
{
    cOptionData old;
    old.m_nSeVolume = 3;
    // Leaves a file with volume 3 on disk, but OptionData is not loaded from it: the screen opens
    // at the default 7, and one step up gives the 8 expected at the end.
    ASSERT_EQ(old.SaveFile(PathTable[PATH_OPTION]), 1);
    const std::string before = test::ReadFile("user_data/Option.dat");
    Open();
    ToRow(2);
    PressAll({'Z', VK_UP, 'Z'});
    // Makes writes fail from here on. It is set after the old file was saved and the screen
    // opened, so the save on leaving is the one that meets it.
    plat::SetWriteFaultHook([](size_t) { return false; });
    Press('X');
    LeaveScreen();
    EXPECT_EQ(SceneManager.m_nSceneCur, kSceneTitle);
    EXPECT_EQ(test::ReadFile("user_data/Option.dat"), before);
    // The log is in Shift-JIS, and the text looked for is UTF-8 like this source.
    const std::string log = plat::SjisToUtf8(env.Log());
    EXPECT_NE(log.find("user_data\\Option.dat の保存に失敗しました！"), std::string::npos) << log;
    // This run keeps what was chosen.
    EXPECT_EQ(OptionData.m_nSeVolume, 8);
    EXPECT_EQ(gSent.closes, 0);
}

TEST_F(OptionTest, ChoosingAndEditingLookTheSameOnEveryRun)
{
    struct Shot {
        Mode mode;
        const char* choose;
        const char* edit;
    } shots[] = {
        {Mode::kD3D32, "options_choose_d3d32", "options_edit_d3d32"},
        {Mode::kDD8, "options_choose_dd8", "options_edit_dd8"},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.choose);
        OptionData = cOptionData();
        // The second pass must start like the first, so options, frame driver and fade angles are
        // all reset before the screen is opened again in the other mode.
        ResetFrameDriver();
        DDFadeAngles = DDFADEANGLES{};
        Open(s.mode);
        ToRow(3);
        EXPECT_EQ(test::CheckGolden("screens", s.choose, Shown(), 640, 480), "");
        PressAll({'Z', VK_DOWN});
        EXPECT_EQ(test::CheckGolden("screens", s.edit, Shown(), 640, 480), "");
        // Scenes first, then their surfaces, then the graphics, which the next Open creates anew
        // in its own mode. The scene number is set again so that the manager builds a new options
        // screen.
        SceneManager.DestroyAll();
        ClearScreenSDs();
        gfx_.reset();
        SceneManager.m_nSceneCur = kSceneOption;
    }
}

}  // namespace
