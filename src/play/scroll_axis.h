// One camera axis of the game-play scene (horizontal or vertical). Positions
// are map dots, which include the block map's margin: the stage's own dot 0
// is map dot 320. The stage set-up fills it.
#pragma once
#include <cstdint>

class cScrollAxis {
public:
    // Holds the position in its bounds; the lower bound wins when they lie
    // closer than the view. Sets m_bCamAtLimit when it moved the camera.
    void Clamp();
    // The auto-scroll speed, then the clamp: once per logic sub-step.
    void Step();
    // speed: tenths of a dot per frame.
    void SetAutoScroll(int32_t on, double speed);
    // Bounds in blocks of the stage; an unused bound is the stage's edge.
    void SetBounds(int32_t from, int32_t to, int32_t useFrom, int32_t useTo);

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
};
