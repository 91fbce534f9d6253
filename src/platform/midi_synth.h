// The General MIDI synthesizer the MIDI streams play on: one FluidSynth
// synthesizer with a sound font, rendered on demand at a fixed rate into the
// caller's buffer (the sound mixer pulls it; there is no audio driver of its own).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/midistream.h"

namespace plat {

// The General MIDI sound font the runtime uses; "" when it is not installed.
std::string DefaultSoundFont();

class cMidiSynth : public cMidiDevice {
public:
    // Without a loadable sound font the device still keeps time and raises the
    // callbacks, and renders silence.
    cMidiSynth(uint32_t rate, const std::string& soundFont);
    ~cMidiSynth() override;

    bool HasSoundFont() const;
    // Renders frames of interleaved stereo samples in [-1, 1], playing the
    // streams' records at their sample positions. Under the virtual clock each
    // position callback is handled before the render goes on, so what is
    // rendered does not depend on thread timing.
    void Render(float* out, int frames);

protected:
    void Produce(uint64_t frames) override;
    void Play(const cMidiRecord& record) override;
    void Silence(bool cut) override;

private:
    struct cImpl;
    std::unique_ptr<cImpl> m_pImpl;
};

}  // namespace plat
