/*
 * Checks how blocks and block cells are stored, repaired and asked for their hit kind. Blocks pass
 * through the image helpers at a chosen file version, so upgrades and link repairs show in what
 * comes back. Cell tests fill the fields by hand and ask GetHitKind or IsPresent. The condition
 * evaluator and the drawer are process-wide hooks, so a test that installs one needs it taken out
 * before the next runs.
 */
#include <gtest/gtest.h>

#include "palette_test_support.h"
#include "stage/block.h"

namespace {

using deftest::Ctx;
using deftest::Reader;
using paltest::ReadBack;
using paltest::ReadRaw;

// Takes the condition evaluator out after a test. Otherwise a later one would inherit it, and the
// test that expects conditions to fail without an evaluator would depend on the order of running.
class BlockTest : public deftest::DefTest {
protected:
    void TearDown() override
    {
        SetBlockCondTest(nullptr);
        deftest::DefTest::TearDown();
    }
};

TEST_F(BlockTest, ImageHoldsEighteenFieldsAndTheName)
{
    cBlock b;
    EXPECT_EQ(b.FieldCount(), 18);
    EXPECT_EQ(b.StringCount(), 1);
    // 8 bytes hold the field and string counts, 26 the eighteen fields and 4 the one string, empty
    // here: 38 in all.
    EXPECT_EQ(b.ImageSize(), 8u + 26u + 4u);
}

TEST_F(BlockTest, DefaultIsAnEmptyCellThatNobodyPasses)
{
    cBlock b;
    EXPECT_EQ(b.m_nHitKind, kHitSolid);
    EXPECT_EQ(b.m_nPassGroup, -1);
    EXPECT_EQ(b.m_nChip, 0);
    EXPECT_EQ(b.m_vecLinkFlag, std::vector<uint8_t>(11, 0));
    EXPECT_TRUE(b.m_vecCond.empty());
}

TEST_F(BlockTest, BodyRoundTripsWithPositionFlagsAndConditions)
{
    cBlock b;
    b.m_nX = 7;
    b.m_nY = -2;
    b.m_strName = "wall";
    b.m_nChip = 33;
    b.m_nSheet = kSheetDedicated;
    b.m_nHitKind = kHitDeadly;
    b.m_nPassGroup = 4;
    b.m_nEffect = 3;
    b.m_nEffectParam = -70000;
    b.m_bProtected = 1;
    b.m_vecLinkFlag.assign(14, 1);
    b.m_vecCond.resize(2);
    b.m_vecCond[1].m_nKind = 4;
    b.m_vecCond[1].m_nValue = 99;
    cBlock r = ReadBack(b, 786);
    EXPECT_EQ(r.m_nX, 7);
    EXPECT_EQ(r.m_nY, -2);
    EXPECT_EQ(r.m_strName, "wall");
    EXPECT_EQ(r.m_nChip, 33);
    EXPECT_EQ(r.m_nHitKind, kHitDeadly);
    EXPECT_EQ(r.m_nPassGroup, 4);
    EXPECT_EQ(r.m_nEffectParam, -70000);
    EXPECT_EQ(r.m_bProtected, 1);
    // A longer flag list stays as it is and is written back whole.
    EXPECT_EQ(r.m_vecLinkFlag.size(), 14u);
    ASSERT_EQ(r.m_vecCond.size(), 2u);
    EXPECT_EQ(r.m_vecCond[1].m_nValue, 99);
}

TEST_F(BlockTest, EmptyCellIsPassableAndUnprotectedAfterReadAndWrite)
{
    cBlock b;
    b.m_nChip = 0;
    b.m_nHitKind = kHitDeadly;
    b.m_bProtected = 1;
    cBlock r = ReadRaw(b);
    EXPECT_EQ(r.m_nHitKind, kHitPass);
    EXPECT_EQ(r.m_bProtected, 0);

    b.m_nHitKind = kHitSolid;
    b.m_bProtected = 1;
    auto f = cRecordFile::ForWriting("w", "");
    b.Write(*f, Ctx());
    // Write repairs the block itself and not just the bytes, so the caller's object has changed
    // after saving.
    EXPECT_EQ(b.m_nHitKind, kHitPass);
    EXPECT_EQ(b.m_bProtected, 0);
}

TEST_F(BlockTest, OldShotChipsGainOneCappedAt119)
{
    // Below version 219 a shot-sheet chip becomes min(chip + 1, 119): 5 gives 6, 118 and 119 both
    // give 119, and 0 gives 1. Version 219 and the block sheet leave 5 alone.
    struct Case {
        int32_t version;
        int8_t sheet;
        int16_t chip;
        int16_t expect;
    } cases[] = {
        {218, kSheetShot, 119, 119}, {218, kSheetShot, 5, 6},  {218, kSheetShot, 118, 119},
        {219, kSheetShot, 5, 5},     {218, kSheetBlock, 5, 5}, {100, kSheetShot, 0, 1},
    };
    for (const Case& c : cases) {
        cBlock b;
        b.m_nSheet = c.sheet;
        b.m_nChip = c.chip;
        EXPECT_EQ(ReadRaw(b, c.version).m_nChip, c.expect) << c.version << " " << int(c.sheet) << " " << c.chip;
    }
}

TEST_F(BlockTest, LinkOutsideTheStagePaletteDropsTheSourceAndKeepsTheIndex)
{
    paltest::cPalettes pal;
    pal.stageBlocks.resize(3);
    cBlock b;
    b.m_nChip = 1;
    b.m_nLinkSrc = kPalStage;
    b.m_nLinkIdx = 5;
    cBlock r = ReadRaw(b, 786, pal.Ctx());
    // Three entries make index 5 invalid. Reading clears just the source and keeps the index,
    // unlike the direct clamp calls of the next test, where a refused link loses both.
    EXPECT_EQ(r.m_nLinkSrc, 0);
    EXPECT_EQ(r.m_nLinkIdx, 5);
    std::string written = paltest::BodyAt(r, 786, pal.Ctx());
    cBlock again = ReadRaw(r, 786, pal.Ctx());
    EXPECT_EQ(again.m_nLinkIdx, 5);
    EXPECT_EQ(written, paltest::BodyAt(again, 786, pal.Ctx()));
}

TEST_F(BlockTest, ClampsRefuseNegativeIndicesAndSourcesOutsideTheTwoPalettes)
{
    paltest::cPalettes pal;
    cDefContext ctx = pal.Ctx();
    // Index 4 is the last that fits the common palette, so 5 clears source and index, as -1 does
    // for the stage. Sources 0 and 3 are left alone, even with 9 and 77. Both links get the same
    // input and must agree.
    struct Case {
        int8_t src;
        int16_t idx;
        int8_t expectSrc;
        int16_t expectIdx;
    } cases[] = {
        {kPalCommon, 4, kPalCommon, 4}, {kPalCommon, 5, 0, 0}, {kPalStage, -1, 0, 0},
        {kPalStage, 0, kPalStage, 0},   {3, 77, 3, 77},        {0, 9, 0, 9},
    };
    for (const Case& c : cases) {
        cBlock b;
        b.m_nChip = 1;
        b.m_nLinkSrc = b.m_nItemSrc = c.src;
        b.m_nLinkIdx = b.m_nItemIdx = c.idx;
        b.ClampBlockLink(ctx);
        b.ClampItemLink(ctx);
        EXPECT_EQ(b.m_nLinkSrc, c.expectSrc) << int(c.src) << " " << c.idx;
        EXPECT_EQ(b.m_nLinkIdx, c.expectIdx);
        EXPECT_EQ(b.m_nItemSrc, c.expectSrc);
        EXPECT_EQ(b.m_nItemIdx, c.expectIdx);
    }
}

TEST_F(BlockTest, PassGroupPassesOnlyItsOwnGroup)
{
    cBlockCell cell;
    cell.m_nChip = 1;
    cell.m_nHitKind = kHitSolid;
    cell.m_nPassGroup = 3;
    EXPECT_EQ(cell.GetHitKind(3), kHitPass);
    EXPECT_EQ(cell.GetHitKind(2), kHitSolid);
    // -1 matches no group, so all eight tried here meet the solid block.
    cell.m_nPassGroup = -1;
    for (int g = 0; g < 8; ++g) EXPECT_EQ(cell.GetHitKind(g), kHitSolid) << g;
}

bool bCondHolds = false;
int nCondTests = 0;

TEST_F(BlockTest, ConditionsDecidePresenceAndTheLatchHoldsWhenOnce)
{
    SetBlockCondTest([](const cBlock&) {
        ++nCondTests;
        return bCondHolds;
    });
    cBlockCell cell;
    cell.m_nChip = 1;
    cell.m_nHitKind = kHitDeadly;
    cell.m_vecCond.resize(1);
    bCondHolds = false;
    for (int g = 0; g < 8; ++g) EXPECT_EQ(cell.GetHitKind(g), kHitPass);

    bCondHolds = true;
    EXPECT_EQ(cell.GetHitKind(0), kHitDeadly);
    EXPECT_EQ(cell.m_bCondMet, 1);
    bCondHolds = false;
    EXPECT_EQ(cell.GetHitKind(0), kHitPass) << "without once the conditions are tested again";

    // The last test of the conditions failed, yet the cell is deadly again without a call: the
    // latch set by the earlier success outlives a failed retest and counts once this flag is on.
    cell.m_bCondOnce = 1;
    nCondTests = 0;
    EXPECT_EQ(cell.GetHitKind(0), kHitDeadly);
    EXPECT_EQ(nCondTests, 0);
}

TEST_F(BlockTest, WithoutAnEvaluatorConditionsDoNotHold)
{
    cBlockCell cell;
    cell.m_nChip = 1;
    cell.m_vecCond.resize(1);
    EXPECT_FALSE(cell.IsPresent());
    cell.m_vecCond.clear();
    EXPECT_TRUE(cell.IsPresent());
}

TEST_F(BlockTest, SheetCellsAreNumberedByColumnsOfFifteen)
{
    // Cell n lies in column n / 15 and row n % 15, 32 pixels apart: 16 gives column 1, row 1,
    // while 14 gives row 14 and y = 14 * 32 = 448.
    EXPECT_EQ(SheetCellPos(16).x, 32);
    EXPECT_EQ(SheetCellPos(16).y, 32);
    EXPECT_EQ(SheetCellPos(14).x, 0);
    EXPECT_EQ(SheetCellPos(14).y, 448);
    EXPECT_EQ(SheetCellPos(15).x, 32);
    EXPECT_EQ(SheetCellPos(15).y, 0);
}

TEST_F(BlockTest, DrawGoesThroughTheDrawer)
{
    static int nDrawn = 0;
    cBlock b;
    b.Draw(nullptr, 0, 0);
    SetBlockDrawer([](DDSURFACEDATA*, const cBlock& blk, int x, int y) { nDrawn += blk.m_nChip + x + y; });
    b.m_nChip = 5;
    b.Draw(nullptr, 10, 20);
    // TearDown resets just the condition evaluator, so the drawer has to be removed here. The one
    // counted call adds 5 + 10 + 20 = 35.
    SetBlockDrawer(nullptr);
    EXPECT_EQ(nDrawn, 35);
}

TEST_F(BlockTest, ListOfZeroIsEmptyAndHostileCountsFailCleanly)
{
    std::vector<cBlock> list(3);
    auto f = Reader(std::string(4, '\0'));
    EXPECT_TRUE(ReadBlockVector(list, *f, Ctx()));
    EXPECT_TRUE(list.empty());

    deftest::cImage img;
    img.I32(0x7FFFFFFF);
    auto g = Reader(img.bytes);
    EXPECT_FALSE(ReadBlockVector(list, *g, Ctx()));
    EXPECT_TRUE(list.empty());

    // A block whose flag count exceeds what is left.
    cBlock b;
    deftest::cImage one;
    // One block: base image, two 16-bit values, then a flag count with no flags behind it. The
    // entry may stay in the list, so a caller must go by the return value.
    one.I32(1).Base(b, 786).I16(0).I16(0).I32(0x7FFFFFFF);
    auto h = Reader(one.bytes);
    EXPECT_FALSE(ReadBlockVector(list, *h, Ctx()));
    EXPECT_LE(list.size(), 1u);
}

}  // namespace
