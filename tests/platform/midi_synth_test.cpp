// The synthesizer device rendered offline: a note sounds from its sample
// position on, and a stop leaves silence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/midi_synth.h"

namespace {

constexpr uint32_t kRate = 22050;

double Peak(const std::vector<float>& v, size_t from = 0)
{
    double p = 0;
    for (size_t i = from; i < v.size(); ++i) p = std::max(p, double(std::fabs(v[i])));
    return p;
}

std::vector<float> Render(plat::cMidiSynth& synth, int frames)
{
    std::vector<float> out(2 * static_cast<size_t>(frames), 7.0f);
    synth.Render(out.data(), frames);
    return out;
}

struct cStream {
    HMIDISTRM h = nullptr;
    std::vector<char> vData;
    MIDIHDR hdr;
    // Program 0, a note on at 480 ticks (a quarter at 500000 us: 0.5 s) held to the end.
    cStream()
    {
        UINT dev = MIDI_MAPPER;
        EXPECT_EQ(midiStreamOpen(&h, &dev, 1, 0, 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
        MIDIPROPTIMEDIV p{sizeof p, 480};
        midiStreamProperty(h, reinterpret_cast<BYTE*>(&p), MIDIPROP_SET | MIDIPROP_TIMEDIV);
        const MIDIEVENT ev[] = {{0, 0, 0x000000C0}, {480, 0, 0x007F3C90}, {480 * 20, 0, 0x00003C80}};
        vData.assign(reinterpret_cast<const char*>(ev), reinterpret_cast<const char*>(ev) + sizeof ev);
        hdr.lpData = vData.data();
        hdr.dwBufferLength = hdr.dwBytesRecorded = sizeof ev;
        midiOutPrepareHeader(h, &hdr, sizeof hdr);
        EXPECT_EQ(midiStreamOut(h, &hdr, sizeof hdr), MMSYSERR_NOERROR);
        EXPECT_EQ(midiStreamRestart(h), MMSYSERR_NOERROR);
    }
    ~cStream()
    {
        midiOutReset(h);
        midiOutUnprepareHeader(h, &hdr, sizeof hdr);
        midiStreamClose(h);
    }
};

TEST(MidiSynth, ANoteSoundsAtItsTimeAndAStopSilencesIt)
{
    const std::string font = plat::DefaultSoundFont();
    if (font.empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    plat::cMidiSynth synth(kRate, font);
    ASSERT_TRUE(synth.HasSoundFont());
    plat::cMidiDevice::Select(&synth);
    cStream s;
    // The note starts at sample 11025: the frames before it are silent, and
    // the render writes every frame it was asked for.
    std::vector<float> before = Render(synth, kRate / 2);
    EXPECT_LT(Peak(before), 1e-6);
    std::vector<float> note = Render(synth, kRate / 2);
    EXPECT_GT(Peak(note), 0.01);
    EXPECT_LE(Peak(note), 1.0);
    ASSERT_EQ(midiStreamStop(s.h), MMSYSERR_NOERROR);
    std::vector<float> after = Render(synth, kRate);
    // Notes and their echo die away within the first half second after the stop.
    EXPECT_LT(Peak(after, kRate), 1e-3);
    plat::cMidiDevice::Select(nullptr);
}

TEST(MidiSynth, WithoutASoundFontItKeepsTimeInSilence)
{
    plat::cMidiSynth synth(kRate, "/nonexistent/none.sf2");
    EXPECT_FALSE(synth.HasSoundFont());
    plat::cMidiDevice::Select(&synth);
    {
        cStream s;
        std::vector<float> out = Render(synth, kRate * 2);
        EXPECT_EQ(Peak(out), 0.0);
        EXPECT_EQ(synth.Clock(), uint64_t(kRate) * 2);
        // The note on at 0.5 s and its off 10 s later: the buffer is still queued.
        EXPECT_TRUE(MidiHeaderFlags(s.hdr) & MHDR_INQUEUE);
        Render(synth, kRate * 9);
        EXPECT_FALSE(MidiHeaderFlags(s.hdr) & MHDR_INQUEUE);
    }
    plat::cMidiDevice::Select(nullptr);
}

}  // namespace
