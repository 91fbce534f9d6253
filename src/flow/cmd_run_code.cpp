/*
 * Runs a command's text as code on the character; errors leave the result 0.
 */
#include "flow/cmd_handlers.h"
#include "flow/expr_eval.h"
#include "stage/flow_cmd.h"

int32_t CmdRunCode(cCharaBase& chara, const cFlowCmd& cmd)
{
    RunCode(cmd.m_strText, chara);
    return 0;
}
