#include "play/scroll_axis.h"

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
