// A headless run of the shell's frame machinery in a temp folder: boxes go to
// the run log, a main window counts close requests, and every global the frame
// driver touches starts as the process would start it.
#pragma once
#include <gtest/gtest.h>

#include "base/timing.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/options.h"
#include "platform/text.h"
#include "screens/scene.h"
#include "shell/frame_gfx.h"
#include "shell/ini.h"
#include "shell/input.h"
#include "shell/key_config.h"
#include "shell/palette_anim.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"
#include "../support/test_support.h"

namespace test {

inline bool NoJoystick(int, plat::JoyPos*) { return false; }

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(plat::Options{}); }
    void TearDown() override
    {
        SceneManager.DestroyAll();
        plat::SetRunOptions(plat::Options{});
        plat::KeysClearTimeline();
        plat::KeysReleaseAll();
        SetJoyReadFunc(nullptr);
        plat::UseRealClock();
        ResetShellState();  // the activation and flags the loop set
        FrameGfx() = DefaultFrameGfx();  // the stand-ins a test put in the frame's steps
    }

    // Options of the run (always headless), and a fresh start of every global.
    void Reset(plat::Options o)
    {
        o.bHeadless = true;
        plat::SetRunOptions(o);
        SceneManager.DestroyAll();
        SceneManager = cSceneManager{};
        SceneManager.m_nTargetFps = 60;
        SceneManager.m_nFadeSpeed = 10;
        for (int id = 0; id < kSceneCount; ++id) SetSceneMaker(id, nullptr);
        SetGameFpsFunc(nullptr);
        SetStageFpsFunc(nullptr);
        nFrameCount = 0;
        ResetFrameDriver();
        FrameTimingReset();
        FrameGfx() = DefaultFrameGfx();
        IniValues = cIniValues{};
        ResetShellState();
        KeyConfig = cKeyConfig{};
        InputStates.assign(1, cInputState());
        InputStates.At(0).SetRepeat(18, 6);
        InputStates.At(0).InitButtonMasks();
        SetJoyReadFunc(NoJoystick);
        plat::KeysClearTimeline();
        plat::KeysReleaseAll();
        ResetPaletteAnim();
    }

    LogAndWindow env;
};

}  // namespace test
