// The sound library and the mixer on an offline render: the null device
// advanced by hand, its output kept and compared sample by sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../support/test_support.h"
#include "platform/audio.h"
#include "platform/text.h"
#include "platform/wav_image.h"
#include "project/option_data.h"
#include "sound/ds.h"

namespace {

// Drives the sound calls on a capturing null device and checks exact output samples. The fixture
// opens the run log, then the device, then the silent sound system, and teardown releases entries
// before the system they belong to. Tests write a generated WAV image to disk, create a sound from
// it, play it and render. Each render returns the capture from the very start as interleaved
// stereo, so expectations use absolute frames: left at 2 * frame, right at 2 * frame + 1. The last
// two tests skip the fixture, one to call the library with no device open, the other to check gain
// values directly.
std::string Mono16(const std::vector<int16_t>& v)
{
    std::string s;
    // Low byte first, as WAV data needs: -2000 is 0xF830 and becomes 30 F8. The mask drops the
    // sign bits that the shift brings in.
    for (int16_t x : v) {
        s.push_back(static_cast<char>(x & 0xFF));
        s.push_back(static_cast<char>((x >> 8) & 0xFF));
    }
    return s;
}

// A constant 16-bit mono level at 48 000 Hz, so output equals input.
std::string Level16(int16_t level, size_t frames) { return Mono16(std::vector<int16_t>(frames, level)); }

// A ramp that makes every output sample distinct, so an offset shows.
std::string Ramp16(size_t frames)
{
    std::vector<int16_t> v(frames);
    // Sample i is 100 + 7i, never zero, so it can't be mistaken for silence. It fits int16_t up to
    // 4667 frames, the last being 32762; a longer ramp would wrap.
    for (size_t i = 0; i < frames; ++i) v[i] = static_cast<int16_t>(100 + i * 7);
    return Mono16(v);
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLogOpen("Report_Game.txt");
        Open();
    }
    void TearDown() override
    {
        for (cSoundEntry& e : entries_) DSReleaseSound(e);
        DS_Release();
        RunLogReset();
    }
    // An offline device: it moves only when the test renders.
    void Open()
    {
        // The device must be open before DS_InitSilent. A failed ASSERT here leaves only Open;
        // from SetUp that also skips the test body, but after Reopen the body would go on.
        plat::cNullAudioArgs args;
        args.bCapture = true;
        args.bClocked = false;
        ASSERT_TRUE(plat::AudioOpenNull(args));
        ASSERT_TRUE(DS_InitSilent());
    }
    // Starts a second device with an empty capture, so frame numbers count from 0 again. The
    // released entries stay in entries_ and are released once more in TearDown, so DSReleaseSound
    // has to accept an entry twice.
    void Reopen()
    {
        for (cSoundEntry& e : entries_) DSReleaseSound(e);
        DS_Release();
        Open();
    }
    // The reference points into entries_, and a later call may reallocate that vector. Don't use
    // an earlier reference after making another entry.
    cSoundEntry& Entry(const std::string& file, const std::string& image, int32_t copies = 1, int32_t volume = 0)
    {
        test::WriteFile(file, image);
        entries_.emplace_back();
        EXPECT_TRUE(DSCreateSound(entries_.back(), file, copies, volume)) << file;
        return entries_.back();
    }
    // Renders frames more and returns everything rendered so far.
    std::vector<int16_t> Render(int32_t frames)
    {
        // Render(300) followed by Render(2000) returns 2300 frames, which is 4600 values, not just
        // the newest 2000 frames.
        plat::AudioAdvance(frames);
        return plat::AudioCapture();
    }
    std::string Log() { return plat::SjisToUtf8(test::ReadFile("Report_Game.txt")); }

    // Fresh slot and definition vectors of n entries; DSCreate remembers
    // them, so they live as long as the fixture.
    void Slots(size_t n)
    {
        // Old slots are released before the assignment replaces them, while their copies can still
        // be reached.
        for (cSoundEntry& e : slots_) DSReleaseSound(e);
        slots_ = cVecChk<cSoundEntry>(n);
        defs_ = cVecChk<cSoundDef>(n);
    }

    test::TempDir dir_;
    std::vector<cSoundEntry> entries_ = std::vector<cSoundEntry>();
    cVecChk<cSoundEntry> slots_;
    cVecChk<cSoundDef> defs_;
};

