#include "graphics/dd_context.h"
#include "objects/chara.h"
#include "play/scene_game.h"

int32_t cSceneGame::DrawChara(cChara& chara, int32_t frozen)
{
    chara.UpdateScreenRect();
    if (chara.m_bDying) return chara.DrawDying(&BackBuffer, frozen);
    chara.Draw(&BackBuffer, frozen);
    chara.DrawHpGauge(&BackBuffer);
    chara.DrawSpGauge(&BackBuffer);
    chara.DrawBalloon(&BackBuffer);
    return 0;
}
