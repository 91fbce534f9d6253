#include "project/carry_def.h"

cCarryDefStandIn::cCarryDefStandIn() { SetDefault(); }

void cCarryDefStandIn::SetDefault()
{
    m_nCarryItem = 0;
    Clear();
    m_vecLinkFlag.assign(37, 0);
    m_nOperator = 1;
    m_nGroup = 1;
    m_nZ = 3;
    m_nAppearEffectOpt2 = 1;
    m_nMhp = 10;
    m_nDef = 0;
    m_nSheet = 1;
    m_nChip = 0;
    m_nGiant = 1;
    m_nStop = 10;
    m_bFixedDir = 1;
    m_nReserved = 1;
}

void cCarryDefStandIn::Init(int32_t version)
{
    ClearFieldTables();
    Field(m_nLinkSrc);
    Field(m_nLinkIdx);
    Field(m_nCondMode);
    Field(m_bCondOnce);
    Field(m_nDir);
    Field(m_nCopies);
    Field(m_nOffsetX);
    Field(m_nOffsetStepX);
    Field(m_nOffsetY);
    Field(m_nOffsetStepY);
    Field(m_bFlipOffsetX);
    Field(m_bFlipOffsetY);
    Field(m_nChip);
    Field(m_nSheet);
    Field(m_nCell);
    Field(m_nAnimeSet);
    Field(m_nZ);
    Field(m_bTransparent);
    Field(m_nAppearEffect);
    if (VersionAtLeast(version, 196)) Field(m_nAppearEffectOpt1);
    Field(m_nAppearEffectOpt2);
    Field(m_nDeathEffect);
    if (VersionAtLeast(version, 196)) Field(m_nDeathEffectOpt);
    Field(m_nMarkShow);
    Field(m_nMark);
    Field(m_nOperator);
    Field(m_nPlayerNo);
    Field(m_nGroup);
    Field(m_nCid);
    Field(m_nFlight);
    Field(m_bFixedDir);
    Field(m_nInvincible);
    if (VersionAtLeast(version, 285)) Field(m_nInvincibleOpt);
    Field(m_bBlockChara);
    Field(m_nGiant);
    if (VersionAtLeast(version, 210)) Field(m_bScrollSync);
    Field(m_nSightShape);
    Field(m_nSight);
    Field(m_nMhp);
    Field(m_nMsp);
    Field(m_nStop);
    if (VersionAtLeast(version, 201)) Field(m_nBoxKind);
    Field(m_nPower);
    Field(m_nImp);
    Field(m_nBodyHitEffect);
    if (VersionAtLeast(version, 168)) Field(m_nDef);
    Field(m_nImpd);
    Field(m_nGetsc);
    Field(m_nReserved);
    Field(m_bActGroup);
    Field(m_nActGroup);
    Field(m_nActRange);
    Field(m_nActRule);
    Str(m_strName);
}

bool cCarryDefStandIn::Read(cRecordFile& f)
{
    bool ok = cRecord::Read(f);
    ok = ok && f.ReadValue(m_nX) && f.ReadValue(m_nY) && f.ReadValue(m_nCarryItem);
    ok = ok && ReadPodVector(f, m_vecLinkFlag);
    // Conditions and flows need their own records; the stand-in reads only empty lists.
    uint32_t conds = 0, flows = 0;
    ok = ok && f.ReadValue(conds) && f.ReadValue(flows);
    if (ok && (conds || flows)) {
        f.MarkEnded();
        ok = false;
    }
    return ok;
}

bool cCarryDefStandIn::Write(cRecordFile& f)
{
    cRecord::Write(f);
    f.WriteValue(m_nX);
    f.WriteValue(m_nY);
    f.WriteValue(m_nCarryItem);
    WritePodVector(f, m_vecLinkFlag);
    f.WriteValue(uint32_t{0});
    f.WriteValue(uint32_t{0});
    return true;
}

bool ReadCarryDef(cCarryDef& def, cRecordFile& f) { return def.Read(f); }

void WriteCarryDef(cCarryDef& def, cRecordFile& f) { def.Write(f); }
