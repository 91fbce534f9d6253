// The scene manager's maker of screen 1.
#include "screens/scene_world_map.h"
#include "shell/scene_manager.h"

void RegisterWorldMapScreen()
{
    SetSceneMaker(kSceneWorldMap, [] { return static_cast<cScene*>(new cSceneWorldMap); });
}
