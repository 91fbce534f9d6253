// The status condition of a character (condition kind 4).
#pragma once
#include <cstdint>

class cCharaBase;
class cCond;

// The right-hand value it computes is kept in the condition's value field,
// which the comparison then reads.
int32_t TestStatusCond(cCond& cond, cCharaBase& chara);
