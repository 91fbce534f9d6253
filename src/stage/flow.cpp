/*
 * Reads, upgrades, checks and writes flows together with their conditions, key patterns and
 * commands. Commands can hold flows again, so flow and command readers call each other, with
 * nDepth limiting how far. Read renumbers old triggers before Validate looks at the result.
 * Validate and ValidateRefs both pass down into the commands, but reading and writing run only
 * Validate; the reference pass is a separate call that needs the palette counts in the context.
 */
#include "stage/flow.h"

#include <algorithm>
#include <utility>

#include "base/log.h"

// Assigning from the temporary selects the move assignment, so this operator does not call itself.
cFlow& cFlow::operator=(const cFlow& o)
{
    // Copy first: the source may be owned by what this assignment replaces.
    if (this != &o) *this = cFlow(o);
    return *this;
}

void cFlow::Init(int32_t version)
{
    ClearFieldTables();
    Field(m_nFlowId);
    Field(m_nKeyGroup);
    Field(m_bTestOnly);
    Field(m_nCondMode);
    Field(m_bCondOnce);
    Field(m_nTrigger);
    if (VersionAtLeast(version, 762)) Field(m_bPartnerTarget);
    if (VersionAtLeast(version, 767)) Field(m_nPartnerSlot);
    Field(m_nKeyGap);
    Field(m_bKeyRepeat);
    // Read throws the name away, but it must stay registered so that its bytes are consumed.
    if (VersionAtLeast(version, 676)) Str(m_strName);
}

void cFlow::SetDefault()
{
    *this = cFlow();
    m_nKeyGap = 3;
}

bool cFlow::Read(cRecordFile& f, const cDefContext& ctx, int nDepth)
{
    bool ok = ReadBaseImage(*this, f, ctx);
    if (ok) ok = ReadCondVector(m_vecCond, f, ctx);
    if (ok) ok = ReadKeyCondVector(m_vecKeyCond, f, ctx);
    if (ok) ok = ReadFlowCmdVector(m_vecCmd, f, ctx, nDepth);
    if (VersionBelow(ctx.nFileVersion, 786)) RenumberTrigger(ctx.nFileVersion);
    // The runtime keeps no flow names.
    m_strName.clear();
    Validate(ctx);
    return ok;
}

// Later steps count on the earlier ones: trigger 15 from a version 120 file becomes 16, then 18,
// and so also takes the last step to 21. Trigger 0 lies below every limit, so the test against
// kTriggerAlways holds whichever steps ran before it.
void cFlow::RenumberTrigger(int32_t v)
{
    auto add = [this](int n) { m_nTrigger = static_cast<int8_t>(m_nTrigger + n); };
    if (VersionBelow(v, 132) && m_nTrigger >= 11) add(1);
    if (VersionBelow(v, 163) && m_nTrigger != kTriggerAlways) m_nKeyGroup = 0;
    if (VersionBelow(v, 164) && m_nTrigger >= 5) add(2);
    if (VersionBelow(v, 762) && m_nTrigger >= 18) add(3);
}

bool cFlow::Write(cRecordFile& f, const cDefContext& ctx)
{
    Validate(ctx);
    cRecord::Write(f);
    WriteRecordVector(f, m_vecCond);
    WriteRecordVector(f, m_vecKeyCond);
    f.WriteValue(static_cast<uint32_t>(m_vecCmd.size()));
    for (auto& c : m_vecCmd) c.Write(f, ctx);
    return true;
}

void cFlow::Validate(const cDefContext& ctx)
{
    // The ID and the key group index tables of 27 entries at play; a value
    // outside them means no ID and no group.
    if (!IndexInList(m_nFlowId, kFlowIdCount)) m_nFlowId = 0;
    if (!IndexInList(m_nKeyGroup, kFlowIdCount)) m_nKeyGroup = 0;
    for (auto& c : m_vecCmd) c.Validate(ctx);
}

void cFlow::ValidateRefs(const cDefContext& ctx)
{
    for (auto& c : m_vecCmd) c.ValidateRefs(ctx);
}

bool ReadFlowVector(std::vector<cFlow>& list, cRecordFile& f, const cDefContext& ctx, int nDepth)
{
    if (nDepth > kMaxDefNesting) {
        list.clear();
        uint32_t count;
        if (!f.ReadValue(count)) return false;
        // An empty list is accepted one level past the limit, so commands in a flow at depth 16
        // still load as long as they carry no flows.
        if (count == 0) return true;
        RunLog("%s : flows nested too deeply", f.Name().c_str());
        f.MarkEnded();
        return false;
    }
    static const cFlow def = [] {
        cFlow fl;
        fl.SetDefault();
        return fl;
    }();
    return ReadDefVector(f, list, def, kMinFlowImage, [&](cFlow& fl) { return fl.Read(f, ctx, nDepth); });
}

void WriteFlowVector(std::vector<cFlow>& list, cRecordFile& f, const cDefContext& ctx)
{
    // Elements go through the context form of Write, since a flow refuses the plain one.
    f.WriteValue(static_cast<uint32_t>(list.size()));
    for (auto& fl : list) fl.Write(f, ctx);
}

void RemoveFlaggedFlows(std::vector<cFlow>& list)
{
    std::erase_if(list, [](const cFlow& fl) { return fl.m_bTestOnly != 0; });
}
