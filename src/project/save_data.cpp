#include "project/save_data.h"

#include "project/sysdata.h"
#include "project/world_map.h"

// Elements -----------------------------------------------------------------------

cCarryRec::cCarryRec() { Clear(); }

void cCarryRec::Init(int32_t)
{
    ClearFieldTables();
    Field(m_nHp);
    Field(m_nSp);
    Field(m_nTime);
    Field(m_nLives);
    Field(m_nBgm);
}

bool cCarryRec::Read(cRecordFile& f)
{
    bool ok = cRecord::Read(f);
    return ReadCarryDef(m_def, f) && ok;
}

bool cCarryRec::Write(cRecordFile& f)
{
    cRecord::Write(f);
    WriteCarryDef(m_def, f);
    return true;
}

cStageScore::cStageScore() { Clear(); }

void cStageScore::Init(int32_t version)
{
    ClearFieldTables();
    if (VersionAtLeast(version, 759)) {
        Field(m_bSetVar);
        Field(m_nSetVarNo);
        Field(m_nSetVarValue);
    }
    Field(m_nBest);
    Str(m_strStage);
    if (VersionAtLeast(version, 759)) Str(m_strKey);
}

bool cStageScore::Read(cRecordFile& f)
{
    bool ok = cRecord::Read(f);
    if (VersionBelow(nFileVersion, 759)) {
        m_strKey = m_strStage;
        m_bSetVar = 0;
    }
    return ok;
}

cChallengeStageRec::cChallengeStageRec() { Clear(); }

void cChallengeStageRec::Init(int32_t)
{
    ClearFieldTables();
    Field(m_bCleared);
    Field(m_nBest);
}

// The progress -------------------------------------------------------------------

namespace {
void GrowTo(cVecChk<int32_t>& v, int32_t n)
{
    if (v.size() < static_cast<size_t>(n)) v.resize(static_cast<size_t>(n), 0);
}
}  // namespace

cSaveData::cSaveData()
{
    UseLayout(kSaveVersion);
    Reset();
}

void cSaveData::Init(int32_t version)
{
    ClearFieldTables();
    Field(m_bCarryValid);
    Field(m_nMapX);
    Field(m_nMapY);
    Field(m_nMapEntryRef);
    Field(m_nRound);
    if (VersionAtLeast(version, 758)) {
        Field(m_bSetVar);
        Field(m_nSetVarNo);
        Field(m_nSetVarValue);
    }
    Field(m_nStageNo);
    Field(m_nPart);
    Field(m_nLivesStart);
    Field(m_nLives);
    Field(m_nScore);
    Field(m_nTotalScore);
    Field(m_nBestSum);
    Field(m_nTotalRemainTime);
    Field(m_nTotalClearTime);
    if (VersionAtLeast(version, 182)) {
        Field(m_nTotalHp);
        Field(m_nTotalSp);
    }
    Field(m_bMultiPart);
    Field(m_nBgm);
    if (VersionAtLeast(version, 166)) Field(m_bBgmLoop);
    if (VersionAtLeast(version, 194)) Field(m_nMapDir);
    if (VersionAtLeast(version, 190)) Field(m_bLeftToMap);
    if (VersionAtLeast(version, 191)) {
        Field(m_nMapMenuX);
        Field(m_nMapMenuY);
    }
    Field(m_nChallengeOpen);
    Field(m_nLastSlot);
    if (VersionAtLeast(version, 169)) Field(m_bAutoSave);
    Field(m_bShowRanking);
    Field(m_nRankKind);
    if (VersionAtLeast(version, 678)) {
        Field(m_bNextEntry);
        Field(m_nNextEntryX);
        Field(m_nNextEntryY);
    }
    if (VersionAtLeast(version, 679)) Field(m_nNextEntryDir);
    Str(m_strStage);
    if (VersionAtLeast(version, 724)) Str(m_strStageKey);
    Str(m_strRankName);
}

bool cSaveData::Read(cRecordFile& f)
{
    bool baseWhole = false;
    return ReadParts(f, baseWhole);
}

