// The scene manager's maker of screen 0.
#include "screens/scene_title.h"
#include "shell/scene_manager.h"

void RegisterTitleScreen()
{
    SetSceneMaker(kSceneTitle, [] { return static_cast<cScene*>(new cSceneTitle); });
}
