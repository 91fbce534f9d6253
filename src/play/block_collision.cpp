// How heroes and characters meet the block map in a logic step: the cell an
// edge touches, pushing out of walls, floors and ceilings, the fall delay,
// deadly blocks and the screen edges of an auto-scrolling camera.
#include <cstdint>
#include <cstdlib>

#include "base/truncate.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/player.h"
#include "play/scene_game.h"
#include "project/sysdata.h"
#include "stage/block_map.h"
#include "stage/stage_load.h"

namespace {

constexpr int32_t kTrigBlock = 9;
constexpr int32_t kTrigBlockSide = 10;
constexpr int32_t kTrigBlockLeft = 11;
constexpr int32_t kTrigBlockRight = 12;

constexpr int8_t kKindNone = 0;
constexpr int8_t kKindSolid = 1;
constexpr int8_t kKindDeadly = 2;

// A map dot's column or row. A dot outside the map (a fast object beyond the
// margin, or a position that has no integer) gives -1, which reads as an
// empty cell; an edge tests its fixed axis once for all its samples.
int32_t CellIndexOf(int64_t v) { return v < 0 || v > INT32_MAX ? -1 : static_cast<int32_t>(v >> 5); }

// Compared as a signed byte: a stored 200 is weaker than an empty cell.
int8_t KindOf(cBlockCell* cell, int32_t group)
{
    return cell ? static_cast<int8_t>(cell->GetHitKind(group)) : kKindNone;
}

int32_t ScaleOf(const cObj& obj) { return obj.BlockScale(); }

bool NoBlockCollision(const cObj& o) { return o.m_bFlying && o.m_cBlockMode == kBlockNone; }
bool Fragile(const cObj& o) { return o.m_bFlying && o.m_cBlockMode == kBlockFatal; }
// Walking upward through a floor does not land on it unless the old rule holds.
bool RisingThrough(const cObj& o) { return SysData.m_nCompat677 == 0 && !o.m_bFlying && o.m_dSpeedY < 0; }

int32_t Left(const cObj& o) { return TruncToInt32(o.m_rcPos.left); }
int32_t Right(const cObj& o) { return TruncToInt32(o.m_rcPos.right); }
int32_t Top(const cObj& o) { return TruncToInt32(o.m_rcPos.top); }
int32_t Bottom(const cObj& o) { return TruncToInt32(o.m_rcPos.bottom); }

// Strongest of the samples at x = x0 + i * step along row y, nearest the
// middle m among equals (the leftmost on equal distance).
cBlockCell* StrongestAlongRow(const cObj& obj, int64_t y, int64_t x0, int64_t step, int32_t n, int64_t lastX,
                              int64_t m)
{
    const int32_t row = CellIndexOf(y);
    // Every sample reads as empty: the first one wins, and it is no cell.
    if (row < 0) return nullptr;
    int8_t best = -1;
    cBlockCell* result = nullptr;
    int64_t bestDist = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int64_t x = i == n - 1 && lastX >= 0 ? lastX : x0 + i * step;
        cBlockCell* cell = BlockMap.At(CellIndexOf(x), row);
        const int8_t kind = KindOf(cell, obj.m_nGroup);
        const int64_t dist = std::llabs(x - m);
        if (kind > best || (kind == best && dist < bestDist)) {
            best = kind;
            result = cell;
            bestDist = dist;
        }
    }
    return result;
}

// Strongest of the samples at rows y + i * step down map column col; the
// first among equals.
cBlockCell* StrongestDownColumn(const cObj& obj, int32_t col, int64_t y, int64_t step, int32_t n)
{
    int8_t best = -1;
    cBlockCell* result = nullptr;
    for (int32_t i = 0; i < n; ++i) {
        cBlockCell* cell = BlockMap.At(col, CellIndexOf(y + i * step));
        const int8_t kind = KindOf(cell, obj.m_nGroup);
        if (kind > best) best = kind, result = cell;
    }
    return result;
}

