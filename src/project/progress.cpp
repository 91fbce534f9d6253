// Progress bookkeeping of cSaveData: the stage being played and its key, best
// scores, the stage-start snapshot, carried hero values, rounds, challenge
// clears and the ranking kind shown.
#include <algorithm>

#include "base/strformat.h"
#include "project/carry_stage.h"
#include "project/save_data.h"
#include "project/sysdata.h"
#include "project/world_map.h"

namespace {

// Text up to its first NUL, as a C string reads it.
std::string CText(const std::string& s) { return std::string(s.c_str()); }

enum : int32_t { kCarryHp = 11, kCarrySp = 12, kCarryTime = 22, kCarryLives = 23, kCarryBgm = 24 };

// Copies the definition members of carry property k (0 to 10, 13 to 21).
void CopyCarryGroup(int32_t k, const cCharaDef& src, cCharaDef& dst)
{
    switch (k) {
    case 0:
        dst.m_nChip = src.m_nChip;
        dst.m_nSheet = src.m_nSheet;
        dst.m_nCell = src.m_nCell;
        break;
    case 1: dst.m_nAnimeSet = src.m_nAnimeSet; break;
    case 2: dst.m_nZ = src.m_nZ; break;
    case 3: dst.m_bTransparent = src.m_bTransparent; break;
    case 4:
        dst.m_nAppearEffect = src.m_nAppearEffect;
        dst.m_nAppearEffectOpt1 = src.m_nAppearEffectOpt1;
        dst.m_nAppearEffectOpt2 = src.m_nAppearEffectOpt2;
        break;
    case 5: dst.m_bFixedDir = src.m_bFixedDir; break;
    case 6: dst.m_nFlight = src.m_nFlight; break;
    case 7: dst.m_nInvincible = src.m_nInvincible; break;
    case 8: dst.m_nGiant = src.m_nGiant; break;
    case 9: dst.m_bScrollSync = src.m_bScrollSync; break;
    case 10:
        dst.m_nSightShape = src.m_nSightShape;
        dst.m_nSight = src.m_nSight;
        break;
    case 13: dst.m_nMhp = src.m_nMhp; break;
    case 14: dst.m_nMsp = src.m_nMsp; break;
    case 15: dst.m_nBoxKind = src.m_nBoxKind; break;
    case 16: dst.m_nPower = src.m_nPower; break;
    case 17: dst.m_nImp = src.m_nImp; break;
    case 18: dst.m_nDef = src.m_nDef; break;
    case 19: dst.m_nImpd = src.m_nImpd; break;
    case 20: dst.m_nStop = src.m_nStop; break;
    case 21: dst.m_vecFlow = src.m_vecFlow; break;
    default: break;
    }
}

bool CarryFlag(int32_t k) { return SysData.m_vCarryFlags.At(k) != 0; }

}  // namespace

void AppendStageSuffix(std::string& key, int32_t setVar, int32_t varNo, int32_t varValue)
{
    if (!setVar) return;
    key = CText(key);
    const bool dot = !key.empty() && key.back() == '.';
    if (dot) key.pop_back();
    key += "_c";
    if (varNo < 0) {
        // The magnitude in 64 bits: -INT32_MIN has no 32-bit value.
        StrAppendF(key, "-%03lld", -static_cast<long long>(varNo));
    } else {
        StrAppendF(key, "%03d", varNo);
    }
    StrAppendF(key, "_%d", varValue);
    if (dot) key += '.';
}

void cSaveData::SetCurrentStage(const std::string& path, int32_t setVar, int32_t varNo, int32_t varValue)
{
    m_strStage = CText(path);
    m_bSetVar = setVar;
    m_nSetVarNo = varNo;
    m_nSetVarValue = varValue;
    m_bMultiPart = 0;
    const size_t len = m_strStage.size();

    // '-', '1' and '.' are never the second byte of a Shift-JIS character.
    const size_t part = m_strStage.rfind("-1");
    if (part != std::string::npos) m_bMultiPart = 1;
    if (m_bMultiPart && len > 0) {
        m_strStage.resize(part);
        m_strStage += '.';
    } else if (len > 0) {
        const size_t dot = m_strStage.rfind('.');
        if (dot != std::string::npos)
            m_strStage.resize(dot + 1);
        else
            m_strStage.clear();
    }
    m_strStageKey = len == 0 ? std::string() : m_strStage;
    if (m_bSetVar) AppendStageSuffix(m_strStageKey, m_bSetVar, m_nSetVarNo, m_nSetVarValue);
}

