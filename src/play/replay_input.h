// The replay record of a stage run: its seed and the hero's input words.
// Recording and playback fill it; the stage set-up seeds the generator from it.
#pragma once
#include <cstdint>
#include <vector>

class cReplayInput {
public:
    // Empty, seed 0, counters 0.
    void Clear();
    void ResetPlayback() { m_nPlayPos = m_nPlayRun = m_nPlayFrame = m_nPlayEnd = 0; }

    uint32_t m_nSeed = 0;
    std::vector<int16_t> m_vDir;
    std::vector<int16_t> m_vButtons;
    int32_t m_nPlayPos = 0;
    int32_t m_nPlayRun = 0;
    int32_t m_nPlayFrame = 0;
    int32_t m_nPlayEnd = 0;
};

extern cReplayInput& ReplayRec;
extern cReplayInput& ReplayRecPrev;
