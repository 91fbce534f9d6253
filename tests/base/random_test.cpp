/*
 * Checks the random numbers, the reduction into a range, the comparison by operator code, the
 * percentage and two constants. Rand keeps one state per thread, so a test either seeds it first
 * or draws in a new thread; otherwise the results would depend on the tests run before. Much of
 * the rest pins down 32-bit extremes, where spans and products wrap.
 */
#include "base/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <thread>
#include <vector>

#include "base/mathconst.h"

namespace {

std::vector<int32_t> Draw(int n)
{
    std::vector<int32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(Rand());
    return v;
}

// The run-time library's well-known sequence from its initial state 1.
const std::vector<int32_t> kFromSeed1 = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};

TEST(Rand, FreshThreadStartsAtStateOne)
{
    std::vector<int32_t> got;
    // The test's own thread may have been seeded already, so the initial state shows only in a new
    // one. The join has to come before got is read.
    std::thread([&] { got = Draw(10); }).join();
    EXPECT_EQ(got, kFromSeed1);
}

TEST(Rand, SeedSetsTheSequence)
{
    // A draw steps the state to state * 214013 + 2531011 and returns bits 16 to 30. Seed 1 gives
    // 2745024, and shifted right by 16 that is 41; seed 0 gives 2531011 and so 38.
    struct Case {
        uint32_t seed;
        std::vector<int32_t> first;
    } cases[] = {
        {1, {41, 18467, 6334}},
        {0, {38, 7719, 21238}},
        {12345, {7584, 19164, 25795, 22125, 5828}},
        {0xFFFFFFFFu, {35, 29739, 3374, 11141, 31308}},
    };
    for (const Case& c : cases) {
        SRand(c.seed);
        EXPECT_EQ(Draw(static_cast<int>(c.first.size())), c.first) << "seed " << c.seed;
    }
}

TEST(Rand, EachThreadHasItsOwnState)
{
    SRand(12345);
    EXPECT_EQ(Rand(), 7584);
    std::vector<int32_t> other, reseeded;
    std::thread([&] { other = Draw(3); }).join();
    std::thread([&] {
        SRand(0);
        reseeded = Draw(1);
    }).join();
    EXPECT_EQ(other, std::vector<int32_t>({41, 18467, 6334}));
    EXPECT_EQ(reseeded, std::vector<int32_t>({38}));
    // Neither the other draws nor the other seeding moved this thread's state.
    EXPECT_EQ(Rand(), 19164);
}

TEST(RandRange, ReducesTheDrawIntoTheRange)
{
    // The result is the lower bound plus the draw's remainder by the span b - a + 1. For -5..5 the
    // span is 11 and 41 % 11 is 8, which gives 3. A draw is at most 32767, so in wider ranges the
    // upper part is not reached.
    struct Case {
        int32_t a, b, want;  // first result after seeding 1 (draw 41)
    } cases[] = {
        {0, 9, 1},
        {9, 0, 1},       // swapped
        {-5, 5, -5 + 41 % 11},
        {5, 5, 5},
        {100, 100000, 141},
        // Spans that wrap: the whole 32-bit span wraps to 0 and gives a + r; wider
        // than 2^31 the span is negative and its remainder still that of r.
        {INT_MIN, INT_MAX, INT_MIN + 41},
        {INT_MAX, INT_MIN, INT_MIN + 41},
        {INT_MIN, -1, INT_MIN + 41},
        {0, INT_MAX, 41},
        {-2000000000, 2000000000, -2000000000 + 41},
        {INT_MAX, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        SRand(1);
        EXPECT_EQ(RandRange(c.a, c.b), c.want) << c.a << ".." << c.b;
    }
}

TEST(RandRange, SwappedBoundsGiveTheSameSequence)
{
    SRand(777);
    std::vector<int32_t> ab;
    for (int i = 0; i < 50; ++i) ab.push_back(RandRange(1, 10));
    SRand(777);
    for (int i = 0; i < 50; ++i) {
        int32_t v = RandRange(10, 1);
        EXPECT_EQ(v, ab[static_cast<size_t>(i)]);
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 10);
    }
}

TEST(CompareByOp, AllOperatorCodesWithExtremes)
{
    // Codes 2 and 3 accept equal values; 1, 4 and 5 refuse them. Code 6 asks whether a is a
    // multiple of b, and 7 is its opposite. A b of 0 counts as dividing, and INT_MIN with -1 must
    // be answered too; C++ leaves the plain remainder undefined for both. Unknown codes give
    // false.
    struct Case {
        int32_t a, b, op;
        bool want;
    } cases[] = {
        {3, 3, 0, true},           {3, 4, 0, false},          {INT_MIN, INT_MIN, 0, true},
        {3, 4, 1, true},           {INT_MAX, INT_MAX, 1, false},
        {4, 4, 2, true},           {INT_MIN, INT_MAX, 2, false}, {INT_MAX, INT_MIN, 2, true},
        {4, 4, 3, true},           {INT_MAX, INT_MIN, 3, false},
        {INT_MAX, INT_MIN, 4, true}, {4, 4, 4, false},
        {INT_MIN, INT_MAX, 5, true}, {4, 4, 5, false},
        {-6, 3, 6, true},          {7, 0, 6, true},           {7, 2, 6, false},
        {6, -3, 6, true},          {-7, -2, 6, false},        {0, 5, 6, true},
        {INT_MIN, -1, 6, true},    {INT_MIN, 2, 6, true},     {INT_MIN, 3, 6, false},
        {INT_MIN, INT_MIN, 6, true}, {INT_MAX, INT_MIN, 6, false}, {INT_MAX, INT_MAX, 6, true},
        {7, 0, 7, false},          {7, 2, 7, true},           {-6, 3, 7, false},
        {INT_MIN, -1, 7, false},   {INT_MIN, 3, 7, true},     {INT_MAX, INT_MIN, 7, true},
        {1, 1, 8, false},          {1, 1, -1, false},         {1, 1, INT_MIN, false}, {1, 1, INT_MAX, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareByOp(c.a, c.b, c.op), c.want) << c.a << " op" << c.op << " " << c.b;
}

TEST(PercentOf, RoundsHalvesAwayFromZeroAndWrapsTheProduct)
{
    // The product is divided by 100: 150 * 33 is 4950, and 49.5 rounds to 50, or to -50 with the
    // sign turned. The product wraps to 32 bits before the division, so INT_MAX * 2 becomes -2,
    // and -0.02 rounds to 0.
    struct Case {
        int32_t a, b, want;
    } cases[] = {
        {150, 33, 50}, {-150, 33, -50}, {1, 49, 0}, {3, 50, 2},
        {1, 50, 1},    {-1, 50, -1},    {0, -7, 0}, {200, -50, -100},
        {100000, 100000, 14100654},     // 10^10 wraps to 1410065408
        {65536, 32768, -21474836},      // 2^31 wraps to INT_MIN
        {INT_MAX, 2, 0},                // wraps to -2
    };
    for (const Case& c : cases) EXPECT_EQ(PercentOf(c.a, c.b), c.want) << c.a << " * " << c.b;
}

TEST(MathConst, AreTheSquareRootOfTwoAndItsInverse)
{
    // The comparison is exact, so a constant written with too few digits would fail.
    EXPECT_EQ(dSqrt2, std::sqrt(2.0));
    EXPECT_EQ(dInvSqrt2, 1.0 / std::sqrt(2.0));
}

}  // namespace
