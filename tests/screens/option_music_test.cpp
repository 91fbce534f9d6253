// The options screen's music switch through the real music manager while
// the user-interface side keeps playing a MIDI piece (also run under TSan).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "../sound/midi_builder.h"
#include "../support/test_support.h"
#include "base/log.h"
#include "globals.h"
#include "platform/audio.h"
#include "project/option_data.h"
#include "screens/scene_option.h"
#include "shell/scene_manager.h"
#include "shell/services.h"
#include "sound/bgm.h"

namespace {

TEST(OptionMusicSwitch, OffAndOnWhileAMidiPiecePlays)
{
    test::TempDir dir;
    RunLogOpen("Report_Game.txt");
    test::WriteFile("bgm/m.mid", miditest::Scale(16, 96));
    plat::cNullAudioArgs args;
    args.bClocked = false;
    plat::AudioOpenNull(args);
    cShellServices& s = ShellServices();
    const cShellServices saved = s;
    s = DefaultShellServices();
    const cOptionData savedOptions = OptionData;
    ASSERT_TRUE(s.BgmInit());

    // The game thread leaves the screen with the switch off, then on, ten
    // times; the other side plays, mixes and stops the piece meanwhile.
    std::atomic<bool> done{false};
    std::thread game([&] {
        for (int i = 0; i < 20; ++i) {
            OptionData.m_bBgm = i % 2;
            SceneManager.m_nBgmCur = 3;
            cSceneOption::ApplyBgm();
        }
        done = true;
    });
    int plays = 0;
    do {
        s.BgmSetFile(1, "bgm\\m.mid");
        s.BgmPlay(0, 1, 1, 0, 1);
        plat::AudioAdvance(512);
        s.BgmStop();
        ++plays;
    } while (!done);
    game.join();
    EXPECT_GT(plays, 0);
    // Last left with the music on: the manager is up and the title asks again.
    EXPECT_TRUE(s.BgmIsInit());
    EXPECT_EQ(SceneManager.m_nBgmCur, 0);

    s.BgmRelease();
    EXPECT_FALSE(s.BgmIsInit());
    plat::AudioClose();
    OptionData = savedOptions;
    s = saved;
    RunLogReset();
}

}  // namespace
