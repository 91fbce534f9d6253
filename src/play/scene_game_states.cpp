// The states of a stage run other than play and the clear screen, the hero's
// death sequence and the play totals.
#include "base/box.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/player.h"
#include "platform/keys.h"
#include "platform/msgqueue.h"
#include "play/replay_input.h"
#include "play/replay_requests.h"
#include "play/scene_game.h"
#include "project/systext.h"
#include "screens/cursor.h"
#include "screens/rank_set.h"
#include "shell/input.h"
#include "shell/main_wnd.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"
#include "stage/stage_load.h"

namespace {

constexpr int32_t kCaptionFrames = 80;  // a caption shows while its counter is below this
constexpr int32_t kWordPicture = 51;
constexpr int32_t kCursorPicture = 49;
constexpr int32_t kMenuCentreX = 320;
constexpr int32_t kMenuTop = 272;
constexpr int32_t kMenuRow = 16;
constexpr int32_t kPauseTexts = 19;
constexpr int32_t kContinueTexts = 23;
constexpr int32_t kContinueEntries = 2;

constexpr int32_t kSeConfirm = 1;
constexpr int32_t kSeCancel = 2;
constexpr int32_t kSePause = 4;

// Looked up on each call, so it follows SysBitmapSDs if the table's entries are loaded again.
DDSURFACEDATA* Word() { return &SysBitmapSDs[kWordPicture]; }

bool ReplayPlayback() { return SceneManager.m_nTitleItem == kTitleItemReplay; }

// A flag index the progress record does not hold counts as not cleared.
int32_t ClearedFlag(int32_t index)
{
    return SaveData.m_vClearFlags.InRange(index) ? SaveData.m_vClearFlags.At(index) : 0;
}
int32_t ChallengeCleared(int32_t index)
{
    return SaveData.m_vChallenge.InRange(index) ? SaveData.m_vChallenge.At(index).m_bCleared : 0;
}

// The menus take confirm and cancel once per press, with the menu repeat.
cInputState& MenuInput()
{
    // HeroInput returns a reference, so the filtering below changes the shared input state. Mask 3
    // is bit 1 (confirm) plus bit 2 (cancel), the two bits the menus test.
    cInputState& input = HeroInput();
    input.EdgeButtons(3);
    input.RepeatDir();
    return input;
}

}  // namespace

// Runs once per frame until the captions are over, then hands over to play. The pre-increment
// shows a caption on counts 1 to 79. With both captions on, call 80 already draws the first start
// caption and call 159 starts play.
int32_t cSceneGame::StateIntro()
{
    // The second argument is the frozen flag. DrawDyingHero returns 0 on a frozen frame, so
    // HeroDied cannot change the state from within this call.
    Draw(0, 1, 0, 1);
    // A test play of one stage from the editor starts at once.
    if (!(bLaunchedByEditor && bFreeStage)) {
        if (ReplayPlayback()) {
            if (++m_nCaptionCt < kCaptionFrames) {
                DDBlt(&BackBuffer, 256, 224, 128, 32, Word(), 0, 32, 1);
                return 0;
            }
        } else {
            // The flag is tested first, so the counter stands still while the caption is switched
            // off.
            if (Stage.m_bLivesCaption && ++m_nCaptionCt < kCaptionFrames) {
                DDBlt(&BackBuffer, 256, 224, 128, 32, Word(), 0, 0, 1);
                DDNumber(&BackBuffer, 384, 224, 32, 32, Word(), 0, 128, 1, static_cast<DWORD>(SaveData.m_nPart), 1,
                         0, 0);
                return 0;
            }
            if (Stage.m_bStartCaption && ++m_nStartCaptionCt < kCaptionFrames) {
                DDBlt(&BackBuffer, 280, 224, 80, 32, Word(), 160, 0, 1);
                return 0;
            }
        }
    }
    if (!Heroes.empty()) {
        cPlayer& hero = Heroes.At(0);
        hero.m_anime.Start(hero.m_bFlying ? 2 : 0, 1);
    }
    // Zeroed for the next intro: a retry or a death comes back to this state and counts again.
    m_nCaptionCt = 0;
    m_nState = kGamePlay;
    return 0;
}

// Returns 1 when pause is asked for, but leaves the switch to the caller. Call it before changing
// m_nState or m_nSubState, because the values saved here are the ones RestoreSavedState puts back.
int32_t cSceneGame::CheckPauseKey()
{
    if (!plat::KeyHeld(VK_SPACE)) return 0;
    RequestSe(kSePause);
    m_nSavedState = m_nState;
    m_nSavedSubState = m_nSubState;
    return 1;
}

void cSceneGame::RestoreSavedState()
{
    m_nState = m_nSavedState;
    m_nSubState = m_nSavedSubState;
}

