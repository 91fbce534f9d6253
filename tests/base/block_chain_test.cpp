#include "base/block_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/large_pages.h"

namespace {

uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// In static storage, as the stores keep theirs: its first block is kept.
cBlockChain gChain{64};

TEST(BlockChain, SmallBlocksFirstThenLargeOnesAlignedToTheirSizeAndKeptUntilAllGo)
{
    // A repeated run finds the first block kept by the last one.
    const auto kept = gChain.StartOver();
    std::vector<std::pair<unsigned char*, unsigned char*>> rooms{kept.first ? kept : gChain.Next()};
    while (rooms.size() < cBlockChain::kSmallBlocks + 2) rooms.push_back(gChain.Next());
    for (size_t i = 0; i < rooms.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(rooms[i].second - rooms[i].first), gChain.Room(i)) << i;
        EXPECT_EQ(Addr(rooms[i].first) % 64, 0u) << i;
    }
    EXPECT_EQ(gChain.Room(0) + 64, cBlockChain::kSmallBlockBytes);
    EXPECT_EQ(gChain.Room(cBlockChain::kSmallBlocks) + 64, plat::kLargeBlockBytes);
    EXPECT_EQ(cBlockChain(64, 2).Room(1), gChain.Room(0));
    EXPECT_EQ(cBlockChain(64, 2).Room(2), gChain.Room(cBlockChain::kSmallBlocks));
    EXPECT_EQ(Addr(rooms.back().first) % plat::kLargeBlockBytes, 64u);
    // Every block is written over whole.
    for (const auto& [first, end] : rooms) std::fill(first, end, static_cast<unsigned char>(0xA5));
    // Starting over keeps the first block; the next one is new and small.
    EXPECT_EQ(gChain.StartOver(), rooms[0]);
    const auto second = gChain.Next();
    EXPECT_EQ(static_cast<size_t>(second.second - second.first), gChain.Room(1));
    EXPECT_EQ(gChain.StartOver(), rooms[0]);
}

}  // namespace
