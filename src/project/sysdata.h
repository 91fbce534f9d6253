// The project's system record (System.dat): titles, menus, system texts and
// sounds, screen music, HUD items, lives and rankings per play mode, the
// defaults of the System.ini keys, and the behaviour switches through which
// projects saved by older versions keep the behaviour of those versions.
#pragma once
#include <cstdint>
#include <string>

#include "base/checked.h"
#include "base/record.h"

struct DDSURFACEDATA;

// Play modes index the per-mode lists.
enum : int32_t { kPlayStory = 0, kPlayChallenge = 1, kPlayFree = 2, kPlayReplay = 3, kPlayModeCount = 4 };

// The five ranking kinds (score, time left, clear time, HP left, SP left).
constexpr int32_t kRankKindCount = 5;

// The current format version, and the largest challenge list a project may ask
// for (the save data keeps one entry per challenge stage).
constexpr int32_t kSysDataVersion = 786;
constexpr int32_t kMaxChallengeStages = 999;

// One menu entry.
class cCmdItem : public cRecord {
public:
    cCmdItem();
    void Init(int32_t version) override;

    int32_t m_bEnabled = 1;
    std::string m_strLabel;
};

// A menu: entry k is menu kind k; only the enabled entries are shown, in
// index order. The screens count, pick and draw them (screens/menu_cmd.cpp).
class cCmd : public cVecChk<cCmdItem> {
public:
    using cVecChk<cCmdItem>::cVecChk;

    static int32_t CountEnabled(const cCmd& cmd);
    // The index of the n-th enabled entry (from 0); 0 when there is none.
    static int32_t GetCmdNum(int32_t n, const cCmd& cmd);
    // The enabled labels in a window box of the common font at (x, y), one
    // 16-dot row each, 16 dots in; nothing when every label is empty.
    static void Draw(DDSURFACEDATA* dst, int32_t x, int32_t y, const cCmd& cmd);
    // The left edge of that box centred on x.
    static int32_t BoxX(int32_t x, const cCmd& cmd);
    // Characters of the longest enabled label (a two-byte character is one).
    static int32_t LongestLabel(const cCmd& cmd);
};

// One HUD item: 0 and 1 the score figures, 2 the HP gauge, 3 the SP gauge, 4 the lives.
class cSysStatusItem : public cRecord {
public:
    void Init(int32_t version) override;
    bool Read(cRecordFile& f) override;

    int32_t m_bShow = 0;
    int32_t m_bIcon = 0;
    std::string m_strLabel;
    int32_t m_bShowValue = 0;
    int32_t m_nDigits = 0;
    int32_t m_nLowLimit = 0;
    int32_t m_bLowPercent = 0;
};

// Ranking settings of one play mode; the kind bytes follow the record image.
class cSysRankMode : public cRecord {
public:
    cSysRankMode();
    void Init(int32_t version) override;
    bool Read(cRecordFile& f) override;
    bool Write(cRecordFile& f) override;

    int32_t m_bRanking = 0;
    cVecChk<uint8_t> m_vKinds;
};

// Definition of one System.ini key and its default.
class cIniSetting : public cRecord {
public:
    void Init(int32_t version) override;
    void SetNumber(const std::string& key, int32_t number);
    void SetText(const std::string& key, const std::string& text);

    int32_t m_nKind = 0;  // 0 number, 1 text
    std::string m_strKey;
    int32_t m_nDefault = 0;
    std::string m_strDefault;
};

struct cRgb {
    uint8_t r = 0, g = 0, b = 0;
};

class cSysData : public cRecord {
public:
    cSysData();

    void Init(int32_t version) override;
    // The base block, the fifteen lists the file's version stores, then the
    // upgrades of an older file. A list the file lacks keeps what it held.
    bool Read(cRecordFile& f) override;
    // For the demo generator and the tests; the runtime never writes System.dat.
    bool Write(cRecordFile& f) override;
    void SetDefault();

    // Screen music that names no Bgm record becomes 0 (no music). The record
    // does not know the database: the caller passes its music count.
    void Validate(int32_t nBgmCount);
    // Start-up's load: the file, then Validate. A missing file, one newer than
    // the current version, or one that holds no project (see m_bUsable) shows
    // "%s の読み込みに失敗…" with the path and gives 0.
    int Load(const std::string& path, int32_t nBgmCount);
    // Writes the file as an editor of that version would have (tests, corpus).
    int SaveFileAtVersion(const std::string& path, int32_t version);