// StatePause calls this every frame, so each entry starts enabled again before the play mode
// switches some off.
void cSceneGame::BuildPauseMenu()
{
    m_cmdMenu.resize(kPauseEntries);
    for (int32_t i = 0; i < kPauseEntries; ++i) {
        m_cmdMenu.At(i).m_bEnabled = 1;
        m_cmdMenu.At(i).m_strLabel = SysData.m_vSysTexts.At(kPauseTexts + i);
    }
    cCmdItem& retry = m_cmdMenu.At(kPauseRetry);
    cCmdItem& giveUp = m_cmdMenu.At(kPauseGiveUp);
    switch (SceneManager.m_nPlayMode) {
    case kPlayStory: {
        // Story flags are indexed by the stage number itself, while challenge records start at 0:
        // challenge stage 1 reads entry 0.
        const int32_t cleared = ClearedFlag(SaveData.m_nStageNo);
        retry.m_bEnabled = SysData.m_bStoryPauseA && cleared;
        giveUp.m_bEnabled = SysData.m_bStoryPauseB && cleared;
        break;
    }
    case kPlayChallenge:
        if (!SysData.m_bChallengePause || !ChallengeCleared(SaveData.m_nStageNo - 1)) retry.m_bEnabled = 0;
        giveUp.m_bEnabled = 0;
        break;
    // In the other modes retry stays enabled and only giving up is taken away.
    default: giveUp.m_bEnabled = 0; break;
    }
}

// Returns the chosen row (0 or more) on confirm, -2 on cancel and -1 while nothing is chosen.
// Confirm wins when both are pressed in one frame.
int32_t cSceneGame::MoveMenuCursor(int32_t x0, int32_t rows)
{
    cInputState& input = MenuInput();
    MenuCursor.MoveGrid(input.m_nDir, x0, kMenuTop, 0, kMenuRow, 1, rows);
    PlayCursorSound(input.m_nDir, 2, 0);
    if (input.m_nButtons & 1) return MenuCursor.Cur().m_nRow;
    if (input.m_nButtons & 2) return -2;
    return -1;
}

void cSceneGame::DrawMenuCursor()
{
    const cCursor& c = MenuCursor.Cur();
    DDBlt(&BackBuffer, c.m_nX, c.m_nY, 16, 16, &SysBitmapSDs[kCursorPicture], 64, 0, 1);
}

// Sub-state 0 is the entry step that places the cursor, and the same call then goes on to handle
// input. Whoever switches to pause must therefore set the sub-state to 0.
int32_t cSceneGame::StatePause()
{
    if (ReplayHotkeys()) return 0;
    BuildPauseMenu();
    if (m_nSubState == 0) {
        MenuCursor.Cur().m_nRow = kPauseResume;
        m_nSubState = 1;
    }
    if (m_nSubState != 1) return 0;
    const int32_t x0 = cCmd::BoxX(kMenuCentreX, m_cmdMenu);
    const int32_t row = MoveMenuCursor(x0, cCmd::CountEnabled(m_cmdMenu));
    if (row == -2) {
        RequestSe(kSeCancel);
        m_bHoldButtons = 1;
        RestoreSavedState();
        return 0;
    }
    if (row < 0) {
        Draw(0, 1, 0, 1);
        cCmd::Draw(&BackBuffer, x0, kMenuTop, m_cmdMenu);
        DrawMenuCursor();
        return 0;
    }
    RequestSe(kSeConfirm);
    // The row counts enabled entries only, so it has to be turned back into an entry number before
    // it is compared with the kPause constants.
    switch (cCmd::GetCmdNum(row, m_cmdMenu)) {
    case kPauseQuit:
        m_nState = kGameLeave;
        if (bFreeStage) {
            // The message is only queued, so this state finishes its call before the window
            // handles the close.
            PostMessageA(hWndMain, WM_CLOSE, 0, 0);
        } else {
            SceneManager.m_nSceneNext = kSceneTitle;
            // Puts the cursor back on the title item this run was started from.
            MenuCursor.Cur().m_nRow = SceneManager.m_nTitleItem;
        }
        m_nSubState = 0;
        break;
    case kPauseResume:
        m_bHoldButtons = 1;
        RestoreSavedState();
        break;
    case kPauseRetry:
        m_bHoldButtons = 1;
        // The values from the start of the stage go back into SaveData before SetStage sets the
        // stage up again.
        SaveData.RestoreStageStart(1, SceneManager.m_nPlayMode, bFreeStage);
        SetStage(1, 0);
        m_nState = kGameIntro;
        m_nSubState = 0;
        break;
    case kPauseGiveUp:
        m_bHoldButtons = 1;
        SaveData.RestoreStageStart(0, SceneManager.m_nPlayMode, bFreeStage);
        SaveData.m_bLeftToMap = 1;
        SceneManager.m_nSceneNext = kSceneWorldMap;
        m_nSubState = 0;
        m_nState = kGameLeave;
        break;
    default: break;
    }
    return 0;
}

