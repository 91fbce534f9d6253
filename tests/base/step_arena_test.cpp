#include "base/step_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "base/block_chain.h"

namespace {

uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Nothing else in this program takes buffers: every test starts from an
// empty arena and leaves it empty.
class StepArena : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(steparena::LiveBytes(), 0u); }
    void TearDown() override { EXPECT_EQ(steparena::LiveBytes(), 0u); }
};

TEST_F(StepArena, BuffersFollowEachOtherInCreationOrderInWholeLinesAcrossBlocks)
{
    struct cCase {
        size_t bytes, taken;
    };
    for (const cCase k : {cCase{1, 64}, cCase{64, 64}, cCase{65, 128}, cCase{4096, 4096}}) {
        // Past one block, so the second block's buffers are seen too.
        const size_t perBlock = cBlockChain(steparena::kGrain).Room(0) / k.taken;
        const size_t n = perBlock + 3;
        std::vector<void*> p;
        for (size_t i = 0; i < n; ++i) p.push_back(steparena::Take(k.bytes));
        EXPECT_EQ(steparena::LiveBytes(), n * k.taken) << k.bytes;
        for (size_t i = 1; i < n; ++i) {
            EXPECT_EQ(Addr(p[i]) % steparena::kGrain, 0u) << k.bytes << " " << i;
            if (i != perBlock) {
                EXPECT_EQ(Addr(p[i]) - Addr(p[i - 1]), k.taken) << k.bytes << " " << i;
            }
        }
        for (void* b : p) steparena::Give(b, k.bytes);
    }
}

TEST_F(StepArena, AFreedBufferGoesToItsOwnSizeAndTheLastOneGoneStartsOver)
{
    void* a = steparena::Take(100);
    void* b = steparena::Take(128);
    void* c = steparena::Take(192);
    steparena::Give(b, 128);
    // Another size does not take it.
    void* d = steparena::Take(64);
    EXPECT_EQ(Addr(d), Addr(c) + 192);
    EXPECT_EQ(steparena::Take(120), b);
    for (const auto& [p, n] : {std::pair{a, 100}, {b, 120}, {c, 192}, {d, 64}})
        steparena::Give(p, static_cast<size_t>(n));
    // The free lists went with the last buffer: the next state is laid out
    // from the start of the first block again.
    void* e = steparena::Take(64);
    EXPECT_EQ(e, a);
    steparena::Give(e, 64);
}

TEST_F(StepArena, ContainersTakeSmallBuffersHereAndLargeOnesFromTheHeap)
{
    using tVec = std::vector<int64_t, cStepAlloc<int64_t>>;
    {
        tVec small(10, 7);
        tVec large(steparena::kMaxBytes / sizeof(int64_t) + 1, 8);
#if defined(STEP_ARENA_BYPASS)
        EXPECT_EQ(steparena::LiveBytes(), 0u);
#else
        EXPECT_EQ(steparena::LiveBytes(), 128u);
#endif
        // Any two containers exchange buffers.
        tVec copy = small;
        small.swap(large);
        EXPECT_EQ(large, copy);
        EXPECT_EQ(small.back(), 8);
        large.push_back(9);
        EXPECT_EQ(large.size(), 11u);
    }
}

}  // namespace
