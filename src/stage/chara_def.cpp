/*
 * Reads, upgrades, links, validates and writes character definitions. A read brings an older
 * file's values and link flags to the current form, then copies the linked groups from the
 * palette, and validates last so that copied values are checked too. The order of the group table
 * at the end is tied to the flag positions Upgrade inserts, so the two must change together. Those
 * repairs run even when the file ended early.
 */
#include "stage/chara_def.h"

#include <utility>

#include "stage/block.h"
#include "stage/palette_link.h"

const cCharaDef& DefaultChara()
{
    static const cCharaDef def;
    return def;
}

namespace {

cLinkTarget<cCharaDef> CommonCharas(const cDefContext& c) { return {c.common.nCharas, c.commonLists.pCharas}; }
cLinkTarget<cCharaDef> StageCharas(const cDefContext& c) { return {c.stage.nCharas, c.stageLists.pCharas}; }

// Validate drops the flows for which this holds. One condition, key condition or command is enough
// to keep a flow, as is a nonzero id, key group or trigger.
bool IsEmptyFlow(const cFlow& fl)
{
    return fl.m_nFlowId == 0 && fl.m_nKeyGroup == 0 && fl.m_nTrigger == 0 && fl.m_vecCond.empty() &&
           fl.m_vecKeyCond.empty() && fl.m_vecCmd.empty();
}
}  // namespace

cCharaDef::cCharaDef()
{
    UseLayout(786);
    SetDefault();
}

void cCharaDef::Init(int32_t v)
{
    // Fields newer than the file's version are left out of the table, and Upgrade gives them their
    // values. A version 200 image, for example, has m_nDef and both 196 fields but no m_nBoxKind,
    // m_bScrollSync or m_nInvincibleOpt.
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
    if (VersionAtLeast(v, 196)) Field(m_nAppearEffectOpt1);
    Field(m_nAppearEffectOpt2);
    Field(m_nDeathEffect);
    if (VersionAtLeast(v, 196)) Field(m_nDeathEffectOpt);
    Field(m_nMarkShow);
    Field(m_nMark);
    Field(m_nOperator);
    Field(m_nPlayerNo);
    Field(m_nGroup);
    Field(m_nCid);
    Field(m_nFlight);
    Field(m_bFixedDir);
    Field(m_nInvincible);
    if (VersionAtLeast(v, 285)) Field(m_nInvincibleOpt);
    Field(m_bBlockChara);
    Field(m_nGiant);
    if (VersionAtLeast(v, 210)) Field(m_bScrollSync);
    Field(m_nSightShape);
    Field(m_nSight);
    Field(m_nMhp);
    Field(m_nMsp);
    Field(m_nStop);
    if (VersionAtLeast(v, 201)) Field(m_nBoxKind);
    Field(m_nPower);
    Field(m_nImp);
    Field(m_nBodyHitEffect);
    if (VersionAtLeast(v, 168)) Field(m_nDef);
    Field(m_nImpd);
    Field(m_nGetsc);
    Field(m_nReserved);
    Field(m_bActGroup);
    Field(m_nActGroup);
    Field(m_nActRange);
    Field(m_nActRule);
    Str(m_strName);
}

void cCharaDef::SetDefault()
{
    m_nCarryItem = 0;
    Clear();
    m_vecLinkFlag.assign(kCharaLinkGroups, 0);
    m_nOperator = kOperatorComputer;
    m_nGroup = 1;
    m_nZ = 3;
    m_nAppearEffectOpt2 = 1;
    m_nMhp = 10;
    m_nDef = 0;
    m_nSheet = kSheetChara;
    m_nChip = 0;
    m_nGiant = 1;
    m_nStop = 10;
    m_bFixedDir = 1;
    m_nReserved = 1;
}

bool cCharaDef::Read(cRecordFile& f, const cDefContext& ctx)
{
    bool ok = ReadBaseImage(*this, f, ctx);
    ok = ok && f.ReadValue(m_nX) && f.ReadValue(m_nY) && f.ReadValue(m_nCarryItem);
    ok = ok && ReadLinkFlags(f, m_vecLinkFlag);
    ok = ok && ReadCondVector(m_vecCond, f, ctx);
    ok = ok && ReadFlowVector(m_vecFlow, f, ctx);
    // Runs before the link, so it filters only the flows stored with this record; flows copied
    // from a palette entry were subject to the same step when that entry was read.
    if (!ctx.KeepFlaggedFlows()) RemoveFlaggedFlows(m_vecFlow);
    // Must precede the link, which needs the flags in the positions of today's table. Palette
    // entries are already upgraded, so upgrading after the link would shift a copied box kind
    // twice.
    if (VersionBelow(ctx.nFileVersion, 786)) Upgrade(ctx.nFileVersion);
    ApplyPaletteLink(ctx);
    Validate(ctx);
    return ok;
}

