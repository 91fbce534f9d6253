// The music manager on test players behind the library's six operations (the
// Ogg side) and real MIDI streams on the synthesizer of an offline device.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../support/ogg_fixture.h"
#include "../support/test_support.h"
#include "midi_builder.h"
#include "platform/audio.h"
#include "platform/midi_synth.h"
#include "platform/options.h"
#include "platform/text.h"
#include "sound/bgm.h"
#include "sound/midi_stream.h"

namespace {

// What the test players were asked, in order: "Load bgm\a.ogg", "Play", ...
std::vector<std::string> Calls;
std::set<std::string> Loadable;
int Created = 0;

class cTestPlayer final : public cVoxPlayer {
public:
    bool Load(const char* szPath) override
    {
        Calls.push_back(std::string("Load ") + szPath);
        return Loadable.count(szPath) != 0;
    }
    void Play() override { Calls.push_back("Play"); }
    void Stop() override { Calls.push_back("Stop"); }
    void Close() override { Calls.push_back("Close"); }
    void SetLoop(int32_t n) override { Calls.push_back("SetLoop " + std::to_string(n)); }
    void Destroy() override
    {
        Calls.push_back("Destroy");
        delete this;
    }
};

cVoxPlayer* CreateTestPlayer()
{
    ++Created;
    return new cTestPlayer;
}

class BgmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLogOpen("Report_Game.txt");
        Calls.clear();
        Loadable = {"bgm\\a.ogg", "bgm\\b.oga"};
        Created = 0;
        old_ = SetVoxLibrary(&CreateTestPlayer);
        // Two MIDI pieces, each a few seconds long, and the offline device
        // the synthesizer is made for.
        test::WriteFile("bgm/m.mid", miditest::Scale(16, 96));
        test::WriteFile("bgm/n.mid", miditest::Scale(8, 192));
        plat::cNullAudioArgs args;
        args.bClocked = false;
        plat::AudioOpenNull(args);
    }
    void TearDown() override
    {
        bgm_.Release();
        plat::AudioClose();
        SetVoxLibrary(old_);
        RunLogReset();
    }
    int32_t Init() { return bgm_.Init({1, ogg_, midi_, kBgmSlots}); }
    // The calls made by f alone.
    std::vector<std::string> CallsOf(const std::function<void()>& f)
    {
        Calls.clear();
        f();
        return Calls;
    }
    cMidiStream* Midi() { return bgm_.MidiPlayer(0); }

    test::TempDir dir_;
    CreateVoxFn old_ = nullptr;
    char ogg_[kBgmSlots][kBgmOggPath] = {};
    char midi_[kBgmSlots][kBgmMidiPath] = {};
    cBgm bgm_;
};

using Strings = std::vector<std::string>;