TEST_F(MixerTest, AnEightBitSquareWaveAt22050RendersAt48000WithItsLengthAndLevel)
{
    // 45 periods of 49 samples high, 49 low: 4410 frames, 0.2 s.
    std::string data;
    // 8-bit samples are unsigned around 128, so 192 becomes (192 - 128) * 256 = 16384 and 64
    // becomes -16384.
    for (int p = 0; p < 45; ++p) data += std::string(49, char(192)) + std::string(49, char(64));
    cSoundEntry& e = Entry("sq.wav", plat::PcmWavImage(1, 22050, 8, data));
    DSPlay(e, 0);
    std::vector<int16_t> out = Render(10000);
    // ceil(4410 * 48000 / 22050) frames sound, then silence.
    const size_t len = 9600;
    size_t changes = 0, high = 0, low = 0;
    for (size_t i = 0; i < len; ++i) {
        const int16_t l = out[2 * i], r = out[2 * i + 1];
        ASSERT_EQ(l, r) << i;  // mono on both sides
        ASSERT_GE(l, -16384);
        ASSERT_LE(l, 16384);
        high += l == 16384;
        low += l == -16384;
        // Counts sign flips between neighbouring left samples. 45 periods make 90 plateaus, and so
        // 89 edges between them.
        if (i && (out[2 * i - 2] >= 0) != (l >= 0)) ++changes;
    }
    EXPECT_TRUE(std::all_of(out.begin() + 2 * len, out.end(), [](int16_t v) { return v == 0; }));
    // The left sample of frame 9599 still sounds. Together with the silence after it, this pins
    // the length to the exact frame.
    EXPECT_NE(out[2 * len - 2], 0);
    EXPECT_EQ(changes, 89u);  // 45 periods
    // Every sample sits on a plateau but the one or two across each edge.
    EXPECT_GT(high + low, len - 2 * 90);
    EXPECT_NEAR(static_cast<double>(high), static_cast<double>(low), 50.0);
}

TEST_F(MixerTest, StereoKeepsItsSidesAndOtherRatesKeepTheirLength)
{
    std::vector<int16_t> lr;
    // Different levels per side expose swapped or blended channels. Being constant, they stay
    // exact under resampling, and 4410 frames at 44100 Hz last 0.1 s, or 4800 output frames.
    for (int i = 0; i < 4410; ++i) lr.insert(lr.end(), {1000, -2000});
    cSoundEntry& e = Entry("st.wav", plat::PcmWavImage(2, 44100, 16, Mono16(lr)));
    DSPlay(e, 0);
    std::vector<int16_t> out = Render(6000);
    for (size_t i = 0; i < 4800; ++i) {
        ASSERT_EQ(out[2 * i], 1000) << i;
        ASSERT_EQ(out[2 * i + 1], -2000) << i;
    }
    EXPECT_EQ(out[2 * 4800], 0);
}

TEST_F(MixerTest, AOneCopySoundPlayedAgainRestartsAsOnePlayBegunThen)
{
    cSoundEntry& e = Entry("ramp.wav", plat::PcmWavImage(1, 48000, 16, Ramp16(1000)));
    DSPlay(e, 0);
    Render(300);
    DSPlay(e, 0);
    std::vector<int16_t> twice = Render(2000);

    Reopen();
    cSoundEntry& f = Entry("ramp.wav", plat::PcmWavImage(1, 48000, 16, Ramp16(1000)));
    // Renders 300 silent frames so the reference play also begins at frame 300. Both captures can
    // then be compared from value 600 on, with the same render sizes behind them.
    std::vector<int16_t> once = Render(300);
    once.assign(600, 0);
    DSPlay(f, 0);
    std::vector<int16_t> ref = Render(2000);
    std::vector<int16_t> tail(twice.begin() + 600, twice.end());
    std::vector<int16_t> refTail(ref.begin() + 600, ref.end());
    EXPECT_EQ(tail, refTail);
    EXPECT_EQ(twice[2 * 299], 100 + 299 * 7);  // the first play ran until then
}

