/*
 * Reads, repairs, links and writes block records, and passes a cell's condition test and the
 * drawing on to installed functions. A read takes the body, then applies the old-file chip fix,
 * the palette link and the clamp; a write clamps first and puts out the parts in the order Read
 * expects. Both function pointers are shared by all blocks and start null, so the setters must run
 * before conditional cells can appear or anything is drawn.
 */
#include "stage/block.h"

#include "stage/palette_link.h"

const cBlock& DefaultBlock()
{
    static const cBlock def;
    return def;
}

namespace {
BlockCondTest pfnCondTest = nullptr;
BlockDrawer pfnDrawer = nullptr;

cLinkTarget<cBlock> CommonBlocks(const cDefContext& c) { return {c.common.nBlocks, c.commonLists.pBlocks}; }
cLinkTarget<cBlock> StageBlocks(const cDefContext& c) { return {c.stage.nBlocks, c.stageLists.pBlocks}; }
}  // namespace

cBlock::cBlock()
{
    UseLayout(786);
    SetDefault();
}

void cBlock::Init(int32_t)
{
    // The version is ignored: each layout registers the same fields. Position, link flags and
    // conditions are not among them; Read and Write move those by hand after the body.
    ClearFieldTables();
    Field(m_nLinkSrc);
    Field(m_nLinkIdx);
    Field(m_nCondMode);
    Field(m_bCondOnce);
    Field(m_nChip);
    Field(m_nSheet);
    Field(m_nCell);
    Field(m_nLayer);
    Field(m_bInvisible);
    Field(m_nMarkShow);
    Field(m_nMark);
    Field(m_nHitKind);
    Field(m_nPassGroup);
    Field(m_nEffect);
    Field(m_nEffectParam);
    Field(m_nItemSrc);
    Field(m_nItemIdx);
    Field(m_bProtected);
    Str(m_strName);
}

void cBlock::SetDefault()
{
    Clear();
    // Solid although chip 0 is an empty cell: ClampBlockLink makes the block passable if its chip
    // is still 0 by then.
    m_nHitKind = kHitSolid;
    m_vecLinkFlag.assign(kBlockLinkGroups, 0);
    m_nPassGroup = -1;
    m_nChip = 0;
}

void FixOldShotChip(int32_t fileVersion, int8_t sheet, int16_t& chip)
{
    if (!VersionBelow(fileVersion, 219) || sheet != kSheetShot) return;
    // Chip 5 becomes 6 and 118 becomes 119; 119 would become 120 and is held at 119.
    chip = static_cast<int16_t>(chip + 1);
    if (chip > 119) chip = 119;
}

bool ReadLinkFlags(cRecordFile& f, std::vector<uint8_t>& flags)
{
    uint32_t n;
    if (!f.ReadValue(n)) return false;
    // A flag takes one byte, so a count above the bytes left cannot be true. Testing it before
    // resize keeps a damaged count from asking for gigabytes.
    if (n > f.Remaining()) {
        f.MarkEnded();
        return false;
    }
    flags.resize(n);
    return n == 0 || f.Read(flags.data(), n);
}

void WriteLinkFlags(cRecordFile& f, const std::vector<uint8_t>& flags) { WritePodVector(f, flags); }

bool cBlock::Read(cRecordFile& f, const cDefContext& ctx)
{
    bool ok = ReadBaseImage(*this, f, ctx);
    ok = ok && f.ReadValue(m_nX) && f.ReadValue(m_nY);
    ok = ok && ReadLinkFlags(f, m_vecLinkFlag);
    ok = ok && ReadCondVector(m_vecCond, f, ctx);
    // What was read is repaired even when the file ended inside the block.
    FixOldShotChip(ctx.nFileVersion, m_nSheet, m_nChip);
    // Must follow the chip fix: a palette entry had its own fix when it was read, so a 5 stored
    // there is already 6, and fixing after the link would make it 7.
    ApplyPaletteLink(ctx);
    // Comes after the link because the empty-cell rule must judge the chip the link left.
    ClampBlockLink(ctx);
    return ok;
}

bool cBlock::Write(cRecordFile& f, const cDefContext& ctx)
{
    ClampBlockLink(ctx);
    cRecord::Write(f);
    f.WriteValue(m_nX);
    f.WriteValue(m_nY);
    WriteLinkFlags(f, m_vecLinkFlag);
    WriteRecordVector(f, m_vecCond);
    return true;
}

void cBlock::ClampBlockLink(const cDefContext& ctx)
{
    ClampPaletteRef(m_nLinkSrc, m_nLinkIdx, ctx.common.nBlocks, ctx.stage.nBlocks);
    if (m_nChip == 0) {
        m_nHitKind = kHitPass;
        m_bProtected = 0;
    }
}

void cBlock::ClampItemLink(const cDefContext& ctx)
{
    ClampPaletteRef(m_nItemSrc, m_nItemIdx, ctx.common.nItems, ctx.stage.nItems);
}

void cBlock::ApplyPaletteLink(const cDefContext& ctx)
{
    ApplyLinkGroups(*this, BlockLinkCopyTable, CommonBlocks(ctx), StageBlocks(ctx), DefaultBlock());
}

void cBlock::Draw(DDSURFACEDATA* surface, int x, int y) const
{
    if (pfnDrawer) pfnDrawer(surface, *this, x, y);
}

void SetBlockCondTest(BlockCondTest test) { pfnCondTest = test; }
void SetBlockDrawer(BlockDrawer drawer) { pfnDrawer = drawer; }

bool cBlockCell::TestConds(bool latch)
{
    // With m_bCondOnce clear the latch is not consulted, and the conditions are evaluated again on
    // each call.
    if (m_bCondOnce && m_bCondMet) return true;
    if (!pfnCondTest || !pfnCondTest(*this)) return false;
    if (latch) m_bCondMet = 1;
    return true;
}

bool ReadBlockVector(std::vector<cBlock>& list, cRecordFile& f, const cDefContext& ctx, uint32_t* pDeclared)
{
    return ReadPaletteList(f, list, pDeclared, kMinBlockImage, DefaultBlock(),
                           [&](cBlock& b) { return !StopReading(f, ctx) && b.Read(f, ctx); });
}

namespace {
using B = cBlock;
template <auto... M>
constexpr LinkCopy<B> Take = TakeGroup<B, M...>;
}  // namespace

// The groups a block takes from its palette entry.
const std::array<LinkCopy<cBlock>, 11> BlockLinkCopyTable = {
    Take<&B::m_strName>,
    Take<&B::m_vecCond, &B::m_nCondMode, &B::m_bCondOnce>,
    Take<&B::m_nSheet, &B::m_nChip, &B::m_nCell>,
    Take<&B::m_nLayer>,
    Take<&B::m_bInvisible>,
    Take<&B::m_nMarkShow, &B::m_nMark>,
    Take<&B::m_nHitKind>,
    Take<&B::m_nPassGroup>,
    Take<&B::m_nEffect, &B::m_nEffectParam>,
    Take<&B::m_nItemSrc, &B::m_nItemIdx>,
    Take<&B::m_bProtected>,
};
