/*
 * Maps the system record and its sub-records to their stored form for any file version, and writes
 * System.dat. Init registers the plain fields that a version stores; the lists are not registered
 * and go out after that block through WriteLists. Reading fills values an older file lacks, and
 * writing follows nCurVersion, which SaveFileAtVersion changes for the length of one save.
 */
#include "project/sysdata.h"

#include "project/sysdata_lists.h"

// Sub-records ------------------------------------------------------------------

cCmdItem::cCmdItem()
{
    Clear();
    // Must follow Clear, which zeroes the registered fields, this one included.
    m_bEnabled = 1;
}

void cCmdItem::Init(int32_t)
{
    ClearFieldTables();
    Field(m_bEnabled);
    Str(m_strLabel);
}

void cSysStatusItem::Init(int32_t version)
{
    ClearFieldTables();
    Field(m_bShow);
    Field(m_bIcon);
    Str(m_strLabel);
    Field(m_nDigits);
    if (VersionAtLeast(version, 204)) Field(m_bShowValue);
    if (VersionAtLeast(version, 587)) {
        Field(m_nLowLimit);
        Field(m_bLowPercent);
    }
}

bool cSysStatusItem::Read(cRecordFile& f)
{
    bool ok = cRecord::Read(f);
    // Files before 204 have no such field; their items count as showing the value. Set after the
    // read so that nothing overwrites it.
    if (VersionBelow(nFileVersion, 204)) m_bShowValue = 1;
    return ok;
}

cSysRankMode::cSysRankMode() : m_vKinds(kRankKindCount, 0) {}

void cSysRankMode::Init(int32_t)
{
    ClearFieldTables();
    Field(m_bRanking);
}

bool cSysRankMode::Read(cRecordFile& f)
{
    bool ok = cRecord::Read(f);
    // The kind bytes are read even when the image failed, because ok is tested last; both must
    // succeed for true.
    return ReadPodVector(f, m_vKinds) && ok;
}

bool cSysRankMode::Write(cRecordFile& f)
{
    cRecord::Write(f);
    WritePodVector(f, m_vKinds);
    return true;
}

void cIniSetting::Init(int32_t)
{
    ClearFieldTables();
    Field(m_nKind);
    Str(m_strKey);
    Field(m_nDefault);
    Str(m_strDefault);
}

void cIniSetting::SetNumber(const std::string& key, int32_t number)
{
    m_strKey = key;
    // m_strDefault keeps whatever it held; the kind tells which of the two defaults applies.
    m_nKind = 0;
    m_nDefault = number;
}

void cIniSetting::SetText(const std::string& key, const std::string& text)
{
    m_strKey = key;
    m_nKind = 1;
    m_strDefault = text;
}

// The system record ------------------------------------------------------------

cSysData::cSysData() { SetDefault(); }

