// One element of a firing: where a shot (or a summoned object) starts, how
// fast and for how long. Filled field by field by the formations.
#pragma once
#include <cstdint>

struct cShotElement {
    int16_t m_sClone = 0;     // index of the clone within the firing
    double m_dSpeed = 0;      // dots per frame
    int32_t m_nAngle = 0;     // angle offset of this clone, degrees
    int32_t m_nDistance = 0;  // flight distance, half blocks
    int32_t m_nLifetime = 0;  // tenths of a second
    double m_dVX = 0;         // dots per frame
    double m_dVY = 0;
    int32_t m_nX = 0;  // map dots
    int32_t m_nY = 0;
    int32_t m_nBaseX = 0;
    int32_t m_nBaseY = 0;
    int32_t m_nStepX = 0;
    int32_t m_nStepY = 0;
    int32_t m_nColStepX = 0;
    int32_t m_nColStepY = 0;
    int32_t m_nW = 0;
    int32_t m_nH = 0;
    int32_t m_nOffsetX = 0;
    int32_t m_nOffsetY = 0;
    int32_t m_nDir = 0;  // resolved direction code
};
