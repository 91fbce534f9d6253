// The music manager: five music slots (0 title, 1 world map, 2 challenge,
// 3 options, 4 stage), each played from an Ogg or a MIDI file chosen by its
// extension, at most one player sounding. It lives on the user-interface
// thread; the options screen releases and initialises it from the game thread,
// and closing the window stops it meanwhile, so every call takes the
// manager's one mutex (never held across a box).
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "sound/midi_output.h"
#include "sound/midi_set.h"
#include "sound/vox.h"

constexpr int32_t kBgmSlots = 5;
constexpr int32_t kBgmOggPath = 260;
constexpr int32_t kBgmMidiPath = 264;

// The path tables start-up and the options screen initialise the manager with.
extern char BgmOggTable[kBgmSlots][kBgmOggPath];
extern char BgmMidiTable[kBgmSlots][kBgmMidiPath];

struct cBgmInitArgs {
    int32_t nChannels = 1;
    char (*lpOggTable)[kBgmOggPath] = BgmOggTable;
    char (*lpMidiTable)[kBgmMidiPath] = BgmMidiTable;
    int32_t nSlots = kBgmSlots;
};

class cBgm {
public:
    enum : int32_t { KIND_NONE = 0, KIND_OGG = 1, KIND_MIDI = 2 };

    ~cBgm() { Release(); }

    // 0 when the Ogg library cannot start; the manager then counts as
    // initialised without players, and plays nothing.
    int32_t Init(const cBgmInitArgs& args = {});
    int32_t SetChannels(int32_t n);
    // 1 when the extension decided the kind ("mid"/"MID" MIDI, "ogg"/"OGG" Ogg).
    int32_t SetFile(int32_t slot, const std::string& path);
    // 1 when music plays, or nothing had to be done; 0 after a failure, which
    // stops all music. pause: how a kind-0 Ogg start leaves the MIDI player
    // (0 stopped and rewound, 1 paused).
    int32_t Play(int32_t channel, int32_t slot, int32_t loop, int32_t pause, int32_t force);
    // The current slot stays, so an unforced play of it does nothing.
    void Stop();
    void Release();

    // Once the sound device is open, for a project with MIDI music: the
    // synthesizer is made meanwhile, so the first piece need not wait for it.
    void PrepareMidi();
    bool IsInitialised() const;
    int32_t CurrentSlot() const;
    int32_t Kind(int32_t slot) const;          // -1 outside the slots
    int32_t PlayingKind(int32_t channel) const;  // -1 outside the channels
    std::string OggEntry(int32_t slot) const;
    std::string MidiEntry(int32_t slot) const;
    // The MIDI player at the channel, null when there is none.
    cMidiStream* MidiPlayer(int32_t channel) const;

private:
    int32_t SetChannelsLocked(int32_t n);
    void ReleaseLocked();
    int32_t PlayMidiLocked(int32_t channel, const std::string& path, bool loop);
    void FailLocked(int32_t channel);
    bool SlotOk(int32_t slot) const { return slot >= 0 && slot < static_cast<int32_t>(m_vnKind.size()); }

    mutable std::mutex m_mutex;
    int32_t m_bInit = 0;
    bool m_bReady = false;  // Init succeeded: players and places exist
    cVox m_Vox;
    char (*m_lpOggTable)[kBgmOggPath] = nullptr;
    cMidiSet m_Midi;
    char (*m_lpMidiTable)[kBgmMidiPath] = nullptr;
    cMidiOutput m_MidiOut;
    int32_t m_nCurrent = -1;
    std::vector<int32_t> m_vnKind;
    std::vector<int32_t> m_vnPlaying;
};

extern cBgm& Bgm;
