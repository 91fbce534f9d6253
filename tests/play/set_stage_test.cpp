// The stage set-up on small generated stages, its rules, and the spawning of
// placed and summoned objects and blocks.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "../objects/chara_setup_fixture.h"
#include "base/random.h"
#include "globals.h"
#include "objects/item.h"
#include "play/stage_setup.h"
#include "project/save_data.h"
#include "stage/block_map.h"

namespace {

cCharaDef Placed(int16_t x, int16_t y, uint8_t op, int8_t copies = 0)
{
    cCharaDef d;
    d.m_nMhp = 10;
    d.m_nX = x;
    d.m_nY = y;
    d.m_nOperator = op;
    d.m_nChip = 1;
    d.m_nCopies = copies;
    d.m_nCarryItem = -1;
    return d;
}

cBlock Block(int16_t x, int16_t y, int16_t chip, uint8_t hit = 1)
{
    cBlock b;
    b.m_nX = x;
    b.m_nY = y;
    b.m_nChip = chip;
    b.m_nHitKind = hit;
    return b;
}

class SetStageTest : public objtest::SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        m_savedStage = Stage;
        // A start after a clear that asks for the next entry would place the
        // hero there.
        m_savedSave = SaveData;
        SaveData.Reset();
        Stage.m_nWidth = 20;
        Stage.m_nHeight = 10;
        Stage.m_nSpeedLevel = 2;
        Stage.m_vecCharaPlace = {Placed(2, 8, kOperatorPlayer)};
        Stage.m_vecBlockPlace = {Block(0, 9, 1), Block(1, 9, 1)};
        Stage.m_nScrollExtraX = 40 * 32;
        Stage.m_nScrollExtraY = 40 * 32;
        SysData.m_bReplay = 0;
        SceneManager.m_nTitleItem = 0;
    }
    void TearDown() override
    {
        CharaList.clear();
        ItemList.clear();
        Stage = m_savedStage;
        SaveData = m_savedSave;
        StageLoaded = cStage{};
        SetupTest::TearDown();
    }
    // Loaded as the stage loader leaves it: the settings kept apart.
    void Start()
    {
        Stage.CopySettingsTo(StageLoaded);
        Scene().SetStage(0, 0);
    }
    cSceneGame& Scene() { return m_scene.m_scene; }
    std::vector<int32_t> Ids() const
    {
        std::vector<int32_t> ids;
        for (const cChara& c : CharaList) ids.push_back(c.m_nId);
        return ids;
    }

    cStage m_savedStage;
    cSaveData m_savedSave;
};

