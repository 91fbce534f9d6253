// The stage record: settings, removal rules, the three stage palettes, the
// block, character and item placements, background layers and the names of
// the stage variables. Stage files carry one; Stage is the stage of play.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/record.h"
#include "stage/block.h"
#include "stage/chara_def.h"
#include "stage/def_context.h"
#include "stage/item_def.h"

constexpr int32_t kStageVersion = 786;
// The word that closes every stage file from version 173 on.
constexpr uint32_t kStageTrailer = 123456789;
constexpr int kObjRuleCount = 5;
constexpr int kResultKindCount = 5;  // score, time left, play time, HP, SP
constexpr size_t kStageVarNames = 1000;

// Bounds of the values a hostile file could use to make set-up or a frame
// unbounded: the speed level (levels from 20 on give that many sub-steps, up to
// 100 of them), a frame rate, and a block map of at most 2^22 cells (each side
// within the int16 cell positions).
constexpr int32_t kMinSpeedLevel = 1;
constexpr int32_t kMaxSpeedLevel = 100;
constexpr int32_t kMaxSubSteps = 100;
constexpr int32_t kMinFrameRate = 1;
constexpr int32_t kMaxFrameRate = 1000;
constexpr int32_t kMaxStageSide = 32767;
constexpr int64_t kMaxStageCells = int64_t{1} << 22;

// A removal rule: objects beyond a flagged edge of the view by more than the
// given blocks are removed.
class cObjRule : public cRecord {
public:
    int32_t m_bLeft = 0, m_bRight = 0, m_bTop = 0, m_bBottom = 0;
    int32_t m_nLeft = 0, m_nRight = 0, m_nTop = 0, m_nBottom = 0;

    cObjRule() { UseLayout(kStageVersion); }
    void Init(int32_t version) override;
};

// A background layer, drawn in list order.
class cBackground : public cRecord {
public:
    int32_t m_bShow = 0;
    int32_t m_bFill = 0;
    int32_t m_nFillColour = 0;
    int32_t m_nLayer = 0;  // 0 behind the blocks, 1 in front
    double m_dScrollX = 0;
    double m_dScrollY = 0;
    int32_t m_bAutoX = 0;
    int32_t m_bAutoY = 0;
    std::string m_strPicture;
    double m_dPosX = 0;
    double m_dPosY = 0;

    cBackground() { UseLayout(kStageVersion); }
    void Init(int32_t version) override;
    void SetDefault();

private:
    int32_t m_nDiscard[2] = {};  // two words older files store and nobody reads
};

// Gravity per frame of a new stage, and of one whose value is no number.
constexpr double kDefaultGravity = 0.4;

class cStageVarName : public cRecord {
public:
    std::string m_strName;

    cStageVarName() { UseLayout(kStageVersion); }
    void Init(int32_t version) override;
};

class cStage : public cRecord {
public:
    std::string m_strName;
    std::vector<cBlock> m_vecBlockPlace;
    std::vector<cCharaDef> m_vecCharaPlace;
    std::vector<cItemDef> m_vecItemPlace;
    std::vector<cBlock> m_vecBlockPal;  // entry 0 is the neutral entry
    std::vector<cCharaDef> m_vecCharaPal;
    std::vector<cItemDef> m_vecItemPal;
    std::vector<cBackground> m_vecBackground;
    std::vector<cStageVarName> m_vecVarName;

