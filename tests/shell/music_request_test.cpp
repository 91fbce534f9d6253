// Music requests to the main window on the null device, which follows the
// virtual clock: each piece starts on the sample of its request's time, a
// stage request switches it, and two runs write the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../sound/midi_builder.h"
#include "../support/ogg_fixture.h"
#include "../support/test_support.h"
#include "globals.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/msgqueue.h"
#include "platform/options.h"
#include "shell/main_wnd.h"
#include "sound/bgm.h"
#include "sound/ds.h"

namespace {

constexpr size_t kFramesPerMs = plat::kMixRate / 1000;

// Stereo frames of a --audio-out file.
std::vector<int16_t> Frames(const std::string& wav)
{
    std::vector<int16_t> v((wav.size() - 44) / 2);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<int16_t>(static_cast<uint8_t>(wav[44 + 2 * i]) | (static_cast<uint8_t>(wav[45 + 2 * i]) << 8));
    return v;
}

// The first frame in [from, to) that is not silent; to when there is none.
size_t FirstSound(const std::vector<int16_t>& v, size_t from, size_t to)
{
    for (size_t f = from; f < to && 2 * f + 1 < v.size(); ++f)
        if (v[2 * f] || v[2 * f + 1]) return f;
    return to;
}

// The title piece (Ogg, once) at 100 ms, the world map's (MIDI) at 400 ms,
// the stage's (Ogg under ".oga", looping) by a flow's request at 1000 ms, the
// end at 1300 ms.
std::string RunRequests()
{
    test::TempDir dir;
    plat::cOggEncodeArgs a;
    a.nRate = 22050;
    test::WriteFile("bgm/Title.ogg", test::OggTone(22050 / 5, a));  // 200 ms
    test::WriteFile("bgm/Map.mid", miditest::Scale(8, 48));
    a.nRate = 44100;
    a.nChannels = 2;
    test::WriteFile("bgm/Stage.oga", test::OggTone(44100 / 10, a));
    RunLogOpen("Report_Game.txt");
    plat::Options o;
    o.bHeadless = o.bFast = true;
    o.audioOutFile = "out.wav";
    plat::SetRunOptions(o);
    plat::UseVirtualClock(5000);

    SysData.m_vScreenBgm.assign({1, 2, 0, 0});
    SysData.m_vScreenBgmLoop.assign({0, 1, 1, 1});
    Database.m_vecBgm.resize(4);
    Database.m_vecBgm.At(1).m_strFile = "bgm\\Title.ogg";
    Database.m_vecBgm.At(2).m_strFile = "bgm\\MAP.MID";
    Database.m_vecBgm.At(3).m_strFile = "bgm\\Stage.oga";
    SaveData.m_bBgmLoop = 1;
    EXPECT_TRUE(MainWnd.Create());
    MainWnd.Attach();
    EXPECT_TRUE(Bgm.Init());
    EXPECT_TRUE(DS_Init(MainWnd.m_hWnd, 22050, 8, 1));

    plat::AdvanceVirtualClock(100);
    SendMessageA(MainWnd.m_hWnd, WM_USER_BGM, 0, 0);
    plat::AdvanceVirtualClock(300);
    SendMessageA(MainWnd.m_hWnd, WM_USER_BGM, 1, 0);
    plat::AdvanceVirtualClock(600);
    SendMessageA(MainWnd.m_hWnd, WM_USER_BGM, 4, 3);
    EXPECT_EQ(SaveData.m_nBgm, 3);
    plat::AdvanceVirtualClock(300);
    Bgm.Stop();
    DS_Release();
    Bgm.Release();

    DestroyWindow(MainWnd.m_hWnd);
    test::DrainMessages();
    hWndMain = nullptr;
    const std::string wav = test::ReadFile("out.wav");
    RunLogReset();
    plat::UseRealClock();
    plat::SetRunOptions(plat::Options{});
    return wav;
}

TEST(MusicRequest, EachPieceStartsOnTheSampleOfItsRequest)
{
    const std::string wav = RunRequests();
    ASSERT_EQ(wav.size(), 44u + 4u * 1300 * kFramesPerMs);
    const std::vector<int16_t> v = Frames(wav);
    const size_t title = 100 * kFramesPerMs, map = 400 * kFramesPerMs, stage = 1000 * kFramesPerMs;
    // Silence before the title; its tone from its first frame on.
    EXPECT_EQ(FirstSound(v, 0, title), title);
    EXPECT_LT(FirstSound(v, title, title + 8), title + 8);
    // Played once (200 ms), then silence until the world map's piece, which
    // is heard once its first note sounds.
    EXPECT_EQ(FirstSound(v, title + 200 * kFramesPerMs + 8, map), map);
    EXPECT_LT(FirstSound(v, map, map + 50 * kFramesPerMs), map + 50 * kFramesPerMs);
    // The stage's piece loops to the end.
    EXPECT_LT(FirstSound(v, 1250 * kFramesPerMs, 1300 * kFramesPerMs), 1300 * kFramesPerMs);
    int peak = 0;
    for (size_t f = stage; f < 1300 * kFramesPerMs; ++f) peak = std::max(peak, std::abs(int{v[2 * f]}));
    EXPECT_GT(peak, 5000);

    EXPECT_TRUE(RunRequests() == wav);
}

}  // namespace
