// A rectangle of four signed 32-bit values, zero until set.
#pragma once
#include <cstdint>

struct cRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// A rectangle of doubles (positions in map dots), zero until set.
struct cRectD {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};