TEST_F(BgmTest, SetFileChoosesThePlayerByTheExtension)
{
    ASSERT_EQ(Init(), 1);
    struct cCase {
        std::string path;
        int32_t result, kind;
        std::string ogg, midi;
    };
    const cCase cases[] = {
        {"bgm\\Song.MID", 1, cBgm::KIND_MIDI, "", "bgm\\Song.mid"},
        {"bgm\\Song.mid", 1, cBgm::KIND_MIDI, "", "bgm\\Song.mid"},
        {"bgm\\Song.OGG", 1, cBgm::KIND_OGG, "bgm\\Song.OGG", ""},
        {"bgm\\Song.ogg", 1, cBgm::KIND_OGG, "bgm\\Song.ogg", ""},
        {"bgm\\Song.Mid", 0, cBgm::KIND_NONE, "bgm\\Song.Mid", "bgm\\Song.Mid"},
        {"bgm\\Song.oga", 0, cBgm::KIND_NONE, "bgm\\Song.oga", "bgm\\Song.oga"},
        {"bgm\\Song", 0, cBgm::KIND_NONE, "", ""},
    };
    for (const cCase& c : cases) {
        // Each on a slot that held both entries before, so what stays shows.
        bgm_.SetFile(2, "bgm\\old.x");
        EXPECT_EQ(bgm_.SetFile(2, c.path), c.result) << c.path;
        EXPECT_EQ(bgm_.Kind(2), c.kind) << c.path;
        const std::string keptOgg = c.kind == cBgm::KIND_MIDI ? "bgm\\old.x" : c.ogg;
        const std::string keptMidi = c.kind == cBgm::KIND_OGG ? "bgm\\old.x" : c.midi;
        EXPECT_EQ(bgm_.OggEntry(2), keptOgg) << c.path;
        EXPECT_EQ(bgm_.MidiEntry(2), keptMidi) << c.path;
    }
    // The entries live in the caller's tables; other slots are untouched.
    EXPECT_STREQ(ogg_[2], "");
    EXPECT_EQ(bgm_.SetFile(5, "bgm\\x.ogg"), 0);
    EXPECT_EQ(bgm_.SetFile(-1, "bgm\\x.ogg"), 0);
    // A name longer than an entry is cut to it.
    EXPECT_EQ(bgm_.SetFile(1, "bgm\\" + std::string(300, 'a') + ".ogg"), 1);
    EXPECT_EQ(bgm_.OggEntry(1).size(), size_t{kBgmOggPath - 1});
}

TEST_F(BgmTest, PlaySwitchesPlayersAndFailsSafe)
{
    ASSERT_EQ(Init(), 1);
    ASSERT_EQ(Created, 1);
    bgm_.SetFile(0, "bgm\\a.ogg");
    bgm_.SetFile(1, "bgm\\m.mid");
    bgm_.SetFile(2, "bgm\\b.oga");  // kind 0: found by the Ogg player
    bgm_.SetFile(3, "bgm\\N.MID");  // found as n.mid
    bgm_.SetFile(4, "bgm\\missing.ogg");

    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(bgm_.Play(0, 0, 1, 0, 1), 1); }),
              (Strings{"Close", "Load bgm\\a.ogg", "SetLoop 2147483647", "Play"}));
    EXPECT_EQ(bgm_.PlayingKind(0), cBgm::KIND_OGG);
    EXPECT_EQ(bgm_.CurrentSlot(), 0);

    // Ogg to MIDI stops the Ogg player.
    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(bgm_.Play(0, 1, 0, 0, 1), 1); }), (Strings{"Stop"}));
    EXPECT_EQ(bgm_.PlayingKind(0), cBgm::KIND_MIDI);
    ASSERT_NE(Midi(), nullptr);
    EXPECT_EQ(Midi()->State(), cMidiStream::STATE_PLAYING);
    const size_t start = Midi()->ReadPosition();

    // MIDI to Ogg (the kind-0 slot) stops and rewinds the MIDI player.
    plat::AudioAdvance(48000);
    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(bgm_.Play(0, 2, 0, 0, 1), 1); }),
              (Strings{"Close", "Load bgm\\b.oga", "SetLoop 0", "Play"}));
    EXPECT_EQ(bgm_.PlayingKind(0), cBgm::KIND_OGG);
    EXPECT_EQ(Midi()->State(), cMidiStream::STATE_STOPPED);
    EXPECT_EQ(Midi()->ReadPosition(), start);

    // ".MID" plays as ".mid".
    EXPECT_EQ(bgm_.Play(0, 3, 1, 0, 1), 1);
    EXPECT_EQ(bgm_.PlayingKind(0), cBgm::KIND_MIDI);
    EXPECT_EQ(Midi()->State(), cMidiStream::STATE_PLAYING);

    // A file neither player opens stops everything.
    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(bgm_.Play(0, 4, 1, 0, 1), 0); }),
              (Strings{"Close", "Load bgm\\missing.ogg"}));
    EXPECT_EQ(bgm_.CurrentSlot(), -1);
    EXPECT_EQ(bgm_.PlayingKind(0), cBgm::KIND_NONE);
    EXPECT_EQ(Midi()->State(), cMidiStream::STATE_STOPPED);

    // So do a slot without a file, one outside the table and a channel without a player.
    bgm_.SetFile(4, "bgm\\none");
    for (auto [channel, slot] : {std::pair{0, 4}, std::pair{0, 7}, std::pair{3, 0}}) {
        EXPECT_EQ(bgm_.Play(0, 0, 1, 0, 1), 1);
        EXPECT_EQ(bgm_.Play(channel, slot, 1, 0, 1), 0) << channel << " " << slot;
        EXPECT_EQ(bgm_.CurrentSlot(), -1);
    }
}