// Whether no sample of an edge has a cell. Such an edge meets no cell
// whatever the order of its samples: the first one wins as no cell and the
// others tie with it. Nearly every edge tested is of this kind, so the
// strongest-cell loops above run only for the few that are not.
[[gnu::always_inline]] inline bool ColumnIsEmpty(int32_t col, int64_t y, int64_t step, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (!BlockMap.IsEmpty(col, CellIndexOf(y + i * step))) return false;
    return true;
}

[[gnu::always_inline]] inline bool RowIsEmpty(int32_t row, int64_t x0, int64_t step, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (!BlockMap.IsEmpty(CellIndexOf(x0 + i * step), row)) return false;
    return true;
}

// The strongest cell touched by a vertical (x1 == x2) or horizontal (y1 == y2)
// edge of the object. Inline in the push-out tests: each character makes
// eight of them a sub-step, where the calls cost more than the empty cells'
// look-ups; the compiler would keep it out of line.
[[gnu::always_inline]] inline cBlockCell* EdgeCell(const cObj& obj, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int32_t k = ScaleOf(obj);
    if (k < 0) return nullptr;
    const int32_t n = k + 1;
    if (x1 == x2) {
        const int32_t col = CellIndexOf(x1);
        if (col < 0) return nullptr;
        const int64_t step = obj.m_nBaseH - 1;
        if (ColumnIsEmpty(col, y1, step, n)) return nullptr;
        return StrongestDownColumn(obj, col, y1, step, n);
    }
    if (y1 == y2) {
        const int32_t row = CellIndexOf(y1);
        if (row < 0) return nullptr;
        const int64_t step = obj.m_nBaseW - 1;
        if (RowIsEmpty(row, x1, step, n)) return nullptr;
        const int64_t m = (int64_t{x1} + x2) >> 1;
        return StrongestAlongRow(obj, y1, x1, step, n, -1, m);
    }
    return nullptr;
}

}  // namespace

cBlockCell* cSceneGame::BlockAtEdge(const cObj& obj, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return EdgeCell(obj, x1, y1, x2, y2);
}

cBlockCell* cSceneGame::BlockUnderFeet(const cObj& obj)
{
    // A damaged definition's scale of 0 or less samples as scale 1; the
    // spacing would divide by zero otherwise.
    int32_t k = ScaleOf(obj);
    if (k < 1) k = 1;
    const int32_t count = (k & 1) ? k + 2 : k + 1;
    const int32_t spacing = obj.m_nW / (count - 1);
    const int64_t left = Left(obj), right = Right(obj);
    return StrongestAlongRow(obj, Bottom(obj), left, spacing, count, right, (left + right) >> 1);
}

cBlockCell* cSceneGame::BlockAtCorners(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t group)
{
    const int32_t cells[4][2] = {{col1, row1}, {col2, row1}, {col1, row2}, {col2, row2}};
    int8_t best = -1;
    cBlockCell* result = nullptr;
    for (const auto& c : cells) {
        cBlockCell* cell = BlockMap.At(c[0], c[1]);
        const int8_t kind = KindOf(cell, group);
        if (kind > best) best = kind, result = cell;
    }
    return result;
}

namespace {

// Out of line so that the test of every wall, which nearly always meets
// nothing, does not pay the register saves of the calls made here.
[[gnu::noinline]] void PushFromWall(cCharaBase& obj, int32_t right, int32_t x)
{
    obj.m_dAccelX = 0;
    if (right) {
        obj.m_bContactR = 1;
        obj.m_rcPos.left -= (x & 31) + 1;
    } else {
        obj.m_bContactL = 1;
        obj.m_rcPos.left += 32 - (x & 31);
    }
    obj.AfterMoveX();
    obj.m_nWallSide = right;
    obj.TriggerFlowsByKey(kTrigBlock);
    obj.TriggerFlowsByKey(kTrigBlockSide);
    obj.TriggerFlowsByKey(right ? kTrigBlockRight : kTrigBlockLeft);
}

}  // namespace

