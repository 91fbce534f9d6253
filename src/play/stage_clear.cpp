// The end of a cleared run: totals and extra lives, the ranking places the
// results reach, the clear screen, the ranking entry, and where play goes on.
#include <algorithm>
#include <limits>

#include "base/box.h"
#include "base/log.h"
#include "base/path.h"
#include "base/strformat.h"
#include "globals.h"
#include "graphics/dd.h"
#include "graphics/dd_raster_fx.h"
#include "objects/player.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/msgqueue.h"
#include "play/replay_input.h"
#include "play/replay_requests.h"
#include "play/scene_game.h"
#include "project/option_data.h"
#include "project/paths.h"
#include "project/systext.h"
#include "project/world_map.h"
#include "screens/cursor.h"
#include "screens/rank_set.h"
#include "screens/result_panel.h"
#include "screens/slot_save.h"
#include "shell/input.h"
#include "shell/main_wnd.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"
#include "shell/threads.h"
#include "stage/stage_load.h"

namespace {

// Takes a cleared run from its totals to the next scene. StageEnd adds the results to the save
// data and looks up the ranking places; StateClear then draws the clear screen call by call, and
// RankingEntry writes the results into the tables where StageEnd found a place. When the screen is
// left, StageClearResults updates the progress and returns the scene to enter, loading the next
// part of a numbered stage if there is one. StageEnd has to run first, because the screen and the
// entry both read the places and results it stores.
constexpr int32_t kSeConfirm = 1;
constexpr int32_t kSeClear = 14;
constexpr int32_t kSeExtraLife = 15;
constexpr int32_t kSeRankEntry = 16;

constexpr int32_t kMaxLives = 99;
// Used for both the icon and the halt, so that they last equally long.
constexpr int32_t kExtraLifeFrames = 30;

// The clear screen's counter: the caption assembles up to 100, the result
// can be confirmed from 200.
constexpr int32_t kCaptionWhole = 100;
constexpr int32_t kClearReady = 200;
// The counter starts at 0 and grows by this on each call, so the caption is whole after 100 / 4 =
// 25 calls and the result can be confirmed after 50.
constexpr int32_t kCaptionStep = 4;
constexpr int32_t kCaptionX = 256;
constexpr int32_t kCaptionY = 192;
constexpr int32_t kCaptionW = 128;
constexpr int32_t kCaptionH = 32;
constexpr int32_t kCaptionSrcY = 64;
constexpr int32_t kCaptionStrip = 4;
constexpr int32_t kWordPicture = 51;
constexpr int32_t kRankHintText = 28;
constexpr int32_t kRankHintY = 456;
constexpr int32_t kPanelX = 336;
constexpr int32_t kPanelY = 224;

// One index stands for the same kind in the results, places, tables and switches: score, remaining
// time, clear time, HP, SP.
constexpr int32_t kRankKinds = 5;
constexpr const char* kStageExt = "stg4";

// With the next test this gives four modes: 0 asks for a name on F3, 1 uses the stored name on F3,
// 2 asks on confirming, 3 uses the stored name on confirming.
bool EntryAsksName(int32_t mode) { return mode == 0 || mode == 2; }
bool EntryOnConfirm(int32_t mode) { return mode == 2 || mode == 3; }

// Totals of long runs stop at the largest value instead of wrapping.
int32_t AddClamped(int32_t a, int32_t b)
{
    const int64_t sum = int64_t{a} + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A switch the settings do not hold counts as off.
bool SwitchOn(const std::vector<int32_t>& v, int32_t k) { return k < static_cast<int32_t>(v.size()) && v[k] != 0; }
bool KindOn(const cVecChk<uint8_t>& v, int32_t k) { return v.InRange(k) && v.At(k) != 0; }

cMsgTextParams ExtraLifeIcon(int32_t ownerId)
{
    return {.kind = kMsgExtraLife, .posMode = 4, .fixed = 1, .timeMode = 2, .duration = kExtraLifeFrames,
            .halting = 1, .ownerId = ownerId};
}

}  // namespace

void cSceneGame::StageEnd()
{
    RequestSe(kSeClear);
    // Comes before the results are copied below, since they are taken from the totals it updates.
    StageClearAccounting();
    m_bRankEntered = 0;
    m_bRankIn = 0;
    // -1 stands for no place. It is set before the early returns, so the clear screen finds valid
    // entries even when no ranking is taken.
    m_vRankPos.assign(kRankKinds, -1);
    m_vResult.resize(kRankKinds, 0);
    // Rankings are taken only at the last part of a run.
    if (!bFreeStage && (!SceneManager.m_bRankingOn || !NoNextStage(m_nNextStageNo))) return;
    m_vResult.At(0) = SaveData.m_nTotalScore;
    m_vResult.At(1) = SaveData.m_nTotalRemainTime;
    m_vResult.At(2) = SaveData.m_nTotalClearTime;
    m_vResult.At(3) = SaveData.m_nTotalHp;
    m_vResult.At(4) = SaveData.m_nTotalSp;
    // A run started from the editor keeps its results but is given no places, so nothing can be
    // entered for it.
    if (bLaunchedByEditor) return;
    const cSysRankMode& mode = SysData.m_vRankModes.At(SceneManager.m_nPlayMode);
    for (int32_t i = 0; i < kRankKinds; ++i) {
        // A kind counts only when both the play mode and the stage have it switched on.
        if (!KindOn(mode.m_vKinds, i) || !SwitchOn(Stage.m_vecResultKinds, i)) continue;
        if (!RankSet.m_vTables.InRange(i)) continue;
        m_vRankPos.At(i) = RankSet.m_vTables.At(i).FindPos(m_vResult.At(i));
        if (m_vRankPos.At(i) != -1) m_bRankIn = 1;
    }
}

void cSceneGame::StageClearAccounting()
{
    cSaveData& save = SaveData;
    // The score before this stage is needed to count the thresholds passed.
    const int32_t old = save.m_nTotalScore;
    save.m_nTotalScore = AddClamped(save.m_nTotalScore, save.m_nScore);
    // With the time stopped, the time left earns nothing.
    if (!m_bTimeStop) save.m_nTotalRemainTime = AddClamped(save.m_nTotalRemainTime, m_nTimeLeft);
    save.m_nTotalClearTime = AddClamped(save.m_nTotalClearTime, m_nPlayTime);
    int32_t ownerId = 0;
    if (!Heroes.empty()) {
        const cPlayer& hero = Heroes.At(0);
        save.m_nTotalHp = AddClamped(save.m_nTotalHp, hero.m_nHp);
        save.m_nTotalSp = AddClamped(save.m_nTotalSp, hero.m_nSp);
        ownerId = hero.m_nId;
    }
    const int32_t perLife = SysData.m_nExtraLifeScore;
    // The test for zero also guards the divisions below.
    if (save.m_nLives == kLivesInfinite || !SysData.m_bExtraLife || perLife == 0) return;
    // Counts the multiples of perLife crossed by this clear: at 100 a life, going from 250 to 430
    // gives 4 - 2 = 2 lives. A score that fell gives a negative count, and the loop does not run.
    const int64_t gained = int64_t{save.m_nTotalScore} / perLife - int64_t{old} / perLife;
    for (int64_t i = 0; i < gained; ++i) {
        // At the cap the remaining thresholds give nothing, and take nothing
        // from lives a project started above it.
        if (save.m_nLives >= kMaxLives) break;
        ++save.m_nLives;
        RequestSe(kSeExtraLife);
        const auto icon = m_lstMsgText.emplace(m_lstMsgText.end(), ExtraLifeIcon(ownerId));
        m_wait.Set(kWaitExtraLife, 0, kExtraLifeFrames, 0);
        HaltGame();
        m_lstMsgText.erase(icon);
        // Quitting during the halt closes the window and gives up the lives not yet awarded.
        if (m_bQuit) {
            PostMessageA(hWndMain, WM_CLOSE, 0, 0);
            break;
        }
        while (!bActiveApp && !plat::StopRequested()) Sleep(1);
    }
}

// The return value is 0 on every path; progress shows in m_nState, m_nSubState and the counter.
// Sub-state 0 starts the counter afresh, 1 runs the screen, and any other value does nothing.
int32_t cSceneGame::StateClear()
{
    // A quick clear takes no pause, hotkey or confirmation: it leaves by itself once the counter
    // reaches the ready mark.
    const bool autoAdvance = Stage.m_bQuickClear != 0;
    const int32_t entryMode = OptionData.m_nRankEntryMode;
    if (!autoAdvance) {
        if (CheckPauseKey()) {
            m_nSubState = 0;
            m_nState = kGamePause;
            return 0;
        }
        ReplayHotkeys();
        // The key may be held over many frames; m_bRankEntered makes RankingEntry act on it only
        // until an entry has succeeded.
        if (!EntryOnConfirm(entryMode) && plat::KeyHeld(VK_F3)) RankingEntry();
    }
    if (m_nSubState == 0) {
        m_nCaptionCt = 0;
        m_nSubState = 1;
    } else if (m_nSubState != 1) {
        return 0;
    }
    cInputState& input = HeroInput();
    input.EdgeButtons(3);
    input.RepeatDir();
    bool leave = false;
    if (autoAdvance) {
        leave = m_nCaptionCt >= kClearReady;
    } else if ((input.m_nButtons & 1) && m_nCaptionCt >= kClearReady) {
        // Entered while the save data still describes the run just cleared, as StageClearResults
        // below goes on to change it. The entry makes its own sound, so the confirm sound is for
        // the other case.
        if (m_bRankIn && EntryOnConfirm(entryMode)) RankingEntry();
        else RequestSe(kSeConfirm);
        leave = true;
    }
    if (leave) {
        SceneManager.m_nSceneNext = StageClearResults();
        m_nCaptionCt = 0;
        m_nSubState = 0;
        m_nState = kGameLeave;
        return 0;
    }

    // The ranking hint is shown only while F3 can still enter something: a place was reached,
    // nothing is entered yet, and the mode does not wait for the confirm button.
    const bool placed = std::any_of(m_vRankPos.begin(), m_vRankPos.end(), [](int32_t p) { return p != -1; });
    if (autoAdvance || m_bRankEntered || !placed || EntryOnConfirm(entryMode)) {
        Draw(0, 1, 0, 1);
    } else {
        // Draw's own hint is turned off here because it stands at the same height as the ranking
        // hint.
        Draw(0, 1, 0, 0);
        DrawSysTexts(CenterSysTextX(320, kRankHintText, 1, false), kRankHintY, kRankHintText, 1, false);
    }
    DDSURFACEDATA* word = &SysBitmapSDs[kWordPicture];
    if (Stage.m_bClearCaption) {
        // Past the ready mark the counter has no further meaning; it stops
        // there so a clear screen left open for months cannot wrap it.
        m_nCaptionCt = std::min(m_nCaptionCt + kCaptionStep, kClearReady);
        // The distance passed to DDSplit shrinks as the counter grows, from 96 at 4 down to 4 at
        // 96; from 100 on the caption is drawn in one piece.
        if (m_nCaptionCt < kCaptionWhole)
            DDSplit(&BackBuffer, kCaptionX, kCaptionY, kCaptionW, kCaptionH, kCaptionStrip,
                    kCaptionWhole - m_nCaptionCt, word, 0, kCaptionSrcY, 1, 0);
        else
            DDBlt(&BackBuffer, kCaptionX, kCaptionY, kCaptionW, kCaptionH, word, 0, kCaptionSrcY, 1);
    } else {
        // Without a caption there is nothing to wait for, so the result can be confirmed from the
        // next call.
        m_nCaptionCt = kClearReady;
    }
    if (m_nCaptionCt >= kClearReady && SceneManager.m_bRankingOn && !autoAdvance)
        DrawResultPanel(&BackBuffer, kPanelX, kPanelY, m_vRankPos);
    return 0;
}

// Enters the results once for each clear. It returns without effect when ranking is off, no place
// was reached or the entry is already made, so callers need not test for these.
void cSceneGame::RankingEntry()
{
    if (!SceneManager.m_bRankingOn || !m_bRankIn || m_bRankEntered) return;
    const int32_t entryMode = OptionData.m_nRankEntryMode;
    if (!EntryAsksName(entryMode)) {
        m_strRankName = OptionData.m_strRankName;
    } else {
        m_strRankName = SaveData.m_strRankName;
        // Cleared before the message is sent, since an answer given during the call would
        // otherwise be wiped out and the wait below would not see it.
        bNameEntryDone = 0;
        SendMessageA(hWndMain, WM_USER_NAME_ENTRY, 0, 0);
        // A window that is gone, or a stop asked of this thread, never sets the flag.
        while (!bNameEntryDone && IsWindow(hWndMain) && !plat::StopRequested()) SleepPoll(1);
        // Without a finished name nothing is inserted and m_bRankEntered stays 0, so the entry can
        // be asked for again.
        if (!bNameEntryDone) return;
        // Kept as the name offered at the next entry.
        SaveData.m_strRankName = m_strRankName;
    }
    RequestSe(kSeRankEntry);
    for (int32_t i = 0; i < kRankKinds && RankSet.m_vTables.InRange(i); ++i)
        if (m_vRankPos.At(i) != -1) RankSet.m_vTables.At(i).Insert(m_strRankName, m_vResult.At(i));
    const cSaveData& save = SaveData;
    // A failed save is only logged: the tables in memory hold the entry, and it counts as made.
    if (!SaveRankSet(RankSet, SceneManager.m_nPlayMode, save.m_strStage, save.m_bSetVar, save.m_nSetVarNo,
                     save.m_nSetVarValue))
        RunLogErr("ranking of %s not saved", save.m_strStage.c_str());
    m_bRankEntered = 1;
    RunOnThread(thRanking, &RankingThreadProc);
}

// Finds the file of the next part: returns 1 with its name in out, or 0 with out empty. A name set
// by a command wins over the number n. A next stage number of 0 means that no part follows,
// whatever n is.
int32_t cSceneGame::NextStageFileName(std::string& out, int32_t n)
{
    out.clear();
    if (!SaveData.m_bMultiPart || m_nNextStageNo == 0) return 0;
    std::string name;
    if (!m_strNextStage.empty()) {
        // The command's name ends in the '.' that stood before its extension.
        StrFormat(name, "%s.%s", m_strNextStage.substr(0, m_strNextStage.size() - 1).c_str(), kStageExt);
    } else {
        const std::string& stage = SaveData.m_strStage;
        // An empty name has no last character to cut off; size() - 1 would wrap.
        if (stage.empty()) return 0;
        // The last character of the stage name is dropped before the number is added: "abc." with
        // part 2 becomes "abc-2.stg4".
        StrFormat(name, "%s-%d.%s", stage.substr(0, stage.size() - 1).c_str(), n, kStageExt);
    }
    if (FindLatestNumberedStr(out, name, kStageExt)) return 1;
    out.clear();
    return 0;
}

int32_t cSceneGame::NoNextStage(int32_t n)
{
    std::string file;
    return NextStageFileName(file, n) ? 0 : 1;
}

// Chooses the next scene by the title item the run was started from, and updates the save data on
// the way. The numbered cases first try the next part, and treat the stage as finished if there is
// none or it fails to load.
int32_t cSceneGame::StageClearResults()
{
    cSaveData& save = SaveData;
    if (Stage.m_bCarryOut) {
        int32_t i = 0;
        for (cPlayer& hero : Heroes) {
            const cCharaEffectObj& fx = hero.m_CharaEffect;
            save.StoreHeroCarry(i++, hero.m_Def, hero.m_nHp, hero.m_nSp, static_cast<int16_t>(fx.m_nIndex),
                                static_cast<uint8_t>(fx.m_nPlayMode), static_cast<uint8_t>(fx.m_bRepeat), m_nTimeLeft, save.m_nLives, save.m_nBgm);
        }
    }
    // The part number is moved on before the load is tried, so the old one is needed to put it
    // back when play does not go on.
    const int32_t saved = save.m_nPart;
    // The next part of a numbered stage: loaded now, played by the scene entered again.
    auto nextPart = [&]() -> bool {
        std::string file;
        // Free play may load a stage from any folder; the other ways of playing stay inside the
        // project.
        const ePathScope scope =
            SceneManager.m_nTitleItem == kTitleItemFreePlay ? ePathScope::Anywhere : ePathScope::Project;
        if (!NextStageFileName(file, m_nNextStageNo) || !LoadStageFile(file, 1, &StageLoaded, scope)) return false;
        // The recordings are emptied only once the new part is loaded, so a failed load leaves
        // them as they were.
        ReplayRec.Clear();
        ReplayRecPrev.Clear();
        return true;
    };
    switch (SceneManager.m_nTitleItem) {
    case kTitleItemNewGame:
    case kTitleItemContinue: {
        if (save.m_bMultiPart && m_nNextStageNo != 0) {
            save.m_nPart = m_nNextStageNo;
            if (nextPart()) return kSceneGame;
        }
        // A stage number no flag stands for (an odd map entry) marks nothing.
        if (save.m_vClearFlags.InRange(save.m_nStageNo)) save.m_vClearFlags.At(save.m_nStageNo) = 1;
        else RunLog("stage %d : no clear flag of that number; the clear is not marked", save.m_nStageNo);
        // The score is recorded before a next round can begin, with the total of the whole run and
        // not of the last part.
        save.RecordStageScore(save.m_strStage, save.m_strStageKey, save.m_bSetVar, save.m_nSetVarNo,
                              save.m_nSetVarValue, save.m_nTotalScore);
        // A stage without a map entry falls through to the world map.
        const int32_t after = save.m_pMapEntry ? save.m_pMapEntry->m_nAfterClear : 0;
        if (after == kAfterClearTitle) {
            MenuCursor.Cur().m_nRow = SceneManager.m_nTitleItem;
            return kSceneTitle;
        }
        if (after == kAfterClearNextRound) save.BeginNextRound();
        save.m_nPart = saved;
        return kSceneWorldMap;
    }
    case kTitleItemChallenge:
        if (save.m_bMultiPart && m_nNextStageNo != 0) {
            save.m_nPart = m_nNextStageNo;
            if (nextPart()) return kSceneGame;
        }
        // The clear is kept in play even when its save fails; the player is told.
        if (!save.ClearChallengeStage()) ReportSaveFailed(PathTable[PATH_CHALLENGE_SAVE]);
        save.m_nPart = saved;
        return kSceneStageSelect;
    case kTitleItemFreePlay:
        if (!save.m_bMultiPart || bFreeStage) {
            // A single stage has no part to go on to, so the game scene is entered again without
            // loading a file here.
            save.m_bNextEntry = 0;
            return kSceneGame;
        }
        if (m_nNextStageNo != 0) {
            save.m_nPart = m_nNextStageNo;
            if (nextPart()) return kSceneGame;
        }
        save.m_nPart = saved;
        return kSceneTitle;
    case kTitleItemReplay:
        // A replay goes back to the state its stage started from and plays again, without marking
        // a clear.
        save.RestoreStageStart(1, SceneManager.m_nPlayMode, bFreeStage);
        return kSceneGame;
    default: return kSceneStageSelect;
    }
}
