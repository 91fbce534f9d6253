/*
 * Builds the context that definitions are read and checked against, from the global database,
 * system data, common palette and stage. List lengths are copied as they stand at the call, while
 * the palette lists are held by pointer. A context must therefore not outlive its palettes, and
 * needs building again once a list changes length.
 */
#include "stage/project_context.h"

#include "project/database.h"
#include "project/sysdata.h"
#include "shell/shell_state.h"
#include "stage/common_palette.h"
#include "stage/stage_load.h"

namespace {
uint32_t Len(size_t n) { return static_cast<uint32_t>(n); }
}  // namespace

void SetCommonPalette(cDefContext& ctx, const cCommonPalette& pal)
{
    ctx.common = {Len(pal.m_vecBlock.size()), Len(pal.m_vecChara.size()), Len(pal.m_vecItem.size())};
    ctx.commonLists = {&pal.m_vecBlock, &pal.m_vecChara, &pal.m_vecItem};
}

void SetStagePalette(cDefContext& ctx, const cStage& stage)
{
    ctx.stage = {Len(stage.m_vecBlockPal.size()), Len(stage.m_vecCharaPal.size()), Len(stage.m_vecItemPal.size())};
    ctx.stageLists = {&stage.m_vecBlockPal, &stage.m_vecCharaPal, &stage.m_vecItemPal};
}

cDefContext ProjectDefContext()
{
    cDefContext ctx;
    const cDatabase& db = Database;
    ctx.nAnimeSets = Len(db.m_vecAnimeSet.size());
    ctx.nAnimes = Len(db.m_vecAnime.size());
    ctx.nCharaBitmaps = Len(db.m_vecBmpCharaExc.size());
    ctx.nPictures = Len(db.m_vecPicture.size());
    ctx.nSounds = Len(db.m_vecSound.size());
    ctx.nBgms = Len(db.m_vecBgm.size());
    ctx.nEffects = Len(db.m_vecEffect.size());
    ctx.nCharaEffects = Len(db.m_vecCharaEffect.size());
    ctx.nScrEffects = Len(db.m_vecScrEffect.size());
    for (const cSwordTypeRec& s : db.m_vecSwordType) {
        // Adds a row even for a sword type without frames, so row numbers stay equal to sword type
        // indices.
        auto& times = ctx.vecSwordFrameTimes.emplace_back();
        for (const cSwordTypeSubRec& fr : s.m_vecFrame) times.push_back(fr.m_nTime);
    }
    ctx.bLaunchedByEditor = bLaunchedByEditor != 0;
    ctx.bKeepFlaggedFlows = SysData.m_bKeepFlaggedFlows != 0;
    SetCommonPalette(ctx, CommonPalette);
    SetStagePalette(ctx, Stage);
    return ctx;
}

const cItemDef* FindItemDef(int8_t source, int16_t index)
{
    // The look-up uses only the palette lists, so the database lengths and sword times are left
    // out instead of being gathered on each call. The result points into the global palette, not
    // into this local context, and so remains usable after the return.
    cDefContext ctx;
    SetCommonPalette(ctx, CommonPalette);
    SetStagePalette(ctx, Stage);
    return FindItemDef(ctx, source, index);
}
