// The parts of a stage run that are not built yet, in the simplest form that
// keeps the states working: the frame is drawn as a fill with the blocks in
// view, the items, and outlines of the characters and the hero.
#include "base/box.h"
#include "base/truncate.h"
#include "globals.h"
#include "graphics/dd.h"
#include "graphics/dd_fill.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/player.h"
#include "objects/sprite_info.h"
#include "play/scene_game.h"
#include "stage/block_map.h"

namespace {
constexpr DWORD kEmptyColour = 16;
constexpr DWORD kOutlineColour = 15;
constexpr DWORD kHeroColour = 14;

// The block's chip from the block sheet, until the stage drawing draws blocks
// with their marks and layers.
void DrawBlockChip(DDSURFACEDATA* surface, const cBlock& block, int x, int y)
{
    cSpriteInfo chip;
    chip.SelectChip(kChipTypePlain, kChipBlock, block.m_nChip, 0, nullptr, 0);
    if (chip.pSrc) DDBlt(surface, x, y, 32, 32, chip.pSrc, chip.nSrcX, chip.nSrcY, 1);
}
}  // namespace


void cSceneGame::Draw(int32_t, int32_t frozen, int32_t, int32_t)
{
    SetBlockDrawer(&DrawBlockChip);
    DDFillRect(&BackBuffer, 0, 0, 640, 480, kEmptyColour);
    // The blocks in view that are there, the items, each character's and the
    // hero's screen rectangle as an outline with the character's balloon, and
    // the shots and swings.
    const int32_t camX = TruncToInt32(m_scrollX.m_dCamPos), camY = TruncToInt32(m_scrollY.m_dCamPos);
    for (int32_t row = camY >> 5; row <= (camY + 479) >> 5; ++row)
        for (int32_t col = camX >> 5; col <= (camX + 639) >> 5; ++col) {
            cBlockCell* cell = BlockMap.At(col, row);
            if (cell && cell->m_nChip != 0 && CheckAppearBlock(*cell))
                cell->Draw(&BackBuffer, col * 32 - camX, row * 32 - camY);
        }
    for (cItem& it : ItemList)
        if (it.m_bActive) it.Draw(&BackBuffer, frozen);
    for (cChara& c : CharaList) {
        if (!c.m_bActive) continue;
        c.UpdateScreenRect();
        DDBox(&BackBuffer, c.m_rcScreen.left, c.m_rcScreen.top, c.m_nSprW, c.m_nSprH, 1, kOutlineColour);
        c.DrawBalloon(&BackBuffer);
    }
    for (cShot& s : m_lstShot) {
        if (!s.m_bActive) continue;
        s.UpdateScreenRect();
        s.Draw(&BackBuffer, frozen);
    }
    if (!Heroes.empty()) {
        cPlayer& hero = Heroes.front();
        UpdateHeroScreenRect(hero);
        DDBox(&BackBuffer, hero.m_rcScreen.left, hero.m_rcScreen.top, hero.m_nSprW, hero.m_nSprH, 1, kHeroColour);
    }
    DrawHeroLayer(frozen);
}

void cSceneGame::BuildShotSheets() {}

void cSceneGame::UpdateHeroScreenRect(cPlayer& hero) { hero.UpdateScreenRect(); }

void cSceneGame::DrawHero(cPlayer& hero, int32_t frozen) { hero.Draw(&BackBuffer, frozen); }

int32_t cSceneGame::DrawDyingHero(cPlayer& hero, int32_t frozen)
{
    // The death display ends at the first drawing of play; 2 marks it as
    // ended, so it ends once. A frozen frame (the pause thread's, while a
    // command halts the game) must not restart the stage under that command.
    if (frozen) return 0;
    hero.m_bDying = 2;
    return 1;
}
