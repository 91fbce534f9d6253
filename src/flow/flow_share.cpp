#include "flow/flow_share.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "flow/unroll.h"
#include "objects/chara_base.h"
#include "objects/physics.h"
#include "stage/cond.h"
#include "stage/flow_cmd.h"

namespace {

// Every member that a definition holds is compared: a new one must join its
// class's line here, or two lists that differ in it would be shared.
#if defined(__GLIBCXX__) && defined(__x86_64__)
static_assert(sizeof(cCond) == 72 && sizeof(cKeyCond) == 64 && sizeof(cFlowCmd) == 176 && sizeof(cFlow) == 152,
              "a definition member was added or removed: compare it below");
#endif

auto Members(const cCond& c)
{
    return std::tie(c.m_nKind, c.m_nLeftKind, c.m_nLeftVarKind, c.m_nObject, c.m_nProp, c.m_nVarIdx, c.m_nRightKind,
                    c.m_nValue, c.m_nRandMin, c.m_nRandMax, c.m_nRightObject, c.m_nRightProp, c.m_nRightVarKind,
                    c.m_nRightVarIdx, c.m_nOp, c.m_bPercent, c.m_nShape);
}

auto Members(const cKeyCond& k)
{
    return std::tie(k.m_vecKey, k.m_bFacing, k.m_nHoldMin, k.m_nHoldMax, k.m_bAnyHold, k.m_nMode);
}

template <class T>
bool SameList(const std::vector<T>& a, const std::vector<T>& b, bool (*same)(const T&, const T&))
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

bool SameCond(const cCond& a, const cCond& b) { return Members(a) == Members(b); }
bool SameKeyCond(const cKeyCond& a, const cKeyCond& b) { return Members(a) == Members(b); }
bool SameFlow(const cFlow& a, const cFlow& b);

// The move, shot and condition definitions by identity: a copy made from the
// same one shares it until it changes.
bool SameCmd(const cFlowCmd& a, const cFlowCmd& b)
{
    return std::tie(a.m_nList, a.m_nKind, a.m_bParallel, a.m_bSoundOnScreen, a.m_nTime, a.m_nTimeStep, a.m_nSound,
                    a.m_nAnime, a.m_vecParam, a.m_strText) ==
               std::tie(b.m_nList, b.m_nKind, b.m_bParallel, b.m_bSoundOnScreen, b.m_nTime, b.m_nTimeStep, b.m_nSound,
                        b.m_nAnime, b.m_vecParam, b.m_strText) &&
           a.m_spMove.get() == b.m_spMove.get() && a.m_spShot.get() == b.m_spShot.get() &&
           a.m_spCondList.get() == b.m_spCondList.get() && SameFlows(a.m_vecFlow, b.m_vecFlow);
}

bool SameFlow(const cFlow& a, const cFlow& b)
{
    return std::tie(a.m_strName, a.m_nFlowId, a.m_nKeyGroup, a.m_bTestOnly, a.m_nCondMode, a.m_bCondOnce, a.m_nTrigger,
                    a.m_bPartnerTarget, a.m_nPartnerSlot, a.m_nKeyGap, a.m_bKeyRepeat) ==
               std::tie(b.m_strName, b.m_nFlowId, b.m_nKeyGroup, b.m_bTestOnly, b.m_nCondMode, b.m_bCondOnce,
                        b.m_nTrigger, b.m_bPartnerTarget, b.m_nPartnerSlot, b.m_nKeyGap, b.m_bKeyRepeat) &&
           SameList(a.m_vecCond, b.m_vecCond, &SameCond) && SameList(a.m_vecKeyCond, b.m_vecKeyCond, &SameKeyCond) &&
           SameList(a.m_vecCmd, b.m_vecCmd, &SameCmd);
}

bool IsJump(const cFlowCmd& cmd) { return cmd.FlowKind() == kCmdJump; }

// Whether every jump command of the list already holds its rise time for the side.
bool HoldsRiseTimes(const std::vector<cFlow>& list, int32_t side)
{
    for (const cFlow& flow : list)
        for (const cFlowCmd& cmd : flow.m_vecCmd)
            if (IsJump(cmd) && cmd.m_nTime != JumpRiseTenths(cmd, side)) return false;
    return true;
}

// A digest of a list's shape and kinds: most lists that differ differ in it,
// and are told apart without a comparison.
uint64_t Digest(const std::vector<cFlow>& list)
{
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(list.size());
    for (const cFlow& flow : list) {
        mix(flow.m_vecCmd.size());
        mix(static_cast<uint8_t>(flow.m_nTrigger));
        mix(static_cast<uint8_t>(flow.m_nFlowId));
        for (const cFlowCmd& cmd : flow.m_vecCmd) {
            mix(static_cast<uint8_t>(cmd.m_nKind));
            mix(static_cast<uint16_t>(cmd.m_nTime));
            mix(cmd.m_vecParam.size());
        }
    }
    return h;
}

struct cShareEntry {
    uint64_t nDigest = 0;                            // of the source
    std::vector<cFlow> vecSource;                    // as the definition holds it, before unrolling
    std::weak_ptr<const std::vector<cFlow>> wpList;  // alive while a character runs it
};

// Characters are set up on the game thread only.
std::vector<cShareEntry>& ShareEntries()
{
    static std::vector<cShareEntry> entries;
    return entries;
}

}  // namespace

bool SameFlows(const std::vector<cFlow>& a, const std::vector<cFlow>& b) { return SameList(a, b, &SameFlow); }

int16_t JumpRiseTenths(const cFlowCmd& cmd, int32_t side)
{
    const int8_t height = static_cast<int8_t>(cmd.m_vecParam.size() > 2 ? cmd.m_vecParam[2] : 0);
    return static_cast<int16_t>(JumpTimeTenths(height, side));
}

std::shared_ptr<const std::vector<cFlow>> SharedFlowList(const std::vector<cFlow>& source, int32_t side)
{
    std::vector<cShareEntry>& entries = ShareEntries();
    std::erase_if(entries, [](const cShareEntry& e) { return e.wpList.expired(); });
    const uint64_t digest = Digest(source);
    for (const cShareEntry& e : entries) {
        if (e.nDigest != digest || !SameFlows(e.vecSource, source)) continue;
        std::shared_ptr<const std::vector<cFlow>> list = e.wpList.lock();
        if (HoldsRiseTimes(*list, side)) return list;
    }
    auto list = std::make_shared<std::vector<cFlow>>(source);
    for (cFlow& flow : *list) UnrollLoops(flow.m_vecCmd);
    for (cFlow& flow : *list)
        for (cFlowCmd& cmd : flow.m_vecCmd)
            if (IsJump(cmd)) cmd.m_nTime = JumpRiseTenths(cmd, side);
    entries.push_back({digest, source, list});
    return list;
}

std::vector<cFlow>& OwnFlowDefs(cCharaBase& chara)
{
    cCharaDef& def = chara.m_Def;
    std::shared_ptr<const std::vector<cFlow>>& shared = def.m_spSharedFlows;
    if (!shared) return def.m_vecFlow;
    if (shared.use_count() == 1) {
        // The last one to run the list takes it as it is: the runs keep
        // their definitions, and no reference into them goes stale. It was
        // made as a list of its own (SharedFlowList), so it may change.
        def.m_vecFlow = std::move(const_cast<std::vector<cFlow>&>(*shared));
    } else {
        def.m_vecFlow = *shared;
    }
    shared.reset();
    chara.RelinkFlows();
    return def.m_vecFlow;
}
