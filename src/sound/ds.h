// The sound-effect library: one sound device, one loaded entry per sound slot
// (its copies share the samples, so a sound can overlap itself), played by
// slot and set in volume. Slots 0..16 are the system sounds, 16 + k sound
// record k. Every operation but DS_Init does nothing (and reports success)
// while no device is open.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "base/checked.h"
#include "platform/sound_buffer.h"
#include "platform/wintypes.h"

using LPDIRECTSOUNDBUFFER = plat::cSoundBuffer*;

constexpr DWORD DSBPLAY_LOOPING = 1;

// What a slot is loaded from.
struct cSoundDef {
    std::string m_strFile;
    int32_t m_nCopies = 1;
    int32_t m_nVolume = 0;  // hundredths of a decibel; 0 leaves the buffer at full
    int32_t m_nFlag = 0;
};

// One loaded slot. The user-interface thread creates and releases the copies;
// both threads play, so the next-copy counter is atomic.
struct cSoundEntry {
    std::string m_strName;
    std::vector<LPDIRECTSOUNDBUFFER> m_vCopies;  // empty: not created
    int32_t m_nCopies = 0;
    std::atomic<int32_t> m_nNext{0};

    cSoundEntry() = default;
    cSoundEntry(const cSoundEntry& o);
    cSoundEntry& operator=(const cSoundEntry& o);
};

// The slots of the running program and their definitions (members of the
// global objects).
extern cVecChk<cSoundDef>& SoundNames;
extern cVecChk<cSoundEntry>& SoundSlots;

// Opens the sound device: the null device under --headless (it keeps the
// mix for --audio-out), else SDL's. The primary format asked for does not set
// the output.
bool DS_Init(HWND hWnd, int32_t nRate, int32_t nBits, int32_t nChannels);
// The null device, for a machine without one.
bool DS_InitSilent();
void DS_Release();

int32_t DSCreate(cVecChk<cSoundEntry>& entries, cVecChk<cSoundDef>& defs, int32_t nVolume);
bool DSCreateSound(cSoundEntry& entry, const std::string& file, int32_t nCopies, int32_t nVolume);
void DSReleaseSound(cSoundEntry& entry);
bool DSLoadSound(LPDIRECTSOUNDBUFFER* lplpBuffer, const std::string& file);
bool DSDuplicate(LPDIRECTSOUNDBUFFER* lplpOut, LPDIRECTSOUNDBUFFER lpBuffer);
void DSPlay(cSoundEntry& entry, DWORD dwFlags);
int32_t DSSetVolume(cSoundEntry& entry, int32_t nCopy, int32_t nVolume, int32_t bRelative);
int32_t DSGetVolume(cSoundEntry& entry, int32_t nCopy);
