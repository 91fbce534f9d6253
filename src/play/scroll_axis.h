// One camera axis of the game-play scene (horizontal or vertical). Positions
// are map dots, which include the block map's margin: the stage's own dot 0
// is map dot 320. The stage set-up fills it.
#pragma once
#include <cstdint>

class cScrollAxis {
public:
    double m_dCamPos = 0;      // map dot at the left (top) screen edge
    int32_t m_bCamAtLimit = 0;
    int32_t m_nCamAxis = 0;    // 0 horizontal, 1 vertical
    int32_t m_nCamView = 0;    // 640 or 480
    int32_t m_nCamLower = 0;
    int32_t m_nCamUpper = 0;   // of the far view edge
    int32_t m_nCamBase = 0;    // the stage's first dot
    int32_t m_nCamMax = 0;     // just past the stage's last dot
    int32_t m_nCamMargin = 0;  // blocks
    int32_t m_nCamReach = 0;
    int32_t m_nCamCells = 0;   // with both margins
    int32_t m_nCamStride = 0;
    int32_t m_nCamBits = 0;
    double m_dCamAutoSpeed = 0;  // map dots per sub-step
    int32_t m_bCamAuto = 0;

    // on: speed in tenths of a dot per frame, spread over the stage's sub-steps.
    void SetAutoScroll(int32_t on, int32_t speed);
};