int32_t cSceneGame::PushOutWall(cCharaBase& obj, int32_t right)
{
    if (NoBlockCollision(obj)) return 0;
    const int32_t x = right ? Right(obj) : Left(obj);
    const int8_t kind = KindOf(EdgeCell(obj, x, Top(obj), x, Bottom(obj)), obj.m_nGroup);
    if (kind == kKindDeadly && obj.m_nSide != 1) return 2;
    if (kind != kKindSolid && kind != kKindDeadly) return 0;
    if (Fragile(obj)) return 2;
    PushFromWall(obj, right, x);
    return 0;
}

int32_t cSceneGame::PushOutLeftWall(cCharaBase& obj) { return PushOutWall(obj, 0); }
int32_t cSceneGame::PushOutRightWall(cCharaBase& obj) { return PushOutWall(obj, 1); }

// The wall tests below call PushOutWall itself: every character makes them
// each sub-step, and the named wrappers are one more call each.
int32_t cSceneGame::CollideBlocksX(cCharaBase& obj)
{
    if (NoBlockCollision(obj)) return 0;
    if (obj.m_bFlying && obj.m_cBlockMode == kBlockObstacle) return RecheckBlocks(obj);
    if (obj.m_dSpeedX > 0) {
        if (PushOutWall(obj, 1) == 2) return 2;
        return PushOutWall(obj, 0);
    }
    if (PushOutWall(obj, 0) == 2) return 2;
    return PushOutWall(obj, 1);
}

int32_t cSceneGame::RecheckBlocks(cCharaBase& obj)
{
    const int32_t r = PushOutWall(obj, 1);
    const int32_t l = PushOutWall(obj, 0);
    return r == 2 || l == 2 ? 2 : 0;
}

int32_t cSceneGame::PushOutCeiling(cCharaBase& obj)
{
    if (NoBlockCollision(obj)) return 0;
    const int32_t y = Top(obj);
    const int8_t kind = KindOf(EdgeCell(obj, Left(obj), y, Right(obj), y), obj.m_nGroup);
    if (kind == kKindDeadly && obj.m_nSide != 1) return 2;
    if (kind != kKindSolid && kind != kKindDeadly) return 0;
    if (Fragile(obj)) return 2;
    obj.HitHead();
    return 0;
}

void cSceneGame::LandOnFloor(cCharaBase& obj)
{
    if (obj.m_nSide == 0) obj.m_pFloorCell = BlockUnderFeet(obj);
    obj.m_nFloorCell = obj.m_pFloorCell;
    obj.Land();
}

int32_t cSceneGame::PushOutFloor(cCharaBase& obj)
{
    if (NoBlockCollision(obj)) return 0;
    const int32_t y = Bottom(obj);
    cBlockCell* cell = EdgeCell(obj, Left(obj), y, Right(obj), y);
    obj.m_pFloorCell = cell;
    const int8_t kind = KindOf(cell, obj.m_nGroup);
    if (kind == kKindNone) {
        obj.m_pFloorCell = nullptr;
        if (obj.m_nNoFloorSteps < INT32_MAX) ++obj.m_nNoFloorSteps;
        if (obj.m_nNoFloorSteps == Stage.m_nFallDelay) {
            if (obj.m_nSide == 1) {
                obj.m_bInAir = 1;
            } else if (!obj.m_bRiding) {
                obj.m_bInAir = 1;
                if (!Heroes.empty()) Heroes.At(0).m_bJumpReady = 1;
            }
        }
        return 0;
    }
    if (kind == kKindSolid || (kind == kKindDeadly && obj.m_nSide == 1)) {
        obj.m_nFloorCell = cell;
        if (Fragile(obj)) return 2;
        if (RisingThrough(obj)) return 0;
        LandOnFloor(obj);
        return 0;
    }
    if (kind == kKindDeadly) {
        obj.m_nFloorCell = cell;
        return 2;
    }
    return 0;
}

