/*
 * Draws characters and the hero into BackBuffer, the body before its gauges.
 */
#include "graphics/dd_context.h"
#include "objects/chara.h"
#include "objects/player.h"
#include "play/scene_game.h"

int32_t cSceneGame::DrawChara(cChara& chara, int32_t frozen)
{
    // Comes before the dying test, so a death display also gets a fresh rectangle.
    chara.UpdateScreenRect();
    if (chara.m_bDying) return chara.DrawDying(&BackBuffer, frozen);
    chara.Draw(&BackBuffer, frozen);
    chara.DrawHpGauge(&BackBuffer);
    chara.DrawSpGauge(&BackBuffer);
    chara.DrawBalloon(&BackBuffer);
    return 0;
}

void cSceneGame::UpdateHeroScreenRect(cPlayer& hero) { hero.UpdateScreenRect(); }

// Unlike DrawChara, neither refreshes the screen rectangle nor tests for dying:
// UpdateHeroScreenRect and DrawDyingHero are separate calls.
void cSceneGame::DrawHero(cPlayer& hero, int32_t frozen)
{
    hero.Draw(&BackBuffer, frozen);
    hero.DrawHpGauge(&BackBuffer);
    hero.DrawSpGauge(&BackBuffer);
}

int32_t cSceneGame::DrawDyingHero(cPlayer& hero, int32_t frozen) { return hero.DrawDying(&BackBuffer, frozen); }
