// 32-bit integer helpers of the game rules: arithmetic that wraps as the
// original's did, without relying on compiler flags, and clamps that never
// assume their limits are ordered (the limits come from stage files).
#pragma once
#include <cstdint>

inline int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t WrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t WrapMul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

// Quotient truncated toward zero; INT_MIN / -1 gives INT_MIN. b must not be 0.
inline int32_t WrapDiv(int32_t a, int32_t b) { return b == -1 ? WrapSub(0, a) : a / b; }
// Remainder with the sign of a; INT_MIN % -1 gives 0. b must not be 0.
inline int32_t WrapMod(int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }

// v limited to lo..hi; with lo above hi the result is lo.
inline int32_t ClampInt(int32_t v, int32_t lo, int32_t hi)
{
    if (v > hi) v = hi;
    if (v < lo) v = lo;
    return v;
}

// The true product of a and b limited to lo..hi (lo when lo is above hi): a
// product that would wrap goes to the end of the range it passed.
inline int32_t ClampedProduct(int32_t a, int32_t b, int32_t lo, int32_t hi)
{
    int64_t v = int64_t{a} * b;
    if (v > hi) v = hi;
    if (v < lo) v = lo;
    return static_cast<int32_t>(v);
}
