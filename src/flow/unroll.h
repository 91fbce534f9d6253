// Loop commands are expanded once, when a command list is installed: the
// expanded list is what runs and what arrange bindings change.
#pragma once
#include <cstddef>
#include <vector>

class cFlowCmd;

// No expansion makes a list longer than this many commands (the commands of
// nested flows included).
constexpr size_t kMaxCmdListSize = 65536;

// Loop commands of flow lists (kind 39) and of item lists (kind 24).
bool IsLoopCmd(const cFlowCmd& cmd);
// Each loop command, the first one first, is replaced by its block repeated
// its count times.
void UnrollLoops(std::vector<cFlowCmd>& cmds);
// A command and the commands of the flows it carries.
size_t CmdWeight(const cFlowCmd& cmd);