// The order of the lines is the order in the file, not the age of the fields: 515 stands before
// 289, so a version 300 file has m_bPaletteCycle but no m_nPaletteAnimStep. Moving a line breaks
// existing files.
void cSysData::Init(int32_t v)
{
    ClearFieldTables();
    Str(m_strTitle);
    if (VersionAtLeast(v, 185)) Field(m_bExtraLife);
    Field(m_nExtraLifeScore);
    Field(m_bPauseHidesStage);
    Field(m_bTextBitmapFont);
    if (VersionAtLeast(v, 205)) Field(m_nFontName);
    if (VersionAtLeast(v, 170)) Field(m_bTextCentreGlyphs);
    if (VersionAtLeast(v, 113)) Field(m_bKeepFlaggedFlows);
    if (VersionAtLeast(v, 184)) Field(m_bReplay);
    if (VersionAtLeast(v, 157)) Field(m_bTitleMenuPictures);
    Field(m_bCarryLives);
    if (VersionAtLeast(v, 191)) {
        Field(m_bDeathMenu);
        Field(m_bMapShowLives);
    }
    Field(m_nChallengeStages);
    Field(m_bChallengeAllOpen);
    if (VersionAtLeast(v, 167)) {
        Field(m_bMapShowScore);
        Field(m_bMapMenuShowTotal);
    }
    if (VersionAtLeast(v, 188)) Field(m_bStoryRestore);
    if (VersionAtLeast(v, 224)) Field(m_bStoryPauseA);
    if (VersionAtLeast(v, 167)) {
        Field(m_bListShowHighScore);
        Field(m_bListShowTotal);
    }
    if (VersionAtLeast(v, 188)) Field(m_bChallengeRestore);
    if (VersionAtLeast(v, 224)) Field(m_bChallengePause);
    if (VersionAtLeast(v, 188)) Field(m_bFreeRestore);
    if (VersionAtLeast(v, 192)) Field(m_bTestRestore);
    if (VersionAtLeast(v, 187)) {
        Field(m_bTransmit);
        Field(m_rgbTransmit.r);
        Field(m_rgbTransmit.g);
        Field(m_rgbTransmit.b);
    }
    if (VersionAtLeast(v, 214)) Field(m_nCompat214);
    // Version 240 stores this value, 260 stores neither it nor the next, and 261 on stores only
    // the next.
    if (VersionAtLeast(v, 221) && VersionBelow(v, 260)) Field(m_nDiscarded221);
    if (VersionAtLeast(v, 261)) Field(m_nCompat261);
    if (VersionAtLeast(v, 272)) Field(m_bDeathSwitch);
    if (VersionAtLeast(v, 287)) Field(m_bD3DGraphicSwitch);
    if (VersionAtLeast(v, 515)) Field(m_nPaletteAnimStep);
    if (VersionAtLeast(v, 289)) Field(m_bPaletteCycle);
    if (VersionAtLeast(v, 757)) Field(m_bStoryPauseB);

    // The behaviour switches, each stored from the version it is named after,
    // then the two colour modes.
    struct Gate {
        int32_t from;
        int32_t cSysData::*member;
    };
    // The table order is the stored order too, so the colour modes stay last despite their lower
    // 670. A version 700 file holds the eight switches from 525 to 697, then both colour modes.
    static constexpr Gate kTail[] = {
        {525, &cSysData::m_nCompat525},   {555, &cSysData::m_nCompat555},   {637, &cSysData::m_nCompat637},
        {669, &cSysData::m_nCompat669},   {677, &cSysData::m_nCompat677},   {695, &cSysData::m_nCompat695},
        {696, &cSysData::m_nCompat696},   {697, &cSysData::m_nCompat697},   {721, &cSysData::m_nCompat721},
        {728, &cSysData::m_nCompat728},   {733, &cSysData::m_nCompat733},   {744, &cSysData::m_nCompat744},
        {749, &cSysData::m_nCompat749},   {752, &cSysData::m_nCompat752},   {763, &cSysData::m_nCompat763a},
        {763, &cSysData::m_nCompat763b},  {768, &cSysData::m_nCompat768},   {773, &cSysData::m_nCompat773},
        {781, &cSysData::m_nCompat781},   {782, &cSysData::m_nCompat782},   {783, &cSysData::m_nCompat783},
        {670, &cSysData::m_nColorModeD3D}, {670, &cSysData::m_nColorModeDD},
    };
    for (const Gate& g : kTail)
        if (VersionAtLeast(v, g.from)) Field(this->*g.member);
}

bool cSysData::Write(cRecordFile& f)
{
    cRecord::Write(f);
    WriteLists(f);
    return true;
}

// No list carries a name or number here, so a reader has to expect the same order and the same
// version limits. Version 190, for example, writes eleven of the fifteen lists, without
// m_vCarryReset, m_vLivesInfinite, m_vScreenBgmLoop and m_vRankModeTexts.
void cSysData::WriteLists(cRecordFile& f)
{
    const int32_t v = nCurVersion;
    WritePodVector(f, m_vCarryFlags);
    if (VersionAtLeast(v, 501)) WritePodVector(f, m_vCarryReset);
    WriteRecordVector(f, m_vStatusItems);
    WritePodVector(f, m_vLives);
    if (VersionAtLeast(v, 191)) WritePodVector(f, m_vLivesInfinite);
    if (VersionAtLeast(v, 186)) WriteRecordVector(f, m_vRankModes);
    WriteTextList(f, m_vSysTexts);
    WriteTextList(f, m_vSysSounds);
    WritePodVector(f, m_vScreenBgm);
    if (VersionAtLeast(v, 202)) WritePodVector(f, m_vScreenBgmLoop);
    WriteRecordVector(f, m_cmdTitle);
    WriteRecordVector(f, m_cmdWorldMap);
    WriteRecordVector(f, m_cmdOption);
    if (VersionAtLeast(v, 674)) WriteTextList(f, m_vRankModeTexts);
    WriteRecordVector(f, m_vIniSettings);
}

int cSysData::SaveFileAtVersion(const std::string& path, int32_t version)
{
    // Every image of the file follows the writer's version, so the whole file
    // is written under that version.
    const int32_t keep = nCurVersion;
    nCurVersion = version;
    int ok = SaveFile(path);
    nCurVersion = keep;
    // The save may leave the fields registered for the other version. nCurVersion is already
    // restored, so this brings back the current layout for later use of the record.
    UseLayout(nCurVersion);
    return ok;
}

// A mode with ranking switched off gives 0 whatever its kind bytes hold. With it on, the bytes 1,
// 0, 1, 0, 0, 1 give 2, as the sixth is past the known kinds; a shorter list ends the count early.
int cSysData::CountRankKinds(int32_t mode) const
{
    const cSysRankMode& r = m_vRankModes.At(mode);
    if (!r.m_bRanking) return 0;
    // Only the five kinds exist; bytes a file adds beyond them are kept but never
    // counted, so a count above 0 always has a kind to step to.
    int n = 0;
    for (int32_t k = 0; k < kRankKindCount && k < r.m_vKinds.Count(); ++k)
        if (r.m_vKinds.At(k)) ++n;
    return n;
}
