/*
 * Keeps at most one MIDI piece alive across the channels, since starting one deletes all the
 * others first. A pointer from Player therefore dangles after the next Play, Clear or SetChannels.
 */
#include "sound/midi_set.h"

#include "base/path.h"

void cMidiSet::SetChannels(int32_t n)
{
    Clear();
    if (n < 0) n = 0;
    m_vPlayer.resize(static_cast<size_t>(n));
    m_vnValue.assign(static_cast<size_t>(n), 0);
}

void cMidiSet::Clear()
{
    m_vPlayer.clear();
    m_vnValue.clear();
}

cMidiStream* cMidiSet::Player(int32_t channel) const
{
    if (channel < 0 || channel >= Channels()) return nullptr;
    return m_vPlayer[static_cast<size_t>(channel)].get();
}

void cMidiSet::StopAll(int32_t pause)
{
    for (auto& p : m_vPlayer)
        if (p) p->Stop(pause);
}

int32_t cMidiSet::Play(int32_t channel, const std::string& path, bool loop)
{
    StopAll(1);
    for (auto& p : m_vPlayer) p.reset();
    std::string ext;
    GetExt(ext, path);
    // The old players are gone by now, so a wrong extension or channel also ends the music.
    if (ext != "mid" || channel < 0 || channel >= Channels()) return 0;
    auto& place = m_vPlayer[static_cast<size_t>(channel)];
    place = std::make_unique<cMidiStream>(path);
    if (!place->HasImage()) return 0;
    place->Restart(loop);
    return 1;
}
