/*
 * Reads, repairs, links and writes item definitions, and looks them up in the palettes. Reading
 * takes the body first, then copies the flagged groups from the linked palette entry, then repairs
 * the result. Writing repairs again and emits the parts in the order reading expects them.
 */
#include "stage/item_def.h"

#include "stage/block.h"
#include "stage/palette_link.h"

const cItemDef& DefaultItem()
{
    static const cItemDef def;
    return def;
}

namespace {

// Pairs the palette's declared length with the entries read so far, so a link to an entry still to
// come is in range and takes defaults.
cLinkTarget<cItemDef> CommonItems(const cDefContext& c) { return {c.common.nItems, c.commonLists.pItems}; }
cLinkTarget<cItemDef> StageItems(const cDefContext& c) { return {c.stage.nItems, c.stageLists.pItems}; }
}  // namespace

cItemDef::cItemDef()
{
    UseLayout(786);
    SetDefault();
}

void cItemDef::Init(int32_t)
{
    ClearFieldTables();
    Field(m_nLinkSrc);
    Field(m_nLinkIdx);
    Field(m_nCondMode);
    Field(m_bCondOnce);
    Field(m_nOffsetX);
    Field(m_nOffsetY);
    Field(m_nChip);
    Field(m_nSheet);
    Field(m_nCell);
    Field(m_nLayer);
    Field(m_bInvisible);
    Field(m_nMarkShow);
    Field(m_nMark);
    // The message flag lies before the take kind in every version.
    Field(m_bTakeMessage);
    Field(m_nTakeKind);
    Field(m_nScale);
    Field(m_nTakeSound);
    Str(m_strName);
}

void cItemDef::SetDefault()
{
    Clear();
    // One flag for each group of ItemLinkCopyTable, all off, so a new item takes nothing from a
    // palette.
    m_vecLinkFlag.assign(kItemLinkGroups, 0);
    m_nSheet = kSheetItem;
    m_nChip = 0;
    m_bTakeMessage = 1;
    m_nScale = 1;
    m_nLayer = 6;
}

bool cItemDef::Read(cRecordFile& f, const cDefContext& ctx)
{
    // After the first failure the remaining parts are skipped, but the three steps below still
    // run, so a partly read item is also linked and repaired.
    bool ok = ReadBaseImage(*this, f, ctx);
    ok = ok && f.ReadValue(m_nX) && f.ReadValue(m_nY);
    ok = ok && ReadLinkFlags(f, m_vecLinkFlag);
    ok = ok && ReadCondVector(m_vecCond, f, ctx);
    ok = ok && ReadFlowCmdVector(m_vecCmd, f, ctx);
    // Works on the item's own sheet and chip, so it must come before the link, which may replace
    // both with values from an entry that had this step in its own Read.
    FixOldShotChip(ctx.nFileVersion, m_nSheet, m_nChip);
    ApplyPaletteLink(ctx);
    // Comes after the link so that a scale, sound or command copied from the entry is checked too.
    Normalise(ctx);
    return ok;
}

bool cItemDef::Write(cRecordFile& f, const cDefContext& ctx)
{
    Normalise(ctx);
    cRecord::Write(f);
    f.WriteValue(m_nX);
    f.WriteValue(m_nY);
    WriteLinkFlags(f, m_vecLinkFlag);
    WriteRecordVector(f, m_vecCond);
    f.WriteValue(static_cast<uint32_t>(m_vecCmd.size()));
    for (auto& c : m_vecCmd) c.Write(f, ctx);
    return true;
}

void cItemDef::Normalise(const cDefContext& ctx)
{
    // With 10 common items, source 1 and index 12 become 0 and 0. If the link step has already
    // dropped the source, this returns early and the index stays.
    ClampPaletteRef(m_nLinkSrc, m_nLinkIdx, ctx.common.nItems, ctx.stage.nItems);
    if (m_nScale <= 0) m_nScale = 1;
    if (!IndexInList(m_nTakeSound, ctx.nSounds)) m_nTakeSound = 0;
    for (auto& c : m_vecCmd) c.Validate(ctx);
}

void cItemDef::ValidateCmds(const cDefContext& ctx)
{
    for (auto& c : m_vecCmd) c.ValidateRefs(ctx);
}

void cItemDef::ApplyPaletteLink(const cDefContext& ctx)
{
    ApplyLinkGroups(*this, ItemLinkCopyTable, CommonItems(ctx), StageItems(ctx), DefaultItem());
}

bool ReadItemDefVector(std::vector<cItemDef>& list, cRecordFile& f, const cDefContext& ctx, uint32_t* pDeclared)
{
    // Each entry starts as a copy of DefaultItem. A stop request or a failed read ends the list,
    // and the entry being read at that point remains in it.
    return ReadPaletteList(f, list, pDeclared, kMinItemImage, DefaultItem(),
                           [&](cItemDef& it) { return !StopReading(f, ctx) && it.Read(f, ctx); });
}

const cItemDef* FindItemDef(const cDefContext& ctx, int8_t source, int16_t index)
{
    const std::vector<cItemDef>* list = source == kPalCommon ? ctx.commonLists.pItems
                                        : source == kPalStage ? ctx.stageLists.pItems
                                                              : nullptr;
    // Tests against the entries actually present, not the declared length, so an entry not yet
    // read gives null here where a link would get the default. The pointer returned below goes
    // stale if the list reallocates.
    if (!list || !IndexInList(index, static_cast<uint32_t>(list->size()))) return nullptr;
    return &(*list)[static_cast<size_t>(index)];
}

namespace {
using I = cItemDef;
template <auto... M>
constexpr LinkCopy<I> Take = TakeGroup<I, M...>;
}  // namespace

// The groups an item takes from its palette entry.
const std::array<LinkCopy<cItemDef>, 13> ItemLinkCopyTable = {
    Take<&I::m_strName>,
    Take<&I::m_vecCond, &I::m_nCondMode, &I::m_bCondOnce>,
    Take<&I::m_nOffsetX>,
    Take<&I::m_nOffsetY>,
    Take<&I::m_nSheet, &I::m_nChip, &I::m_nCell>,
    Take<&I::m_nLayer>,
    Take<&I::m_bInvisible>,
    Take<&I::m_nMarkShow, &I::m_nMark>,
    Take<&I::m_nScale>,
    Take<&I::m_nTakeKind>,
    Take<&I::m_bTakeMessage>,
    Take<&I::m_nTakeSound>,
    Take<&I::m_vecCmd>,
};