void cSaveData::RecordStageScore(const std::string& path, const std::string& key, int32_t setVar, int32_t varNo,
                                 int32_t varValue, int32_t score)
{
    const std::string k = CText(key);
    for (cStageScore& e : m_vStageScore) {
        if (CText(e.m_strKey) != k) continue;
        if (score > e.m_nBest) {
            m_nBestSum += score - e.m_nBest;
            e.m_nBest = score;
        }
        return;
    }
    cStageScore e;
    e.m_strStage = path;
    e.m_strKey = key;
    e.m_bSetVar = setVar;
    e.m_nSetVarNo = varNo;
    e.m_nSetVarValue = varValue;
    e.m_nBest = score;
    m_vStageScore.push_back(e);
    m_nBestSum += score;
}

int32_t cSaveData::GetStageScore(const std::string& key) const
{
    const std::string k = CText(key);
    for (const cStageScore& e : m_vStageScore)
        if (CText(e.m_strKey) == k) return e.m_nBest;
    return 0;
}

void cSaveData::SumMapScores()
{
    m_nBestSum = 0;
    for (const cStageScore& e : m_vStageScore)
        if (WorldMapData.FindNodeByStage(e.m_strStage, e.m_bSetVar, e.m_nSetVarNo, e.m_nSetVarValue))
            m_nBestSum += e.m_nBest;
}

void cSaveData::SnapshotStageStart()
{
    m_vCommonVarAtStart = m_vCommonVar;
    m_nLivesAtStart = m_nLives;
    m_nTotalScoreAtStart = m_nTotalScore;
}

void cSaveData::RestoreStageStart(int32_t force, int32_t playMode, int32_t freeStage)
{
    if (force) {
        m_vCommonVar = m_vCommonVarAtStart;
        m_nTotalScore = m_nTotalScoreAtStart;
        m_nLives = m_nLivesAtStart;
        return;
    }
    int32_t restore = 1;  // replay playback and any other mode restore without a switch
    if (freeStage)
        restore = SysData.m_bTestRestore;
    else if (playMode == kPlayStory)
        restore = SysData.m_bStoryRestore;
    else if (playMode == kPlayChallenge)
        restore = SysData.m_bChallengeRestore;
    else if (playMode == kPlayFree)
        restore = SysData.m_bFreeRestore;
    if (restore) m_vCommonVar = m_vCommonVarAtStart;
    m_nTotalScore = m_nTotalScoreAtStart;
}

void cSaveData::StoreHeroCarry(int32_t hero, const cCharaDef& def, int32_t hp, int32_t sp, int16_t appearEffect,
                               uint8_t appearEffectOpt1, uint8_t appearEffectOpt2, int32_t time, int32_t lives,
                               int32_t bgm)
{
    m_bCarryValid = 1;
    cCarryRec& rec = m_vCarry.At(hero);
    for (int32_t k = 0; k < kCarryProps; ++k) {
        if (!CarryFlag(k)) continue;
        switch (k) {
        case 4:
            // From the hero's present state, not from its definition.
            rec.m_def.m_nAppearEffect = appearEffect;
            rec.m_def.m_nAppearEffectOpt1 = appearEffectOpt1;
            rec.m_def.m_nAppearEffectOpt2 = appearEffectOpt2;
            break;
        case kCarryHp: rec.m_nHp = hp; break;
        case kCarrySp: rec.m_nSp = sp; break;
        case kCarryTime: rec.m_nTime = time; break;
        case kCarryLives: rec.m_nLives = lives; break;
        case kCarryBgm: rec.m_nBgm = bgm; break;
        default: CopyCarryGroup(k, def, rec.m_def); break;
        }
        m_vCarryMark.At(k) = 1;
    }
}

