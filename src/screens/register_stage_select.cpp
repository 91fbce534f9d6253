// The scene manager's maker of screen 3.
#include "screens/scene_stage_select.h"
#include "shell/scene_manager.h"

void RegisterStageSelectScreen()
{
    SetSceneMaker(kSceneStageSelect, [] { return static_cast<cScene*>(new cSceneStageSelect); });
}
