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
constexpr int32_t kStageVars = 1000;
constexpr int32_t kSprite = 32;
}  // namespace

void cSceneGame::SetStage(int32_t bLoadStage, int32_t)
{
    // The replay parts of the set-up: a playback reads its file again and
    // takes the stored seed; a recorded play keeps the previous record and
    // starts a new one.
    if (SceneManager.m_nTitleItem == kTitleItemReplay) {
        if (bLoadStage) ReloadReplayForStart();
        m_nSeed = ReplayRec.m_nSeed;
        ReplayRec.m_nCursor0 = ReplayRec.m_nCursor1 = ReplayRec.m_nRunCt0 = ReplayRec.m_nRunCt1 = 0;
    } else if (SysData.m_bReplay) {
        SaveDataPrev = SaveDataAtStart;
        SaveDataAtStart = SaveData;
        ReplayRecPrev.CopyFrom(ReplayRec);
        ReplayRec.Clear();
        m_nSeed = static_cast<int32_t>(timeGetTime());
        ReplayRec.m_nSeed = m_nSeed;
    }
    SRand(static_cast<uint32_t>(m_nSeed));
    m_lstShot.clear();
    for (auto& group : m_vGroupList) group.clear();
    for (auto& group : m_vGroupWork) group.clear();
    CharaList.clear();
    ItemList.clear();
    Heroes.clear();
    m_nStageRequest = 0;
    m_nSubStep = 0;
    m_nSubStepTotal = 0;
    m_nFrameCt = 0;
    m_nCharaIdCt = 0;
    m_nItemIdCt = 0;
    m_bDeathCheck = 0;
    m_vStageVar.assign(kStageVars, 0);
    m_vInArea.assign(kActGroups, 0);
    m_scrEffect = cScrEffectObj{};
    m_scrColor.Clear();
    m_bShowStatus = Stage.m_bStatusBar;
    m_nHeroCount = 1;
    cPlayer& hero = Heroes.emplace_back();
    hero.Setup(m_nCharaIdCt++, 0, 0, 0, 0, nullptr, 0, 0, 0, kSprite, kSprite, kSprite, kSprite, 1, kMoveWalk, 0);
    m_vGroupList.At(hero.m_nGroup).push_back(&hero);
}

int32_t cSceneGame::StatePlay()
{
    if (m_bQuit) {
        PostMessageA(hWndMain, WM_CLOSE, 0, 0);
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

int32_t cSceneGame::StateClear()
{
    Draw(0, 1, 0, 0);
    return 0;
}

void cSceneGame::StageEnd() {}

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

