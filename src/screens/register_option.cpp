// The scene manager's maker of screen 5.
#include "screens/scene_option.h"
#include "shell/scene_manager.h"

void RegisterOptionScreen()
{
    SetSceneMaker(kSceneOption, [] { return static_cast<cScene*>(new cSceneOption); });
}
