// The parts of a stage run that are not built yet, in the simplest form that
// keeps the states working: the stage set-up makes the hero alone (with the
// replay's seed and records), play only watches the quit request, the pause
// and replay keys and records or plays back the hero's words, and the frame is
// drawn as an empty screen.
#include "base/box.h"
#include "base/random.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/player.h"
#include "platform/clock.h"
#include "platform/msgqueue.h"
#include "play/replay_input.h"
#include "play/replay_requests.h"
#include "play/scene_game.h"
#include "shell/input.h"
#include "shell/main_wnd.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"
#include "stage/stage_load.h"

namespace {
constexpr DWORD kEmptyColour = 16;
}  // namespace

int32_t cSceneGame::StatePlay()
{
    if (m_bQuit || m_bSetUpFailed) {
        PostMessageA(hWndMain, WM_CLOSE, 0, 0);
        return 0;
    }
    // The stage-clear command's request ends the run as cleared.
    if (m_nStageRequest == 1) {
        StageEnd();
        m_nSubState = 0;
        m_nState = kGameClear;
        return 0;
    }
    if (CheckPauseKey()) {
        m_nSubState = 0;
        m_nState = kGamePause;
        return 0;
    }
    if (ReplayHotkeys()) return 0;
    if (!TakeHeroWords()) return 0;
    ++m_nFrameCt;
    Draw(1, 0, 1, 1);
    return 0;
}

int32_t cSceneGame::TakeHeroWords()
{
    cInputState& input = HeroInput();
    m_bWordTaken = 0;
    if (SceneManager.m_nTitleItem == kTitleItemReplay) {
        // Live input is ignored in a playback's play frames.
        int16_t words[2] = {0, 0};
        if (ReplayRec.Play(words)) {
            SaveData.RestoreStageStart(1, SceneManager.m_nPlayMode, bFreeStage);
            SetStage(1, 1);
            m_nState = kGameIntro;
            return 0;
        }
        input.m_nDir = words[0];
        input.m_nButtons = words[1];
        m_bWordTaken = 1;
    } else if (SysData.m_bReplay) {
        ReplayRec.Record(static_cast<int16_t>(input.m_nDir), static_cast<int16_t>(input.m_nButtons));
        m_bWordTaken = 1;
    }
    return 1;
}

void cSceneGame::Draw(int32_t, int32_t frozen, int32_t, int32_t)
{
    DDFillRect(&BackBuffer, 0, 0, 640, 480, kEmptyColour);
    DrawHeroLayer(frozen);
}

void cSceneGame::BuildShotSheets() {}

void cSceneGame::UpdateHeroScreenRect(cPlayer&) {}

void cSceneGame::DrawHero(cPlayer&, int32_t) {}

int32_t cSceneGame::DrawDyingHero(cPlayer& hero, int32_t)
{
    // The death display ends at once; 2 marks it as ended, so it ends once.
    hero.m_bDying = 2;
    return 1;
}

