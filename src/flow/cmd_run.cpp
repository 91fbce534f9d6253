/*
 * Reads values of the command being run, giving 0 without a command or for a bad index.
 */
#include "flow/flow_run.h"

#include "stage/flow_cmd.h"

int32_t cCmdRun::Param(int32_t i) const
{
    if (!m_pCmd || i < 0 || static_cast<size_t>(i) >= m_pCmd->m_vecParam.size()) return 0;
    return m_pCmd->m_vecParam[static_cast<size_t>(i)];
}

int16_t cCmdRun::Sound() const { return m_pCmd ? m_pCmd->m_nSound : 0; }
