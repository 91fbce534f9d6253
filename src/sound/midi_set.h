// The MIDI players of the music manager: one place per music channel.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/midi_stream.h"

class cMidiSet {
public:
    // n empty player places and n per-channel values.
    void SetChannels(int32_t n);
    // Deletes every player and empties both lists.
    void Clear();
    // Pauses and deletes every player, then plays path (extension "mid" only)
    // at the channel. 1 when it plays; 0 otherwise (a player without image
    // stays in its place until the next play).
    int32_t Play(int32_t channel, const std::string& path, bool loop);
    // cMidiStream::Stop on every player: 0 stop and rewind, 1 pause.
    void StopAll(int32_t pause);

    int32_t Channels() const { return static_cast<int32_t>(m_vPlayer.size()); }
    cMidiStream* Player(int32_t channel) const;

private:
    std::vector<std::unique_ptr<cMidiStream>> m_vPlayer;
    std::vector<int32_t> m_vnValue;  // kept per channel, not used in playing
};
