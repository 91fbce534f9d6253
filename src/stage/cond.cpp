/*
 * Loads and saves condition records, renumbering conditions from older files as they come in. Init
 * registers the stored members in file order, and Read takes that base image first, then whatever
 * list is stored behind it. A condition is edited by Upgrade only after its image is in memory.
 * The two vector readers start each element from a static default and let it read itself, so a
 * list stops at its first element that fails.
 */
#include "stage/cond.h"

void cCond::Init(int32_t version)
{
    ClearFieldTables();
    Field(m_nKind);
    Field(m_nValue);
    if (VersionAtLeast(version, 110)) {
        Field(m_nRandMin);
        Field(m_nRandMax);
        Field(m_nObject);
        Field(m_nProp);
        Field(m_nLeftKind);
        Field(m_nLeftVarKind);
        Field(m_nVarIdx);
        Field(m_nRightKind);
        Field(m_nRightObject);
        Field(m_nRightProp);
        Field(m_nRightVarKind);
        Field(m_nRightVarIdx);
        Field(m_nOp);
        Field(m_bPercent);
    } else {
        // The older layout still has to consume these two words, or the operator behind them would
        // be read from the wrong bytes.
        FieldEach(m_nDiscard);
        Field(m_nOp);
        if (VersionAtLeast(version, 43)) Field(m_bPercent);
    }
    Field(m_nShape);
}

bool cCond::Read(cRecordFile& f, const cDefContext& ctx)
{
    bool ok = ReadBaseImage(*this, f, ctx);
    // Runs after a failed image too; ok still carries the failure to the caller.
    if (VersionBelow(ctx.nFileVersion, 786)) Upgrade(ctx.nFileVersion);
    EmptyHook();
    return ok;
}

// Steps go from oldest to newest because each expects the numbering the earlier ones leave. Kind 5
// from a version 150 file becomes 7 first, and so also gets the fixed operands of the 657, 745 and
// 746 steps.
void cCond::Upgrade(int32_t v)
{
    auto add = [](int8_t& m, int n) { m = static_cast<int8_t>(m + n); };
    // Status 2 and status 3 were inserted before the distance kind.
    if (VersionBelow(v, 160) && m_nKind >= 5) add(m_nKind, 2);
    // The state "standing on a block" changed its sense.
    if (VersionBelow(v, 161) && m_nKind == 6 && m_nProp == 2) m_nOp ^= 1;
    // Two rounds of statuses inserted into the status list.
    for (auto [below, from] : {std::pair{168, 10}, std::pair{203, 5}}) {
        // One file can pass both rounds: from version 150, status 10 becomes 11 and then 12,
        // status 9 becomes 10, and status 4 stays. The tests against object 2 need the numbering
        // from before the 767 step, which turns 2 into 5.
        if (!VersionBelow(v, below) || m_nKind != 4) continue;
        if (m_nLeftKind == 0 && m_nObject != 2 && m_nProp >= from) add(m_nProp, 1);
        if (m_nRightKind == 2 && m_nRightObject != 2 && m_nRightProp >= from) add(m_nRightProp, 1);
    }
    if (VersionBelow(v, 210) && m_nKind == 5 && m_nObject != 2 && m_nProp >= 6) add(m_nProp, 1);
    if (VersionBelow(v, 657) && m_nKind == 7) m_nObject = 0;
    if (VersionBelow(v, 745) && m_nKind == 7) m_nLeftKind = 0;
    if (VersionBelow(v, 746) && m_nKind == 7) {
        m_nRightKind = 1;
        m_nRightObject = 1;
    }
    // Targets 2 to 4 were inserted after target 1, moving the system to 5.
    if (VersionBelow(v, 767) && (m_nKind == 4 || m_nKind == 5)) {
        if (m_nObject >= 2) add(m_nObject, 3);
        if (m_nRightObject >= 2) add(m_nRightObject, 3);
    }
}

void cCondList::Init(int32_t)
{
    ClearFieldTables();
    Field(m_bOn);
    Field(m_nMode);
}

bool cCondList::Read(cRecordFile& f, const cDefContext& ctx)
{
    bool ok = ReadBaseImage(*this, f, ctx);
    // Files of 764 and 765 store the switches alone.
    if (ok && VersionAtLeast(ctx.nFileVersion, 766)) ok = ReadCondVector(m_vecCond, f, ctx);
    EmptyHook();
    return ok;
}

bool cCondList::Write(cRecordFile& f)
{
    EmptyHook();
    cRecord::Write(f);
    WriteRecordVector(f, m_vecCond);
    return true;
}

void cKeyCond::Init(int32_t)
{
    ClearFieldTables();
    Field(m_bFacing);
    Field(m_nHoldMin);
    Field(m_nHoldMax);
    Field(m_bAnyHold);
    Field(m_nMode);
}

bool cKeyCond::Read(cRecordFile& f, const cDefContext& ctx)
{
    bool ok = ReadBaseImage(*this, f, ctx);
    // After a failed base image the channel vector stays as it was, which for ReadKeyCondVector
    // means the 19 zeros of its default.
    if (ok) ok = ReadPodVector(f, m_vecKey);
    EmptyHook();
    return ok;
}

bool cKeyCond::Write(cRecordFile& f)
{
    EmptyHook();
    cRecord::Write(f);
    WritePodVector(f, m_vecKey);
    return true;
}

bool ReadCondVector(std::vector<cCond>& list, cRecordFile& f, const cDefContext& ctx)
{
    static const cCond def;
    return ReadDefVector(f, list, def, kMinRecordImage, [&](cCond& c) { return c.Read(f, ctx); });
}

bool ReadKeyCondVector(std::vector<cKeyCond>& list, cRecordFile& f, const cDefContext& ctx)
{
    static const cKeyCond def = [] {
        cKeyCond k;
        k.m_vecKey.assign(kKeyChannels, 0);
        return k;
    }();
    // The extra 4 bytes are the count word of the channel list, which even an element without
    // channels takes up.
    return ReadDefVector(f, list, def, kMinRecordImage + 4, [&](cKeyCond& k) { return k.Read(f, ctx); });
}

// Needs no SetDefault as ResetEdMove does: the member initialisers already give switch 0, mode 0
// and no conditions.
void ResetCondList(cSharedDef<cCondList>& holder) { holder.Reset(); }
