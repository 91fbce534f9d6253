// Spawning of characters, items and blocks: from the stage's placements at
// set-up, and for the summon commands.
#include <algorithm>

#include "base/truncate.h"
#include "globals.h"
#include "stage/stage_load.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/player.h"
#include "play/scene_game.h"

namespace {
// Builds new objects directly at the end of their lists, sets them up, moves them into place, and
// takes them off again if they land outside the stage. The id counter moves on only for objects
// that stay. Summoned characters also join a group list, and RemoveChara later unlinks them
// through the slot and iterator stored in the character. Block changes write the new cell first,
// mark the objects overlapping it, and put the old cell back when one of them refuses the change.
void MoveRect(cObj& obj, double dx, double dy)
{
    obj.m_rcPos.left += dx;
    obj.m_rcPos.right += dx;
    obj.m_rcPos.top += dy;
    obj.m_rcPos.bottom += dy;
}

// The copy offsets of copy i, and the spawn point with them unless the
// offset-home switch keeps it at the placement.
void ApplyCopyOffset(cChara& c, const cCharaDef& def, int32_t i)
{
    const double dx = def.CalcOffsetX(i, def.m_nDir);
    const double dy = def.CalcOffsetY(i, def.m_nDir);
    MoveRect(c, dx, dy);
    if (!SysData.m_nCompat768) {
        c.m_dHomeX += dx;
        c.m_dHomeY += dy;
    }
}

// Tenths of a second as logic steps, saturated.
int32_t LifeSteps(int32_t tenths)
{
    // Six frames make a tenth of a second at 60 frames a second: 15 tenths at 2 sub-steps a frame
    // give 15 * 2 * 6 = 180. The product is widened so that it reaches the cap instead of wrapping
    // at 32 bits.
    return static_cast<int32_t>(std::min<int64_t>(int64_t{tenths} * Stage.m_nSubSteps * 6, INT32_MAX));
}

bool CellHasGraphic(const cBlockCell& cell) { return cell.m_nChip != 0; }
}  // namespace

void cSceneGame::AddToGroupList(cChara& c)
{
    std::list<cCharaBase*>& list = m_vGroupList.At(c.m_nGroup);
    const auto at = list.insert(list.end(), &c);
    // A group outside the table went to list 0, or to the checked access's
    // stand-in when there is none, which is never taken from.
    c.m_nGroupSlot = m_vGroupList.InRange(c.m_nGroup) ? c.m_nGroup : m_vGroupList.empty() ? -1 : 0;
    // A list iterator stays good while other nodes come and go, so removal needs no search.
    c.m_itGroupSlot = at;
}

cCharaList::iterator cSceneGame::RemoveChara(cCharaList::iterator it)
{
    // Everything that reads the character, from here to the walk tests, has to come before the
    // erase that destroys it.
    it->Detach();
    // Its own node: the list keeps the order of the others, in constant time.
    if (m_vGroupList.InRange(it->m_nGroupSlot)) m_vGroupList.At(it->m_nGroupSlot).erase(it->m_itGroupSlot);
    it->m_nGroupSlot = -1;
    // The count must match the flags still set: Draw and RemoveDueCharas stop looking once it is
    // zero.
    if (it->m_bRemoveDue) --m_nRemovalsDue;
    if (m_bSolidsKept && it->m_Def.m_bBlockChara) DropKeptSolid(*it);
    cCharaWalk* walk = m_pCharaWalk;
    const bool walked = walk && !walk->bRemoved && walk->pCur == &*it;
    // A walk that has lost its current character holds the next one, which may go too. With A, B,
    // C and the walk at A, removing A stores B, and removing B then stores C.
    const bool walkNext = walk && walk->bRemoved && walk->itNext == it;
    auto next = CharaList.erase(it);
    if (walked) walk->bRemoved = true;
    if (walked || walkNext) walk->itNext = next;
    return next;
}

