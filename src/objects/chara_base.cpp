#include "objects/chara_base.h"

#include "flow/flow_run.h"
#include "project/sysdata.h"

int32_t cCharaBase::AdjustYForScale(int32_t nNew, int32_t nOld)
{
    if (nNew == nOld) return nNew;
    const int32_t d = nNew - nOld;
    // The feet stay where they were (older projects kept the body's bottom).
    if (SysData.m_nCompat261) m_rcPos.top -= d * m_nBaseH;
    else m_rcPos.top -= d * (m_nBaseSprH - m_nBaseOfsY);
    return AfterMoveY();
}

void cCharaBase::SetScreenCenter(int32_t x, int32_t y)
{
    SetScreenCenterX(x);
    SetScreenCenterY(y);
}

void cCharaBase::SetScreenCenterX(int32_t x)
{
    const int32_t centre = m_rcScreen.left + m_nSprW / 2;
    m_rcPos.left += x - centre;
    AfterMoveX();
}

void cCharaBase::SetScreenCenterY(int32_t y)
{
    const int32_t centre = m_rcScreen.top + m_nSprH / 2;
    m_rcPos.top += y - centre;
    AfterMoveY();
}

namespace {

// A homing move that has reached its target stops there.
void StopHoming(cCmdRun* run)
{
    if (!run) return;
    run->m_dHomeSpeedX = 0;
    run->m_dHomeSpeedY = 0;
}

}  // namespace

void cCharaBase::SetScreenCenterStop(int32_t x, int32_t y, cCmdRun* run)
{
    SetScreenCenter(x, y);
    StopHoming(run);
}

void cCharaBase::SetScreenCenterXStop(int32_t x, cCmdRun* run)
{
    SetScreenCenterX(x);
    StopHoming(run);
}

void cCharaBase::SetScreenCenterYStop(int32_t y, cCmdRun* run)
{
    SetScreenCenterY(y);
    StopHoming(run);
}

void cCharaBase::AssignChara(const cCharaBase& src)
{
    if (this != &src) cCharaBase::operator=(src);
}