bool cSaveData::ReadParts(cRecordFile& f, bool& baseWhole)
{
    bool ok = cRecord::Read(f);
    auto took = [&ok](bool read) { ok = read && ok; };
    took(f.ReadValue(m_stSaveTime));
    baseWhole = ok;
    if (VersionAtLeast(nFileVersion, 501)) took(ReadPodVector(f, m_vCarryMark));
    took(ReadRecordVector(f, m_vCarry, cCarryRec()));
    took(ReadRecordVector(f, m_vStageScore, cStageScore()));
    took(ReadRecordVector(f, m_vChallenge, cChallengeStageRec()));
    took(ReadPodVector(f, m_vClearFlags));
    took(ReadPodVector(f, m_vCommonVar));
    // What a file holds here was a run-time reference of the program that wrote it.
    m_nMapEntryRef = 0;
    if (VersionBelow(nFileVersion, kSaveVersion)) Upgrade();
    Normalize();
    return ok;
}

void cSaveData::Upgrade()
{
    const int32_t v = nFileVersion;
    if (VersionBelow(v, 166)) m_bBgmLoop = 1;
    if (VersionBelow(v, 169)) m_bAutoSave = 0;
    if (VersionBelow(v, 182)) {
        m_nTotalHp = 0;
        m_nTotalSp = 0;
    }
    if (VersionBelow(v, 190)) m_bLeftToMap = 0;
    if (VersionBelow(v, 191)) {
        m_nMapMenuX = 0;
        m_nMapMenuY = 0;
    }
    if (VersionBelow(v, 194)) m_nMapDir = 0;
    if (VersionBelow(v, 501)) m_vCarryMark.assign(kCarryProps, 1);
    if (VersionBelow(v, 754)) {
        m_vCommonVar.resize(kCommonVarCount, 0);
        m_vCommonVarAtStart.resize(kCommonVarCount, 0);
    }
}

bool cSaveData::Write(cRecordFile& f)
{
    Normalize();
    m_nMapEntryRef = 0;
    cRecord::Write(f);
    f.WriteValue(m_stSaveTime);
    // Writers before 501 kept no carry marks (tests and the corpus write such files).
    if (VersionAtLeast(nCurVersion, 501)) WritePodVector(f, m_vCarryMark);
    WriteRecordVector(f, m_vCarry);
    WriteRecordVector(f, m_vStageScore);
    WriteRecordVector(f, m_vChallenge);
    WritePodVector(f, m_vClearFlags);
    WritePodVector(f, m_vCommonVar);
    return true;
}

void cSaveData::Normalize()
{
    // A position off the map (a damaged slot) would leave the walker outside
    // with every step blocked: it starts again at the map's start.
    const auto fit = [](int32_t& v, int32_t size, int32_t start) {
        if (v < 0 || v >= size) v = start;
    };
    fit(m_nMapX, WorldMapData.m_nWidth, WorldMapData.m_nStartX);
    fit(m_nMapY, WorldMapData.m_nHeight, WorldMapData.m_nStartY);
    // Every list the game indexes holds its entries, whatever a damaged or odd
    // file gave it (the count word of a list shorter than the map needs would
    // otherwise close the game at the first look at a flag). Longer lists stay.
    const bool noFlags = m_vClearFlags.empty();
    GrowTo(m_vCarryMark, kCarryProps);
    if (m_vCarry.empty()) m_vCarry.assign(1, cCarryRec());
    GrowTo(m_vClearFlags, kClearFlagCount);
    if (noFlags) m_vClearFlags.At(0) = 1;  // as a new game has it
    GrowTo(m_vCommonVar, kCommonVarCount);
    const int32_t stages = SysData.m_nChallengeStages;  // 0 .. kMaxChallengeStages
    m_vChallenge.resize(static_cast<size_t>(stages));
    if (m_nChallengeOpen > stages) m_nChallengeOpen = stages;
    // Auto-save needs a slot to save to; without one it would write a file no
    // slot shows (or fail a checked access on every return to the map).
    if (m_bAutoSave && (m_nLastSlot < 0 || m_nLastSlot > 98)) m_bAutoSave = 0;
}

void cSaveData::Reset()
{
    Clear();
    m_vCarryMark.assign(kCarryProps, 0);
    m_vCarry.assign(1, cCarryRec());
    m_vClearFlags.assign(kClearFlagCount, 0);
    m_vClearFlags.At(0) = 1;
    m_vCommonVar.assign(kCommonVarCount, 0);
    m_vStageScore.clear();
    m_vChallenge.clear();
    m_nChallengeOpen = 1;
    m_nLastSlot = -1;
    m_strRankName = "aaa";
}