void cSceneGame::SpawnPlacedCharas(cCharaList& list, int32_t x, int32_t y, int32_t& idCounter,
                                   const cCharaDef& placement, const cItem* item)
{
    const double cx = (x + kMapMargin) * 32.0 + 16;
    const double cy = (y + kMapMargin) * 32.0 + 16;
    // The count is of extra copies: 0 spawns one character, 2 spawns three.
    for (int32_t i = 0; i <= placement.m_nCopies; ++i) {
        cCharaDef def = placement;
        cChara& c = list.emplace_back();
        SetupChara(c, idCounter, def, item, cx, cy, static_cast<int16_t>(i));
        c.PlaceAtBlockXY(x, y);
        ApplyCopyOffset(c, def, i);
        // A dropped copy leaves its id to the next: from 10, three copies with the middle one
        // outside get 10 and 11.
        if (!c.IsInsideStage(1)) {
            list.pop_back();
            continue;
        }
        c.AfterMoveX();
        c.AfterMoveY();
        c.UpdateScreenRect();
        // The kept solids belong to CharaList alone, so a character built in another list is not
        // added.
        if (m_bSolidsKept && &list == &CharaList && c.m_Def.m_bBlockChara) AddKeptSolid(c);
        ++idCounter;
    }
}

void cSceneGame::SpawnStartItem(cItemList& list, int32_t x, int32_t y, int32_t& idCounter,
                                const cItemDef& placement)
{
    cItemDef def = placement;
    cItem& it = list.emplace_back();
    it.Setup(idCounter, def, 0);
    it.PlaceAtBlock(x, y);
    MoveRect(it, def.m_nOffsetX, def.m_nOffsetY);
    // Tested before the clamps, so the decision rests on the place asked for, not on a corrected
    // one.
    if (!it.IsInsideStage(1)) {
        list.pop_back();
        return;
    }
    it.ClampX(2);
    it.ClampY(2);
    it.UpdateScreenRect();
    ++idCounter;
}

void cSceneGame::SpawnChara(cCharaList& list, double x, double y, int32_t group, int32_t facing,
                            const cSummonParams& params, const cCharaDef& src, int32_t& idCounter, cCharaBase* summoner)
{
    for (int32_t i = 0; i <= src.m_nCopies; ++i) {
        cCharaDef def = src;
        def.m_nGroup = static_cast<uint8_t>(group);
        def.m_nDir = static_cast<int8_t>(facing);
        if (params.m_bNoScore) def.m_nGetsc = 0;
        cChara& c = list.emplace_back();
        SetupChara(c, idCounter, def, nullptr, x + 16, y + 16, static_cast<int16_t>(i));
        // Set-up gives the size, and the summon gives the corner: a width of 28 with x 100 and
        // base offset 2 runs from 102 to 130.
        const double w = c.m_rcPos.right - c.m_rcPos.left;
        const double h = c.m_rcPos.bottom - c.m_rcPos.top;
        c.m_rcPos.left = x + c.m_nBaseOfsX;
        c.m_rcPos.top = y + c.m_nBaseOfsY;
        c.m_rcPos.right = c.m_rcPos.left + w;
        c.m_rcPos.bottom = c.m_rcPos.top + h;
        ApplyCopyOffset(c, def, i);
        if (!c.IsInsideStage(1)) {
            list.pop_back();
            continue;
        }
        c.AfterMoveX();
        c.AfterMoveY();
        c.UpdateScreenRect();
        if (BlockedAtPoint(c)) {
            // Not yet in a group list and has taken no id: only the node goes.
            list.pop_back();
            continue;
        }
        c.InitTargets(summoner);
        // Zero or less keeps the life that set-up gave.
        if (params.m_nLife > 0) c.m_nLife = LifeSteps(params.m_nLife);
        c.m_bHitToParent = params.m_bHitToParent;
        c.m_nParentFlowGroup = params.m_nParentFlowGroup;
        // Joined only after the last refusal, since pop_back would leave a dangling pointer in the
        // group list.
        AddToGroupList(c);
        if (m_bSolidsKept && &list == &CharaList && c.m_Def.m_bBlockChara) AddKeptSolid(c);
        ++idCounter;
    }
}

