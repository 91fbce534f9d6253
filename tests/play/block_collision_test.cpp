// How heroes and characters meet a block map filled by the tests: wall, floor
// and ceiling push-outs, edge sampling at both scales, deadly blocks, the fall
// delay, the screen edges of an auto-scrolling camera, and what the block
// under the hero's feet does to it.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "../objects/scene_fixture.h"
#include "flow/trigger_trace.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/physics.h"
#include "objects/player.h"
#include "play/scene_game.h"
#include "project/sysdata.h"
#include "stage/block_map.h"
#include "stage/item_def.h"
#include "stage/stage_load.h"

namespace {

constexpr int32_t kMapW = 120, kMapH = 35;

class BlockCollision : public ::testing::Test {
protected:
    void SetUp() override
    {
        Stage.m_dGravity = 0.4;
        Stage.SetSpeedLevel(2);
        SysData.m_nCompat677 = 0;
        BlockMap.Build(kMapW, kMapH, {});
        Heroes.clear();
        CharaList.clear();
    }
    void TearDown() override
    {
        SysData.m_nCompat677 = 0;
        BlockMap.Build(0, 0, {});
        Heroes.clear();
        CharaList.clear();
        Stage.m_vecItemPal.clear();
    }

    static cBlockCell* Put(int32_t col, int32_t row, uint8_t kind, uint8_t effect = 0, int32_t param = 0)
    {
        cBlock b;
        b.m_nChip = 1;
        b.m_nHitKind = kind;
        b.m_nPassGroup = -1;
        b.m_nEffect = effect;
        b.m_nEffectParam = param;
        BlockMap.Set(col, row, b);
        return BlockMap.At(col, row);
    }

    // A w x h object of the side and move mode with its top-left at (x, y).
    template <class T>
    static void Place(T& c, double x, double y, int32_t side, int32_t mode = kMoveWalk, int32_t w = 32, int32_t h = 32)
    {
        c.Setup(5, side, 0, 1, 1, nullptr, 0, 0, 0, w, h, w, h, 1, mode, 0);
        c.m_Def.m_nGiant = 1;
        c.MirrorDef();
        c.m_rcPos.left = x;
        c.m_rcPos.top = y;
        c.m_rcPos.right = x + w - 1;
        c.m_rcPos.bottom = y + h - 1;
    }

