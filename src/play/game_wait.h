// The wait block of the game-play scene: what holds the game logic while the
// pause thread presents frames of the frozen scene.
#pragma once
#include <cstdint>

// m_nWaitMode values.
constexpr int32_t kWaitGame = 0;
constexpr int32_t kWaitMessage = 1;
constexpr int32_t kWaitEffect = 2;
constexpr int32_t kWaitPicture = 3;
constexpr int32_t kWaitExtraLife = 4;

class cGameWait {
public:
    // A message that waits for a button ignores presses in its first frames,
    // so a press meant for the game does not close it at once.
    void Set(int32_t mode, int32_t bWaitKey, int32_t frames, int32_t bNoGuard);

    int32_t m_nWaitMode = 0;
    int32_t m_nKeyGuard = 0;    // frames in which a press is not accepted
    int32_t m_bWaitKey = 0;     // ends with a button instead of a frame count
    int32_t m_nWaitFrames = 0;  // frames left
    int32_t m_nWaitCount = 0;   // the blocking command's own counter
};
