/*
 * Moves one camera axis and holds it between two bounds. SetBounds and SetAutoScroll prepare
 * limits and speed for Step, which moves and then clamps; after any other change of position or
 * bounds, Clamp has to be called.
 */
#include "play/scroll_axis.h"

#include <algorithm>
#include <climits>

#include "globals.h"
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
    // Speed 30 with 2 sub-steps gives 30 * 0.1 / 2 = 1.5 dots per sub-step.
    m_dCamAutoSpeed = on ? speed * 0.1 / (Stage.m_dSubSteps > 0 ? Stage.m_dSubSteps : 1.0) : 0.0;
}

namespace {
// A bound from the stage file, formed wide: a hostile block number must not wrap.
int32_t BoundAt(int32_t base, int64_t blocks)
{
    return static_cast<int32_t>(std::clamp<int64_t>(base + blocks * 32, INT32_MIN, INT32_MAX));
}
}  // namespace

void cScrollAxis::SetBounds(int32_t from, int32_t to, int32_t useFrom, int32_t useTo)
{
    m_nCamLower = useFrom ? BoundAt(m_nCamBase, from) : m_nCamBase;
    // The end block counts in full: block 19 from base 320 gives 320 + 20 * 32 = 960.
    if (useTo)
        m_nCamUpper = std::max(BoundAt(m_nCamBase, int64_t{to} + 1), m_nCamLower);
    else
        m_nCamUpper = m_nCamMax;
}
