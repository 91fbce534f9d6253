// A free play of the game scene on a default stage whose only placement is a
// flying hero with hit points, so that it lives through the frames of a test
// on a stage without ground.
#pragma once

#include "globals.h"
#include "platform/msgqueue.h"
#include "objects/player.h"
#include "play/scene_game.h"
#include "project/save_data.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"
#include "stage/stage_load.h"

namespace test {

inline void SetUpFreeGameScene(int32_t heroX, int32_t heroY)
{
    Stage.SetDefault();
    Stage.m_bLivesCaption = 0;
    Stage.m_bStartCaption = 0;
    cCharaDef hero;
    hero.m_nChip = 1;
    hero.m_nOperator = kOperatorPlayer;
    hero.m_nFlight = 1;
    hero.m_nMhp = 3;
    hero.m_nX = heroX;
    hero.m_nY = heroY;
    hero.m_nCarryItem = -1;
    Stage.m_vecCharaPlace.assign(1, hero);
    SaveData.Reset();
    SaveData.m_nLivesStart = SaveData.m_nLives = 3;
    SaveData.m_nStageNo = 1;
    bFreeStage = 0;
    bActiveApp = 1;  // the pause thread idles while the application is inactive
    RegisterGameScene();
    SceneManager.m_nSceneCur = kSceneGame;
    SceneManager.m_nPlayMode = kPlayFree;
    SceneManager.m_nTitleItem = kTitleItemFreePlay;
}

// Dispatches what the frames posted to this thread.
inline void DispatchPosted()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

// One frame of the scene manager, then what it posted.
inline void SceneFrame()
{
    SceneManager.Frame();
    DispatchPosted();
}

// Runs frames until the game scene is in that state; the frames it took, or
// -1 when it is not there after limit frames.
inline int FramesUntilGameState(int32_t state, int limit = 400)
{
    for (int n = 1; n <= limit; ++n) {
        SceneFrame();
        if (GameScene() && GameScene()->m_nState == state) return n;
    }
    return -1;
}

}  // namespace test