void cSceneGame::SpawnItem(cItemList& list, double x, double y, const cSummonParams& params,
                           const cItemDef& src, int32_t& idCounter)
{
    cItemDef def = src;
    cItem& it = list.emplace_back();
    it.Setup(idCounter, def, 0);
    // Moves by the distance from the present corner to the wanted one, which keeps the size.
    MoveRect(it, x + it.m_nBaseOfsX + def.m_nOffsetX - it.m_rcPos.left, y + it.m_nBaseOfsY + def.m_nOffsetY - it.m_rcPos.top);
    if (!it.IsInsideStage(1)) {
        list.pop_back();
        return;
    }
    it.ClampX(2);
    it.ClampY(2);
    if (params.m_nLife > 0) it.m_nLife = LifeSteps(params.m_nLife);
    ++idCounter;
}

int32_t cSceneGame::MarkObjectsInCell(const cBlock& block, int32_t col, int32_t row, const cSummonParams& params)
{
    const double left = col * 32.0, top = row * 32.0;
    // Stops just short of the next cell: column 3 covers 96 to 127.9, so an object starting at 128
    // is not in it.
    const double right = left + 32 - 0.1, bottom = top + 32 - 0.1;
    cBlockCell probe(block);
    for (cPlayer& hero : Heroes) {
        if (hero.m_bDying || !probe.GetHitKind(hero.m_nGroup)) continue;
        if (!RectsOverlap(hero, left, top, right, bottom)) continue;
        // Set before the refusal is looked at, so the mark stays even when the block is put back.
        hero.m_nFlightSwitchSteps = 2;
        if (params.m_bRefuseHeroes) return 1;
    }
    for (cChara& c : CharaList) {
        if (c.m_bDying || !c.m_bActive || !probe.GetHitKind(c.m_nGroup)) continue;
        if (!RectsOverlap(c, left, top, right, bottom)) continue;
        c.m_nFlightSwitchSteps = 2;
        if (params.m_bRefuseCharas) return 1;
    }
    return 0;
}

int32_t cSceneGame::ChangeBlocks(double x, double y, const cSummonParams& params, const cBlock& block)
{
    // Picks the nearest cell, as 16 is half a cell: x 47 gives 63 >> 5 = 1, x 48 gives 64 >> 5 =
    // 2.
    const int32_t col = TruncToInt32(x + 16.5) >> 5;
    const int32_t row = TruncToInt32(y + 16.5) >> 5;
    const int64_t index = BlockMap.IndexOf(col, row);
    if (index < 0) return 1;
    cBlockCell* cell = BlockMap.AtIndex(index);
    const cBlockCell& now = cell ? *cell : cBlockMap::Empty();
    if (now.m_bProtected) {
        // With this switch on, protection holds in every case; otherwise only while the block has
        // a graphic and its appearance condition passes.
        if (SysData.m_nCompat637) return 1;
        if (cell && CellHasGraphic(now) && CheckAppearBlock(*cell)) return 1;
    }

    // Places the block; a refused change puts the old cell back, latch and all.
    auto place = [&]() -> int32_t {
        // Must be a copy: now may refer to the very cell that is overwritten next.
        const cBlockCell old = now;
        cBlockCell* target = BlockMap.WriteAt(index);
        *target = cBlockCell(block);
        target->m_bCondMet = 0;
        if (!MarkObjectsInCell(block, col, row, params)) return 0;
        *target = old;
        return 1;
    };
    auto erase = [&] {
        cBlockCell* target = BlockMap.WriteAt(index);
        *target = CommonPalette.m_vecBlock.empty() ? cBlockMap::Empty() : cBlockCell(CommonPalette.m_vecBlock.front());
        target->m_bCondMet = 0;
    };

    switch (params.m_nMode) {
    case kBlockPlace:
        return place();
    case kBlockErase:
        erase();
        return 0;
    case kBlockToggleOnce: {
        // A cell changes once while its index stays in this list; further requests are refused.
        if (std::find(m_vToggledCells.begin(), m_vToggledCells.end(), index) != m_vToggledCells.end()) return 1;
        if (cell && CellHasGraphic(*cell) && CheckAppearBlock(*cell)) {
            erase();
        } else if (place()) {
            return 1;
        }
        // Reached only after a change took place, so a refused placing can be tried again.
        m_vToggledCells.push_back(index);
        return 0;
    }
    default:
        return 1;
    }
}
