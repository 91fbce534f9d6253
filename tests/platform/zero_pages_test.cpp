#include "platform/zero_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Small blocks come from the heap and large ones are mapped: both must read as
// zeros, take writes over their whole length and free cleanly, also when the
// same sizes are asked for again after a free.
TEST(ZeroPages, BlocksOfEverySizeAreZeroedAndWholly) {
    for (size_t bytes : {size_t{1}, size_t{4096}, size_t{64 * 1024 - 4}, size_t{64 * 1024}, size_t{640 * 480 * 4} + 12}) {
        for (int round = 0; round < 2; ++round) {
            auto* p = static_cast<uint8_t*>(plat::AllocZeroed(bytes));
            ASSERT_NE(p, nullptr) << bytes;
            size_t nonZero = 0;
            for (size_t i = 0; i < bytes; ++i) nonZero += p[i] != 0;
            EXPECT_EQ(nonZero, 0u) << bytes << " round " << round;
            std::memset(p, 0xA5, bytes);  // dirtied before the free: the next round must not see it
            plat::FreeZeroed(p, bytes);
        }
    }
    EXPECT_EQ(plat::AllocZeroed(0), nullptr);
    plat::FreeZeroed(nullptr, 0);
}

}  // namespace
