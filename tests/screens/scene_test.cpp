// The scene base on a small screen of its own with a 4-entry table, run
// through the scene manager over the demo project's pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../shell/frame_fixture.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_graphics.h"
#include "globals.h"
#include "graphics/dd.h"
#include "platform/display.h"
#include "screens/cursor.h"
#include "screens/scene.h"
#include "shell/main_wnd.h"

namespace {

constexpr int32_t kTitlePicture = 47;

struct Seen {
    int16_t dir, buttons;
    bool operator==(const Seen&) const = default;
};

// What the main window was sent: the music requests' slots and the closes.
std::vector<WPARAM> gMusic;
int gCloses = 0;

class cTestScreen : public cScene {
public:
    static inline int32_t musicSlot = 0;
    static inline const char* enterThrows = nullptr;
    static inline int32_t leaveAfter = 3;
    static inline int fadeIns = 0, leaveWork = 0;
    static inline std::vector<Seen> seen;

    cTestScreen() : cScene(kSceneTitle, {kTitlePicture})
    {
        SetHandlers({&Call<cTestScreen, &cTestScreen::StateMenu>, &Call<cTestScreen, &cTestScreen::StateIdle>});
    }
    void Enter() override
    {
        EnterScreen(musicSlot);
        MenuCursor.Push(1);
        if (enterThrows) throw enterThrows;
    }
    void FadeIn() override
    {
        ++fadeIns;
        DDFillRect(&BackBuffer, 0, 0, 640, 480, 20);
        FadeInStep();
    }
    void Leave() override
    {
        if (!FadeOutStep()) return;
        ++leaveWork;
        FinishLeave();
    }
    int32_t StateMenu()
    {
        const cInputState& in = InputStates.At(0);
        seen.push_back({in.m_nDir, in.m_nButtons});
        if (++m_nSubState == leaveAfter) LeaveTo(kSceneWorldMap);
        return 7;
    }
    int32_t StateIdle() { return 0; }
};

class cNextScreen : public cScene {
public:
    cNextScreen() : cScene(kSceneWorldMap) {}
};

class SceneTest : public test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_EQ(demotest::WriteDemoProject("."), 0);
        plat::UseVirtualClock();
        plat::SetFrameThread(true);
        gMusic.clear();
        gCloses = 0;
        oldMain_ = hWndMain;
        hWndMain = CreateWindowPlat("SceneTestMain", "", [](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
            if (msg == WM_USER_BGM) gMusic.push_back(w);
            if (msg == WM_CLOSE) ++gCloses;
            return 0;
        });
        cTestScreen::musicSlot = 0;
        cTestScreen::enterThrows = nullptr;
        cTestScreen::leaveAfter = 3;
        cTestScreen::fadeIns = cTestScreen::leaveWork = 0;
        cTestScreen::seen.clear();
        SysData.m_vScreenBgm.assign(4, 0);
        MenuCursor.Reset();
        // A fade left half-way resumes where it stopped; every test starts afresh.
        DDFadeAngles = DDFADEANGLES{};
        gfx_ = std::make_unique<demotest::DemoGraphics>(gfxtest::Mode::kD3D32);
        ASSERT_TRUE(gfx_->m_bOk);
        SetSceneMaker(kSceneTitle, [] { return static_cast<cScene*>(new cTestScreen); });
        SetSceneMaker(kSceneWorldMap, [] { return static_cast<cScene*>(new cNextScreen); });
    }
    void TearDown() override
    {
        SceneManager.DestroyAll();
        ClearScreenSDs();
        gfx_.reset();
        DestroyWindow(hWndMain);
        hWndMain = oldMain_;
        plat::SetFrameThread(false);
        ShellTest::TearDown();
    }
    // Posted messages reach the window.
    static void Pump()
    {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    static cTestScreen* Title() { return static_cast<cTestScreen*>(SceneManager.m_pTitle); }

    std::unique_ptr<demotest::DemoGraphics> gfx_;
    HWND oldMain_ = nullptr;
};

bool HasSurface(const DDSURFACEDATA& sd) { return sd.lpDT || sd.lpDDS; }

