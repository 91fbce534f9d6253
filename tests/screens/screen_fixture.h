// The screens on the demo project: its System.dat, pictures and fonts in the
// Direct3D personality, and a main window that records what the screens ask
// of it (sounds, music, the file dialog, closes).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../shell/frame_fixture.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_graphics.h"
#include "globals.h"
#include "platform/display.h"
#include "project/save_data.h"
#include "project/sysdata.h"
#include "project/world_map.h"
#include "screens/cursor.h"
#include "screens/start_from_file.h"
#include "shell/main_wnd.h"
#include "shell/services.h"
#include "stage/stage_load.h"

namespace screentest {

constexpr int16_t kConfirm = 1;
constexpr int16_t kCancel = 2;

// What the main window was sent.
struct cSent {
    std::vector<WPARAM> sounds;
    int closes = 0;
    int fileDialogs = 0;
    int replayDialogs = 0;
    int cursorSounds = 0;
    int32_t fileResult = 0;  // what the next dialog reports
};
inline cSent& Sent()
{
    static cSent s;
    return s;
}

class ScreenTest : public test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_EQ(demotest::WriteDemoProject("."), 0);
        nCurVersion = 786;
        std::filesystem::create_directories("user_data/story");
        std::filesystem::create_directories("user_data/challenge");
        ASSERT_EQ(SysData.Load("data\\System.dat", 100), 1) << env.Log();
        plat::UseVirtualClock();
        plat::SetFrameThread(true);
        Sent() = cSent{};
        oldMain_ = hWndMain;
        hWndMain = CreateWindowPlat("ScreenTestMain", "", [](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
            if (msg == WM_USER_PLAY_SE) Sent().sounds.push_back(w);
            if (msg == WM_CLOSE) ++Sent().closes;
            if (msg == WM_USER_OPEN_FILE || msg == WM_USER_OPEN_REPLAY) {
                ++(msg == WM_USER_OPEN_FILE ? Sent().fileDialogs : Sent().replayDialogs);
                nFileDlgResult = Sent().fileResult;
                bFileDlgDone = 1;
            }
            return 0;
        });
        // The cursor sound is played directly; here it is only counted.
        ShellServices().DSPlay = [](int32_t) { ++Sent().cursorSounds; };
        MenuCursor.Reset();
        DDFadeAngles = DDFADEANGLES{};
        SaveData.Reset();
        bStageFromList = 0;
        bFreeStage = 0;
        gfx_ = std::make_unique<demotest::DemoGraphics>(gfxtest::Mode::kD3D32);
        ASSERT_TRUE(gfx_->m_bOk);
        ASSERT_TRUE(gfx_->LoadFilePictures()) << env.Log();
        ASSERT_TRUE(gfx_->CreateRuntimeFonts()) << env.Log();
    }
    void TearDown() override
    {
        SceneManager.DestroyAll();
        ClearScreenSDs();
        gfx_.reset();
        DestroyWindow(hWndMain);
        hWndMain = oldMain_;
        plat::SetFrameThread(false);
        ShellServices() = DefaultShellServices();
        SysData.SetDefault();
        SaveData.Reset();
        bStageFromList = 0;
        bFreeStage = 0;
        nCurVersion = 0;
        ShellTest::TearDown();
    }

    // One frame of a screen with these keys held (a direction held on from
    // the frame before does not step again until the menu repeat).
    static int32_t Step(cScene& s, int16_t dir = 0, int16_t buttons = 0)
    {
        cInputState& in = InputStates.At(0);
        in.m_nDir = dir;
        in.m_nButtons = buttons;
        return s.Run();
    }
    // A press and its release.
    static void Press(cScene& s, int16_t dir, int16_t buttons = 0)
    {
        Step(s, dir, buttons);
        if (s.m_nState != s.LastState()) Step(s);
    }
    // Runs the fade-in through to the screen's first state.
    static void FadeIn(cScene& s)
    {
        for (int i = 0; i < 60 && s.m_nState != 1; ++i) Step(s);
        ASSERT_EQ(s.m_nState, 1);
    }
    // The closes posted so far, once dispatched.
    static int Closes()
    {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        return Sent().closes;
    }
    static std::vector<uint32_t> BackBufferFrame() { return gfxtest::PresentFrame(); }

    std::unique_ptr<demotest::DemoGraphics> gfx_;
    HWND oldMain_ = nullptr;
};

}  // namespace screentest
