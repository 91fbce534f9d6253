// The chara effect a character runs: a copy of a run-time table entry whose
// value moves from the start to the end value over the effect's time.
#pragma once
#include <cstdint>

#include "project/effect_tables.h"

class cCharaEffectObj : public cCharaEffectRt {
public:
    void Clear() { *this = cCharaEffectObj(); }
    // Play mode 1 takes the backward entry; the others the forward one.
    void Start(int32_t effect, int32_t playMode, int32_t repeat);
    // Again from the start; play mode 2 swings to the other direction.
    void Restart();
    // One frame; 1 when the effect has finished.
    int32_t Step();

private:
    void CopyEntry(const cCharaEffectRt& entry);
};
