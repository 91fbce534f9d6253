// The status condition of a character (condition kind 4).
#pragma once
#include <cstdint>

class cCharaBase;
class cCond;

int32_t TestStatusCond(const cCond& cond, cCharaBase& chara);
