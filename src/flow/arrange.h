// The arrange command's bindings: variables that the next command of the
// flow takes as parameters.
#pragma once

class cFlowCmd;
class cFlowRun;
class cPlayer;

// Writes the flow's waiting bindings into the command's definition.
void ApplyFlowVarBindings(cFlowRun& flow, cFlowCmd& cmd);
// Writes the bindings the hero's item commands collected into the command.
void ApplyCharaVarBindings(cFlowCmd& cmd, cPlayer& taker);
