/*
 * Reads effect records and fills in the parameters that older files lack. Both Read methods load
 * the fields first and then call FillParamsOf510, since the record's kind decides which default
 * applies.
 */
#include "project/chara_effect_records.h"

#include "project/effect_param_defs.h"

// Each row gives a kind, a parameter number counted from 1, and its default.
const cEffectParamDefault CharaEffectParamDefaults510[3] = {
    {kCharaEffWaveH, 5, 2},  // wave roughness
    {kCharaEffWaveV, 5, 2},
    {kCharaEffCircle, 4, 2},  // circle roughness
};

// The roughness parameters, with the defaults of the parameter table.
const cEffectParamDefault ScrEffectParamDefaults510[3] = {
    {kScrEffWaveH, 5, ScrEffectParamDefault(kScrEffWaveH, 5)},
    {kScrEffWaveV, 5, ScrEffectParamDefault(kScrEffWaveV, 5)},
    {kScrEffCircle, 4, ScrEffectParamDefault(kScrEffCircle, 4)},
};

namespace {

// Version 511 added the roughness parameters; older records get the defaults.
template <size_t N>
void FillParamsOf510(cEffectKindRec& rec, const cEffectParamDefault (&defaults)[N])
{
    if (!VersionBelow(nFileVersion, 511)) return;
    // The parameter number is turned into an index: the row {kCharaEffWaveH, 5, 2} sets
    // m_nParam[4] to 2. Kinds without a row keep what was read.
    for (const cEffectParamDefault& d : defaults)
        if (rec.m_nKind == d.m_nKind) rec.m_nParam[d.m_nParam - 1] = d.m_nDefault;
}

}  // namespace

void cEffectKindRec::Init(int32_t)
{
    ClearFieldTables();
    Str(m_strName);
    Field(m_nKind);
    Field(m_nParam);
}

void cEffectKindRec::SetDefault()
{
    Clear();
    m_nKind = 1;
}

bool cCharaEffectRec::Read(cRecordFile& f)
{
    bool ok = cRecord::Read(f);
    FillParamsOf510(*this, CharaEffectParamDefaults510);
    return ok;
}

bool cScrEffectRec::Read(cRecordFile& f)
{
    bool ok = cRecord::Read(f);
    FillParamsOf510(*this, ScrEffectParamDefaults510);
    return ok;
}
