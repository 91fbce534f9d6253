// What the stage set-up calls of parts still being built: the sight mask,
// pictures and message windows have nothing to release yet.
#include "globals.h"
#include "objects/chara.h"
#include "objects/player.h"
#include "play/scene_game.h"

void cSceneGame::RebuildSightMask(cPlayer&) {}
void cSceneGame::ClearPictures() { m_lstPicture.clear(); }
void cSceneGame::ClearMessageWindows() {}
