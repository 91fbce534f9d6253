#include "base/node_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <vector>

namespace {

// Each test takes a node size of its own, so its store starts empty.
template <size_t Size>
using tPool = cNodePool<Size, 8>;

uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

TEST(NodePool, NodesFollowEachOtherInCreationOrderOnCacheLines)
{
    using P = tPool<200>;
    static_assert(P::kNodeBytes == 256);
    // Past one block, so the second block's nodes are seen too.
    const size_t n = P::NodesInBlock(0) + 3;
    std::vector<void*> nodes;
    for (size_t i = 0; i < n; ++i) nodes.push_back(P::Take());
    EXPECT_EQ(P::Live(), n);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(Addr(nodes[i]) % 64, 0u) << i;
        if (i != 0 && i != P::NodesInBlock(0)) { EXPECT_EQ(Addr(nodes[i]) - Addr(nodes[i - 1]), P::kNodeBytes) << i; }
    }
    for (void* p : nodes) P::Give(p);
    EXPECT_EQ(P::Live(), 0u);
}

TEST(NodePool, FreedNodeIsTakenFirstAndLastOneGoneStartsOver)
{
    using P = tPool<136>;
    std::vector<void*> nodes;
    for (int i = 0; i < 4; ++i) nodes.push_back(P::Take());
    P::Give(nodes[1]);
    P::Give(nodes[2]);
    EXPECT_EQ(P::Take(), nodes[2]);
    EXPECT_EQ(P::Take(), nodes[1]);
    nodes.push_back(P::Take());
    EXPECT_EQ(Addr(nodes[4]) - Addr(nodes[3]), P::kNodeBytes);
    // All go, in an order that leaves free nodes behind until the last.
    for (const int i : {0, 2, 1, 4, 3}) P::Give(nodes[i]);
    EXPECT_EQ(P::Live(), 0u);
    // The free list went with the last node: the next objects are laid out
    // from the start of the first block again.
    void* a = P::Take();
    void* b = P::Take();
    EXPECT_EQ(a, nodes[0]);
    EXPECT_EQ(b, static_cast<unsigned char*>(nodes[0]) + P::kNodeBytes);
    P::Give(a);
    P::Give(b);
}

TEST(NodePool, ListsKeepTheirOrderThroughEraseReuseAndSplice)
{
    struct cBig {
        int32_t n;
        char pad[300];
    };
    using tList = std::list<cBig, cNodeAlloc<cBig>>;
    tList a, b;
    for (int32_t i = 0; i < 6; ++i) a.push_back({i, {}});
    // A node freed in the middle is reused at the end of the walk.
    a.erase(std::next(a.begin(), 2));
    a.push_back({6, {}});
    for (int32_t i = 10; i < 13; ++i) b.push_back({i, {}});
    auto it = std::next(b.begin());
    a.splice(std::next(a.begin()), b, it);
    const int32_t* first = &a.front().n;
    a.splice(a.end(), b);
    std::vector<int32_t> order;
    for (const cBig& x : a) order.push_back(x.n);
    EXPECT_EQ(order, (std::vector<int32_t>{0, 11, 1, 3, 4, 5, 6, 10, 12}));
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(&a.front().n, first);
    // Freed by the list it was spliced into.
    a.clear();
}

}  // namespace