TEST_F(BgmTest, AnUnforcedPlayOfTheSameSlotDoesNothingAlsoAfterStop)
{
    ASSERT_EQ(Init(), 1);
    bgm_.SetFile(0, "bgm\\a.ogg");
    bgm_.SetFile(1, "bgm\\m.mid");
    ASSERT_EQ(bgm_.Play(0, 0, 1, 0, 0), 1);
    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(bgm_.Play(0, 0, 1, 0, 0), 1); }), Strings{});
    EXPECT_EQ(CallsOf([&] { bgm_.Stop(); }), Strings{"Stop"});
    EXPECT_EQ(bgm_.CurrentSlot(), 0);
    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(bgm_.Play(0, 0, 1, 0, 0), 1); }), Strings{});
    // Forced, it starts again.
    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(bgm_.Play(0, 0, 1, 0, 1), 1); }),
              (Strings{"Close", "Load bgm\\a.ogg", "SetLoop 2147483647", "Play"}));

    // The MIDI side the same way: stopped and rewound, and left so.
    ASSERT_EQ(bgm_.Play(0, 1, 1, 0, 0), 1);
    const size_t start = Midi()->ReadPosition();
    plat::AudioAdvance(24000);
    bgm_.Stop();
    EXPECT_EQ(Midi()->State(), cMidiStream::STATE_STOPPED);
    EXPECT_EQ(Midi()->ReadPosition(), start);
    EXPECT_EQ(bgm_.Play(0, 1, 1, 0, 0), 1);
    EXPECT_EQ(Midi()->State(), cMidiStream::STATE_STOPPED);
}

TEST_F(BgmTest, WithMusicOffEveryCallSucceedsSilently)
{
    // Never initialised: the options switched music off.
    EXPECT_FALSE(bgm_.IsInitialised());
    EXPECT_EQ(bgm_.SetFile(0, "bgm\\a.ogg"), 1);
    EXPECT_EQ(bgm_.Play(0, 0, 1, 0, 1), 1);
    bgm_.Stop();
    bgm_.Release();
    EXPECT_EQ(Created, 0);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(bgm_.MidiPlayer(0), nullptr);
}

TEST_F(BgmTest, AFailedInitTouchesNoPlayer)
{
    plat::Options o;
    o.bHeadless = true;
    plat::SetRunOptions(o);
    SetVoxLibrary(nullptr);
    EXPECT_EQ(Init(), 0);
    EXPECT_TRUE(bgm_.IsInitialised());
    EXPECT_EQ(bgm_.SetFile(0, "bgm\\a.ogg"), 0);
    EXPECT_EQ(bgm_.SetFile(1, "bgm\\m.mid"), 0);
    EXPECT_EQ(bgm_.Play(0, 0, 1, 0, 1), 0);
    EXPECT_EQ(bgm_.Play(0, 1, 1, 0, 1), 0);
    bgm_.Stop();
    EXPECT_EQ(Created, 0);
    EXPECT_EQ(bgm_.MidiPlayer(0), nullptr);
    const std::string log = plat::SjisToUtf8(test::ReadFile("Report_Game.txt"));
    EXPECT_NE(log.find("oggの初期化に失敗！"), std::string::npos) << log;
    bgm_.Release();
    EXPECT_FALSE(bgm_.IsInitialised());
    plat::SetRunOptions(plat::Options{});
}

