// The screen colour of the game-play scene: a tint toward one colour, a fade
// back from it, or pulses.
#pragma once
#include <cstdint>

class cScreenColor {
public:
    // Every field 0 but the previous level, 255 (no colour).
    void Clear() { *this = cScreenColor{}; }
    // The screen-colour command: colour (low bytes), percent, restore, time in
    // tenths, pulse and repeats. A restore with nothing to restore is ignored.
    void Set(int32_t red, int32_t green, int32_t blue, int32_t percent, int32_t restore, int32_t time, int32_t pulse,
             int32_t repeats);
    // One drawn frame: tints the back buffer (Direct3D) or the display palette
    // (8-bit DirectDraw); frozen draws without counting.
    void Draw(int32_t frozen);

    int32_t m_bPalTinted = 0;  // a colour (not a restore) was set; 8-bit DirectDraw
    uint8_t m_nRed = 0;
    uint8_t m_nGreen = 0;
    uint8_t m_nBlue = 0;
    int32_t m_nPercent = 0;    // 0..100
    int32_t m_bRestore = 0;
    int32_t m_nFrames = 0;
    int32_t m_bPulse = 0;
    int32_t m_nRepeats = 0;
    int32_t m_bActive = 0;
    int32_t m_nFrameCt = 0;
    int32_t m_nPulseCt = 0;
    int32_t m_nLevel = 0;      // 0 full colour .. 255 no colour
    uint8_t m_nPrevRed = 0;
    uint8_t m_nPrevGreen = 0;
    uint8_t m_nPrevBlue = 0;
    int32_t m_nPrevPercent = 0;
    int32_t m_nPrevLevel = 255;
};
