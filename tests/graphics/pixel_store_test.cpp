/*
 * Checks that the pixel storage of cPixelBuffer behaves like a std::vector of 32-bit pixels
 * through fill, copy, move, assignment across sizes, swap and empty dimensions.
 */
#include "graphics/dd_types.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PixelStore, FillsCopiesAndMovesLikeAVector) {
    cPixelBuffer zero(300, 300);  // large enough to be mapped
    cPixelBuffer keyed(300, 300, 0xFF00FF00u);
    EXPECT_EQ(std::vector<uint32_t>(zero.vPixels), std::vector<uint32_t>(300 * 300, 0u));
    EXPECT_EQ(std::vector<uint32_t>(keyed.vPixels), std::vector<uint32_t>(300 * 300, 0xFF00FF00u));

    cPixelBuffer copy = keyed;
    copy.Row(299)[299] = 7;
    EXPECT_EQ(keyed.Row(299)[299], 0xFF00FF00u) << "a copy owns its pixels";
    EXPECT_FALSE(copy.vPixels == keyed.vPixels);

    cPixelBuffer moved = std::move(copy);
    EXPECT_EQ(moved.Row(299)[299], 7u);
    EXPECT_TRUE(copy.vPixels.empty());

    // Assigned over a buffer of another size, as a surface re-made on restore.
    zero = moved;
    EXPECT_TRUE(zero.vPixels == moved.vPixels);
    // Only the storage is replaced here; nWidth and nHeight keep their values, so Row() no longer
    // matches it.
    zero.vPixels = std::vector<uint32_t>{1, 2, 3};
    EXPECT_EQ(zero.vPixels.size(), 3u);
    EXPECT_EQ(zero.vPixels[2], 3u);

    std::swap(zero.vPixels, moved.vPixels);
    EXPECT_EQ(zero.vPixels.size(), 300u * 300u);
    EXPECT_EQ(moved.vPixels.size(), 3u);

    EXPECT_TRUE(cPixelBuffer(0, 5).vPixels.empty());
    // A negative side must give no pixels, rather than wrap to a huge unsigned size.
    EXPECT_TRUE(cPixelBuffer(-3, 5, 9).vPixels.empty());
}

}  // namespace
