// The screen effect and screen colour draw nothing until their work lands.
#include "play/scene_game.h"

void cSceneGame::DrawScreenEffect(int32_t) {}
void cSceneGame::DrawScreenColor(int32_t) {}
