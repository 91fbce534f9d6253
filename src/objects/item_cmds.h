// Item commands: the list an item runs on the hero who takes it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "stage/flow_cmd.h"

class cPlayer;

// Results of a command and of a list: go on, the stage has ended, the taker
// must die.
enum : int32_t { kItemGoOn = 0, kItemStageEnded = 1, kItemTakerDies = 2 };

using ItemCmdExec = int32_t (*)(cPlayer& taker, cFlowCmd& cmd);

// One executor per item-command kind; each returns its kind's result.
extern const std::array<ItemCmdExec, kItemCmdKinds> ItemCmdTable;

// Runs the list on the taker. Runs nest (a get-item command runs another
// list) and share the bounds of the outermost run: a list nested deeper than
// kMaxItemCmdNesting, or one whose commands would take the outermost run past
// kMaxItemCmdRunCmds, is skipped whole, and the outermost run writes one log
// line for all it skipped.
int32_t RunItemCmds(cPlayer& taker, std::vector<cFlowCmd>& cmds);
// The same on a private copy of the list, made only when the list runs.
int32_t RunItemCmdsCopy(cPlayer& taker, const std::vector<cFlowCmd>& cmds);
constexpr int32_t kMaxItemCmdNesting = 16;
// The depth bound alone lets a list holding K gives of itself start
// K + K^2 + ... + K^16 runs. A real pick-up runs a few dozen commands; this
// is a chain as deep as the nesting allows with every list as long as a loop
// can make one (16 x 65 536), so only a list feeding itself gets this far.
constexpr size_t kMaxItemCmdRunCmds = size_t{1} << 20;

// Adds, replaces or removes the taker's flows. While the first hero's flows
// are being stepped the command waits for the end of that step.
void ItemCmdChangeFlow(cPlayer& taker, const cFlowCmd& cmd, int32_t deferred);

// The small picture of a taken item rising above the taker.
void ShowItemMessage(cPlayer& taker, int32_t kind, int32_t chip, int32_t frame);