    int32_t m_nWidth = 0;  // blocks
    int32_t m_nEditor1 = 0;
    int32_t m_nEditor2 = 0;
    int32_t m_nHeight = 0;
    int32_t m_bLimitLeft = 0, m_bLimitRight = 0, m_bLimitTop = 0, m_bLimitBottom = 0;
    int32_t m_nLimitLeft = 0, m_nLimitRight = 0, m_nLimitTop = 0, m_nLimitBottom = 0;
    int32_t m_nFrameRate = 0;
    int32_t m_bTimeLimit = 0;
    int32_t m_nTimeLimit = 0;
    int32_t m_nTimeWarning = 0;
    int32_t m_nScrollModeX = 0, m_nScrollModeY = 0;  // 0 follows the hero, 1 automatic
    int32_t m_nAutoScrollX = 0, m_nAutoScrollY = 0;  // tenths of a dot per frame
    double m_dGravity = 0;
    int32_t m_nSpeedLevel = 0;
    int32_t m_nHitLevel = 0;
    int32_t m_nBgm = 0;
    int32_t m_nBgmOption = 0;
    int32_t m_bKeepBgm = 0;
    int32_t m_bLayers = 0;
    int32_t m_bCarryIn = 0;
    int32_t m_bCarryOut = 0;
    int32_t m_bQuickClear = 0;
    int32_t m_bStatusBar = 0;
    int32_t m_bLivesCaption = 0;
    int32_t m_bStartCaption = 0;
    int32_t m_bClearCaption = 0;
    int32_t m_bGameOverCaption = 0;

    std::vector<int32_t> m_vecResultKinds;
    cObjRule m_rule[kObjRuleCount];

    int32_t m_anHeroGeom[12] = {};
    int32_t m_abHeroAlign[4] = {};
    int32_t m_anBoxShow[4] = {};
    int32_t m_anBoxColour[4] = {};
    int32_t m_anCharaGeom[10] = {};
    int32_t m_abCharaAlign[4] = {};
    int32_t m_anItemBox[2] = {};
    int32_t m_anHeroExtraBox[2] = {};
    int32_t m_anSpareBoxA[2] = {};
    int32_t m_anCharaExtraBox[2] = {};
    int32_t m_anSpareBoxB[2] = {};
    int32_t m_nSpare = 0;

    // Not stored: the load in progress (see LoadStageFile).
    std::string m_strFile;
    int32_t m_bLatestVersion = 0;
    int32_t m_bLoaded = 0;  // set by the loader thread; read after it has ended

    int32_t m_nScrollExtraX = 0;
    int32_t m_nScrollExtraY = 0;
    int32_t m_nTenthSteps = 0;  // not stored

    // Derived from the speed level whenever the stage is validated.
    int32_t m_nSubSteps = 0;
    double m_dSubSteps = 0;
    double m_dSubStepsSq = 0;
    double m_dMaxSpeed = 0;
    double m_dGravityStep = 0;
    double m_dMaxSpeedStep = 0;
    int32_t m_nFallDelay = 0;
    int32_t m_bOnScreenOnly = 0;
    int32_t m_nCharaGuard = 0;
    int32_t m_nCharaInvincible = 0;
    int32_t m_nHeroGuard = 0;
    int32_t m_nHeroInvincible = 0;

    cStage();

    void Init(int32_t version) override;
    void SetDefault();
    void SetSpeedLevel(int32_t level);
    int32_t FindHero() const;
    bool HasHero() const { return FindHero() != -1; }

    // Rows after the version word, the upgrades of an older file, Validate.
    // The stage is not reset first: what an older file lacks keeps its value.
    bool Read(cRecordFile& f, const cDefContext& ctx);
    bool Write(cRecordFile& f, const cDefContext& ctx);
    // Settings, result kinds, rules, backgrounds and variable names from start,
    // palettes and placements from this stage.
    bool WriteForReplay(cRecordFile& f, cStage& start, const cDefContext& ctx);
    // With the running project's context.
    bool Read(cRecordFile& f) override;
    bool Write(cRecordFile& f) override;
    bool WriteForReplay(cRecordFile& f, cStage& start);
    // Stages are passed around between players: outside input.
    eRecordSource FileSource() const override { return eRecordSource::Outside; }

    void Validate(const cDefContext& ctx);
    void Validate();

    // The settings as loaded (base block, result kinds, rules, backgrounds,
    // variable names) into out, whose palettes and placements are emptied.
    void CopySettingsTo(cStage& out);

private:
    // Elements first..last of an array, each as a field of its own.
    void FieldRunEach(int32_t* a, int first, int last);
    void Upgrade(int32_t version);
    void ClampHostile();
    void WriteSettings(cRecordFile& f);
    void WriteDefs(cRecordFile& f, const cDefContext& ctx);
    void WriteLayersAndNames(cRecordFile& f);
};
