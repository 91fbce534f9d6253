#include "sound/midi_output.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"

bool cMidiOutput::Start()
{
    if (m_lpSynth) return true;
    const int32_t rate = plat::AudioRate();
    if (rate <= 0) return false;
    m_lpSynth = std::make_unique<plat::cMidiSynth>(static_cast<uint32_t>(rate), plat::DefaultSoundFont());
    if (!m_lpSynth->HasSoundFont())
        RunLog("MIDI: no General MIDI sound font (TimGM6mb) found; MIDI music plays silently");
    plat::cMidiDevice::Select(m_lpSynth.get());
    plat::AudioAddSource(this);
    return true;
}

void cMidiOutput::Stop()
{
    if (!m_lpSynth) return;
    // The mixer lets go first, so no render runs on a freed synthesizer.
    plat::AudioRemoveSource(this);
    m_lpSynth.reset();
}

bool cMidiOutput::Render(int16_t* lpOut, int32_t nFrames, int32_t)
{
    // Rendered in every block, sounding or not: the streams' time is the
    // synthesizer's.
    m_vBuffer.resize(static_cast<size_t>(nFrames) * 2);
    m_lpSynth->Render(m_vBuffer.data(), nFrames);
    bool sound = false;
    for (size_t i = 0; i < m_vBuffer.size(); ++i) {
        const long s = std::lrint(m_vBuffer[i] * 32767.0f);
        lpOut[i] = static_cast<int16_t>(std::clamp(s, -32768L, 32767L));
        sound |= lpOut[i] != 0;
    }
    return sound;
}
