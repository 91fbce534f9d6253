// The stage file: settings, result kinds, rules, the three palettes, the three
// placement lists, backgrounds, variable names and the trailer word.
#include <algorithm>

#include "stage/palette_link.h"
#include "stage/palette_lists.h"
#include "stage/project_context.h"
#include "stage/stage.h"

namespace {
// A placement is its palette image after a word of its own.
constexpr size_t kPlaceWord = 4;

// Reads one of the three placement lists. The smallest element size passed on includes the leading
// word, since a placement takes that much more room than the same entry in a palette.
template <class T, class ReadOne>
bool ReadPlacements(cRecordFile& f, std::vector<T>& list, size_t minElem, const T& def, const cDefContext& ctx,
                    ReadOne readOne)
{
    return ReadPaletteList(f, list, nullptr, minElem + kPlaceWord, def, [&](T& e) {
        uint32_t word;
        // The stop test comes first, so a cancelled load ends between two elements. The word is
        // read and dropped, but it has to be consumed for readOne to start at the entry itself.
        return !StopReading(f, ctx) && f.ReadValue(word) && readOne(e);
    });
}

// For lists whose elements are a bare record image, with no leading word and no links to a
// palette.
template <class T>
bool ReadPlainList(cRecordFile& f, std::vector<T>& list, const T& def, const cDefContext& ctx)
{
    return ReadPaletteList(f, list, nullptr, kMinRecordImage, def,
                           [&](T& e) { return !StopReading(f, ctx) && ReadBaseImage(e, f, ctx); });
}

// Layers read from a file start from these defaults and not from a bare cBackground. A file below
// version 62 has no show flag, so the 1 set by SetDefault is what keeps its layers visible.
const cBackground& DefaultLayer()
{
    static const cBackground def = [] {
        cBackground b;
        b.SetDefault();
        return b;
    }();
    return def;
}
}  // namespace

bool cStage::Read(cRecordFile& f, const cDefContext& base)
{
    cDefContext ctx = base;
    // ctx is a local copy, so tying it to the palettes of this stage leaves the caller's context
    // as it was.
    SetStagePalette(ctx, *this);
    const int32_t v = ctx.nFileVersion;

    // The first failure skips all further reading, but the entry 0 resets, Upgrade and Validate
    // still run. A failed read thus leaves a partly filled stage with its values in range, and the
    // result is still false.
    bool ok = ReadBaseImage(*this, f, ctx);
    ok = ok && ReadPodVector(f, m_vecResultKinds);
    for (auto& r : m_rule) ok = ok && ReadBaseImage(r, f, ctx);

    // Palettes before placements: placements link to the complete palettes.
    ok = ok && ReadBlockVector(m_vecBlockPal, f, ctx, &ctx.stage.nBlocks);
    ok = ok && ReadCharaDefVector(m_vecCharaPal, f, ctx, &ctx.stage.nCharas);
    ok = ok && ReadItemDefVector(m_vecItemPal, f, ctx, &ctx.stage.nItems);
    // Entry 0 has to be neutral whatever the file holds there, and this is done before the
    // placements are read against the palettes.
    ResetEntry0(m_vecBlockPal);
    ResetEntry0(m_vecCharaPal);
    ResetEntry0(m_vecItemPal);

    ok = ok && ReadPlacements(f, m_vecBlockPlace, kMinBlockImage, DefaultBlock(), ctx,
                              [&](cBlock& b) { return b.Read(f, ctx); });
    ok = ok && ReadPlacements(f, m_vecCharaPlace, kMinCharaImage, DefaultChara(), ctx,
                              [&](cCharaDef& c) { return c.Read(f, ctx); });
    ok = ok && ReadPlacements(f, m_vecItemPlace, kMinItemImage, DefaultItem(), ctx,
                              [&](cItemDef& it) { return it.Read(f, ctx); });

    ok = ok && ReadPlainList(f, m_vecBackground, DefaultLayer(), ctx);
    ok = ok && ReadPlainList(f, m_vecVarName, cStageVarName(), ctx);
    // The trailer's value was checked before the load; here it must be there.
    uint32_t trailer;
    if (VersionAtLeast(v, 173)) ok = ok && f.ReadValue(trailer);

    // Upgrade comes before Validate, so the values it fills in are checked too and the sub-step
    // values are derived last.
    if (VersionBelow(v, kStageVersion)) Upgrade(v);
    Validate(base);
    return ok;
}