void InsertLinkGroup(std::vector<uint8_t>& flags, size_t pos)
{
    // A list of 34 flags is padded with three zeros, and each insertion then pushes out one of
    // them, so three insertions keep all 34 stored flags. The fixed length also makes pos valid
    // for a list that came up short or empty.
    flags.resize(kCharaLinkGroups);
    flags.insert(flags.begin() + static_cast<ptrdiff_t>(pos), 1);
    flags.pop_back();
}

void cCharaDef::Upgrade(int32_t v)
{
    // The steps run from oldest to newest because each position counts in the table of its time.
    // The m_nDef flag goes in at 27, moves to 28 with the insertion at 24 and to 29 with the one
    // at 21, its place in PaletteLinkCopyTable.
    if (VersionBelow(v, 168)) {
        m_nDef = 0;
        InsertLinkGroup(m_vecLinkFlag, 27);
    }
    // No flag is inserted here: both values belong to groups that already had one, those of the
    // appear and death effects. The same goes for m_nInvincibleOpt below.
    if (VersionBelow(v, 196)) {
        m_nAppearEffectOpt1 = 0;
        m_nDeathEffectOpt = 0;
    }
    if (VersionBelow(v, 201)) {
        m_nBoxKind = 0;
        InsertLinkGroup(m_vecLinkFlag, 24);
    }
    // Kinds 2 and up move up by one, so 2 becomes 3, while 0 and 1 stay. Files below 201 are
    // unaffected, as their kind was just set to 0.
    if (VersionBelow(v, 206) && m_nBoxKind >= 2) ++m_nBoxKind;
    if (VersionBelow(v, 210)) {
        m_bScrollSync = 0;
        InsertLinkGroup(m_vecLinkFlag, 21);
    }
    FixOldShotChip(v, m_nSheet, m_nChip);
    if (VersionBelow(v, 285)) m_nInvincibleOpt = 1;
}

bool cCharaDef::Write(cRecordFile& f, const cDefContext& ctx)
{
    // Changes the object itself: flows found empty are gone from memory after a write, not just
    // from the file.
    Validate(ctx);
    cRecord::Write(f);
    f.WriteValue(m_nX);
    f.WriteValue(m_nY);
    f.WriteValue(m_nCarryItem);
    WriteLinkFlags(f, m_vecLinkFlag);
    WriteRecordVector(f, m_vecCond);
    WriteFlowVector(m_vecFlow, f, ctx);
    return true;
}

void cCharaDef::Validate(const cDefContext& ctx)
{
    ClampPaletteRef(m_nLinkSrc, m_nLinkIdx, ctx.common.nCharas, ctx.stage.nCharas);
    // For a dedicated sheet the chip is an index into the character bitmaps. The fallback is 1
    // because chip 0 would make IsHero false.
    if (m_nSheet == kSheetDedicated && !IndexInList(m_nChip, ctx.nCharaBitmaps)) m_nChip = 1;
    if (m_nGiant <= 0) m_nGiant = 1;
    if (!IndexInList(m_nAnimeSet, ctx.nAnimeSets)) m_nAnimeSet = 0;
    if (!IndexInList(m_nAppearEffect, ctx.nCharaEffects)) m_nAppearEffect = 0;
    if (!IndexInList(m_nDeathEffect, ctx.nCharaEffects)) m_nDeathEffect = 0;
    if (!IndexInList(m_nBodyHitEffect, ctx.nEffects)) m_nBodyHitEffect = 0;
    // A player-operated character is never a block character and has no extra copies, whatever the
    // file or palette says.
    if (m_nOperator == kOperatorPlayer) {
        m_bBlockChara = 0;
        m_nCopies = 0;
    }
    for (auto it = m_vecFlow.begin(); it != m_vecFlow.end();) {
        it->Validate(ctx);
        // Tested after the flow's own Validate, so that the flow is judged in its repaired state.
        // erase returns the following flow, so the iterator advances only when the flow is kept.
        it = IsEmptyFlow(*it) ? m_vecFlow.erase(it) : it + 1;
    }
}

