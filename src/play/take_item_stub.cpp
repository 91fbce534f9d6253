// The item pick-up through a taker, until the item work lands.
#include "play/scene_game.h"

int32_t cSceneGame::TakeItem(cItem*, cPlayer*) { return 0; }