// The steps are independent, and an older file passes through more of them. A version 190 file
// gets the steps for 199, 200, 225 and 754. A field put behind a version test in Init needs its
// value for older files here, or it keeps what the stage held before the read.
void cStage::Upgrade(int32_t v)
{
    // Elements 6 and 7 take over 4 and 5, which every version stores, so the step for version 200
    // further down cannot disturb the copy.
    if (VersionBelow(v, 155)) {
        m_anHeroGeom[6] = m_anHeroGeom[4];
        m_anHeroGeom[7] = m_anHeroGeom[5];
        m_anCharaGeom[6] = m_anCharaGeom[4];
        m_anCharaGeom[7] = m_anCharaGeom[5];
        m_abHeroAlign[2] = m_abHeroAlign[3] = 0;
        m_abCharaAlign[2] = m_abCharaAlign[3] = 0;
    }
    if (VersionBelow(v, 166)) m_nBgmOption = 1;
    // The resize makes sure that elements 3 and 4 exist even when the file held a shorter list.
    // Those two kinds are then switched off.
    if (VersionBelow(v, 181)) {
        m_vecResultKinds.resize(kResultKindCount);
        m_vecResultKinds[3] = m_vecResultKinds[4] = 0;
    }
    if (VersionBelow(v, 183)) m_bStatusBar = 1;
    if (VersionBelow(v, 184)) m_bQuickClear = 0;
    if (VersionBelow(v, 199)) m_bKeepBgm = 0;
    // The character values differ from those of SetDefault, where the first four are 16, 24, 16,
    // 16 and the second alignment is 0. Older stages keep their own look, so the two tables must
    // not be merged.
    if (VersionBelow(v, 200)) {
        static constexpr int32_t kHero[4] = {16, 24, 16, 16};
        static constexpr int32_t kChara[4] = {16, 30, 16, 30};
        std::copy(std::begin(kHero), std::end(kHero), m_anHeroGeom);
        std::copy(std::begin(kChara), std::end(kChara), m_anCharaGeom);
        m_abHeroAlign[0] = 1;
        m_abHeroAlign[1] = 0;
        m_anBoxShow[0] = 0;
        m_anBoxColour[0] = 5;
        m_abCharaAlign[0] = 1;
        m_abCharaAlign[1] = 1;
    }
    if (VersionBelow(v, 225)) m_bStartCaption = 0;
    if (VersionBelow(v, 754)) m_vecVarName.resize(kStageVarNames);
}

void cStage::ClampHostile()
{
    m_nWidth = std::clamp(m_nWidth, 0, kMaxStageSide);
    m_nHeight = std::clamp(m_nHeight, 0, kMaxStageSide);
    // The width is kept and the height gives way. A stage of 32767 by 32767 is cut to a height of
    // 128. A product above the limit means the width is not 0, so the division is defined.
    if (int64_t{m_nWidth} * m_nHeight > kMaxStageCells) m_nHeight = static_cast<int32_t>(kMaxStageCells / m_nWidth);
    m_nSpeedLevel = std::clamp(m_nSpeedLevel, kMinSpeedLevel, kMaxSpeedLevel);
    m_nFrameRate = std::clamp(m_nFrameRate, kMinFrameRate, kMaxFrameRate);
}

