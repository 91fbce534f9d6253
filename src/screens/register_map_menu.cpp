// The scene manager's maker of screen 2.
#include "screens/scene_map_menu.h"
#include "shell/scene_manager.h"

void RegisterMapMenuScreen()
{
    SetSceneMaker(kSceneMapMenu, [] { return static_cast<cScene*>(new cSceneMapMenu); });
}
