// Base of the six screens and the game-play scene. The scene manager deletes
// screens and runs the current one once per frame; the screens move between
// each other through SceneManager (next id, then previous and current ids).
#pragma once

class cScene {
public:
    cScene() = default;
    virtual ~cScene() = default;
    cScene(const cScene&) = delete;
    cScene& operator=(const cScene&) = delete;

    // One frame of the screen, drawing into the back buffer.
    virtual void Run() = 0;
    virtual void Enter() {}
    virtual void FadeIn() {}
    virtual void Leave() {}
};

// Scene ids.
constexpr int kSceneTitle = 0;
constexpr int kSceneWorldMap = 1;
constexpr int kSceneMapMenu = 2;
constexpr int kSceneStageSelect = 3;
constexpr int kSceneGame = 4;
constexpr int kSceneOption = 5;
constexpr int kSceneCount = 6;
