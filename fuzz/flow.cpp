// A version word, then a list of flows, as a character definition holds them.
// Whatever the bytes, the read ends cleanly, and what it gives writes and
// reads back to the same bytes. Installed on a bare character, as its own
// list and inserted, every list stays within the cap and every speed finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/record.h"
#include "def_fixture.h"
#include "flow/unroll.h"
#include "objects/chara.h"
#include "stage/flow.h"
#include "stage/stage_load.h"

namespace {

std::string WriteList(std::vector<cFlow>& list, const cDefContext& ctx)
{
    auto w = cRecordFile::ForWriting("fuzz", "");
    WriteFlowVector(list, *w, ctx);
    return w->Bytes();
}

void CheckInstalled(const cCharaBase& c)
{
    if (c.m_vFlowRun.size() != c.m_Def.m_vecFlow.size()) std::abort();
    for (size_t i = 0; i < c.m_vFlowRun.size(); ++i) {
        const cFlowRun& run = c.m_vFlowRun[i];
        size_t weight = 0;
        for (const cFlowCmd& cmd : c.m_Def.m_vecFlow[i].m_vecCmd) weight += CmdWeight(cmd);
        if (weight > kMaxCmdListSize || run.m_pFlow != &c.m_Def.m_vecFlow[i]) std::abort();
        for (const cCmdRun& cmd : run.m_vCmds) {
            // The commands that use a work record, and only they, have one.
            if (!cmd.m_pCmd || (cmd.m_pWork != nullptr) != cCmdRuns::KeepsWork(*cmd.m_pCmd)) std::abort();
            if (!std::isfinite(cmd.m_dSpeed) || (cmd.m_pWork && !std::isfinite(cmd.m_pWork->m_dMaxSpeed))) std::abort();
        }
    }
}

void Install(const std::vector<cFlow>& list, int32_t level, int16_t clone)
{
    Stage.m_dGravity = 0.4;
    Stage.SetSpeedLevel(level);
    cChara c;
    c.m_sClone = clone;
    c.m_Def.m_nDir = static_cast<int8_t>(clone & 1);
    c.AddFlows(list, 0, 0);
    CheckInstalled(c);
    c.AddFlows(list, 1, clone);
    c.AddFlows(list, 1, -1);
    CheckInstalled(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nCurVersion = 786;
    bStripCR = 1;
    auto f = cRecordFile::FromBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    int32_t version = 0;
    if (!f->ReadValue(version) || !VersionAtLeast(786, version)) return 0;

    cDefContext ctx = FuzzDefContext(version);
    ctx.common = {4, 5, 6};
    ctx.stage = {2, 3, 1};

    std::vector<cFlow> list;
    ReadFlowVector(list, *f, ctx);
    for (auto& fl : list) fl.ValidateRefs(ctx);

    cDefContext now = ctx;
    now.nFileVersion = 786;
    std::string first = WriteList(list, now);
    std::vector<cFlow> copy = list;
    auto r = cRecordFile::FromBytes(first, "again");
    std::vector<cFlow> again;
    if (!ReadFlowVector(again, *r, now) || r->Remaining() != 0) std::abort();
    if (WriteList(again, now) != first || WriteList(copy, now) != first) std::abort();

    // The speed level and clone value from the last bytes.
    const uint8_t tail = size > 0 ? data[size - 1] : 0;
    Install(list, 1 + tail % 19, static_cast<int16_t>(size > 1 ? int8_t(data[size - 2]) : 0));
    return 0;
}
