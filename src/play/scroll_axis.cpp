#include "play/scroll_axis.h"

#include "stage/stage_load.h"

void cScrollAxis::Clamp()
{
    const double before = m_dCamPos;
    if (m_dCamPos < m_nCamLower) {
        m_dCamPos = m_nCamLower;
    } else if (m_dCamPos + m_nCamView >= m_nCamUpper) {
        m_dCamPos = m_nCamUpper - m_nCamView;
        if (m_dCamPos < m_nCamLower) m_dCamPos = m_nCamLower;
    }
    // Meeting the upper bound exactly counts as a clamp too.
    m_bCamAtLimit = m_dCamPos != before || before + m_nCamView == m_nCamUpper;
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
    m_nCamLower = useFrom ? m_nCamBase + from * 32 : m_nCamBase;
    if (useTo) {
        m_nCamUpper = m_nCamBase + (to + 1) * 32;
        if (m_nCamUpper < m_nCamLower) m_nCamUpper = m_nCamLower;
    } else {
        m_nCamUpper = m_nCamMax;
    }
}
