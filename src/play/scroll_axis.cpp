#include "play/scroll_axis.h"

#include "stage/stage_load.h"

void cScrollAxis::SetAutoScroll(int32_t on, int32_t speed)
{
    if (on) {
        m_dCamAutoSpeed = speed * 0.1 / Stage.m_dSubSteps;
        m_bCamAuto = 1;
    } else {
        m_dCamAutoSpeed = 0.0;
        m_bCamAuto = 0;
    }
}
