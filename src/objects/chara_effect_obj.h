// The chara effect a character runs (colour, size and turning effects).
#pragma once
#include <cstdint>

class cCharaEffectObj {
public:
    void Clear() { *this = cCharaEffectObj(); }
    // Starts effect id of the given type and mode. The effects themselves
    // come later; until then the call is only recorded.
    void Start(int32_t id, int8_t type, uint8_t mode)
    {
        m_nId = id;
        m_nType = type;
        m_nMode = mode;
        ++m_nStarts;
    }

    int32_t m_nId = 0;
    int8_t m_nType = 0;
    uint8_t m_nMode = 0;
    int32_t m_nStarts = 0;
};
