// The arrange command's bindings: a variable combined into one parameter of
// the next command, within that parameter's limits. The change is made to the
// character's own copy of the command definition, so it lasts (a character
// that shares its kind's definitions gets its copy at the first change).
#pragma once
#include <cstdint>

class cCharaBase;
class cCmdRun;
class cFlowCmd;
class cFlowRun;
class cPlayer;
struct cArrangeBinding;

// Operators and variable sources of a binding.
enum : int32_t { kBindSet = 0, kBindAdd, kBindSub, kBindMul, kBindDiv, kBindMod, kBindPercent };
enum : int32_t { kBindCommonVar = 0, kBindStageVar = 1, kBindCharaVar = 2 };

// Every binding of the flow's arrange list in order, onto the command of run
// (one of the flow's commands).
void ApplyFlowVarBindings(cCmdRun& run, cCharaBase& chara, cFlowRun& flow);
// The same over the bindings the hero's item commands collected.
void ApplyCharaVarBindings(cFlowCmd& cmd, cPlayer& hero);
void ApplyVarBinding(cFlowCmd& cmd, const cArrangeBinding& binding, cCharaBase& chara);
