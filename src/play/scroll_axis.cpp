#include "play/scroll_axis.h"

#include <algorithm>
#include <climits>

#include "stage/stage_load.h"

void cScrollAxis::Clamp()
{
    m_bCamAtLimit = 0;
    if (m_dCamPos < m_nCamLower) {
        m_dCamPos = m_nCamLower;
        m_bCamAtLimit = 1;
    } else if (m_dCamPos + m_nCamView >= m_nCamUpper) {
        // Formed in double: hostile bounds must not wrap.
        const double far = static_cast<double>(m_nCamUpper) - m_nCamView;
        m_dCamPos = far < m_nCamLower ? m_nCamLower : far;
        m_bCamAtLimit = 1;
    }
}

void cScrollAxis::Step()
{
    m_dCamPos += m_dCamAutoSpeed;
    Clamp();
}

void cScrollAxis::SetAutoScroll(int32_t on, double speed)
{
    m_bCamAuto = on ? 1 : 0;
    m_dCamAutoSpeed = on ? speed * 0.1 / Stage.m_dSubSteps : 0.0;
}

void cScrollAxis::SetBounds(int32_t from, int32_t to, int32_t useFrom, int32_t useTo)
{
    // Formed in 64 bits: the blocks come from the stage file.
    auto at = [&](int64_t blocks) {
        return static_cast<int32_t>(std::clamp<int64_t>(m_nCamBase + blocks * 32, INT32_MIN, INT32_MAX));
    };
    m_nCamLower = useFrom ? at(from) : m_nCamBase;
    if (useTo) {
        m_nCamUpper = at(int64_t{to} + 1);
        if (m_nCamUpper < m_nCamLower) m_nCamUpper = m_nCamLower;
    } else {
        m_nCamUpper = m_nCamMax;
    }
}
