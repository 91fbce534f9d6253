// What the play frame calls of parts still being built, in the simplest form
// that lets a stage run: nothing dies, hits or is picked up, every character
// that has appeared acts, and replays neither record nor play.
#include <algorithm>

#include "globals.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/player.h"
#include "play/scene_game.h"

void cSceneGame::ActivateObjects()
{
    if (!Heroes.empty()) {
        cPlayer& hero = Heroes.front();
        hero.m_bActive = hero.m_bOnScreen = 1;
    }
    std::fill(m_vInArea.begin(), m_vInArea.end(), 0);
    // Until characters have activity areas, every one that has appeared acts.
    for (cChara& c : CharaList) {
        c.m_bActive = CheckAppearChara(c) ? 1 : 0;
        c.m_bOnScreen = c.m_bActive && c.IsOnScreen();
        c.m_bActing = c.m_bActive;
    }
    for (cItem& it : ItemList) {
        it.m_bActive = CheckAppearItem(it) ? 1 : 0;
        it.m_bOnScreen = it.m_bActive && it.IsOnScreen();
    }
    for (cShot& s : m_lstShot) {
        s.m_bActive = 1;
        s.m_bOnScreen = s.IsOnScreen();
    }
}

int32_t cSceneGame::HeroDie(cPlayer&) { return 0; }
void cSceneGame::TickInvincible(cCharaBase&) {}
int32_t cSceneGame::PlayReplayWords(cInputState&) { return 0; }
void cSceneGame::RecordReplayWords(const cInputState&) {}
int32_t cSceneGame::ShotStepMove(cShot&) { return 0; }
int32_t cSceneGame::ShotHitsBlock(cShot&) { return 0; }
int32_t cSceneGame::TakeItem(cPlayer&, cItem&) { return 0; }
int32_t cSceneGame::GroupHits(std::list<cChara>&) { return 0; }
int32_t cSceneGame::PickUpItems(cPlayer&) { return 0; }
void cSceneGame::CheckRiding(cCharaBase&, std::list<cChara>&) {}
int32_t cSceneGame::CharaSolidHit(cCharaBase&, std::list<cChara>&) { return 0; }
int32_t cSceneGame::CharaDeath(cChara&) { return 0; }
int32_t cSceneGame::LifeChecks() { return 0; }
