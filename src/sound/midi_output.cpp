#include "sound/midi_output.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"

namespace {
std::unique_ptr<plat::cMidiSynth> MakeSynth(int32_t rate)
{
    return std::make_unique<plat::cMidiSynth>(static_cast<uint32_t>(rate), plat::DefaultSoundFont());
}
}  // namespace

void cMidiOutput::Prepare()
{
    if (m_lpSynth || m_fuSynth.valid()) return;
    const int32_t rate = plat::AudioRate();
    if (rate <= 0) return;
    // Reading the sound font is the largest single cost of start-up; nothing
    // renders before Start, so where it is read changes no sample.
    m_fuSynth = std::async(std::launch::async, [rate] { return MakeSynth(rate); });
}

bool cMidiOutput::Start()
{
    if (m_lpSynth) return true;
    const int32_t rate = plat::AudioRate();
    if (rate <= 0) return false;
    if (m_fuSynth.valid()) m_lpSynth = m_fuSynth.get();
    if (!m_lpSynth || m_lpSynth->Rate() != static_cast<uint32_t>(rate)) m_lpSynth = MakeSynth(rate);
    if (!m_lpSynth->HasSoundFont())
        RunLog("MIDI: no General MIDI sound font (TimGM6mb) found; MIDI music plays silently");
    plat::cMidiDevice::Select(m_lpSynth.get());
    plat::AudioAddSource(this);
    return true;
}

void cMidiOutput::Stop()
{
    // One made ahead and never started is not left loading.
    if (m_fuSynth.valid()) m_fuSynth.get();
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
