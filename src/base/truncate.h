// The program's one conversion of a double to an integer: truncation toward
// zero, with the x86 rule for values that have no int32 (NaN, infinities,
// anything outside the range) giving INT_MIN. A bare cast of such a value is
// undefined behaviour in C++; values from effect records and flow variables
// can be anything, so every conversion goes through here.
#pragma once
#include <cstdint>
#include <limits>

constexpr int32_t TruncToInt32(double v)
{
    // The comparisons are false for NaN as well.
    if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int32_t>(v);
    return std::numeric_limits<int32_t>::min();
}

// A narrower result is the int32 result cut to its width, as a store of the
// low bytes would leave it.
constexpr int16_t TruncToInt16(double v) { return static_cast<int16_t>(TruncToInt32(v)); }
constexpr int8_t TruncToInt8(double v) { return static_cast<int8_t>(TruncToInt32(v)); }

// A 64-bit product or sum held to the int32 range (sizes and source offsets
// formed from record values).
constexpr int32_t SaturateToInt32(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}
