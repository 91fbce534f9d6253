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
