// PCM WAV files of the sound effects: the format block and the samples of a
// file's "fmt " and "data" chunks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/wintypes.h"

struct WAVEFORMATEX {
    WORD wFormatTag = 0;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0;
};

struct Wave {
    WAVEFORMATEX wfx;
    std::vector<uint8_t> vData;  // the "data" chunk, cut to the bytes the file holds
    DWORD dwSize = 0;
};

// Reads a project's WAV file (Windows path). False without a message when it
// cannot be opened or has no "fmt " or no non-empty "data" chunk; false with
// a message to both logs when it is no RIFF/WAVE file or not plain PCM.
// A sound effect is seconds long; a minute of 48 kHz 16-bit stereo is 11 MB.
inline constexpr uint64_t kMaxWaveFileBytes = uint64_t{256} << 20;
bool LoadWave(const char* file, Wave& wave);
// The same on the file's bytes; file names it in the messages.
bool ParseWave(const uint8_t* lpBytes, size_t nSize, const char* file, Wave& wave);
void FreeWave(Wave& wave);
