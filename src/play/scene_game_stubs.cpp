// The parts of a stage run that are not built yet, in the simplest form that
// keeps the states working: the stage set-up makes the hero alone, play only
// watches the quit request and the pause key, and the frame is drawn as an
// empty screen.
#include "base/box.h"
#include "base/timing.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/player.h"
#include "platform/msgqueue.h"
#include "play/scene_game.h"
#include "shell/main_wnd.h"
#include "stage/stage_load.h"

namespace {
constexpr DWORD kEmptyColour = 16;
constexpr int32_t kStageVars = 1000;
constexpr int32_t kActGroups = 60;
constexpr int32_t kSprite = 32;
}  // namespace

void cSceneGame::SetStage(int32_t, int32_t)
{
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
    m_nTimeLeft = Stage.m_bTimeLimit ? Stage.m_nTimeLimit : 999;
    m_bTimeStop = Stage.m_bTimeLimit ? 0 : 1;
    m_nPlayFrames = 0;
    m_nPlayTime = 0;
    EveryNFrames(0, 0);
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

int32_t cSceneGame::DrawChara(cChara&, int32_t) { return 0; }

int32_t cSceneGame::ReplayHotKeys() { return 0; }

void cSceneGame::UpdateHeroScreenRect(cPlayer& hero) { hero.UpdateScreenRect(); }

void cSceneGame::DrawHero(cPlayer&, int32_t) {}

int32_t cSceneGame::DrawDyingHero(cPlayer& hero, int32_t)
{
    // The death display ends at once; 2 marks it as ended, so it ends once.
    hero.m_bDying = 2;
    return 1;
}

void cSceneGame::ClearReplayRecords() {}
