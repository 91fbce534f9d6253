// The scene manager: the six screen objects by id, the ids of the current,
// next and previous screen, and the values the screens share; and the frame
// that the game loop (or the pause and ranking loops) runs.
#pragma once
#include <cstdint>

#include "base/checked.h"
#include "shell/scene.h"

class cInputState;

// The title menu's items, which the scene manager remembers as the last one
// chosen (m_nTitleItem).
enum : int32_t {
    kTitleItemNewGame = 0,
    kTitleItemContinue = 1,
    kTitleItemChallenge = 2,
    kTitleItemFreePlay = 3,
    kTitleItemReplay = 4,
    kTitleItemOption = 5,
    kTitleItemQuit = 6,
};

class cSceneManager {
public:
    // One frame; 0 when the DirectDraw surfaces cannot be restored.
    int Frame();
    // Deletes the other screens and creates the screen of that id when missing.
    void SwitchScene(int32_t id);
    void DestroyAll();
    void PresentFrame();
    void UpdateInput(cVecChk<cInputState>& states);
    int RestoreLostSurfaces();

    // The screen of an id, or null (also for ids outside 0..5).
    cScene* Scene(int32_t id) const;

    cScene* m_pTitle = nullptr;
    cScene* m_pWorldMap = nullptr;
    cScene* m_pMapMenu = nullptr;
    cScene* m_pStageSelect = nullptr;
    cScene* m_pOption = nullptr;
    cScene* m_pGame = nullptr;
    int32_t m_nSceneCur = 0;
    int32_t m_nSceneNext = 0;
    int32_t m_nScenePrev = 0;
    int32_t m_nTitleItem = 0;
    int32_t m_nPlayMode = 0;
    int32_t m_bKeepScenes = 0;
    // The stage select's row and first visible row of the last stage it started.
    int32_t m_nStageSelRow = 0;
    int32_t m_nStageSelTop = 0;
    int32_t m_bRankingOn = 0;
    int32_t m_nTargetFps = 0;
    int32_t m_nFadeSpeed = 0;
    int32_t m_nBgmCur = 0;

private:
    cScene*& Slot(int32_t id);
    void ShowFps(int32_t fps, int32_t ms);
};

extern cSceneManager SceneManager;
// The game-play scene while it exists.
extern cScene* lpSceneGame;
extern int32_t nFrameCount;

// Creates the screen of an id; null for an id whose screen is not built (yet).
// The screens and the game-play scene register their makers.
using SceneMaker = cScene* (*)();
void SetSceneMaker(int32_t id, SceneMaker maker);
// Tells the game-play scene the frame rate of the last second.
using GameFpsFunc = void (*)(cScene* game, int32_t fps);
void SetGameFpsFunc(GameFpsFunc func);
// The stage's own frame rate while the game-play scene exists (above 60 the
// DirectDraw present neither waits for the vertical blank nor flips).
using StageFpsFunc = int32_t (*)();
void SetStageFpsFunc(StageFpsFunc func);

// DirectDraw frame pacing: sleeps 1 ms at a time until the next frame is due.
void WaitFrameTime();

// Called after every present with the number of frames presented so far,
// on the thread that presented (the --state-log).
using PresentHook = void (*)(uint64_t frame);
void SetPresentHook(PresentHook hook);

// Frames presented since the start (every thread that runs frames counts).
uint64_t FramesPresented();
// Ends a --frames run: called after each present; true once the run's frame
// count has been presented, when the main window has been asked to close.
bool FrameLimitReached();
// A thread that holds the frames rests here once the run's frames are done
// (true after waiting a moment for a message), until the close ends it.
bool RestAtFrameLimit();

// Forgets the frame-rate ring and the count of presented frames (tests).
void ResetFrameDriver();
