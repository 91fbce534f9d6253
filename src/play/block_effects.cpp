// What the block under the hero's feet does to it: springs, no-jump blocks,
// slippery and conveyor floors, and blocks that give an item.
#include "globals.h"
#include "objects/item.h"
#include "objects/physics.h"
#include "objects/player.h"
#include "play/scene_game.h"
#include "stage/block.h"
#include "stage/item_def.h"
#include "stage/project_context.h"
#include "stage/stage_load.h"

namespace {

enum : uint8_t { kEffectSpring = 1, kEffectNoJump = 2, kEffectFactor = 3, kEffectConveyorL = 4, kEffectConveyorR = 5 };

constexpr int32_t kSoundSpring = 10;

// A floor cell the hero's group stands on (present and not passed).
cBlockCell* CountingFloor(cPlayer& hero)
{
    cBlockCell* cell = hero.m_pFloorCell;
    return cell && cell->GetHitKind(hero.m_nGroup) != 0 ? cell : nullptr;
}

// Once a timed effect or cool-down ends, a push down finds the floor again
// in the next step.
void PressDown(cPlayer& hero)
{
    if (hero.m_dSpeedY >= 0) hero.m_dSpeedY += 1.0;
}

}  // namespace

int32_t cSceneGame::ApplyBlockEffect(cPlayer& hero)
{
    if (hero.m_bFlying) return 0;
    cBlockCell* cell = hero.m_nFloorEffectSteps == 0 ? CountingFloor(hero) : nullptr;
    if (cell) {
        const int32_t param = cell->m_nEffectParam;
        switch (cell->m_nEffect) {
        case kEffectSpring:
            RequestSe(kSoundSpring);
            hero.m_dSpeedY = JumpSpeedForHbl(static_cast<int8_t>(param), hero.m_nSide);
            hero.m_bJumpCut = hero.m_bJumping = 1;
            // Counted as held through the rise, so the jump key starts no
            // second jump on top of the spring's.
            hero.m_nJumpHold = JumpApexSteps(hero.m_dSpeedY);
            break;
        case kEffectNoJump: hero.m_bNoJumpBlock = 1; break;
        case kEffectFactor:
            hero.m_nFloorEffect = kEffectFactor;
            hero.m_dFloorFactor = param * 0.01;
            hero.m_nFloorEffectSteps = Stage.m_nSubSteps;
            break;
        case kEffectConveyorL:
        case kEffectConveyorR:
            hero.m_nFloorEffect = cell->m_nEffect;
            hero.m_dFloorFactor = param * 0.1 / Stage.m_dSubSteps;
            hero.m_nFloorEffectSteps = Stage.m_nSubSteps;
            break;
        default: break;
        }
        if (cell->m_nEffect != kEffectNoJump) hero.m_bNoJumpBlock = 0;
    }
    if (hero.m_nFloorEffectSteps <= 0) return 0;
    switch (hero.m_nFloorEffect) {
    case kEffectFactor: hero.m_dSpeedX *= hero.m_dFloorFactor; break;
    case kEffectConveyorL:
        hero.m_dSpeedX -= hero.m_dFloorFactor;
        if (hero.m_dAccelX > 0) hero.m_dAccelX = 0;
        break;
    case kEffectConveyorR:
        hero.m_dSpeedX += hero.m_dFloorFactor;
        if (hero.m_dAccelX < 0) hero.m_dAccelX = 0;
        break;
    default: break;
    }
    if (--hero.m_nFloorEffectSteps == 0) {
        hero.m_nFloorEffect = 0;
        PressDown(hero);
    }
    return 0;
}

int32_t cSceneGame::GiveBlockItem(cPlayer& hero)
{
    if (hero.m_bFlying) return 0;
    bool given = false;
    cBlockCell* cell = hero.m_bBlockItemLatch == 0 ? CountingFloor(hero) : nullptr;
    if (cell && cell->m_nItemSrc != kPalNone) {
        if (const cItemDef* def = FindItemDef(cell->m_nItemSrc, cell->m_nItemIdx)) {
            cItemDef copy = *def;
            cItem item;
            item.Setup(0, copy, 0);
            item.m_bActive = 1;
            if (const int32_t r = TakeItem(&item, &hero)) return r;
            hero.m_bBlockItemLatch = 60 * Stage.m_nSubSteps;
            given = true;
        }
    }
    if (hero.m_bBlockItemLatch > 0) {
        if (hero.m_bInAir) {
            hero.m_bBlockItemLatch = 0;
        } else {
            --hero.m_bBlockItemLatch;
            if (hero.m_nFloorCell != hero.m_nPrevFloorCell && !given) {
                hero.m_bBlockItemLatch = 0;
                PressDown(hero);
            }
        }
    }
    return 0;
}
