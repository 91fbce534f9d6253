// The arrange command's bindings: variables that the next command of the
// flow takes as parameters.
#pragma once

class cFlowCmd;
class cFlowRun;

// Writes the flow's waiting bindings into the command's definition.
void ApplyFlowVarBindings(cFlowRun& flow, cFlowCmd& cmd);