TEST(GroupHitSchedule, PassesSpreadOverTheSubSteps)
{
    struct Case {
        int32_t k, n;
        std::vector<int32_t> entries;
    } cases[] = {
        {3, 4, {1, 1, 1, 0}},
        {4, 4, {1, 1, 1, 1}},
        {0, 4, {1, 1, 1, 1}},
        {2, 5, {1, 0, 1, 0, 0}},
        {3, 10, {1, 0, 0, 1, 0, 0, 1, 0, 0, 0}},
        {-1, 4, {1, 1, 1, 1}},
        {INT_MAX, 4, {1, 1, 1, 1}},
        {1, 0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(GroupHitSchedule(c.k, c.n), c.entries) << c.k << " of " << c.n;
}

TEST(BgmRequest, ByStartKeepPlayingAndNumber)
{
    struct Case {
        int32_t second, keep, playing, stage;
        bool request;
    } cases[] = {
        {1, 0, 3, 3, true},  {1, 0, 2, 3, true},  {1, 1, 3, 3, false}, {1, 1, 2, 3, true},
        {1, 1, 0, 0, true},  {0, 0, 3, 3, false}, {0, 1, 2, 3, true},  {0, 0, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BgmRequestNeeded(c.second, c.keep, c.playing, c.stage), c.request)
            << c.second << c.keep << " playing " << c.playing << " stage " << c.stage;
}

TEST(StageSeed, KeptUnlessRecorded)
{
    EXPECT_EQ(NextStageSeed(1, 0, 777), 1u);
    EXPECT_EQ(NextStageSeed(1, 1, 777), 777u);
}

TEST_F(SetStageTest, AxesFollowTheStageAndTheHeroStandsOnItsBlock)
{
    Stage.m_nWidth = 13;
    Start();
    const cScrollAxis& x = Scene().m_scrollX;
    EXPECT_EQ(x.m_nCamBits, 6);
    EXPECT_EQ(x.m_nCamStride, 64);
    EXPECT_EQ(x.m_nCamCells, 33);
    EXPECT_EQ(x.m_nCamMax, 23 * 32);
    EXPECT_EQ(x.m_nCamReach, 640 + 40 * 32);
    const cScrollAxis& y = Scene().m_scrollY;
    EXPECT_EQ(y.m_nCamStride, 30);
    EXPECT_EQ(y.m_nCamBits, 0);
    EXPECT_EQ(y.m_nCamReach, 640 + 40 * 32);
    EXPECT_EQ(y.m_nCamMax, 20 * 32);
    EXPECT_EQ(BlockMap.StrideBits(), 6);
    ASSERT_NE(BlockMap.At(10, 19), nullptr);
    EXPECT_EQ(BlockMap.At(10, 19)->m_nChip, 1);

    ASSERT_EQ(Heroes.size(), 1u);
    const cPlayer& hero = Heroes.front();
    EXPECT_EQ(hero.m_nId, 0);
    EXPECT_GE(hero.m_rcPos.left, 12 * 32) << hero.m_rcPos.left;
    EXPECT_LT(hero.m_rcPos.left, 13 * 32) << hero.m_rcPos.left;
    EXPECT_EQ(Scene().m_nCharaIdCt, 1);
    EXPECT_EQ(Scene().m_vGroupList.At(hero.m_nGroup).front(), &hero);
}

// The camera's limits name blocks, both inclusive: the view stops with its
// edge on the first dot of block `from` or the last dot of block `to`.
TEST_F(SetStageTest, TheCameraStopsAtTheEdgesOfItsLimitBlocks)
{
    Stage.m_nWidth = 60;
    Stage.m_nHeight = 40;
    Stage.m_bLimitLeft = Stage.m_bLimitRight = Stage.m_bLimitTop = Stage.m_bLimitBottom = 1;
    Stage.m_nLimitLeft = 5;
    Stage.m_nLimitRight = 39;
    Stage.m_nLimitTop = 3;
    Stage.m_nLimitBottom = 29;
    constexpr double kBase = 10 * 32;  // the map's margin
    struct Case {
        int16_t x, y;
        double left, top;  // of the view, in map dots
    } cases[] = {
        {55, 38, kBase + 40 * 32 - 640, kBase + 30 * 32 - 480},  // blocks 39 and 29 end the view
        {2, 1, kBase + 5 * 32, kBase + 3 * 32},                   // blocks 5 and 3 start it
    };
    for (const Case& c : cases) {
        Stage.m_vecCharaPlace = {Placed(c.x, c.y, kOperatorPlayer)};
        Start();
        EXPECT_DOUBLE_EQ(Scene().m_scrollX.m_dCamPos, c.left) << c.x;
        EXPECT_DOUBLE_EQ(Scene().m_scrollY.m_dCamPos, c.top) << c.y;
    }
}

TEST_F(SetStageTest, CopiesSpreadByTheirOffsetAndThoseOutsideTakeNoId)
{
    cCharaDef walker = Placed(5, 8, kOperatorComputer, 2);
    walker.m_nOffsetStepX = 32;
    cCharaDef left = Placed(4, 5, kOperatorComputer, 2);
    left.m_nOffsetStepX = 32;
    left.m_bFlipOffsetX = 1;
    left.m_nDir = 1;
    Stage.m_vecCharaPlace.push_back(walker);
    Stage.m_vecCharaPlace.push_back(left);
    Start();

    std::vector<double> xs;
    for (const cChara& c : CharaList) xs.push_back(c.m_rcPos.left);
    ASSERT_EQ(CharaList.size(), 6u);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_DOUBLE_EQ(xs[1] - xs[0], 32);
    EXPECT_DOUBLE_EQ(xs[2] - xs[0], 64);
    // Facing left with the mirror asked for: the copies line up leftwards.
    EXPECT_DOUBLE_EQ(xs[4] - xs[3], -32);
    EXPECT_DOUBLE_EQ(xs[5] - xs[3], -64);
    EXPECT_EQ(Scene().m_nCharaIdCt, 7);
}

TEST_F(SetStageTest, ACopyBeyondTheReachIsNotCreated)
{
    cCharaDef edge = Placed(18, 8, kOperatorComputer, 2);
    edge.m_nOffsetStepX = 32 * 11;
    Stage.m_vecCharaPlace.push_back(edge);
    Stage.m_vecCharaPlace.push_back(Placed(3, 8, kOperatorComputer));
    Stage.m_nScrollExtraX = 40 * 32 - 640;  // the map is 40 columns
    Start();
    // Copy 0 at block 18, copy 1 at 29 (map column 39, inside), copy 2 at 40: gone.
    ASSERT_EQ(CharaList.size(), 3u);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(SetStageTest, ACarriedItemIsNotPlacedOnItsOwn)
{
    cItemDef carried;
    carried.m_nX = 6;
    carried.m_nY = 8;
    cItemDef free = carried;
    free.m_nX = 9;
    Stage.m_vecItemPlace = {carried, free};
    cCharaDef bearer = Placed(6, 8, kOperatorComputer);
    bearer.m_nCarryItem = 0;
    Stage.m_vecCharaPlace.push_back(bearer);
    Start();
    ASSERT_EQ(ItemList.size(), 1u);
    EXPECT_GE(ItemList.front().m_rcPos.left, 19 * 32);
    EXPECT_EQ(ItemList.front().m_nId, 1);  // id 0 went to the carried item
    ASSERT_EQ(CharaList.size(), 1u);
    EXPECT_EQ(Scene().m_nItemIdCt, 2);
}

TEST_F(SetStageTest, RestartRestoresSettingsRebuildsBlocksAndKeepsToggles)
{
    Stage.m_bTimeLimit = 1;
    Stage.m_nTimeLimit = 90;
    Start();
    // Play changed a setting and a summon erased a block, another toggled one.
    Stage.m_nTimeLimit = 5;
    cSummonParams erase;
    erase.m_nMode = kBlockErase;
    EXPECT_EQ(Scene().ChangeBlocks(10 * 32, 19 * 32, erase, Block(0, 0, 7)), 0);
    EXPECT_EQ(BlockMap.At(10, 19)->m_nChip, 0);
    cSummonParams toggle;
    toggle.m_nMode = kBlockToggleOnce;
    EXPECT_EQ(Scene().ChangeBlocks(15 * 32, 12 * 32, toggle, Block(0, 0, 7)), 0);

    Scene().SetStage(1, 1);
    EXPECT_EQ(Stage.m_nTimeLimit, 90);
    EXPECT_EQ(Scene().m_nTimeLeft, 90);
    EXPECT_EQ(BlockMap.At(10, 19)->m_nChip, 1);
    EXPECT_EQ(BlockMap.At(15, 12), nullptr);
    // Toggled once in this scene: a second toggle after the restart does nothing.
    EXPECT_NE(Scene().ChangeBlocks(15 * 32, 12 * 32, toggle, Block(0, 0, 7)), 0);
    EXPECT_EQ(BlockMap.At(15, 12), nullptr);
    EXPECT_EQ(Scene().m_vToggledCells.size(), 1u);
}

TEST_F(SetStageTest, WithoutRecordingEveryStartDrawsTheSameSequence)
{
    Start();
    const int32_t seed = Scene().m_nSeed;
    std::vector<int32_t> first, second;
    for (int i = 0; i < 4; ++i) first.push_back(Rand());
    Scene().SetStage(1, 0);
    for (int i = 0; i < 4; ++i) second.push_back(Rand());
    EXPECT_EQ(first, second);
    EXPECT_EQ(Scene().m_nSeed, seed);
}

TEST_F(SetStageTest, BlockChangesByMode)
{
    Start();
    cPlayer& hero = Heroes.front();
    const int32_t col = static_cast<int32_t>(hero.m_rcPos.left) >> 5;
    const int32_t row = static_cast<int32_t>(hero.m_rcPos.top) >> 5;
    const double hx = col * 32, hy = row * 32;

    // Placing over the hero while heroes refuse: the old cell, latch and all, comes back.
    ASSERT_TRUE(BlockMap.Set(col, row, Block(0, 0, 3, 0)));
    BlockMap.At(col, row)->m_bCondMet = 1;
    cSummonParams refuse;
    refuse.m_bRefuseHeroes = 1;
    EXPECT_NE(Scene().ChangeBlocks(hx, hy, refuse, Block(0, 0, 9)), 0);
    EXPECT_EQ(BlockMap.At(col, row)->m_nChip, 3);
    EXPECT_EQ(BlockMap.At(col, row)->m_bCondMet, 1);
    EXPECT_EQ(hero.m_nFlightSwitchSteps, 2);

    // Without the refusal the block goes in with a clear latch.
    EXPECT_EQ(Scene().ChangeBlocks(hx, hy, cSummonParams{}, Block(0, 0, 9)), 0);
    EXPECT_EQ(BlockMap.At(col, row)->m_nChip, 9);
    EXPECT_EQ(BlockMap.At(col, row)->m_bCondMet, 0);

    // Truncation: a point 16.5 dots short of the next cell still counts for it.
    EXPECT_EQ(Scene().ChangeBlocks(4 * 32 - 16.5, 3 * 32, cSummonParams{}, Block(0, 0, 5)), 0);
    EXPECT_EQ(BlockMap.At(4, 3)->m_nChip, 5);

    // A protected cell: left alone under the block-change switch; without it
    // only while it shows (a graphic, no conditions).
    cBlock guard = Block(0, 0, 4);
    guard.m_bProtected = 1;
    BlockMap.Set(5, 3, guard);
    SysData.m_nCompat637 = 1;
    EXPECT_NE(Scene().ChangeBlocks(5 * 32, 3 * 32, cSummonParams{}, Block(0, 0, 6)), 0);
    SysData.m_nCompat637 = 0;
    EXPECT_NE(Scene().ChangeBlocks(5 * 32, 3 * 32, cSummonParams{}, Block(0, 0, 6)), 0);
    guard.m_nChip = 0;
    BlockMap.Set(5, 3, guard);
    EXPECT_EQ(Scene().ChangeBlocks(5 * 32, 3 * 32, cSummonParams{}, Block(0, 0, 6)), 0);
    EXPECT_EQ(BlockMap.At(5, 3)->m_nChip, 6);

    // Outside the map and unknown modes change nothing.
    EXPECT_NE(Scene().ChangeBlocks(-100, 0, cSummonParams{}, Block(0, 0, 6)), 0);
    cSummonParams odd;
    odd.m_nMode = 7;
    EXPECT_NE(Scene().ChangeBlocks(6 * 32, 3 * 32, odd, Block(0, 0, 6)), 0);
    EXPECT_EQ(BlockMap.At(6, 3), nullptr);
}

TEST_F(SetStageTest, HugeCountsAndDamagedIndicesEndInBoundedWork)
{
    cCharaDef many = Placed(3, 3, kOperatorComputer, 127);
    many.m_nOffsetStepX = 1000;
    cCharaDef none = Placed(3, 3, kOperatorComputer, -5);
    Stage.m_vecCharaPlace.push_back(many);
    Stage.m_vecCharaPlace.push_back(none);
    Stage.m_nHitLevel = INT_MAX;
    Stage.m_nWidth = 32767;
    Stage.m_nHeight = 128;
    Start();
    // Copies 0 and 1 lie in the map; 126 more go past its end.
    EXPECT_EQ(CharaList.size(), 2u);
    EXPECT_EQ(Scene().m_vGroupHitStep.size(), static_cast<size_t>(Stage.m_nSubSteps));
}

}  // namespace
