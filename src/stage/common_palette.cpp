/*
 * Loads, validates and saves the common palette: its lists of blocks, characters and items.
 * Reading and writing work on a copy of the caller's context that points at this palette's own
 * lists, so links and counts refer to them. After a read, entry 0 is reset, link flags are cleared
 * and the lists are validated, even if the read failed.
 */
#include "stage/common_palette.h"

#include "stage/palette_lists.h"
#include "stage/project_context.h"

cCommonPalette::cCommonPalette() : m_vecBlock(1), m_vecChara(1), m_vecItem(1) { UseLayout(786); }

void cCommonPalette::Init(int32_t) { ClearFieldTables(); }

namespace {
template <class T>
void DropLinks(std::vector<T>& v)
{
    for (auto& e : v) std::fill(e.m_vecLinkFlag.begin(), e.m_vecLinkFlag.end(), 0);
}
}  // namespace

bool cCommonPalette::Read(cRecordFile& f, const cDefContext& base)
{
    // Links inside the palette point into the lists being read.
    cDefContext ctx = base;
    SetCommonPalette(ctx, *this);
    bool ok = ReadBaseImage(*this, f, ctx);
    // The declared count goes straight into the context the entries are read with, so a link to a
    // later entry is not clamped away while the list is still growing.
    ok = ok && ReadBlockVector(m_vecBlock, f, ctx, &ctx.common.nBlocks);
    ok = ok && ReadCharaDefVector(m_vecChara, f, ctx, &ctx.common.nCharas);
    ok = ok && ReadItemDefVector(m_vecItem, f, ctx, &ctx.common.nItems);
    ResetEntry0(m_vecBlock);
    ResetEntry0(m_vecChara);
    ResetEntry0(m_vecItem);
    DropLinks(m_vecBlock);
    DropLinks(m_vecChara);
    DropLinks(m_vecItem);
    Validate(ctx);
    return ok;
}

void cCommonPalette::Validate(const cDefContext& base)
{
    // Padding comes before the context is filled, as it can change the lists' sizes and move their
    // storage.
    PadTo2(m_vecBlock);
    PadTo2(m_vecChara);
    PadTo2(m_vecItem);
    cDefContext ctx = base;
    SetCommonPalette(ctx, *this);
    ValidateEntries(m_vecBlock, ctx);
    ValidateEntries(m_vecChara, ctx);
    ValidateEntries(m_vecItem, ctx);
}

bool cCommonPalette::Write(cRecordFile& f, const cDefContext& base)
{
    Validate(base);
    cDefContext ctx = base;
    SetCommonPalette(ctx, *this);
    cRecord::Write(f);
    WriteDefList(f, m_vecBlock, ctx, false);
    WriteDefList(f, m_vecChara, ctx, false);
    WriteDefList(f, m_vecItem, ctx, false);
    return true;
}

bool cCommonPalette::Read(cRecordFile& f)
{
    cDefContext ctx = ProjectDefContext();
    // The entries' upgrades must follow the version of this file, not the one in the project's
    // context.
    ctx.nFileVersion = nFileVersion;
    return Read(f, ctx);
}

bool cCommonPalette::Write(cRecordFile& f) { return Write(f, ProjectDefContext()); }

bool LoadCommonPalette(const std::string& path)
{
    bool damaged = false;
    return CommonPalette.LoadFile(path, &damaged, eDamaged::Refused) == 1 && !damaged;
}
