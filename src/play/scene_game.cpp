#include "play/scene_game.h"

#include <cstring>

#include "base/box.h"
#include "base/log.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/chara.h"
#include "objects/player.h"
#include "objects/sprite_info.h"
#include "platform/msgqueue.h"
#include "platform/options.h"
#include "play/state_log.h"
#include "screens/cursor.h"
#include "screens/dlg_name.h"
#include "screens/start_from_file.h"
#include "shell/input.h"
#include "shell/main_wnd.h"
#include "shell/scene_manager.h"
#include "shell/services.h"
#include "shell/shell_state.h"
#include "stage/stage_load.h"

namespace {

constexpr int32_t kFirstBackground = 55;
constexpr int32_t kBackgrounds = 8;
constexpr int32_t kRankKinds = 5;

// The fixed pictures of a stage run: loaded on the first entry, released
// when the scene goes.
const std::initializer_list<int32_t> kGamePictures = {
    2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
    24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45,
    46, 47, 49, 50, 51, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70};
const int32_t kBackgroundPictures[kBackgrounds] = {55, 56, 57, 58, 59, 60, 61, 62};

cScene* MakeGameScene() { return new cSceneGame; }

int32_t StageFps() { return Stage.m_nFrameRate; }

}  // namespace

cSceneGame::cSceneGame() : cScene(kSceneGame, kGamePictures)
{
    SetHandlers({&cScene::Call<cSceneGame, &cSceneGame::StateIntro>, &cScene::Call<cSceneGame, &cSceneGame::StatePlay>,
                 &cScene::Call<cSceneGame, &cSceneGame::StatePause>, &cScene::Call<cSceneGame, &cSceneGame::StateClear>,
                 &cScene::Call<cSceneGame, &cSceneGame::StateContinue>,
                 &cScene::Call<cSceneGame, &cSceneGame::StateGameOver>});
    m_vGroupList.resize(kObjectGroups);
    m_vGroupWork.resize(kObjectGroups);
    m_scrColor.Clear();
    InstallBlockCondTest();
    InstallBlockDrawer();
    SaveData.m_nBgm = 0;
    // The name entry of a ranking edits this clear's name while a stage runs.
    pRankNameTarget = &m_strRankName;
}

cSceneGame::~cSceneGame()
{
    pRankNameTarget = nullptr;
    // The texts take their own surfaces out of Off_Msg.
    m_lstMsgText.clear();
    // The per-stage surfaces; the fixed pictures and the shared work
    // surfaces go with the screen base.
    DDReleaseSurfaceVec(CharaSDs);
    DDReleaseSurfaceVec(SwordSDs);
    DDReleaseSurfaceVec(EffectSDs);
    for (DDSURFACEDATA& sd : PictureSDs) DDReleaseSurface(&sd);
    PictureSDs.clear();
    PictureSDInfo.clear();
    for (DDSURFACEDATA& sd : Off_Msg) DDReleaseSurface(&sd);
    Off_Msg.clear();
    Off_MsgInfo.clear();
}

int32_t cSceneGame::Run()
{
    if (m_nState == -1) {
        try {
            Enter();
        } catch (const char* text) {
            ErrLogClose(hWndMain, "%s", text ? text : "");
        }
        m_nState = kGameFadeIn;
    }
    return RunState();
}

void cSceneGame::SetBackgroundFiles()
{
    for (int32_t i = 0; i < kBackgrounds; ++i) {
        char(&file)[sizeof BitmapFileTable[0].szFile] = BitmapFileTable[kFirstBackground + i].szFile;
        file[0] = '\0';
        if (static_cast<size_t>(i) >= Stage.m_vecBackground.size()) continue;
        const cBackground& bg = Stage.m_vecBackground[static_cast<size_t>(i)];
        // A solid-colour background needs no picture.
        if (bg.m_bFill != 0) continue;
        std::strncpy(file, bg.m_strPicture.c_str(), sizeof file - 1);
        file[sizeof file - 1] = '\0';
    }
}

void cSceneGame::Enter()
{
    m_vRankPos.resize(kRankKinds, 0);
    m_vResult.resize(kRankKinds, 0);
    SetBackgroundFiles();
    if (SceneManager.m_nScenePrev != kSceneGame) {
        if (!DDLoadPictures(SysBitmapSDs, m_vPictures.data(), static_cast<int32_t>(m_vPictures.size()))) {
            PostMessageA(hWndMain, WM_CLOSE, 0, 0);
            return;
        }
        SelectChipSheets();
        BuildShotSheets();
        LoadCharaBitmaps();
        LoadSwordImages();
        LoadEffectImages();
        ResetPlayTotals();
        LoseLife(SaveData);  // entering takes a life
        // A playback starts as every later playback start does, from the
        // replay read again: its lives and restart point, not the entry's.
        SetStage(SceneManager.m_nTitleItem == kTitleItemReplay ? 1 : 0, 1);
    } else {
        // A further part of the stage: the same scene with the new stage's backgrounds.
        if (!DDLoadPictures(SysBitmapSDs, kBackgroundPictures, kBackgrounds)) {
            PostMessageA(hWndMain, WM_CLOSE, 0, 0);
            return;
        }
        SetStage(1, 1);
    }
    MenuCursor.Reset();
    m_nSubState = 0;
}

void cSceneGame::FadeIn()
{
    Draw(0, 1, 0, 1);
    FadeInStep();
}

void cSceneGame::Leave()
{
    if (!FadeOutStep()) return;
    // A playback starts again from its replay (the set-up reads it), never
    // from the replay file read as a stage.
    const bool reload = SceneManager.m_nTitleItem != kTitleItemReplay &&
                        ((SceneManager.m_nTitleItem == kTitleItemFreePlay && SaveData.m_bMultiPart == 0) || bFreeStage);
    if (reload) {
        SaveData.m_bMultiPart = 0;
        if (!StartFromFile(Stage.m_strFile, 0)) PostMessageA(hWndMain, WM_CLOSE, 0, 0);
    }
    SceneManager.m_nTargetFps = 60;
    SceneManager.m_nSceneCur = SceneManager.m_nSceneNext;
    SceneManager.m_nScenePrev = kSceneGame;
    m_nState = -1;
}

cInputState& HeroInput() { return InputStates.At(0); }

void RegisterGameScene()
{
    const std::string& stateLog = plat::RunOptions().stateLogFile;
    if (!stateLog.empty() && !StateLogOpen(stateLog)) RunLogErr("--state-log : %s cannot be written", stateLog.c_str());
    SetSceneMaker(kSceneGame, &MakeGameScene);
    SetStageFpsFunc(&StageFps);
    ShellServices().SetGameQuitRequest = [] {
        if (cSceneGame* game = GameScene()) game->m_bQuit = 1;
    };
}
