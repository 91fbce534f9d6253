// The player's progress through a project: lives, scores and their totals, the
// world-map position, clear flags, the common variables C0 to C1000, carried
// hero values, the best score of every stage and the challenge stages. The
// format of the story slots and of the challenge save.
#pragma once
#include <cstdint>
#include <string>

#include "base/checked.h"
#include "base/record.h"
#include "platform/systime.h"
#include "project/carry_def.h"

class cStage;
class cWorldStageEntry;

inline constexpr int32_t kSaveVersion = 786;
inline constexpr int32_t kCarryProps = 25;
inline constexpr int32_t kClearFlagCount = 1000;
inline constexpr int32_t kCommonVarCount = 1001;
// Lives of this value never run out.
inline constexpr int32_t kLivesInfinite = 999999;
// Lives gained by score stop here.
inline constexpr int32_t kLivesGainedMax = 99;

// The carried values of one hero.
class cCarryRec : public cRecord {
public:
    cCarryRec();
    void Init(int32_t version) override;
    bool Read(cRecordFile& f) override;
    bool Write(cRecordFile& f) override;

    cCharaDef m_def;
    int32_t m_nHp = 0;
    int32_t m_nSp = 0;
    int32_t m_nTime = 0;
    int32_t m_nLives = 0;
    int32_t m_nBgm = 0;
};

// The best score of one stage key.
class cStageScore : public cRecord {
public:
    cStageScore();
    void Init(int32_t version) override;
    bool Read(cRecordFile& f) override;

    std::string m_strStage;
    std::string m_strKey;
    int32_t m_bSetVar = 0;
    int32_t m_nSetVarNo = 0;
    int32_t m_nSetVarValue = 0;
    int32_t m_nBest = 0;
};

class cChallengeStageRec : public cRecord {
public:
    cChallengeStageRec();
    void Init(int32_t version) override;

    int32_t m_bCleared = 0;
    int32_t m_nBest = 0;
};

// What a save file at a path is to the program.
enum class eSaveFile {
    Missing,   // nothing there
    Whole,     // read whole
    Partial,   // taken, but damaged inside its lists: what follows the damage is lost to a save over it
    Unusable,  // there, but not taken: unreadable, newer, or its base block damaged
};

class cSaveData : public cRecord {
public:
    cSaveData();
    void Init(int32_t version) override;
    // The base image, the save time and the six vectors; then the upgrades of an
    // older file and Normalize.
    bool Read(cRecordFile& f) override;
    bool Write(cRecordFile& f) override;
    eRecordSource FileSource() const override { return eRecordSource::Outside; }
    // Reads a save file in place and tells what it was (eSaveFile). A file
    // damaged inside its lists (cut, a surplus count, bytes after the end) is
    // taken in part: the lists keep what they had from the damage on. Damage,
    // and a file that cannot be used, are named in the run log.
    eSaveFile ReadSaveFile(const std::string& path);

    // Consistent with the world map and System.dat: the map position inside the
    // map, every list the game indexes at least its full size (carry marks,
    // one carried hero, clear flags, common variables), one challenge entry
    // per challenge stage, auto-save only to a slot.
    void Normalize();
    // A new game.
    void Reset();

    // Slots (save_slots.cpp). The loads take what ReadSaveFile takes (Whole or
    // Partial): 1 then, 0 (the progress unchanged) otherwise. The saves never
    // write over a file that was not taken whole: it is kept beside the new
    // one (KeepDamagedSave), and a save it cannot be kept for fails.
    int SaveSlot(int32_t slot);
    int LoadSlot(int32_t slot);
    int LoadChallenge();
    int SaveChallenge();
    // Lives after a load: unlimited where the play mode gives them, otherwise
    // unlimited lives of an old save become the mode's starting lives.
    void FixLivesForMode(int32_t mode);

