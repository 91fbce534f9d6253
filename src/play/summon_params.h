// What a summon command asks of the character, item or block it creates.
#pragma once
#include <cstdint>

enum : int32_t { kBlockPlace = 0, kBlockErase = 1, kBlockToggleOnce = 2 };

struct cSummonParams {
    int32_t m_nMode = kBlockPlace;  // blocks only
    int32_t m_bRefuseHeroes = 0;    // a block change overlapping a hero is refused
    int32_t m_bRefuseCharas = 0;    // likewise for an appeared character
    int32_t m_bNoScore = 0;
    int32_t m_nLife = 0;  // tenths of a second; 0 or less: the definition's
    int32_t m_bHitToParent = 0;
    int8_t m_nParentFlowGroup = 0;
};
