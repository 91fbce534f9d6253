// What the play frame calls of parts still being built, in the simplest form
// that lets a stage run: nothing dies, hits, rides or is picked up, and shots
// neither move on their own nor meet blocks.
#include "globals.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/player.h"
#include "play/scene_game.h"

int32_t cSceneGame::HeroDie(cPlayer&) { return 0; }
void cSceneGame::TickInvincible(cCharaBase&) {}
int32_t cSceneGame::ShotStepMove(cShot&) { return 0; }
int32_t cSceneGame::ShotHitsBlock(cShot&) { return 0; }
int32_t cSceneGame::TakeItem(cPlayer&, cItem&) { return 0; }
int32_t cSceneGame::GroupHits(std::list<cChara>&) { return 0; }
int32_t cSceneGame::PickUpItems(cPlayer&) { return 0; }
void cSceneGame::CheckRiding(cCharaBase&, std::list<cChara>&) {}
int32_t cSceneGame::CharaSolidHit(cCharaBase&, std::list<cChara>&) { return 0; }
int32_t cSceneGame::CharaDeath(cChara&) { return 0; }
int32_t cSceneGame::LifeChecks() { return 0; }