void cSaveData::RestoreHeroCarry(int32_t hero, cCharaDef& def, cStage*)
{
    if (!m_bCarryValid) return;
    const cCarryRec& rec = m_vCarry.At(hero);
    for (int32_t k = 0; k < kCarryProps; ++k) {
        if (k == kCarryHp || k == kCarrySp) continue;
        if (!CarryFlag(k) || !m_vCarryMark.At(k)) continue;
        switch (k) {
        case kCarryTime: CarryStageTimeLimit() = rec.m_nTime; break;
        case kCarryLives: m_nLives = rec.m_nLives; break;
        case kCarryBgm: CarryStageBgm() = rec.m_nBgm; break;
        default:
            CopyCarryGroup(k, rec.m_def, def);
            if (k == 0 && def.m_nChip == 0) def.m_nChip = 1;
            break;
        }
    }
}

void cSaveData::RestoreCarryValues(int32_t hero, int32_t& hp, int32_t& sp) const
{
    if (!m_bCarryValid) return;
    const cCarryRec& rec = m_vCarry.At(hero);
    if (CarryFlag(kCarryHp) && m_vCarryMark.At(kCarryHp)) hp = rec.m_nHp;
    if (CarryFlag(kCarrySp) && m_vCarryMark.At(kCarrySp)) sp = rec.m_nSp;
}

void cSaveData::ClearCarryMarks()
{
    for (int32_t i = 0; i < SysData.m_vCarryReset.Count(); ++i)
        if (SysData.m_vCarryReset.At(i)) m_vCarryMark.At(i) = 0;
}

void cSaveData::BeginNextRound()
{
    m_nRound += 1;
    std::fill(m_vClearFlags.begin(), m_vClearFlags.end(), 0);
    m_nMapX = WorldMapData.m_nStartX;
    m_nMapY = WorldMapData.m_nStartY;
}

int cSaveData::ClearChallengeStage()
{
    cChallengeStageRec& e = m_vChallenge.At(m_nStageNo - 1);
    e.m_bCleared = 1;
    if (m_nTotalScore > e.m_nBest) {
        m_nBestSum += m_nTotalScore - e.m_nBest;
        e.m_nBest = m_nTotalScore;
    }
    if (m_nChallengeOpen <= m_nStageNo) m_nChallengeOpen = std::min(m_nStageNo + 1, SysData.m_nChallengeStages);
    return SaveChallenge();
}

void cSaveData::StepRankKind(int32_t mode, int32_t n)
{
    // Only the five kinds count, whatever else the bytes hold, and the shown kind
    // is made one of them first: every walk below then meets an existing kind.
    const cVecChk<uint8_t>& kinds = SysData.m_vRankModes.At(mode).m_vKinds;
    auto exists = [&kinds](int32_t k) { return k < kinds.Count() && kinds[static_cast<size_t>(k)] != 0; };
    int32_t present = 0;
    for (int32_t k = 0; k < kRankKindCount; ++k) present += exists(k) ? 1 : 0;
    if (present == 0) return;
    if (m_nRankKind < 0 || m_nRankKind >= kRankKindCount) m_nRankKind = 0;

    auto up = [this] { m_nRankKind = m_nRankKind + 1 == kRankKindCount ? 0 : m_nRankKind + 1; };
    auto down = [this] { m_nRankKind = m_nRankKind == 0 ? kRankKindCount - 1 : m_nRankKind - 1; };
    if (n == 0) {
        while (!exists(m_nRankKind)) up();
        return;
    }
    // Each step lands on the next existing kind, so whole turns of the present
    // kinds change nothing: only the remainder is walked. A start on a missing
    // kind makes the first step differ from a whole-turn step, so it is walked.
    int64_t steps = n > 0 ? int64_t{n} : -int64_t{n};
    if (exists(m_nRankKind)) steps %= present;
    else if (steps > present) steps = (steps - 1) % present + 1;
    for (int64_t i = 0; i < steps; ++i) {
        if (n > 0) {
            do up(); while (!exists(m_nRankKind));
        } else {
            do down(); while (!exists(m_nRankKind));
        }
    }
}

void cSaveData::ClearStageTotals()
{
    m_nTotalScore = 0;
    m_nTotalRemainTime = 0;
    m_nTotalClearTime = 0;
    m_nTotalHp = 0;
    m_nTotalSp = 0;
}
