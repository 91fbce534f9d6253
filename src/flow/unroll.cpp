#include "flow/unroll.h"

#include <algorithm>
#include <cstdint>

#include "base/log.h"
#include "stage/flow.h"
#include "stage/flow_cmd.h"

namespace {

constexpr int8_t kFlowLoopKind = 39;
constexpr int8_t kItemLoopKind = 24;

// A loop whose block starts with a loop of the same block can expand for
// ever without growing; the copies made in one list are limited as well.
constexpr size_t kMaxCopiedWeight = 4 * kMaxCmdListSize;

int32_t ParamOf(const cFlowCmd& cmd, size_t i) { return i < cmd.m_vecParam.size() ? cmd.m_vecParam[i] : 0; }

}  // namespace

bool IsLoopCmd(const cFlowCmd& cmd) { return cmd.m_nKind == (cmd.IsItemCmd() ? kItemLoopKind : kFlowLoopKind); }

size_t CmdWeight(const cFlowCmd& cmd)
{
    size_t w = 1;
    for (const cFlow& flow : cmd.m_vecFlow)
        for (const cFlowCmd& inner : flow.m_vecCmd) w += CmdWeight(inner);
    return w;
}

void UnrollLoops(std::vector<cFlowCmd>& cmds)
{
    if (std::none_of(cmds.begin(), cmds.end(), IsLoopCmd)) return;

    // The commands still to scan, the next one last; everything already in
    // cmds is free of loops, so each pass goes on where the last one stood.
    std::vector<cFlowCmd> pending(std::make_move_iterator(cmds.rbegin()), std::make_move_iterator(cmds.rend()));
    std::vector<size_t> weights;
    weights.reserve(pending.size());
    size_t size = 0;
    for (const cFlowCmd& c : pending) {
        weights.push_back(CmdWeight(c));
        size += weights.back();
    }
    cmds.clear();

    size_t copiedLeft = kMaxCopiedWeight;
    bool capped = false;
    while (!pending.empty()) {
        cFlowCmd cmd = std::move(pending.back());
        const size_t weight = weights.back();
        pending.pop_back();
        weights.pop_back();
        if (!IsLoopCmd(cmd)) {
            cmds.push_back(std::move(cmd));
            continue;
        }
        size -= weight;
        const int32_t count = ParamOf(cmd, 0);
        const int32_t length = ParamOf(cmd, 1);
        // The block is cut at the end of the list.
        const size_t b = length <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(length), pending.size());
        if (b == 0 || count <= 1) continue;

        const size_t first = pending.size() - b;
        size_t blockWeight = 0;
        for (size_t q = first; q < pending.size(); ++q) blockWeight += weights[q];
        const size_t room = std::min(kMaxCmdListSize - std::min(size, kMaxCmdListSize), copiedLeft);
        size_t copies = static_cast<size_t>(count) - 1;
        // Only whole copies of the block.
        if (copies > room / blockWeight) {
            copies = room / blockWeight;
            capped = true;
        }
        // Grown geometrically: an exact reserve for each of thousands of small
        // loops in a long list would move the whole list every time.
        const size_t need = pending.size() + copies * b;
        if (need > pending.capacity()) {
            pending.reserve(std::max(need, 2 * pending.capacity()));
            weights.reserve(pending.capacity());
        }
        for (size_t n = 0; n < copies; ++n)
            for (size_t q = first; q < first + b; ++q) {
                pending.push_back(pending[q]);
                weights.push_back(weights[q]);
            }
        size += copies * blockWeight;
        copiedLeft -= copies * blockWeight;
    }
    // Every character keeps its unrolled lists for the whole stage.
    cmds.shrink_to_fit();
    if (capped)
        RunLogErr("Loop commands would make a command list longer than %zu commands; the repeats that do not fit were "
                  "left out.",
                  kMaxCmdListSize);
}
