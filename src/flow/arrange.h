// The arrange command's bindings: a variable combined into one parameter of
// the next command, within that parameter's limits. The change is made to the
// character's own copy of the command definition, so it lasts.
#pragma once
#include <cstdint>
#include <list>

class cCharaBase;
class cFlowCmd;
class cFlowRun;
struct cArrangeBinding;

// Operators and variable sources of a binding.
enum : int32_t { kBindSet = 0, kBindAdd, kBindSub, kBindMul, kBindDiv, kBindMod, kBindPercent };
enum : int32_t { kBindCommonVar = 0, kBindStageVar = 1, kBindCharaVar = 2 };

// Every binding of the flow's arrange list in order; nothing without a flow.
void ApplyFlowVarBindings(cFlowCmd& cmd, cCharaBase& chara, cFlowRun* flow);
// The same over a list of bindings an item command collected on the hero.
void ApplyCharaVarBindings(cFlowCmd& cmd, cCharaBase& hero, const std::list<cArrangeBinding>& bindings);
void ApplyVarBinding(cFlowCmd& cmd, const cArrangeBinding& binding, cCharaBase& chara);
