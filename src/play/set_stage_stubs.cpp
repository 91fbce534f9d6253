// What the stage set-up calls of parts still being built: characters never
// die by the set-up's hand, nothing blocks a summon, and the sight mask,
// pictures, message windows and screen effect have nothing to release yet.
#include "globals.h"
#include "objects/chara.h"
#include "objects/player.h"
#include "play/scene_game.h"

int32_t cSceneGame::CharaDeath(cChara&) { return 0; }
int32_t cSceneGame::BlockedAtPoint(const cObj&) { return 0; }
void cSceneGame::RebuildSightMask(cPlayer&) {}
void cSceneGame::ClearPictures() { m_lstPicture.clear(); }
void cSceneGame::ClearMessageWindows() {}
void cSceneGame::ResetScreenEffect() { m_scrEffect = cScrEffectObj{}; }
