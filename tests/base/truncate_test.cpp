/*
 * Checks truncation of doubles to integers: toward zero in range, INT_MIN for NaN and whatever an
 * int32 cannot hold, and the low bits of that int32 for the narrower types.
 */
#include "base/truncate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(Truncate, Int32TowardZeroAndOutOfRange)
{
    struct Case {
        double v;
        int32_t want;
    };
    // The range applies after the fraction is dropped: 2147483647.99 still gives INT_MAX, while
    // 2147483648.0 gives INT_MIN.
    const Case cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {1.9, 1},
        {-1.9, -1},
        {2147483647.0, 2147483647},
        {2147483647.99, 2147483647},
        {2147483648.0, kMin},
        {-2147483648.0, kMin},
        {-2147483648.99, kMin},  // truncates to INT_MIN, which exists
        {-2147483649.0, kMin},
        {1e300, kMin},
        {-1e300, kMin},
        {std::numeric_limits<double>::infinity(), kMin},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::nan(""), kMin},
        {std::numeric_limits<double>::denorm_min(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncToInt32(c.v), c.want) << c.v;
}

TEST(Truncate, NarrowResultsAreTheInt32CutToWidth)
{
    EXPECT_EQ(TruncToInt16(-7.5), -7);
    EXPECT_EQ(TruncToInt16(40000.0), static_cast<int16_t>(40000 - 65536));
    EXPECT_EQ(TruncToInt16(std::nan("")), 0);  // INT_MIN has zero low bytes
    EXPECT_EQ(TruncToInt16(65537.2), 1);
    // 300 is 0x12C, whose low byte 0x2C is 44; -129 ends in 0x7F, which is 127.
    EXPECT_EQ(TruncToInt8(300.0), 44);
    EXPECT_EQ(TruncToInt8(-129.0), 127);
    EXPECT_EQ(TruncToInt8(1e20), 0);
    static_assert(TruncToInt32(-3.99) == -3);
}

}  // namespace