    int32_t CountRankKinds(int32_t mode) const;

    std::string m_strTitle;
    cVecChk<uint8_t> m_vCarryFlags;
    cVecChk<uint8_t> m_vCarryReset;
    int32_t m_bExtraLife = 0;
    int32_t m_nExtraLifeScore = 0;
    int32_t m_bPauseHidesStage = 0;
    int32_t m_bTextBitmapFont = 0;
    int32_t m_nFontName = 0;
    int32_t m_bTextCentreGlyphs = 0;
    int32_t m_bReplay = 0;
    int32_t m_bKeepFlaggedFlows = 0;
    cVecChk<cSysStatusItem> m_vStatusItems;
    int32_t m_bTitleMenuPictures = 0;
    cCmd m_cmdTitle;
    cCmd m_cmdWorldMap;
    cCmd m_cmdOption;
    cVecChk<std::string> m_vRankModeTexts;
    int32_t m_bCarryLives = 0;
    int32_t m_bDeathMenu = 0;
    int32_t m_bMapShowLives = 0;
    int32_t m_nChallengeStages = 0;
    int32_t m_bChallengeAllOpen = 0;
    cVecChk<int32_t> m_vLives;
    cVecChk<int32_t> m_vLivesInfinite;
    cVecChk<cSysRankMode> m_vRankModes;
    int32_t m_bMapShowScore = 0;
    int32_t m_bMapMenuShowTotal = 0;
    int32_t m_bStoryRestore = 0;
    int32_t m_bStoryPauseA = 0;
    int32_t m_bStoryPauseB = 0;
    int32_t m_bListShowHighScore = 0;
    int32_t m_bListShowTotal = 0;
    int32_t m_bChallengeRestore = 0;
    int32_t m_bChallengePause = 0;
    int32_t m_bFreeRestore = 0;
    int32_t m_bTestRestore = 0;
    int32_t m_bTransmit = 0;
    cRgb m_rgbTransmit;
    cVecChk<std::string> m_vSysSounds;
    cVecChk<int32_t> m_vScreenBgm;
    cVecChk<uint8_t> m_vScreenBgmLoop;
    cVecChk<std::string> m_vSysTexts;
    cVecChk<cIniSetting> m_vIniSettings;
    int32_t m_nCompat214 = 0;
    int32_t m_nCompat261 = 0;
    int32_t m_bDeathSwitch = 0;
    int32_t m_bD3DGraphicSwitch = 0;
    int32_t m_nPaletteAnimStep = 0;
    int32_t m_bPaletteCycle = 0;
    int32_t m_nCompat525 = 0;
    int32_t m_nCompat555 = 0;
    int32_t m_nCompat637 = 0;
    int32_t m_nCompat669 = 0;
    int32_t m_nCompat677 = 0;
    int32_t m_nCompat695 = 0;
    int32_t m_nCompat697 = 0;
    int32_t m_nCompat721 = 0;
    int32_t m_nCompat728 = 0;
    int32_t m_nCompat733 = 0;
    int32_t m_nCompat744 = 0;
    int32_t m_nCompat749 = 0;
    int32_t m_nCompat752 = 0;
    int32_t m_nCompat763a = 0;
    int32_t m_nCompat763b = 0;
    int32_t m_nCompat768 = 0;
    int32_t m_nCompat773 = 0;
    int32_t m_nCompat781 = 0;
    int32_t m_nCompat782 = 0;
    int32_t m_nCompat783 = 0;
    int32_t m_nCompat696 = 0;
    int32_t m_nColorModeD3D = 0;
    int32_t m_nColorModeDD = 0;
    // The last Read found a base block with its fields whole. An empty file,
    // one cut inside its first words or one of zeros holds no project: play
    // on the defaults would stop on a setting or a menu it lacks, blaming
    // something else. Not stored.
    bool m_bUsable = true;

private:
    bool ReadLists(cRecordFile& f);
    void WriteLists(cRecordFile& f);
    void Upgrade();
    // Mends values no sound file holds (a negative or huge challenge count).
    void Normalize();

    // Versions 221 to 259 store one more int32 after m_nCompat214; it is dropped.
    int32_t m_nDiscarded221 = 0;
};

// The one instance, a member of the global block (globals.h).
extern cSysData& SysData;
