// The colour-set palette of 8-bit colour with its blend table, and the colour
// animation of every drawn frame (highlight colours under Direct3D, the
// palette cycle under DirectDraw).
#pragma once
#include <cstdint>

struct cColorAnim {
    uint32_t dwColor = 0;  // ARGB
    int32_t nColorOp = 0;  // texture operation: 7 add, 10 subtract
};
constexpr int kColorAnimEntries = 10;
constexpr int32_t kColorOpAdd = 7;
constexpr int32_t kColorOpSubtract = 10;

// Entry k is the highlight of a character whose colour-effect number is k; entry 0 stays {0, 0}.
extern cColorAnim ColorAnimTable[kColorAnimEntries];

// Colour set 0..23: the blend table "bmp\hbt\hbtNN.dat" and the palette of the
// first fixed bitmap shifted (sets below 12) or filled with one row (12 up).
// 1 on success or when not in 8-bit DirectDraw; 0 after its message.
int LoadHbtPalette(int32_t colourSet);

// One step of the colour animation (once per drawn frame).
void AnimatePalette();

// Steps value toward high (direction 0) or low (1), turning at the ends
// without reaching them; 1 when it turned at the low end.
int PingPongStep(int32_t& value, int32_t& direction, int32_t step, int32_t low, int32_t high);

// Forgets the animation's pulses, phase and call count (tests).
void ResetPaletteAnim();
