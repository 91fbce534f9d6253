// What the scene manager knows of the screens: their ids. The screens derive
// from cScene (screens/scene.h); the manager only runs and deletes them.
#pragma once

class cScene;

// Scene ids.
constexpr int kSceneTitle = 0;
constexpr int kSceneWorldMap = 1;
constexpr int kSceneMapMenu = 2;
constexpr int kSceneStageSelect = 3;
constexpr int kSceneGame = 4;
constexpr int kSceneOption = 5;
constexpr int kSceneCount = 6;
