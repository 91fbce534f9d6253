#include <gtest/gtest.h>

#include "def_test_support.h"
#include "stage/block_map.h"

namespace {

class BlockMapTest : public deftest::DefTest {};

cBlock At(int x, int y, int16_t chip)
{
    cBlock b;
    b.m_nX = static_cast<int16_t>(x);
    b.m_nY = static_cast<int16_t>(y);
    b.m_nChip = chip;
    return b;
}

TEST_F(BlockMapTest, PlacementsOutsideTheMapAreSkippedNotWrapped)
{
    cBlockMap map;
    // (10, 0) would land on (0, 1) of a 10-wide map if it were indexed blindly.
    map.Build(10, 3, {At(0, 0, 1), At(10, 0, 2), At(-1, 1, 3), At(4, 3, 4), At(9, 2, 5), At(2, -1, 6)});
    EXPECT_EQ(map.CellCount(), 2u);
    ASSERT_NE(map.At(0, 0), nullptr);
    EXPECT_EQ(map.At(0, 0)->m_nChip, 1);
    EXPECT_EQ(map.At(0, 1), nullptr);
    EXPECT_EQ(map.At(9, 2)->m_nChip, 5);
    EXPECT_EQ(map.At(10, 0), nullptr);
    EXPECT_EQ(map.At(-1, 0), nullptr);
}

TEST_F(BlockMapTest, LaterPlacementReplacesAndLatchStartsClear)
{
    cBlockMap map;
    map.Build(4, 4, {At(1, 1, 1), At(1, 1, 7)});
    EXPECT_EQ(map.CellCount(), 1u);
    cBlockCell* c = map.At(1, 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_nChip, 7);
    EXPECT_EQ(c->m_bCondMet, 0);
    c->m_bCondMet = 1;
    EXPECT_TRUE(map.Set(1, 1, At(1, 1, 9)));
    EXPECT_EQ(map.At(1, 1)->m_bCondMet, 0);
    EXPECT_FALSE(map.Set(4, 0, At(0, 0, 1)));
}

TEST_F(BlockMapTest, NegativeSizesGiveAnEmptyMap)
{
    cBlockMap map;
    map.Build(-3, 5, {At(0, 0, 1)});
    EXPECT_EQ(map.Width(), 0);
    EXPECT_EQ(map.At(0, 0), nullptr);
}

// The stride is the power of two that holds the row with both margins; stage
// block (x, y) sits at (x + 10) + ((y + 10) << bits).
TEST_F(BlockMapTest, StageMapStrideAndIndex)
{
    struct Case {
        int32_t width, bits;
    } cases[] = {{0, 5}, {1, 5}, {12, 5}, {13, 6}, {44, 6}, {45, 7}, {32767, 16}};
    for (const Case& c : cases) {
        cBlockMap map;
        ASSERT_TRUE(map.BuildStage(c.width, 3, {At(0, 0, 4)})) << c.width;
        EXPECT_EQ(map.StrideBits(), c.bits) << c.width;
        EXPECT_EQ(map.Stride(), 1 << c.bits) << c.width;
        EXPECT_EQ(map.SlotCount(), int64_t{23} << c.bits) << c.width;
        EXPECT_EQ(map.IndexOf(10, 10), 10 + (int64_t{10} << c.bits)) << c.width;
        // A zero-width stage has no cell to place the block in.
        EXPECT_EQ(map.At(10, 10) != nullptr, c.width > 0) << c.width;
    }
}

TEST_F(BlockMapTest, StagePlacementsOutsideAreSkippedAndEmptyCellsReadAsNothing)
{
    cBlockMap map;
    ASSERT_TRUE(map.BuildStage(12, 4, {At(11, 3, 1), At(12, 0, 2), At(0, 4, 3), At(-1, 0, 4)}));
    EXPECT_EQ(map.CellCount(), 1u);
    EXPECT_EQ(map.At(21, 13)->m_nChip, 1);
    // Padding columns past W + 19 belong to the map but hold nothing.
    EXPECT_GE(map.IndexOf(31, 0), 0);
    EXPECT_EQ(map.At(31, 0), nullptr);
    EXPECT_EQ(map.IndexOf(32, 0), -1);
    const cBlockCell& empty = cBlockMap::Empty();
    EXPECT_EQ(empty.m_nChip, 0);
    EXPECT_EQ(empty.m_nHitKind, 0);
    EXPECT_EQ(empty.m_bCondMet, 0);
}

// Objects keep pointers to their floor cell: writes that make new cells must
// not move the ones already made.
TEST_F(BlockMapTest, CellsKeepTheirAddressesAsCellsAreAdded)
{
    cBlockMap map;
    ASSERT_TRUE(map.BuildStage(100, 100, {At(5, 5, 1)}));
    cBlockCell* first = map.At(15, 15);
    for (int32_t i = 0; i < 5000; ++i) map.WriteAt(i);
    EXPECT_EQ(map.At(15, 15), first);
    EXPECT_EQ(first->m_nChip, 1);
    EXPECT_EQ(map.WriteAt(map.SlotCount()), nullptr);
    EXPECT_EQ(map.WriteAt(-1), nullptr);
}

TEST_F(BlockMapTest, TheWidestStageFitsInLittleMemory)
{
    cBlockMap map;
    ASSERT_TRUE(map.BuildStage(32767, 128, {At(32766, 127, 1)}));
    EXPECT_LT(map.StorageBytes(), size_t{64} << 20);
    EXPECT_EQ(map.At(32776, 137)->m_nChip, 1);
}

}  // namespace

// Objects keep the cell they stand on; blocks put on empty cells during play
// must not move it.
TEST(BlockMapCells, KeepTheirAddressWhenBlocksAreAdded)
{
    cBlockMap map;
    map.Build(64, 64, {At(0, 0, 1)});
    cBlockCell* floor = map.At(0, 0);
    for (int i = 1; i < 1000; ++i) map.Set(i % 64, i / 64, At(0, 0, 2));
    EXPECT_EQ(map.At(0, 0), floor);
    EXPECT_EQ(floor->m_nChip, 1);
}
