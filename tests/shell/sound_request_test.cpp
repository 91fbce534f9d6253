// Sound requests to the main window on the null device, which follows the
// virtual clock: each sound starts on the sample of its request's time, and
// the output written for --audio-out is the same on every run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/test_support.h"
#include "globals.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/msgqueue.h"
#include "platform/options.h"
#include "platform/text.h"
#include "platform/wav_image.h"
#include "shell/main_wnd.h"
#include "shell/services.h"
#include "shell/sound_slots.h"
#include "shell_fixture.h"
#include "sound/ds.h"

namespace {

constexpr int32_t kFramesPerMs = plat::kMixRate / 1000;

// Just under 50 ms of one level, 16-bit mono at 22 050 Hz.
std::string Blip(int16_t level)
{
    std::string d;
    for (int i = 0; i < 1102; ++i) {
        d.push_back(static_cast<char>(level & 0xFF));
        d.push_back(static_cast<char>((level >> 8) & 0xFF));
    }
    return plat::PcmWavImage(1, 22050, 16, d);
}

int16_t SampleAt(const std::string& wav, size_t frame, int side = 0)
{
    const size_t at = 44 + 4 * frame + 2 * side;
    if (at + 2 > wav.size()) return -1;
    return static_cast<int16_t>(static_cast<uint8_t>(wav[at]) | (static_cast<uint8_t>(wav[at + 1]) << 8));
}

struct cRun {
    std::string wav;
    std::string log;
    int closes = 0;
};

// One run of the user-interface side: start-up's sound steps, a request for
// slot 1 at 100 ms and for slot 40 at 200 ms, shutdown at 300 ms.
cRun RunRequests()
{
    test::TempDir dir;
    test::WriteFile("wave/s0.wav", Blip(3000));
    test::WriteFile("wave/s1.wav", Blip(-5000));
    RunLogOpen("Report_Game.txt");
    plat::Options o;
    o.bHeadless = o.bFast = true;
    o.audioOutFile = "out.wav";
    plat::SetRunOptions(o);
    plat::UseVirtualClock(5000);

    SysData.m_vSysSounds.assign(17, "wave\\s0.wav");
    SysData.m_vSysSounds.At(1) = "wave\\S1.WAV";
    Database.m_vecSound.resize(1);
    BuildSoundSlots(17);
    EXPECT_TRUE(MainWnd.Create());
    MainWnd.Attach();
    EXPECT_TRUE(DS_Init(MainWnd.m_hWnd, 22050, 8, 1));
    EXPECT_TRUE(plat::AudioIsNull());
    DSCreate(SoundSlots, SoundNames, 0);

    plat::AdvanceVirtualClock(100);
    SendMessageA(MainWnd.m_hWnd, WM_USER_PLAY_SE, 1, 0);
    plat::AdvanceVirtualClock(100);
    SendMessageA(MainWnd.m_hWnd, WM_USER_PLAY_SE, 40, 0);
    plat::AdvanceVirtualClock(100);
    DS_Release();

    cRun r;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message == WM_CLOSE) ++r.closes;
    DestroyWindow(MainWnd.m_hWnd);
    test::DrainMessages();
    hWndMain = nullptr;
    r.wav = test::ReadFile("out.wav");
    r.log = plat::SjisToUtf8(test::ReadFile("Report_Game.txt"));
    RunLogReset();
    plat::UseRealClock();
    plat::SetRunOptions(plat::Options{});
    SoundSlots.clear();
    SoundNames.clear();
    return r;
}

TEST(SoundRequest, EachSoundStartsOnTheSampleOfItsTimeAndABadSlotPlaysSlotZero)
{
    cRun r = RunRequests();
    ASSERT_EQ(r.wav.size(), 44u + 4u * 300 * kFramesPerMs);
    EXPECT_EQ(r.wav.substr(0, 4), "RIFF");
    const size_t one = 100 * kFramesPerMs, zero = 200 * kFramesPerMs;
    EXPECT_EQ(SampleAt(r.wav, one - 1), 0);
    EXPECT_EQ(SampleAt(r.wav, one), -5000);
    EXPECT_EQ(SampleAt(r.wav, one, 1), -5000);
    // 1102 frames at 22 050 Hz sound for ceil(1102 x 48000 / 22050) frames.
    EXPECT_EQ(SampleAt(r.wav, one + 2398), -5000);
    EXPECT_EQ(SampleAt(r.wav, one + 2399), 0);
    EXPECT_EQ(SampleAt(r.wav, zero - 1), 0);
    EXPECT_EQ(SampleAt(r.wav, zero), 3000);
    EXPECT_NE(r.log.find("err V[40] ( 17 ,"), std::string::npos) << r.log;
    EXPECT_EQ(r.closes, 1);  // the checked access asks to close
    EXPECT_EQ(r.log.find("失敗"), std::string::npos) << r.log;

    cRun again = RunRequests();
    EXPECT_TRUE(again.wav == r.wav);
}

TEST(SoundRequest, TheRuntimeWritesTheSameAudioOnEveryFastRun)
{
    std::string first;
    for (int run = 0; run < 2; ++run) {
        test::TempDir dir;
        test::MakeProject(dir.Path());
        test::WriteFile(dir.Path() / "System.ini", "Exit\n");
        auto r = test::RunRuntime(dir.Path(), "", "--audio-out mix.wav", 30);
        EXPECT_EQ(r.code, 0);
        const std::string wav = test::ReadFile(dir.Path() / "mix.wav");
        ASSERT_GT(wav.size(), 44u) << r.log;
        EXPECT_EQ((wav.size() - 44) % 4, 0u);
        // About half a second of 60 frames a second.
        EXPECT_NEAR(static_cast<double>(wav.size() - 44) / 4 / plat::kMixRate, 0.5, 0.05);
        if (run == 0) first = wav;
        else EXPECT_TRUE(wav == first);
    }
}

}  // namespace