TEST_F(MixerTest, TwoCopiesOverlapAndTheSumSaturates)
{
    cSoundEntry& e = Entry("lvl.wav", plat::PcmWavImage(1, 48000, 16, Level16(20000, 1000)), 2);
    EXPECT_EQ(e.m_nCopies, 2);
    // Copy 0 covers frames 0 to 999 and copy 1 frames 500 to 1499, so they overlap from 500 to
    // 999.
    DSPlay(e, 0);
    Render(500);
    DSPlay(e, 0);
    std::vector<int16_t> out = Render(1500);
    EXPECT_EQ(out[2 * 499], 20000);
    EXPECT_EQ(out[2 * 500], 32767);  // both copies: 40000 saturates
    EXPECT_EQ(out[2 * 999], 32767);
    EXPECT_EQ(out[2 * 1000], 20000);  // the first copy ended; the second plays on
    EXPECT_EQ(out[2 * 1499], 20000);
    EXPECT_EQ(out[2 * 1500], 0);
    // A third play takes copy 0 again and restarts it.
    DSPlay(e, 0);
    out = Render(10);
    // 2000 frames were rendered before this play, so it starts at frame 2000. A level of 20000
    // means one copy sounds, not two.
    EXPECT_EQ(out[2 * 2000], 20000);
}

TEST_F(MixerTest, VolumeIsTheAmplitudeFactorOfItsDecibelsAndClamps)
{
    cSoundEntry& e = Entry("lvl.wav", plat::PcmWavImage(1, 48000, 16, Level16(10000, 4000)));
    struct Step {
        int32_t volume, relative, set;
        int16_t level;  // 10000 x 10^(v / 2000)
    };
    // Row order matters, because a relative step adds to the volume the row before it left: 0 -
    // 100 gives -100, and -9800 - 500 gives -10300, which clamps to -10000. Positive results clamp
    // to 0. For the level, -600 gives 10000 * 10^-0.3 = 5012.
    const Step steps[] = {
        {-2000, 0, -2000, 1000}, {-600, 0, -600, 5012}, {0, 0, 0, 10000},    {-100, 1, -100, 8913},
        {-9800, 0, -9800, 1},    {-500, 1, -10000, 0},  {300, 0, 0, 10000}, {-12000, 0, -10000, 0},
    };
    // Looping keeps the level sounding through all the steps, so a zero can only come from the
    // volume.
    DSPlay(e, DSBPLAY_LOOPING);
    size_t at = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(DSSetVolume(e, 0, s.volume, s.relative), s.set) << s.volume;
        EXPECT_EQ(DSGetVolume(e, 0), s.set);
        std::vector<int16_t> out = Render(10);
        // Looks at the first frame after the change, so a volume has to apply at once, without a
        // fade. The tolerance of 1 covers rounding, above all at -9800, where the exact level is
        // about 0.13.
        EXPECT_NEAR(out[2 * at], s.level, 1) << s.volume;
        at += 10;
    }
    // -10000 is exact silence.
    DSSetVolume(e, 0, -10000, 0);
    std::vector<int16_t> out = Render(100);
    // The last 200 values are the 100 stereo frames rendered since the volume was set.
    EXPECT_TRUE(std::all_of(out.end() - 200, out.end(), [](int16_t v) { return v == 0; }));
    EXPECT_EQ(DSSetVolume(e, 5, -100, 0), 0);  // no such copy
}

TEST_F(MixerTest, TheOptionsVolumeIndexGivesTheTableVolumeOrAtTenEachOwn)
{
    test::WriteFile("a.wav", plat::PcmWavImage(1, 48000, 16, Level16(1, 10)));
    for (int32_t index : {0, 5, 10}) {
        // New slots each round, since DSCreate leaves created entries alone and old ones would
        // keep the volume of the previous index.
        Slots(3);
        for (cSoundDef& d : defs_) d.m_strFile = "a.wav";
        defs_.At(1).m_nVolume = -600;
        EXPECT_EQ(DSCreate(slots_, defs_, SeVolumeOfStep(index)), 1);
        const int32_t want = SeVolumeOfStep(index);
        EXPECT_EQ(DSGetVolume(slots_.At(0), 0), want) << index;
        // Index 10 gives volume 0, and only then does an entry keep the volume of its own
        // definition. At any lower index the table volume replaces the -600.
        EXPECT_EQ(DSGetVolume(slots_.At(1), 0), index == 10 ? -600 : want) << index;
        EXPECT_EQ(DSGetVolume(slots_.At(2), 0), want) << index;
        // A second DSCreate leaves created entries alone.
        DSSetVolume(slots_.At(0), 0, -1234, 0);
        DSCreate(slots_, defs_, -20);
        EXPECT_EQ(DSGetVolume(slots_.At(0), 0), -1234);
    }
    EXPECT_EQ(SeVolumeOfStep(0), -10000);
    EXPECT_EQ(SeVolumeOfStep(10), 0);
}