TEST_F(SceneTest, FadesInRunsItsStatesFadesOutAndHandsOverToTheNextScreen)
{
    // Frames 1 to 10 fade in at speed 10; state 1 starts on frame 11.
    for (int frame = 1; frame <= 10; ++frame) {
        ASSERT_EQ(SceneManager.Frame(), 1);
        ASSERT_NE(Title(), nullptr);
        EXPECT_EQ(Title()->m_nState, frame < 10 ? 0 : 1) << "frame " << frame;
    }
    EXPECT_EQ(cTestScreen::fadeIns, 10);
    EXPECT_TRUE(HasSurface(SysBitmapSDs[kTitlePicture]));
    EXPECT_EQ(MenuCursor.Levels(), 2);

    // Three frames of its menu state, the third asks for the world map.
    for (int frame = 11; frame <= 13; ++frame) SceneManager.Frame();
    EXPECT_EQ(cTestScreen::seen.size(), 3u);
    EXPECT_EQ(Title()->m_nState, Title()->LastState());
    EXPECT_EQ(Title()->StateCount(), 4);
    EXPECT_EQ(SceneManager.m_nSceneNext, kSceneWorldMap);

    // Ten fade-out frames; the last does the leave work and switches the ids.
    for (int frame = 14; frame <= 22; ++frame) SceneManager.Frame();
    EXPECT_EQ(cTestScreen::leaveWork, 0);
    EXPECT_EQ(SceneManager.m_nSceneCur, kSceneTitle);
    SceneManager.Frame();
    EXPECT_EQ(cTestScreen::leaveWork, 1);
    EXPECT_EQ(SceneManager.m_nSceneCur, kSceneWorldMap);
    EXPECT_EQ(SceneManager.m_nScenePrev, kSceneTitle);
    EXPECT_EQ(MenuCursor.Levels(), 1);
    // The screen left colour 16 behind.
    std::vector<uint32_t> rgb;
    int32_t w = 0, h = 0;
    plat::DisplayLastFrame(rgb, w, h);
    ASSERT_EQ(rgb.size(), 640u * 480u);
    const PALETTEENTRY& p = PaletteFile[16];
    const uint32_t colour16 = uint32_t{p.peRed} << 16 | uint32_t{p.peGreen} << 8 | p.peBlue;
    EXPECT_EQ(rgb.front() & 0xFFFFFF, colour16);
    EXPECT_EQ(std::count_if(rgb.begin(), rgb.end(), [&](uint32_t c) { return (c & 0xFFFFFF) != colour16; }), 0);

    // The next frame deletes the title, with its picture, and runs the world map.
    SceneManager.Frame();
    EXPECT_EQ(SceneManager.m_pTitle, nullptr);
    ASSERT_NE(SceneManager.m_pWorldMap, nullptr);
    EXPECT_EQ(SceneManager.m_pWorldMap->m_nState, 0);
    EXPECT_FALSE(HasSurface(SysBitmapSDs[kTitlePicture]));
    EXPECT_EQ(gCloses, 0);
}

TEST_F(SceneTest, RunAppliesMenuRepeatAndTheButtonEdgeBeforeTheHandler)
{
    cTestScreen::leaveAfter = -1;
    cTestScreen s;
    s.m_nState = 1;  // entered and faded in
    cInputState& in = InputStates.At(0);
    for (int call = 1; call <= 25; ++call) {
        in.m_nDir = kPadDown;  // held all the time
        in.m_nButtons = 1;
        EXPECT_EQ(s.Run(), 7);
    }
    std::vector<Seen> want(25, Seen{0, 0});
    want[0] = {kPadDown, 1};  // the press, then the repeat after 18 frames, every 6
    want[18].dir = want[24].dir = kPadDown;
    EXPECT_EQ(cTestScreen::seen, want);
}

TEST_F(SceneTest, ScreenMusicIsRequestedUnlessAnUnchangedNumberPlays)
{
    SysData.m_vScreenBgm = cVecChk<int32_t>{0, 7, 0, 0};
    auto enter = [](int32_t slot) {
        cTestScreen::musicSlot = slot;
        cTestScreen s;
        s.Run();
    };
    // Number 0 (no music) is sent at every entry.
    enter(0);
    enter(0);
    EXPECT_EQ(gMusic, (std::vector<WPARAM>{0, 0}));
    // Number 7 once; entering again keeps it running.
    enter(1);
    enter(1);
    enter(1);
    EXPECT_EQ(gMusic, (std::vector<WPARAM>{0, 0, 1}));
    EXPECT_EQ(SceneManager.m_nBgmCur, 7);
    // Another number, or a screen without music in between, asks again.
    SysData.m_vScreenBgm.At(1) = 9;
    enter(1);
    enter(0);
    enter(1);
    EXPECT_EQ(gMusic, (std::vector<WPARAM>{0, 0, 1, 1, 0, 1}));
    EXPECT_EQ(SceneManager.m_nBgmCur, 9);
}

TEST_F(SceneTest, FailedEnterIsLoggedAndTheScreenStillFadesIn)
{
    cTestScreen::enterThrows = "broken screen data";
    SceneManager.Frame();
    ASSERT_NE(Title(), nullptr);
    EXPECT_EQ(Title()->m_nState, 0);
    EXPECT_EQ(cTestScreen::fadeIns, 1);
    EXPECT_NE(env.Log().find("broken screen data"), std::string::npos);
    Pump();
    EXPECT_EQ(gCloses, 0);

    // A picture that cannot be loaded closes the program, but the screen goes on.
    SceneManager.DestroyAll();
    cTestScreen::enterThrows = nullptr;
    std::filesystem::remove("bmp/Title.bmp");
    SceneManager.Frame();
    Pump();
    EXPECT_EQ(gCloses, 1);
    ASSERT_NE(Title(), nullptr);
    EXPECT_EQ(Title()->m_nState, 0);
    EXPECT_EQ(cTestScreen::fadeIns, 2);
}

TEST_F(SceneTest, WorkSurfacesAreEmptiedWithTheScreenAndRedrawnAfterALoss)
{
    {
        cTestScreen s;
        ASSERT_TRUE(DDAddSurface(ScreenSDs, ScreenSDInfo, 64, 32, 0, 0, 0, nullptr));
        ScreenSDs.At(0).bLost = 1;
        EXPECT_TRUE(TakeLostFlag(ScreenSDs.At(0)));
        EXPECT_FALSE(TakeLostFlag(ScreenSDs.At(0)));
    }
    EXPECT_TRUE(ScreenSDs.empty());
    EXPECT_TRUE(ScreenSDInfo.empty());
}

}  // namespace