TEST_F(BgmTest, ReleaseDestroysThePlayersAndInitMakesThemAgain)
{
    ASSERT_EQ(Init(), 1);
    bgm_.SetFile(1, "bgm\\m.mid");
    ASSERT_EQ(bgm_.Play(0, 1, 1, 0, 1), 1);
    EXPECT_EQ(CallsOf([&] { bgm_.Release(); }), Strings{"Destroy"});
    EXPECT_EQ(bgm_.MidiPlayer(0), nullptr);
    EXPECT_EQ(Init(), 1);
    EXPECT_EQ(Created, 2);
    // The kinds start over, the tables keep their entries: kind 0 tries the
    // (empty) Ogg entry, then the MIDI one.
    EXPECT_EQ(bgm_.Kind(1), cBgm::KIND_NONE);
    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(bgm_.Play(0, 1, 1, 0, 1), 1); }), Strings{});
    EXPECT_EQ(bgm_.PlayingKind(0), cBgm::KIND_MIDI);
}

// A synthesizer made ahead while start-up goes on plays a piece to the same
// samples as one made when the piece starts; one made ahead and never used is
// let go cleanly by a release.
TEST_F(BgmTest, MidiMadeAheadSoundsTheSame)
{
    if (plat::DefaultSoundFont().empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    auto run = [&](bool ahead) {
        plat::AudioClose();
        plat::cNullAudioArgs args;
        args.bClocked = false;
        args.bCapture = true;
        EXPECT_TRUE(plat::AudioOpenNull(args));
        EXPECT_EQ(Init(), 1);
        if (ahead) bgm_.PrepareMidi();
        bgm_.SetFile(1, "bgm\\m.mid");
        EXPECT_EQ(bgm_.Play(0, 1, 1, 0, 1), 1);
        plat::AudioAdvance(plat::AudioRate() / 2);
        std::vector<int16_t> samples = plat::AudioCapture();
        bgm_.Release();
        return samples;
    };
    const std::vector<int16_t> atStart = run(false);
    ASSERT_FALSE(atStart.empty());
    EXPECT_TRUE(std::any_of(atStart.begin(), atStart.end(), [](int16_t v) { return v != 0; }));
    EXPECT_EQ(run(true), atStart);

    EXPECT_EQ(Init(), 1);
    bgm_.PrepareMidi();
    bgm_.PrepareMidi();  // a second call while the first is loading does nothing
    bgm_.Release();
}

// The real Ogg player and MIDI streams while one thread releases and
// initialises the manager and another plays and stops music (run under TSan).
TEST_F(BgmTest, ReleaseAndInitOnOneThreadWhilePlayingOnAnother)
{
    SetVoxLibrary(&CreateVox);
    plat::cOggEncodeArgs a;
    a.nRate = 22050;
    test::WriteFile("bgm/t.ogg", test::OggTone(22050, a));
    std::atomic<bool> done{false};
    std::thread game([&] {
        for (int i = 0; i < 20; ++i) {
            bgm_.Release();
            bgm_.Init({1, ogg_, midi_, kBgmSlots});
        }
        done = true;
    });
    // At least one pass, however fast the other thread ends.
    int plays = 0;
    do {
        bgm_.SetFile(0, "bgm\\t.ogg");
        bgm_.SetFile(1, "bgm\\m.mid");
        bgm_.Play(0, plays % 2, 1, 0, 1);
        plat::AudioAdvance(512);
        bgm_.Stop();
        ++plays;
    } while (!done);
    game.join();
    EXPECT_GT(plays, 0);
    EXPECT_TRUE(bgm_.IsInitialised());
}

}  // namespace