TEST_F(MixerTest, RefusedFormatsAndMissingFilesLeaveTheSlotSilentAndTheOthersPlay)
{
    struct Case {
        const char* file;
        std::string image;
    };
    const std::string d(64, '\x10');
    const Case cases[] = {
        {"b24.wav", plat::PcmWavImage(1, 48000, 24, d)},
        {"b32.wav", plat::PcmWavImage(1, 48000, 32, d)},
        {"ch3.wav", plat::PcmWavImage(3, 48000, 16, d)},
        {"slow.wav", plat::PcmWavImage(1, 99, 16, d)},
        {"fast.wav", plat::PcmWavImage(1, 200001, 16, d)},
        {"align.wav", plat::RiffWave(plat::WavChunk("fmt ", [] {
                                        // Bytes 12 and 13 of the format body hold the block align,
                                        // low byte first. Two channels of 2 bytes make 4, so
                                        // writing 2 contradicts the other fields.
                                        std::string f = plat::WavFmtBody(1, 2, 48000, 16);
                                        f[12] = 2;  // block align 2 for 2 x 16 bits
                                        return f;
                                    }()) + plat::WavChunk("data", d))},
        {"part.wav", plat::PcmWavImage(2, 48000, 16, "abc")},  // no whole frame
    };
    for (const Case& c : cases) {
        test::WriteFile(c.file, c.image);
        cSoundEntry e;
        EXPECT_FALSE(DSCreateSound(e, c.file, 1, 0)) << c.file;
        EXPECT_EQ(e.m_nCopies, 0);
        EXPECT_TRUE(e.m_vCopies.empty());
        DSPlay(e, 0);  // nothing to play
        // The report keeps growing over the loop, so each case has its own file name to make the
        // search find its own message.
        EXPECT_NE(Log().find(std::string(c.file) + "生成失敗！"), std::string::npos) << c.file;
        EXPECT_NE(Log().find(std::string(c.file) + ": "), std::string::npos) << c.file;  // with the reason
    }

    Slots(4);
    defs_.At(0).m_strFile = "wave\\gone.wav";
    defs_.At(1).m_strFile = "ok.wav";
    defs_.At(2).m_strFile = "b24.wav";
    // defs_[3] names no file: an empty slot, not a failure.
    test::WriteFile("ok.wav", plat::PcmWavImage(1, 48000, 16, Level16(777, 100)));
    DSCreate(slots_, defs_, 0);
    const std::string log = Log();
    const std::string missing = "wave\\gone.wav の読み込みに失敗しました！";
    ASSERT_NE(log.find(missing), std::string::npos) << log;
    // Searching again from one character further on shows that the missing file is reported once.
    EXPECT_EQ(log.find(missing, log.find(missing) + 1), std::string::npos);
    // The first load failure in the whole report must be the one for gone.wav, so none of the
    // earlier refused files was reported as unreadable.
    EXPECT_EQ(log.find(" の読み込みに失敗しました！"), log.find(missing) + std::string("wave\\gone.wav").size());
    EXPECT_TRUE(slots_.At(3).m_vCopies.empty());
    DSPlay(slots_.At(0), 0);
    DSPlay(slots_.At(1), 0);
    DSPlay(slots_.At(2), 0);
    std::vector<int16_t> out = Render(10);
    // Three slots were played, but exactly 777 comes out, so the missing and the refused sound add
    // nothing to the mix.
    EXPECT_EQ(out[0], 777);
}

TEST_F(MixerTest, LoopingPlaysOnUntilStoppedByTheNextPlay)
{
    cSoundEntry& e = Entry("ramp.wav", plat::PcmWavImage(1, 48000, 16, Ramp16(100)));
    DSPlay(e, DSBPLAY_LOOPING);
    std::vector<int16_t> out = Render(250);
    EXPECT_EQ(out[2 * 0], 100);
    EXPECT_EQ(out[2 * 100], 100);  // round again
    // Frame 249 is 49 frames into the third round of the 100-frame ramp: 100 + 49 * 7 = 443.
    EXPECT_EQ(out[2 * 249], 100 + 49 * 7);
    DSPlay(e, 0);  // restarts once, without the loop
    out = Render(300);
    EXPECT_EQ(out[2 * 250], 100);
    EXPECT_EQ(out[2 * 349], 100 + 99 * 7);
    EXPECT_EQ(out[2 * 350], 0);
}