int32_t cSceneGame::CollideBlocksY(cCharaBase& obj)
{
    obj.m_pFloorCell = nullptr;
    if (NoBlockCollision(obj)) return 0;
    if (obj.m_bFlying && obj.m_cBlockMode == kBlockObstacle) {
        const int32_t f = PushOutFloor(obj);
        const int32_t c = PushOutCeiling(obj);
        return f == 2 || c == 2 ? 2 : 0;
    }
    if (obj.m_dSpeedY > 0) {
        if (PushOutFloor(obj) == 2) return 2;
        return PushOutCeiling(obj);
    }
    if (PushOutCeiling(obj) == 2) return 2;
    return PushOutFloor(obj);
}

int32_t cSceneGame::CheckStanding(cCharaBase& obj)
{
    if (NoBlockCollision(obj)) return 0;
    const int32_t y = Bottom(obj);
    cBlockCell* cell = EdgeCell(obj, Left(obj), y, Right(obj), y);
    const int8_t kind = KindOf(cell, obj.m_nGroup);
    if (kind == kKindSolid || kind == kKindDeadly) {
        obj.m_pFloorCell = obj.m_nSide == 0 ? BlockUnderFeet(obj) : cell;
        obj.m_nFloorCell = obj.m_pFloorCell;
        if (kind == kKindDeadly && obj.m_nSide != 1) return 2;
        if (Fragile(obj)) return 2;
        if (RisingThrough(obj)) return 0;
        obj.Land();
    }
    return PushOutCeiling(obj);
}

int32_t cSceneGame::ClampToScreenX(cPlayer& hero)
{
    if (!m_scrollX.m_bCamAuto && !hero.m_bFlying) return 0;
    UpdateHeroScreenRect(hero);
    if (hero.m_rcScreen.left + hero.m_nOfsX < 0) {
        hero.m_bContactL = 1;
        hero.m_rcPos.left = m_scrollX.m_dCamPos;
        hero.AfterMoveX();
    } else if (hero.m_rcScreen.right - hero.m_nOfsX + 1 >= 640) {
        hero.m_bContactR = 1;
        hero.m_rcPos.left = m_scrollX.m_dCamPos + 640 - hero.m_nW - 1;
        hero.AfterMoveX();
    }
    return 0;
}

int32_t cSceneGame::ClampToScreenY(cPlayer& hero)
{
    if (!m_scrollY.m_bCamAuto && !hero.m_bFlying) return 0;
    UpdateHeroScreenRect(hero);
    if (hero.m_rcScreen.top + hero.m_nOfsY < 0) {
        hero.m_bContactU = 1;
        hero.m_rcPos.top = m_scrollY.m_dCamPos;
        hero.AfterMoveY();
        return 0;
    }
    if (hero.m_rcScreen.bottom - hero.m_nOfsY + 1 >= 480) {
        hero.m_bContactD = 1;
        hero.m_rcPos.top = m_scrollY.m_dCamPos + 480 - hero.m_nH - 1;
        hero.AfterMoveY();
        // Pushed out of the bottom of the screen: a walker has fallen.
        return hero.m_bFlying ? 0 : 2;
    }
    return 0;
}

int32_t cSceneGame::OverlapsSolidChara(const cObj& obj, cCharaList& list)
{
    return OverlapsSolidCharaExcept(obj.m_rcPos, obj.m_nId, list, obj.m_nId);
}

int32_t cSceneGame::BlockedAtPoint(const cObj& obj)
{
    cBlockCell* cell = BlockAtCorners(obj.m_nCellL, obj.m_nCellT, obj.m_nCellR, obj.m_nCellB, obj.m_nGroup);
    if (KindOf(cell, obj.m_nGroup) != kKindNone) return 1;
    return OverlapsSolidChara(obj, CharaList);
}