    cSceneGame& Game() { return m_scene.m_scene; }
    objtest::cTestScene m_scene;
};

TEST_F(BlockCollision, WallsPushOutByWholeDotsAndKeepTheFraction)
{
    cChara c;
    Put(3, 12, kHitSolid);
    Place(c, 100.7, 12 * 32, 1);
    c.m_dAccelX = 0.5;
    EXPECT_EQ(Game().PushOutLeftWall(c), 0);
    EXPECT_DOUBLE_EQ(c.m_rcPos.left, 128.7);
    EXPECT_EQ(c.m_bContactL, 1);
    EXPECT_EQ(c.m_nWallSide, 0);
    EXPECT_EQ(c.m_dAccelX, 0);

    // right = 95 is the last dot of its cell: the object moves a whole cell.
    cChara d;
    Put(2, 12, kHitSolid);
    Place(d, 64, 12 * 32, 1);
    EXPECT_EQ(Game().PushOutRightWall(d), 0);
    EXPECT_DOUBLE_EQ(d.m_rcPos.left, 32);
    EXPECT_EQ(d.m_bContactR, 1);
    EXPECT_EQ(d.m_nWallSide, 1);
}

// The vertical pass of a falling object whose bottom reaches into row 20,
// over a floor of one or two kinds.
TEST_F(BlockCollision, FloorByKindSideAndMoveMode)
{
    struct Case {
        const char* name;
        uint8_t left, right;  // kinds of columns 11 and 12
        int32_t side, mode;
        int32_t result, landed;
    };
    const std::vector<Case> cases = {
        {"solid, walker", kHitSolid, 0, 1, kMoveWalk, 0, 1},
        {"deadly, hero side", kHitDeadly, 0, 0, kMoveWalk, 2, 0},
        {"deadly, other side stands", kHitDeadly, 0, 1, kMoveWalk, 0, 1},
        {"deadly beside solid counts", kHitSolid, kHitDeadly, 0, kMoveWalk, 2, 0},
        {"fly through", kHitSolid, kHitSolid, 0, kMoveFlyThrough, 0, 0},
        {"fly blocked", kHitSolid, 0, 1, kMoveFlyBlocked, 0, 1},
        {"fragile", kHitSolid, 0, 1, kMoveFlyFragile, 2, 0},
        {"kind 3 has no reaction", 3, 0, 0, kMoveWalk, 0, 0},
        {"kind 200 is weaker than empty", 200, 200, 0, kMoveWalk, 0, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        BlockMap.Build(kMapW, kMapH, {});
        Put(11, 20, t.left);
        if (t.right) Put(12, 20, t.right);
        cChara c;
        Place(c, 360, 20 * 32 - 28, t.side, t.mode);
        c.m_dSpeedY = 2;
        EXPECT_EQ(Game().CollideBlocksY(c), t.result);
        EXPECT_EQ(c.m_bContactD, t.landed);
        if (t.landed) {
            EXPECT_DOUBLE_EQ(c.m_rcPos.bottom, 20 * 32 - 1);
            EXPECT_EQ(c.m_dSpeedY, 0);
            EXPECT_EQ(c.m_nNoFloorSteps, 0);
        }
    }
}

std::vector<int32_t> gRaised;

// Standing on a floor: a deadly one kills the hero's side only; a landing
// raises the block, up-or-down and below triggers, in that order.
TEST_F(BlockCollision, StandingOnDeadlyFloorsAndTheLandingTriggers)
{
    const TriggerTraceFn saved = lpTriggerTrace;
    lpTriggerTrace = [](const cCharaBase&, int32_t kind, const cCharaBase*, int32_t) { gRaised.push_back(kind); };
    const struct {
        const char* name;
        uint8_t kind;
        int32_t side, result;
        std::vector<int32_t> raised;
    } cases[] = {
        {"solid, hero side", kHitSolid, 0, 0, {9, 13, 15}},
        {"deadly, hero side", kHitDeadly, 0, 2, {}},
        {"deadly, other side", kHitDeadly, 1, 0, {9, 13, 15}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        BlockMap.Build(kMapW, kMapH, {});
        Put(11, 20, t.kind);
        cChara c;
        Place(c, 352, 20 * 32 - 31, t.side);  // one dot into the floor row
        gRaised.clear();
        EXPECT_EQ(Game().CheckStanding(c), t.result);
        EXPECT_EQ(gRaised, t.raised);
        if (t.result == 0) {
            EXPECT_DOUBLE_EQ(c.m_rcPos.bottom, 20 * 32 - 1);
        }
    }
    lpTriggerTrace = saved;
}

TEST_F(BlockCollision, OtherKindsKeepTheCellButEmptyOnesCountSteps)
{
    cChara c;
    cBlockCell* odd = Put(11, 20, 3);
    Place(c, 352, 20 * 32 - 28, 1);
    EXPECT_EQ(Game().PushOutFloor(c), 0);
    EXPECT_EQ(c.m_pFloorCell, odd);
    EXPECT_EQ(c.m_nNoFloorSteps, 0);

    Put(11, 20, 200);
    EXPECT_EQ(Game().PushOutFloor(c), 0);
    EXPECT_EQ(c.m_pFloorCell, nullptr);
    EXPECT_EQ(c.m_nNoFloorSteps, 1);
}

TEST_F(BlockCollision, RisingWalkerLandsOnlyUnderTheOldRule)
{
    for (int32_t compat : {0, 1}) {
        SCOPED_TRACE(compat);
        SysData.m_nCompat677 = compat;
        Put(11, 20, kHitSolid);
        for (int32_t standing : {0, 1}) {
            cChara c;
            Place(c, 352, 20 * 32 - 20, 1);
            c.m_dSpeedY = -3;
            const int32_t r = standing ? Game().CheckStanding(c) : Game().PushOutFloor(c);
            EXPECT_EQ(r, 0);
            EXPECT_EQ(c.m_bContactD, compat);
            EXPECT_DOUBLE_EQ(c.m_rcPos.bottom, compat ? 20 * 32 - 1 : 20 * 32 + 11);
        }
        // A flyer is not rising through a floor: it lands under either rule.
        cChara f;
        Place(f, 352, 20 * 32 - 20, 1, kMoveFlyBlocked);
        f.m_dSpeedY = -3;
        Game().PushOutFloor(f);
        EXPECT_EQ(f.m_bContactD, 1);
    }
}

// An object of base height 40 has its left edge sampled at top and top + 39 at
// scale 1, and at top, top + 39 and top + 78 (one dot short of its bottom) at
// scale 2. The top is 433, so those rows are 13, 14 and 15; top + 79 is row 16.
TEST_F(BlockCollision, EdgesAreSampledWithTheScaleOneSize)
{
    struct Case {
        int32_t scale, row, hit;
    };
    for (const Case& t : std::vector<Case>{{1, 13, 1}, {1, 14, 1}, {1, 15, 0}, {2, 14, 1}, {2, 15, 1}, {2, 16, 0}}) {
        SCOPED_TRACE(testing::Message() << "scale " << t.scale << " row " << t.row);
        BlockMap.Build(kMapW, kMapH, {});
        Put(11, t.row, kHitSolid);
        cChara c;
        Place(c, 352, 433, 1, kMoveWalk, 32, 40);
        c.m_Def.m_nGiant = static_cast<int8_t>(t.scale);
        c.MirrorDef();
        c.m_nW = 32 * t.scale;
        c.m_nH = 40 * t.scale;
        c.m_rcPos.bottom = 433 + c.m_nH - 1;
        Game().PushOutLeftWall(c);
        EXPECT_EQ(c.m_bContactL, t.hit);
    }
    // A negative scale samples nothing.
    cChara c;
    Place(c, 352, 433, 1, kMoveWalk, 32, 40);
    c.m_Def.m_nGiant = -1;
    c.MirrorDef();
    EXPECT_EQ(Game().BlockAtEdge(c, 352, 433, 352, 472), nullptr);
}

// An edge's two samples over every mix of no cell, a cell of no hit and a
// cell whose stored kind reads as weaker than no cell: the strongest wins,
// the first among equals, and a sample with no cell counts as kind 0.
TEST_F(BlockCollision, EdgeSamplesWithoutCellsCountAsEmptyKind)
{
    constexpr int32_t kNone = -1, kWeak = 200;
    struct Case {
        int32_t first, second;
        int32_t winner;  // 0: no cell, 1 or 2: the sample's cell
    };
    const std::vector<Case> cases = {
        {kNone, kNone, 0},    {kHitPass, kNone, 1},     {kNone, kHitPass, 0}, {kHitPass, kHitPass, 1},
        {kWeak, kNone, 0},    {kWeak, kHitPass, 2},     {kNone, kHitSolid, 2}, {kHitSolid, kHitDeadly, 2},
    };
    for (const bool column : {true, false}) {
        for (const Case& t : cases) {
            SCOPED_TRACE(testing::Message() << (column ? "column " : "row ") << t.first << "," << t.second);
            BlockMap.Build(kMapW, kMapH, {});
            // A column edge at x 352 samples rows 13 and 14 of column 11; a
            // row edge from x 340 to 371 samples columns 10 and 11 of row 20.
            const int32_t cells[2][2] = {{column ? 11 : 10, column ? 13 : 20}, {11, column ? 14 : 20}};
            cBlockCell* put[3] = {nullptr, nullptr, nullptr};
            const int32_t kinds[2] = {t.first, t.second};
            for (int32_t i = 0; i < 2; ++i)
                if (kinds[i] != kNone) put[i + 1] = Put(cells[i][0], cells[i][1], static_cast<uint8_t>(kinds[i]));
            cChara c;
            Place(c, column ? 352 : 340, column ? 433 : 20 * 32 - 28, 1, kMoveWalk, 32, 40);
            cBlockCell* got = column ? Game().BlockAtEdge(c, 352, 433, 352, 472)
                                     : Game().BlockAtEdge(c, 340, 20 * 32 + 5, 371, 20 * 32 + 5);
            EXPECT_EQ(got, put[t.winner]);
        }
    }
}

// Two solid cells under an object at 340..371: the edge samples only its ends
// (the left one wins on distance); a hero's feet sample the middle too.
TEST_F(BlockCollision, FloorCellNearestTheMiddle)
{
    cBlockCell* a = Put(10, 20, kHitSolid);
    cBlockCell* b = Put(11, 20, kHitSolid);
    for (int32_t side : {1, 0}) {
        cChara c;
        Place(c, 340, 20 * 32 - 28, side);
        c.m_dSpeedY = 1;
        Game().PushOutFloor(c);
        EXPECT_EQ(c.m_pFloorCell, side == 0 ? b : a) << side;
        EXPECT_EQ(c.m_nFloorCell, c.m_pFloorCell);
    }
    // A damaged scale of 0 or -1 samples the feet as scale 1.
    for (int8_t scale : {0, -1}) {
        cChara c;
        Place(c, 340, 20 * 32 - 28, 0);
        c.m_Def.m_nGiant = scale;
        c.MirrorDef();
        EXPECT_EQ(Game().BlockUnderFeet(c), b) << int{scale};
    }
}

TEST_F(BlockCollision, FallDelayBeforeInAir)
{
    Heroes.emplace_back();
    cPlayer& hero = Heroes.front();
    struct Case {
        const char* name;
        int32_t side, riding, inAir, jumpReady;
    };
    for (const Case& t : std::vector<Case>{{"other side", 1, 0, 1, 0}, {"hero side", 0, 0, 1, 1}, {"riding", 0, 1, 0, 0}}) {
        SCOPED_TRACE(t.name);
        hero.m_bJumpReady = 0;
        cChara c;
        Place(c, 352, 400, t.side);
        c.m_bRiding = t.riding;
        for (int32_t i = 1; i < Stage.m_nFallDelay; ++i) Game().PushOutFloor(c);
        EXPECT_EQ(c.m_bInAir, 0);
        Game().PushOutFloor(c);
        EXPECT_EQ(c.m_bInAir, t.inAir);
        EXPECT_EQ(hero.m_bJumpReady, t.jumpReady);
    }
}

TEST_F(BlockCollision, AutoScrollHoldsTheHeroInTheView)
{
    cPlayer hero;
    m_scene.X().m_dCamPos = 640;
    m_scene.Y().m_dCamPos = 320;
    // Without auto-scroll a walking hero may leave the view.
    Place(hero, 600, 500, 0);
    EXPECT_EQ(Game().ClampToScreenX(hero), 0);
    EXPECT_DOUBLE_EQ(hero.m_rcPos.left, 600);

    m_scene.X().m_bCamAuto = 1;
    EXPECT_EQ(Game().ClampToScreenX(hero), 0);
    EXPECT_DOUBLE_EQ(hero.m_rcPos.left, 640);
    EXPECT_EQ(hero.m_bContactL, 1);

    m_scene.Y().m_bCamAuto = 1;
    for (int32_t mode : {kMoveWalk, kMoveFlyBlocked}) {
        Place(hero, 700, 320 + 470, 0, mode);
        EXPECT_EQ(Game().ClampToScreenY(hero), mode == kMoveWalk ? 2 : 0);
        EXPECT_DOUBLE_EQ(hero.m_rcPos.top, 320 + 480 - 32 - 1);
        EXPECT_EQ(hero.m_bContactD, 1);
    }
}

// Points beyond the map (a fast object past the margin, a position with no
// integer) read as empty cells: no push, no death, no close.
TEST_F(BlockCollision, OutsideTheMapIsEmpty)
{
    Put(0, 0, kHitDeadly);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double x : {-1e6, 1e12, -40.0, nan}) {
        SCOPED_TRACE(x);
        cChara c;
        Place(c, x, x, 0);
        c.m_dSpeedY = 1;
        EXPECT_EQ(Game().CollideBlocksX(c), 0);
        EXPECT_EQ(Game().CollideBlocksY(c), 0);
        EXPECT_EQ(c.m_bContactL + c.m_bContactR + c.m_bContactD + c.m_bContactU, 0);
    }
}

class BlockEffects : public BlockCollision {
protected:
    void SetUp() override
    {
        BlockCollision::SetUp();
        Heroes.emplace_back();
        Place(Heroes.front(), 352, 20 * 32 - 32, 0);
    }
    cPlayer& Hero() { return Heroes.front(); }
    // The hero stands on the cell (as its floor test left it).
    void StandOn(cBlockCell* cell)
    {
        Hero().m_pFloorCell = Hero().m_nFloorCell = Hero().m_nPrevFloorCell = cell;
    }
};

TEST_F(BlockEffects, SpringSetsTheRiseAndHoldsTheJumpKey)
{
    StandOn(Put(11, 20, kHitSolid, 1, 0x0104));  // the low byte: 4 half blocks
    EXPECT_EQ(Game().ApplyBlockEffect(Hero()), 0);
    const double v = JumpSpeedForHbl(4, 0);
    EXPECT_DOUBLE_EQ(Hero().m_dSpeedY, v);
    EXPECT_LT(v, 0);
    EXPECT_EQ(Hero().m_bJumping, 1);
    EXPECT_EQ(Hero().m_bJumpCut, 1);
    EXPECT_EQ(Hero().m_nJumpHold, JumpApexSteps(v));

    // A flying hero, or one over a cell its group passes, gets nothing.
    Hero().m_dSpeedY = 0;
    Hero().SetMoveMode(kMoveFlyBlocked);
    Game().ApplyBlockEffect(Hero());
    EXPECT_EQ(Hero().m_dSpeedY, 0);
    Hero().SetMoveMode(kMoveWalk);
    Hero().m_pFloorCell->m_nPassGroup = static_cast<int8_t>(Hero().m_nGroup);
    Game().ApplyBlockEffect(Hero());
    EXPECT_EQ(Hero().m_dSpeedY, 0);
}

TEST_F(BlockEffects, NoJumpFlagFollowsTheFloor)
{
    StandOn(Put(11, 20, kHitSolid, 2));
    Game().ApplyBlockEffect(Hero());
    EXPECT_EQ(Hero().m_bNoJumpBlock, 1);
    StandOn(Put(12, 20, kHitSolid));
    Game().ApplyBlockEffect(Hero());
    EXPECT_EQ(Hero().m_bNoJumpBlock, 0);
}

// Factor and conveyors act for N sub-steps, then end with a push down that
// finds the floor again.
TEST_F(BlockEffects, TimedFloorEffects)
{
    const int32_t n = Stage.m_nSubSteps;
    struct Case {
        uint8_t effect;
        int32_t param;
        double speed, accel;
        double speedAfterOne, accelAfter;
    };
    const double amount = 5 * 0.1 / n;
    for (const Case& t : std::vector<Case>{{3, 50, 2.0, 0.3, 1.0, 0.3},
                                           {4, 5, 1.0, 0.3, 1.0 - amount, 0},
                                           {4, 5, 1.0, -0.3, 1.0 - amount, -0.3},
                                           {5, 5, 1.0, -0.3, 1.0 + amount, 0}}) {
        SCOPED_TRACE(int{t.effect});
        Hero().m_nFloorEffectSteps = 0;
        StandOn(Put(11, 20, kHitSolid, t.effect, t.param));
        Hero().m_dSpeedX = t.speed;
        Hero().m_dAccelX = t.accel;
        Hero().m_dSpeedY = 0;
        Game().ApplyBlockEffect(Hero());
        EXPECT_DOUBLE_EQ(Hero().m_dSpeedX, t.speedAfterOne);
        EXPECT_DOUBLE_EQ(Hero().m_dAccelX, t.accelAfter);
        // The running effect is not restarted by the floor under it.
        for (int32_t i = 1; i < n; ++i) Game().ApplyBlockEffect(Hero());
        EXPECT_EQ(Hero().m_nFloorEffectSteps, 0);
        EXPECT_EQ(Hero().m_nFloorEffect, 0);
        EXPECT_DOUBLE_EQ(Hero().m_dSpeedY, 1.0);
    }
}

TEST_F(BlockEffects, ItemBlockCoolDown)
{
    const int32_t n = Stage.m_nSubSteps;
    Stage.m_vecItemPal.emplace_back();
    cBlockCell* cell = Put(11, 20, kHitSolid);
    cell->m_nItemSrc = kPalStage;
    cell->m_nItemIdx = 0;
    StandOn(cell);
    EXPECT_EQ(Game().GiveBlockItem(Hero()), 0);
    EXPECT_EQ(Hero().m_bBlockItemLatch, 60 * n - 1);
    for (int32_t i = 0; i < 10; ++i) Game().GiveBlockItem(Hero());
    EXPECT_EQ(Hero().m_bBlockItemLatch, 60 * n - 11);

    // Another floor cell ends the cool-down with a push down.
    Hero().m_dSpeedY = 0;
    Hero().m_nFloorCell = Put(12, 20, kHitSolid);
    Game().GiveBlockItem(Hero());
    EXPECT_EQ(Hero().m_bBlockItemLatch, 0);
    EXPECT_DOUBLE_EQ(Hero().m_dSpeedY, 1.0);

    // So does leaving the floor, without the push.
    StandOn(cell);
    Game().GiveBlockItem(Hero());
    ASSERT_GT(Hero().m_bBlockItemLatch, 0);
    Hero().m_bInAir = 1;
    Hero().m_dSpeedY = 0;
    Game().GiveBlockItem(Hero());
    EXPECT_EQ(Hero().m_bBlockItemLatch, 0);
    EXPECT_EQ(Hero().m_dSpeedY, 0);

    // An item source the palette does not hold gives nothing.
    Hero().m_bInAir = 0;
    cell->m_nItemIdx = 7;
    Game().GiveBlockItem(Hero());
    EXPECT_EQ(Hero().m_bBlockItemLatch, 0);
}

}  // namespace
