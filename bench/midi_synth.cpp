// Cost of the synthesizer device: one second of a dense piece (16 channels,
// a four-note chord on each every eighth of a second) rendered at 44100 Hz,
// reported as the fraction of real time it takes (counter "of_real_time").
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/midi_synth.h"

namespace {

constexpr uint32_t kRate = 44100;

// Records of the piece at 480 ticks a quarter and 500000 us: 120 ticks an eighth.
std::vector<MIDIEVENT> DensePiece(int eighths)
{
    std::vector<MIDIEVENT> ev;
    for (DWORD ch = 0; ch < 16; ++ch) ev.push_back({0, 0, (0xC0 | ch) | (ch * 7 << 8)});
    for (int e = 0; e < eighths; ++e)
        for (int off = 0; off < 2; ++off)
            for (DWORD ch = 0; ch < 16; ++ch)
                for (DWORD k = 0; k < 4; ++k) {
                    DWORD key = 36 + ch * 3 + k * 4 + e % 5;
                    // Each half of an eighth starts 60 ticks after the last.
                    bool first = !ch && !k;
                    DWORD delta = first && (off || e) ? 60 : 0;
                    ev.push_back({delta, 0, (off ? 0x80 : 0x90) | ch | (key << 8) | (off ? 0 : 90u << 16)});
                }
    return ev;
}

void BM_SynthOneSecondDense(benchmark::State& state)
{
    const std::string font = plat::DefaultSoundFont();
    if (font.empty()) {
        state.SkipWithError("no General MIDI sound font installed");
        return;
    }
    plat::cMidiSynth synth(kRate, font);
    plat::cMidiDevice::Select(&synth);
    std::vector<MIDIEVENT> piece = DensePiece(8 * 1000);
    HMIDISTRM h = nullptr;
    UINT dev = MIDI_MAPPER;
    midiStreamOpen(&h, &dev, 1, 0, 0, CALLBACK_THREAD);
    MIDIPROPTIMEDIV div{sizeof div, 480};
    midiStreamProperty(h, reinterpret_cast<BYTE*>(&div), MIDIPROP_SET | MIDIPROP_TIMEDIV);
    MIDIHDR hdr;
    hdr.lpData = reinterpret_cast<char*>(piece.data());
    hdr.dwBufferLength = hdr.dwBytesRecorded = static_cast<DWORD>(piece.size() * sizeof(MIDIEVENT));
    midiOutPrepareHeader(h, &hdr, sizeof hdr);
    midiStreamOut(h, &hdr, sizeof hdr);
    midiStreamRestart(h);
    std::vector<float> out(2 * 512);
    for (auto _ : state) {
        // One second in the mixer's chunks.
        for (uint32_t done = 0; done < kRate; done += 512) synth.Render(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["of_real_time"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    midiOutReset(h);
    midiOutUnprepareHeader(h, &hdr, sizeof hdr);
    midiStreamClose(h);
    plat::cMidiDevice::Select(nullptr);
}
BENCHMARK(BM_SynthOneSecondDense)->Unit(benchmark::kMillisecond)->UseRealTime();

// Making the synthesizer: its sound font is read whole (start-up pays it when
// the first MIDI piece plays, unless it was made ahead).
void BM_SynthCreate(benchmark::State& state)
{
    const std::string font = plat::DefaultSoundFont();
    if (font.empty()) {
        state.SkipWithError("no General MIDI sound font installed");
        return;
    }
    for (auto _ : state) {
        plat::cMidiSynth synth(kRate, font);
        benchmark::DoNotOptimize(synth.HasSoundFont());
    }
}
BENCHMARK(BM_SynthCreate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
