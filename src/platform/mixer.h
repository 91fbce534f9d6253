// The mixer behind the audio device: sums its sources into 16-bit stereo,
// saturating. Its lock guards the source list and whatever the sources render
// from; the device takes it for each block it mixes.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio.h"

namespace plat {

class cMixer {
public:
    explicit cMixer(int32_t nRate) : m_nRate(nRate) {}
    cMixer(const cMixer&) = delete;
    cMixer& operator=(const cMixer&) = delete;

    int32_t Rate() const { return m_nRate; }
    // Before the first block only.
    void SetRate(int32_t nRate) { m_nRate = nRate; }
    std::mutex& Lock() { return m_mutex; }

    // The caller holds the lock for these.
    void AddLocked(cAudioSource* lpSource);
    void RemoveLocked(cAudioSource* lpSource);

    // Mixes nFrames of every source into lpOut (interleaved stereo).
    void MixLocked(int16_t* lpOut, int32_t nFrames);

private:
    int32_t m_nRate;
    std::mutex m_mutex;
    std::vector<cAudioSource*> m_vSources;
    std::vector<int32_t> m_vSum;
    std::vector<int16_t> m_vBlock;
};

}  // namespace plat
