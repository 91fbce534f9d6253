// The small integer operations that the status conditions and the status
// operation share: compare, apply an operator and a clamp, and percentages,
// each in 8, 16 or 32 bits. The narrow forms cut the operand to their width
// first and compute in it, so their wraps happen before the clamp; a product
// is formed wide and clamped, so it never wraps.
#pragma once
#include <cstdint>

class cCond;

enum : int32_t {
    kOpSet = 0,
    kOpAdd = 1,
    kOpSub = 2,
    kOpMul = 3,
    kOpDiv = 4,
    kOpMod = 5,
    kOpPercent = 6,
};

// The operator applied to *p with value v, then *p held to lo..hi. Divide and
// remainder by 0 and unknown operators leave *p as it is (still clamped).
void ApplyOpInt(int32_t* p, int32_t v, int32_t op, int32_t lo, int32_t hi);
void ApplyOp16(int16_t* p, int32_t v, int32_t op, int32_t lo, int32_t hi);
void ApplyOp8(int8_t* p, int32_t v, int32_t op, int32_t lo, int32_t hi);

bool CompareByOp8(int8_t a, int8_t b, int32_t op);
bool CompareByOp16(int16_t a, int16_t b, int32_t op);

// x * y / 100 with halves away from zero, the result cut to the width (the
// product of two narrow values cannot overflow).
int16_t PercentOf16(int16_t x, int16_t y);
int8_t PercentOf8(int8_t x, int8_t y);

int8_t ClampInt8(int32_t v, int32_t lo, int32_t hi);

// a against the condition's value, or, with its percent flag, against the
// percent of base held to lo..hi.
bool TestIntCondValue(int32_t a, int32_t base, const cCond& cond, int32_t lo, int32_t hi);
bool TestShortCondValue(int16_t a, int16_t base, const cCond& cond, int32_t lo, int32_t hi);
