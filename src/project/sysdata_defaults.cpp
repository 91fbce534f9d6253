// The settings of a new project. System.dat overrides what it stores; the rest
// stays as set here.
#include <initializer_list>

#include "platform/text.h"
#include "project/sysdata.h"

namespace {

// Replaces the whole menu with one enabled entry per label. The position of a label becomes its
// menu kind, so labels may not be reordered or left out of the middle.
void SetMenu(cCmd& menu, std::initializer_list<const char*> labels)
{
    menu.assign(labels.size(), cCmdItem());
    int32_t i = 0;
    for (const char* label : labels) {
        menu.At(i).m_bEnabled = 1;
        menu.At(i).m_strLabel = label;
        ++i;
    }
}

void SetTexts(cVecChk<std::string>& list, std::initializer_list<const char*> texts)
{
    list.assign(texts.begin(), texts.end());
}

// Gives length bytes of 0, then sets the listed ones to 1; each index must be below length. The
// m_vCarryReset call below yields 25 bytes with only 11 and 12 set.
void SetFlags(cVecChk<uint8_t>& list, size_t length, std::initializer_list<int32_t> setIndices)
{
    list.assign(length, 0);
    for (int32_t i : setIndices) list.At(i) = 1;
}

}  // namespace

// Run by the constructor, so a record has usable values before any file is read. Clear reaches
// only registered fields, which is why every list is assigned whole below, dropping what it held;
// a list that an older file does not store keeps these contents when the lists are read.
void cSysData::SetDefault()
{
    // Before start-up sets the current version this clears only what every
    // version stores (the title and six numbers); every other number is still 0
    // from construction.
    Clear();

    m_nExtraLifeScore = 100;
    m_bPauseHidesStage = 1;
    m_nFontName = 60;
    m_bReplay = 1;
    m_bTitleMenuPictures = 1;
    m_bStoryRestore = m_bChallengeRestore = m_bFreeRestore = 1;
    m_bStoryPauseA = m_bStoryPauseB = m_bChallengePause = 1;
    m_nPaletteAnimStep = 16;
    m_bCarryLives = m_bDeathMenu = m_bMapShowLives = 1;
    m_nChallengeStages = 40;
    m_bChallengeAllOpen = 1;
    m_bMapShowScore = m_bMapMenuShowTotal = m_bListShowHighScore = m_bListShowTotal = 1;
    // m_nColorModeD3D and the m_nCompat switches are given no value here and stay 0.
    m_nColorModeDD = 2;

    SetFlags(m_vCarryFlags, 25, {0, 1, 13, 14, 16, 17, 19, 20, 21});
    SetFlags(m_vCarryReset, 25, {11, 12});

    struct StatusDefault {
        int32_t nDigits;
        const char* label;
    };
    const StatusDefault status[] = {{4, SJ("スコア")}, {3, SJ("スコア")}, {0, "HP"}, {0, "SP"}, {2, SJ("人")}};
    // m_bShowValue and the low limit fields stay 0 in these items, unlike items read from files
    // before 204, whose m_bShowValue becomes 1.
    m_vStatusItems.assign(5, cSysStatusItem());
    for (int32_t i = 0; i < 5; ++i) {
        cSysStatusItem& item = m_vStatusItems.At(i);
        item.m_bShow = 1;
        item.m_bIcon = 1;
        item.m_nDigits = status[i].nDigits;
        item.m_strLabel = status[i].label;
    }

    m_vRankModes.assign(kPlayModeCount, cSysRankMode());
    for (int32_t mode = 0; mode < kPlayModeCount; ++mode) {
        cSysRankMode& r = m_vRankModes.At(mode);
        // Replay gets no ranking and all its kinds 0, so CountRankKinds gives 0 for it and 5 for
        // the other three modes.
        uint8_t on = mode == kPlayReplay ? 0 : 1;
        r.m_bRanking = on;
        r.m_vKinds.assign(kRankKindCount, on);
    }

    SetMenu(m_cmdTitle, {SJ("はじめから"), SJ("つづきから"), SJ("チャレンジ"), SJ("フリー"), SJ("リプレイ"),
                         SJ("オプション"), SJ("しゅうりょう")});
    SetMenu(m_cmdWorldMap, {SJ("セーブ"), SJ("オートセーブ"), SJ("もどる"), SJ("タイトルへ")});
    SetMenu(m_cmdOption, {"BGM", "SE", SJ("ランキング登録"), SJ("ランキング登録名"), SJ("もどる"), ""});

    SetTexts(m_vRankModeTexts, {SJ("手動登録（登録名入力）"), SJ("手動登録（登録名固定）"), SJ("自動登録（登録名入力）"),
                                SJ("自動登録（登録名固定）")});

    // One entry per play mode in enum order: 5 lives for story, challenge and free, 99 for replay.
    m_vLives.assign({5, 5, 5, 99});
    m_vLivesInfinite.assign({1, 1, 1, 1});

    // The texts have no keys, so only the position tells equal ones apart: entries 2 and 5 read
    // the same, as do 11, 13 and 18. Dropping a repeat would shift all that follow. Entries 5 to 9
    // name the five ranking kinds in their order.
    SetTexts(m_vSysTexts, {
                              SJ("ワールド"),
                              SJ("ステージ"),
                              SJ("スコア"),
                              SJ("ハイスコア"),
                              SJ("トータルスコア"),
                              SJ("スコア"),
                              SJ("残り時間"),
                              SJ("クリア時間"),
                              SJ("残りHP"),
                              SJ("残りSP"),
                              SJ("ステージに挑む"),
                              SJ("やっぱりやめる"),
                              SJ("セーブする"),
                              SJ("やっぱりやめる"),
                              SJ("オートセーブＯＮ"),
                              SJ("オートセーブＯＦＦ"),
                              SJ("保存先が不明です！一度は「セーブ」して下さい！"),
                              SJ("タイトルへ戻る"),
                              SJ("やっぱりやめる"),
                              SJ("しゅうりょう"),
                              SJ("つづける"),
                              SJ("リトライ"),
                              "",
                              SJ("リトライ"),
                              SJ("マップへ戻る"),
                              SJ("Vキーでジャンルの切り替え"),
                              SJ("スペースキーでタイトルへ戻る"),
                              SJ("スペースキーで終了"),
                              SJ("F3キーでランキングへ登録"),
                          });

    m_vSysSounds.assign(17, std::string());
    // Music 0 means none, so a new project's screens are silent.
    m_vScreenBgm.assign(4, 0);
    m_vScreenBgmLoop.assign(4, 1);

    // The index is the slot the System.ini reader keeps the value in.
    struct NumberKey {
        const char* key;
        int32_t value;
    };
    static constexpr NumberKey kKeys[] = {{"Direct3D", 2}, {"WindowMode", 0},    {"Bpp", 0},
                                          {"VSync", 2},    {"D3D_FontCache", 0}, {"DD_FontCache", 1},
                                          {"DD_VideoStretch", 0}, {"ShowFps", 1}};
    m_vIniSettings.assign(10, cIniSetting());
    // Slots 0 to 7 come from kKeys, so "ShowFps" lands in slot 7 with 1; 8 and 9 are set singly
    // after the loop. The loop limit, the table and the assigned size have to change together.
    for (int32_t i = 0; i < 8; ++i) m_vIniSettings.At(i).SetNumber(kKeys[i].key, kKeys[i].value);
    m_vIniSettings.At(8).SetText("FreeStage", "");
    m_vIniSettings.At(9).SetNumber("English", 0);
}
