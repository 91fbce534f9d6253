// The flow definitions that the characters of one kind share. A character
// runs its kind's unrolled list until it changes its own definitions (adds,
// removes or changes flows, or an arrange binding writes a command); then it
// gets a copy of its own and its runs are re-linked to it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "stage/flow.h"

class cCharaBase;

// The unrolled list of the source flows, with the rise times of its jump
// commands for the given side: the one list every character set up from the
// same flows shares while it is alive.
std::shared_ptr<const std::vector<cFlow>> SharedFlowList(const std::vector<cFlow>& source, int32_t side);

// Sets the character's flows up from the source list (unrolled), sharing the
// definitions with the others set up from the same flows.
void InstallSharedFlows(cCharaBase& chara, const std::vector<cFlow>& source);

// The character's own definition list, copied from the shared one first (the
// runs are re-linked to the copy). Any reference into the shared list taken
// before the call is stale after it.
std::vector<cFlow>& OwnFlowDefs(cCharaBase& chara);

// The rise time (tenths) that a jump command's definition holds for the side.
int16_t JumpRiseTenths(const cFlowCmd& cmd, int32_t side);

// Same members, and the same shared move, shot and condition definitions.
bool SameFlows(const std::vector<cFlow>& a, const std::vector<cFlow>& b);
