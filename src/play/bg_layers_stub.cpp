// The background passes until stage drawing draws the backgrounds: nothing.
#include "play/scene_game.h"

void cSceneGame::DrawBgLayers(DDSURFACEDATA*, int32_t) {}