// The size is clamped first because the limits depend on it. In a stage of 100 by 15 blocks the
// left limit is at most 80, the right 99, the top 0 and the bottom 14; a stage narrower than 20
// blocks gets a negative left limit.
void cStage::Validate(const cDefContext& base)
{
    ClampHostile();
    // One screen is 20 x 15 blocks; there is no lower bound.
    m_nLimitLeft = std::min(m_nLimitLeft, m_nWidth - 20);
    m_nLimitRight = std::min(m_nLimitRight, m_nWidth - 1);
    m_nLimitTop = std::min(m_nLimitTop, m_nHeight - 15);
    m_nLimitBottom = std::min(m_nLimitBottom, m_nHeight - 1);
    SetSpeedLevel(m_nSpeedLevel);
    if (!IndexInList(m_nBgm, base.nBgms)) m_nBgm = 0;

    // Padding can lengthen the palettes, so it precedes SetStagePalette and the entries are
    // checked against the final lists.
    PadTo2(m_vecBlockPal);
    PadTo2(m_vecCharaPal);
    PadTo2(m_vecItemPal);
    cDefContext ctx = base;
    SetStagePalette(ctx, *this);
    ValidateEntries(m_vecBlockPal, ctx);
    ValidateEntries(m_vecCharaPal, ctx);
    ValidateEntries(m_vecItemPal, ctx);
    ValidateEntries(m_vecBlockPlace, ctx);
    ValidateEntries(m_vecCharaPlace, ctx);
    ValidateEntries(m_vecItemPlace, ctx);

    // A carried item must be one of this stage's item placements.
    for (auto& c : m_vecCharaPlace)
        if (!IndexInList(c.m_nCarryItem, static_cast<uint32_t>(m_vecItemPlace.size()))) c.m_nCarryItem = -1;
}

void cStage::WriteSettings(cRecordFile& f)
{
    // The base class must be named here. A plain Write(f) would pick the stage's own override,
    // which comes back to this method without end.
    cRecord::Write(f);
    WritePodVector(f, m_vecResultKinds);
    for (auto& r : m_rule) r.Write(f);
}

// The order of the six lists must match Read. The placements pass true, as their elements carry
// the extra word that ReadPlacements skips.
void cStage::WriteDefs(cRecordFile& f, const cDefContext& base)
{
    cDefContext ctx = base;
    SetStagePalette(ctx, *this);
    WriteDefList(f, m_vecBlockPal, ctx, false);
    WriteDefList(f, m_vecCharaPal, ctx, false);
    WriteDefList(f, m_vecItemPal, ctx, false);
    WriteDefList(f, m_vecBlockPlace, ctx, true);
    WriteDefList(f, m_vecCharaPlace, ctx, true);
    WriteDefList(f, m_vecItemPlace, ctx, true);
}

void cStage::WriteLayersAndNames(cRecordFile& f)
{
    WriteRecordVector(f, m_vecBackground);
    WriteRecordVector(f, m_vecVarName);
}

bool cStage::Write(cRecordFile& f, const cDefContext& ctx)
{
    Validate(ctx);
    WriteSettings(f);
    WriteDefs(f, ctx);
    WriteLayersAndNames(f);
    f.WriteValue(kStageTrailer);
    return true;
}

// The parts follow in the same order as in Write, so Read takes the result like any stage. Only
// this stage is validated; start is written as it stands.
bool cStage::WriteForReplay(cRecordFile& f, cStage& start, const cDefContext& ctx)
{
    Validate(ctx);
    start.WriteSettings(f);
    WriteDefs(f, ctx);
    start.WriteLayersAndNames(f);
    f.WriteValue(kStageTrailer);
    return true;
}

bool cStage::Read(cRecordFile& f)
{
    cDefContext ctx = ProjectDefContext();
    // The version comes from the global set for the file now open, so the version word must have
    // been read before this call.
    ctx.nFileVersion = nFileVersion;
    return Read(f, ctx);
}

bool cStage::Write(cRecordFile& f) { return Write(f, ProjectDefContext()); }
bool cStage::WriteForReplay(cRecordFile& f, cStage& start) { return WriteForReplay(f, start, ProjectDefContext()); }
void cStage::Validate() { Validate(ProjectDefContext()); }
