// What the stage set-up calls of parts still being built: the screen effect.
#include "play/scene_game.h"

void cSceneGame::ResetScreenEffect() { m_scrEffect = cScrEffectObj{}; }
