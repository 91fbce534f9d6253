// The sight mask is drawn by the stage drawing work; until then a changed
// sight only updates the hero's sight distance.
#include "play/scene_game.h"

void cSceneGame::RebuildSightMask() {}