// A source of our own: a constant, counting its calls.
class cConstSource : public plat::cAudioSource {
public:
    int calls = 0;
    bool Render(int16_t* out, int32_t frames, int32_t rate) override
    {
        ++calls;
        EXPECT_EQ(rate, plat::kMixRate);
        // A frame is a left and a right sample, so the buffer holds 2 * frames values.
        std::fill(out, out + 2 * frames, int16_t{-300});
        return true;
    }
};

TEST_F(MixerTest, AnySourceMixesWithTheEffectsUntilRemoved)
{
    cSoundEntry& e = Entry("lvl.wav", plat::PcmWavImage(1, 48000, 16, Level16(1000, 100)));
    cConstSource src;
    // The mixer is given a pointer to a local object, so the source must be removed before the
    // test returns.
    plat::AudioAddSource(&src);
    DSPlay(e, 0);
    std::vector<int16_t> out = Render(200);
    // 1000 from the effect plus -300 from the source. By frame 150 the 100-frame effect has ended
    // and only the source is left.
    EXPECT_EQ(out[0], 700);
    EXPECT_EQ(out[2 * 150], -300);
    plat::AudioRemoveSource(&src);
    const int calls = src.calls;
    out = Render(100);
    EXPECT_EQ(src.calls, calls);
    EXPECT_EQ(out.back(), 0);
}

TEST_F(MixerTest, BothThreadsPlayAndSetVolumesWhileTheDeviceMixes)
{
    cSoundEntry& e = Entry("lvl.wav", plat::PcmWavImage(1, 48000, 16, Level16(1000, 100)), 3);
    std::atomic<bool> stop{false};
    std::thread mixing([&] {
        while (!stop) plat::AudioAdvance(64);
    });
    std::thread game([&] {
        for (int i = 0; i < 2000; ++i) {
            DSPlay(e, 0);
            // Lowers the three copies in turn by 10, relative to their current volume, so volumes
            // are read and written while the other threads play and mix.
            DSSetVolume(e, i % 3, -10, 1);
        }
    });
    for (int i = 0; i < 2000; ++i) DSPlay(e, 0);
    // The mixer is stopped only after both playing threads are done, so it runs alongside all 4000
    // plays.
    game.join();
    stop = true;
    mixing.join();
    // 4000 plays over three copies: the counter never leaves 0..2.
    const int32_t next = e.m_nNext.load();
    EXPECT_GE(next, 0);
    EXPECT_LT(next, 3);
    // 4000 = 3 * 1333 + 1, so the counter ends at 1. A lost increment would shift the remainder.
    EXPECT_EQ(next, 4000 % 3);
}

TEST(SoundWithoutDevice, EveryCallDoesNothingAndSucceeds)
{
    cSoundEntry e;
    // A non-null start value shows that DSLoadSound itself writes nullptr, even though it reports
    // success.
    LPDIRECTSOUNDBUFFER b = reinterpret_cast<LPDIRECTSOUNDBUFFER>(1);
    EXPECT_TRUE(DSCreateSound(e, "none.wav", 1, -100));
    EXPECT_TRUE(DSLoadSound(&b, "none.wav"));
    EXPECT_EQ(b, nullptr);
    cVecChk<cSoundDef> defs(1);
    cVecChk<cSoundEntry> slots(1);
    EXPECT_EQ(DSCreate(slots, defs, 0), 1);
    DSPlay(slots.At(0), 0);
    EXPECT_EQ(DSSetVolume(slots.At(0), 0, -100, 0), 0);
    DS_Release();
    EXPECT_FALSE(plat::AudioIsOpen());
}

TEST(VolumeGain, TheFactorOfTheDecibelScale)
{
    EXPECT_EQ(plat::VolumeGainQ16(0), 65536);
    EXPECT_EQ(plat::VolumeGainQ16(-10000), 0);
    EXPECT_EQ(plat::VolumeGainQ16(-20000), 0);
    // The scale is hundredths of a decibel: 65536 * 10^(-2000 / 2000) = 6553.6, rounded to 6554.
    // At -9999 the product is about 0.66 and rounds to 1. The formula would give 1 at -10000 too,
    // so the 0 expected there is a separate rule for silence.
    EXPECT_EQ(plat::VolumeGainQ16(-2000), 6554);
    EXPECT_EQ(plat::VolumeGainQ16(-9999), 1);  // near 10^-5 of full, not yet silence
    EXPECT_EQ(plat::VolumeGainQ16(-600), 32846);
}

}  // namespace