void cCharaDef::ValidateFlows(const cDefContext& ctx)
{
    // Neither Read nor Validate calls this; a caller that needs these references checked must do
    // so itself.
    for (auto& fl : m_vecFlow) fl.ValidateRefs(ctx);
}

void cCharaDef::ApplyPaletteLink(const cDefContext& ctx)
{
    ApplyLinkGroups(*this, PaletteLinkCopyTable, CommonCharas(ctx), StageCharas(ctx), DefaultChara());
}

double cCharaDef::CalcOffsetX(int32_t n, int32_t dir) const
{
    // With offset 16 and step 32, copy 2 gives 2 * 32 + 16 = 80. Facing direction 1 with the flip
    // set gives -80: the base offset is mirrored along with the steps.
    int32_t v = n * m_nOffsetStepX + m_nOffsetX;
    return dir == 1 && m_bFlipOffsetX ? -v : v;
}

double cCharaDef::CalcOffsetY(int32_t n, int32_t dir) const
{
    int32_t v = n * m_nOffsetStepY + m_nOffsetY;
    return dir == 1 && m_bFlipOffsetY ? -v : v;
}

bool ReadCharaDefVector(std::vector<cCharaDef>& list, cRecordFile& f, const cDefContext& ctx, uint32_t* pDeclared)
{
    return ReadPaletteList(f, list, pDeclared, kMinCharaImage, DefaultChara(),
                           [&](cCharaDef& c) { return !StopReading(f, ctx) && c.Read(f, ctx); });
}

namespace {
using C = cCharaDef;
// A group's members are copied together. The rows of the table must stay in flag order, since
// moving one would make stored flags select other properties.
template <auto... M>
constexpr LinkCopy<C> Take = TakeGroup<C, M...>;

void TakeFlows(C& d, const C& s)
{
    // Replaces the whole list instead of merging. An entry without flows still leaves the
    // character one default flow.
    d.m_vecFlow = s.m_vecFlow;
    if (d.m_vecFlow.empty()) {
        d.m_vecFlow.emplace_back();
        d.m_vecFlow.back().SetDefault();
    }
}
}  // namespace

// The groups a character takes from its palette entry.
const std::array<LinkCopy<cCharaDef>, 37> PaletteLinkCopyTable = {
    Take<&C::m_strName>,
    Take<&C::m_nOperator, &C::m_nPlayerNo>,
    Take<&C::m_nGroup>,
    Take<&C::m_nCid>,
    Take<&C::m_vecCond, &C::m_nCondMode, &C::m_bCondOnce>,
    Take<&C::m_nDir>,
    Take<&C::m_nCopies>,
    Take<&C::m_nOffsetX, &C::m_nOffsetStepX, &C::m_bFlipOffsetX>,
    Take<&C::m_nOffsetY, &C::m_nOffsetStepY, &C::m_bFlipOffsetY>,
    Take<&C::m_nSheet, &C::m_nChip, &C::m_nCell>,
    Take<&C::m_nAnimeSet>,
    Take<&C::m_nZ>,
    Take<&C::m_bTransparent>,
    Take<&C::m_nAppearEffect, &C::m_nAppearEffectOpt1, &C::m_nAppearEffectOpt2>,
    Take<&C::m_nDeathEffect, &C::m_nDeathEffectOpt>,
    Take<&C::m_nMarkShow, &C::m_nMark>,
    Take<&C::m_bFixedDir>,
    Take<&C::m_nFlight>,
    Take<&C::m_nInvincible, &C::m_nInvincibleOpt>,
    Take<&C::m_bBlockChara>,
    Take<&C::m_nGiant>,
    Take<&C::m_bScrollSync>,
    Take<&C::m_nSightShape, &C::m_nSight>,
    Take<&C::m_nMhp>,
    Take<&C::m_nMsp>,
    Take<&C::m_nBoxKind>,
    Take<&C::m_nPower>,
    Take<&C::m_nImp>,
    Take<&C::m_nBodyHitEffect>,
    Take<&C::m_nDef>,
    Take<&C::m_nImpd>,
    Take<&C::m_nStop>,
    Take<&C::m_nActRange, &C::m_nActRule>,
    Take<&C::m_nActGroup, &C::m_bActGroup>,
    Take<&C::m_nGetsc>,
    Take<&C::m_nReserved>,
    TakeFlows,
};
