// The integer part of a square root, exactly: a double root of a large
// square may round up across an integer.
#pragma once
#include <cmath>
#include <cstdint>

inline uint64_t ISqrt(uint64_t n)
{
    auto r = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r > 0 && (r > UINT32_MAX || r * r > n)) --r;
    while (r < UINT32_MAX && (r + 1) * (r + 1) <= n) ++r;
    return r;
}
