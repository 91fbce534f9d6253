#include "objects/status_ops.h"

#include <algorithm>

#include "base/int_math.h"
#include "base/random.h"
#include "stage/cond.h"

namespace {

int32_t RoundPercent(int64_t product)
{
    double v = static_cast<double>(product) * 0.01;
    v += v >= 0 ? 0.5 : -0.5;
    return static_cast<int32_t>(v);
}

// The narrow operators: the operand is already cut to T, and every result but
// the product (formed wide and clamped) is cut to T before the clamp.
template <class T>
void ApplyNarrow(T* p, T b, int32_t op, int32_t lo, int32_t hi, T (*percent)(T, T))
{
    const T s = *p;
    int32_t r = s;
    switch (op) {
    case kOpSet: r = b; break;
    case kOpAdd: r = static_cast<T>(s + b); break;
    case kOpSub: r = static_cast<T>(s - b); break;
    case kOpMul: r = ClampedProduct(s, b, lo, hi); break;
    case kOpDiv:
        if (b != 0) r = static_cast<T>(s / b);
        break;
    case kOpMod:
        if (b != 0) r = static_cast<T>(s % b);
        break;
    case kOpPercent: r = percent(s, b); break;
    default: break;
    }
    *p = static_cast<T>(ClampInt(r, lo, hi));
}

}  // namespace

void ApplyOpInt(int32_t* p, int32_t v, int32_t op, int32_t lo, int32_t hi)
{
    const int32_t s = *p;
    int32_t r = s;
    switch (op) {
    case kOpSet: r = v; break;
    case kOpAdd: r = WrapAdd(s, v); break;
    case kOpSub: r = WrapSub(s, v); break;
    case kOpMul: r = ClampedProduct(s, v, lo, hi); break;
    case kOpDiv:
        // In 64 bits: INT_MIN / -1 is the true quotient, which the clamp holds.
        if (v != 0) r = static_cast<int32_t>(std::clamp<int64_t>(int64_t{s} / v, INT32_MIN, INT32_MAX));
        break;
    case kOpMod:
        if (v != 0) r = WrapMod(s, v);
        break;
    case kOpPercent: r = PercentOf(s, v); break;
    default: break;
    }
    *p = ClampInt(r, lo, hi);
}

void ApplyOp16(int16_t* p, int32_t v, int32_t op, int32_t lo, int32_t hi)
{
    ApplyNarrow<int16_t>(p, static_cast<int16_t>(v), op, lo, hi, &PercentOf16);
}

void ApplyOp8(int8_t* p, int32_t v, int32_t op, int32_t lo, int32_t hi)
{
    ApplyNarrow<int8_t>(p, static_cast<int8_t>(v), op, lo, hi, &PercentOf8);
}

// Promoted to 32 bits nothing can overflow, and the remainder tests only
// ask whether it is 0, which the width does not change.
bool CompareByOp8(int8_t a, int8_t b, int32_t op) { return CompareByOp(a, b, op); }
bool CompareByOp16(int16_t a, int16_t b, int32_t op) { return CompareByOp(a, b, op); }

int16_t PercentOf16(int16_t x, int16_t y) { return static_cast<int16_t>(RoundPercent(int64_t{x} * y)); }
int8_t PercentOf8(int8_t x, int8_t y) { return static_cast<int8_t>(RoundPercent(int64_t{x} * y)); }

int8_t ClampInt8(int32_t v, int32_t lo, int32_t hi) { return static_cast<int8_t>(ClampInt(v, lo, hi)); }

bool TestIntCondValue(int32_t a, int32_t base, const cCond& cond, int32_t lo, int32_t hi)
{
    const int32_t w = cond.m_bPercent ? ClampInt(PercentOf(base, cond.m_nValue), lo, hi) : cond.m_nValue;
    return CompareByOp(a, w, cond.m_nOp);
}

bool TestShortCondValue(int16_t a, int16_t base, const cCond& cond, int32_t lo, int32_t hi)
{
    const int16_t v = static_cast<int16_t>(cond.m_nValue);
    const int16_t w = cond.m_bPercent ? static_cast<int16_t>(ClampInt(PercentOf16(base, v), lo, hi)) : v;
    return CompareByOp16(a, w, cond.m_nOp);
}
