// The General MIDI synthesizer the MIDI streams play on, as a source of the
// mixer: made at the open device's rate and selected as the MIDI device.
#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/midi_synth.h"

class cMidiOutput final : public plat::cAudioSource {
public:
    ~cMidiOutput() override { Stop(); }

    // Once a sound device is open: starts making the synthesizer on a thread
    // of its own, for a project that will play MIDI pieces.
    void Prepare();
    // Once a sound device is open: makes (or takes what Prepare made) and
    // selects the synthesizer (one run-log line when there is no sound font,
    // the music then being silent) and adds it to the mixer. True when it runs.
    bool Start();
    // Leaves the mixer, then frees the synthesizer; the streams still open on
    // it stop.
    void Stop();
    bool IsStarted() const { return m_lpSynth != nullptr; }

    bool Render(int16_t* lpOut, int32_t nFrames, int32_t nRate) override;

private:
    std::unique_ptr<plat::cMidiSynth> m_lpSynth;
    std::future<std::unique_ptr<plat::cMidiSynth>> m_fuSynth;  // being made by Prepare
    std::vector<float> m_vBuffer;
};