// HeroDied enters here with the life already taken and SaveData already restored, so row 0 needs
// just SetStage. Cancel (-2) lands in the last branch like no input: the player has to pick a row.
int32_t cSceneGame::StateContinue()
{
    if (ReplayHotkeys()) return 0;
    if (m_nSubState == 0) {
        MenuCursor.Cur().m_nRow = 0;
        m_nSubState = 1;
    }
    if (m_nSubState != 1) return 0;
    const int32_t x0 = CenterSysTextX(kMenuCentreX, kContinueTexts, kContinueEntries, true);
    const int32_t row = MoveMenuCursor(x0, kContinueEntries);
    if (row == 0) {
        RequestSe(kSeConfirm);
        SetStage(1, 0);
        m_nState = kGameIntro;
    } else if (row == 1) {
        RequestSe(kSeConfirm);
        SaveData.m_bLeftToMap = 1;
        SceneManager.m_nSceneNext = kSceneWorldMap;
        m_nSubState = 0;
        m_nState = kGameLeave;
    } else {
        Draw(0, 1, 0, 1);
        DrawSysTexts(x0, kMenuTop, kContinueTexts, kContinueEntries, true);
        DrawMenuCursor();
    }
    return 0;
}

int32_t cSceneGame::StateGameOver()
{
    if (CheckPauseKey()) {
        // Cleared after CheckPauseKey has saved the old value, so the pause menu runs its entry
        // step and resuming still returns to this state.
        m_nSubState = 0;
        m_nState = kGamePause;
        return 0;
    }
    if (ReplayHotkeys()) return 0;
    if (MenuInput().m_nButtons & 1) {
        RequestSe(kSeConfirm);
        m_nState = kGameLeave;
        SceneManager.m_nSceneNext = kSceneTitle;
        return 0;
    }
    Draw(0, 1, 0, 1);
    if (Stage.m_bGameOverCaption) DDBlt(&BackBuffer, 248, 224, 144, 32, Word(), 0, 96, 1);
    return 0;
}

// While m_bDying is 1 the normal drawing is skipped. The first unfrozen frame makes DrawDyingHero
// set it to 2 and return 1, so HeroDied runs once per death. That can change m_nState in the
// middle of Draw.
void cSceneGame::DrawHeroLayer(int32_t frozen)
{
    if (Heroes.empty()) return;
    cPlayer& hero = Heroes.At(0);
    UpdateHeroScreenRect(hero);
    if (hero.m_bDying == 1) {
        if (DrawDyingHero(hero, frozen)) HeroDied();
        return;
    }
    DrawHero(hero, frozen);
}

void cSceneGame::HeroDied()
{
    const int32_t mode = SceneManager.m_nPlayMode;
    // Playback restarts the stage without touching the lives, so it can reach neither game over
    // nor the continue menu.
    if (ReplayPlayback()) {
        SaveData.RestoreStageStart(1, mode, bFreeStage);
        SetStage(1, 1);
        m_nState = kGameIntro;
        return;
    }
    if (!LoseLife(SaveData)) {
        m_nState = kGameOver;
        return;
    }
    if (Stage.m_bCarryIn) SaveData.ClearCarryMarks();
    SaveData.RestoreStageStart(0, mode, bFreeStage);
    if (mode == kPlayStory && SysData.m_bDeathMenu) {
        m_nSubState = 0;
        m_nState = kGameContinue;
        return;
    }
    SetStage(1, 0);
    m_nState = kGameIntro;
}

// Returns 0 when no life was left to take. A run starting with 2 lives survives two deaths (2 to
// 1, 1 to 0) and the third ends it.
int32_t cSceneGame::LoseLife(cSaveData& save)
{
    if (bFreeStage) return 1;
    // Tested before the comparison with 0, so the infinite marker is neither counted down nor
    // taken for an empty stock.
    if (save.m_nLives == kLivesInfinite) return 1;
    if (save.m_nLives <= 0) return 0;
    --save.m_nLives;
    return 1;
}

void cSceneGame::ResetPlayTotals()
{
    // Playback skips both the common variable set-up and the clearing of the recordings below.
    const bool replay = ReplayPlayback();
    if (!replay && SaveData.m_bSetVar && SaveData.m_vCommonVar.InRange(SaveData.m_nSetVarNo))
        SaveData.m_vCommonVar.At(SaveData.m_nSetVarNo) = SaveData.m_nSetVarValue;
    SaveData.m_nLives = SaveData.m_nLivesStart;
    SaveData.m_nScore = 0;
    SaveData.m_nTotalScore = 0;
    SaveData.m_nTotalRemainTime = 0;
    SaveData.m_nTotalClearTime = 0;
    SaveData.m_nTotalHp = 0;
    SaveData.m_nTotalSp = 0;
    SaveData.m_bNextEntry = 0;  // no restart point stored
    m_scrollX.m_dCamPos = 0;
    m_scrollY.m_dCamPos = 0;
    m_nSubState = 0;
    m_nCaptionCt = 0;
    m_nStartCaptionCt = 0;
    m_bHoldButtons = 0;
    m_nTimeLeft = 0;
    m_bRankEntered = 0;
    m_lstMsgText.clear();
    if (!replay) {
        ReplayRec.Clear();
        ReplayRecPrev.Clear();
    }
    if (bFreeStage) SaveData.m_nPart = 1;
    if (SceneManager.m_bRankingOn)
        LoadRankSet(RankSet, SceneManager.m_nPlayMode, SaveData.m_strStage, SaveData.m_bSetVar, SaveData.m_nSetVarNo,
                    SaveData.m_nSetVarValue);
}