    // Progress bookkeeping (progress.cpp).
    void SetCurrentStage(const std::string& path, int32_t setVar, int32_t varNo, int32_t varValue);
    void RecordStageScore(const std::string& path, const std::string& key, int32_t setVar, int32_t varNo,
                          int32_t varValue, int32_t score);
    int32_t GetStageScore(const std::string& key) const;
    void SumMapScores();
    void SnapshotStageStart();
    // The total score and the four other run totals := 0.
    void ClearStageTotals();
    // The play mode and whether a file was started directly choose the switch
    // of a restart without force.
    void RestoreStageStart(int32_t force, int32_t playMode, int32_t freeStage);
    void StoreHeroCarry(int32_t hero, const cCharaDef& def, int32_t hp, int32_t sp, int16_t appearEffect,
                        uint8_t appearEffectOpt1, uint8_t appearEffectOpt2, int32_t time, int32_t lives, int32_t bgm);
    void RestoreHeroCarry(int32_t hero, cCharaDef& def, cStage* stage);
    void RestoreCarryValues(int32_t hero, int32_t& hp, int32_t& sp) const;
    void ClearCarryMarks();
    void BeginNextRound();
    // The clear of challenge stage m_nStageNo: its entry, the open count, then the
    // challenge save (its result).
    int ClearChallengeStage();
    void StepRankKind(int32_t mode, int32_t n);

    int32_t m_bCarryValid = 0;
    cVecChk<int32_t> m_vCarryMark;
    cVecChk<cCarryRec> m_vCarry;
    int32_t m_nMapX = 0;
    int32_t m_nMapY = 0;
    // The stored 4-byte field is always 0; the entry being played is referred to
    // by m_pMapEntry, which assignment copies and no file holds.
    int32_t m_nMapEntryRef = 0;
    const cWorldStageEntry* m_pMapEntry = nullptr;
    cVecChk<int32_t> m_vClearFlags;
    int32_t m_nRound = 0;
    cVecChk<int32_t> m_vCommonVar;
    std::string m_strStage;
    std::string m_strStageKey;
    int32_t m_bSetVar = 0;
    int32_t m_nSetVarNo = 0;
    int32_t m_nSetVarValue = 0;
    int32_t m_nStageNo = 0;
    int32_t m_nPart = 0;
    int32_t m_nLivesStart = 0;
    int32_t m_nLives = 0;
    int32_t m_nScore = 0;
    int32_t m_nTotalScore = 0;
    int32_t m_nBestSum = 0;
    int32_t m_nTotalRemainTime = 0;
    int32_t m_nTotalClearTime = 0;
    int32_t m_nTotalHp = 0;
    int32_t m_nTotalSp = 0;
    int32_t m_bMultiPart = 0;
    int32_t m_nBgm = 0;
    int32_t m_bBgmLoop = 0;
    int32_t m_nMapDir = 0;
    int32_t m_bLeftToMap = 0;
    int32_t m_nMapMenuX = 0;
    int32_t m_nMapMenuY = 0;
    cVecChk<cStageScore> m_vStageScore;
    int32_t m_nChallengeOpen = 0;
    cVecChk<cChallengeStageRec> m_vChallenge;
    cVecChk<int32_t> m_vCommonVarAtStart;
    int32_t m_nLivesAtStart = 0;
    int32_t m_nTotalScoreAtStart = 0;
    int32_t m_nLastSlot = 0;
    int32_t m_bAutoSave = 0;
    SYSTEMTIME m_stSaveTime;
    std::string m_strRankName;
    int32_t m_bShowRanking = 0;
    int32_t m_nRankKind = 0;
    int32_t m_bNextEntry = 0;
    int32_t m_nNextEntryX = 0;
    int32_t m_nNextEntryY = 0;
    int32_t m_nNextEntryDir = 0;

private:
    void Upgrade();
    // baseWhole: the base image and the save time were read whole.
    bool ReadParts(cRecordFile& f, bool& baseWhole);
    // Reads into a copy and takes it when ReadSaveFile does.
    int LoadWhole(const std::string& path);
    eSaveFile ReadSaveState(const std::string& path, bool report);
    int WriteSaveFile(const std::string& path);
    friend bool SaveFileDamaged(const std::string& path);
};

// Appends the variable suffix "_cNNN_V" to a stage key (before a closing dot).
void AppendStageSuffix(std::string& key, int32_t setVar, int32_t varNo, int32_t varValue);

extern cSaveData& SaveData;
extern cSaveData& SaveDataAtStart;
extern cSaveData& SaveDataPrev;
