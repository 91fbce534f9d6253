#include "base/random.h"

#include <cstdlib>

#include "base/int_math.h"

namespace {

thread_local uint32_t tRandState = 1;

}  // namespace

void SRand(uint32_t seed) { tRandState = seed; }
uint32_t RandState() { return tRandState; }

int32_t Rand()
{
    tRandState = tRandState * 214013u + 2531011u;
    return static_cast<int32_t>((tRandState >> 16) & 0x7FFF);
}

int32_t RandRange(int32_t a, int32_t b)
{
    if (b < a) {
        int32_t t = a;
        a = b;
        b = t;
    }
    int32_t r = Rand();
    // The span wraps for ranges wider than 2^31; the whole 32-bit span wraps to 0.
    int32_t span = WrapAdd(WrapSub(b, a), 1);
    if (span == 0) return WrapAdd(a, r);
    // r is never negative, so neither the quotient nor the remainder can trap.
    return WrapAdd(a, r % span);
}

bool CompareByOp(int32_t a, int32_t b, int32_t op)
{
    switch (op) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a >= b;
    case 3: return a <= b;
    case 4: return a > b;
    case 5: return a < b;
    // In 64 bits, so that abs(INT_MIN) and a divisor of -1 stay defined; only
    // whether the remainder is zero matters, which 32 bits would give the same.
    case 6: return b == 0 || std::llabs(static_cast<int64_t>(a)) % b == 0;
    case 7: return b != 0 && std::llabs(static_cast<int64_t>(a)) % b != 0;
    default: return false;
    }
}

int32_t PercentOf(int32_t a, int32_t b)
{
    double v = static_cast<double>(WrapMul(a, b)) * 0.01;
    v += v >= 0 ? 0.5 : -0.5;
    return static_cast<int32_t>(v);
}
