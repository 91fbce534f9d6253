#include "base/checked.h"

#include <gtest/gtest.h>

#include "../support/test_support.h"

namespace {

TEST(CheckedVector, BadIndexLogsClosesAndGivesElementZero)
{
    test::LogAndWindow env;
    cVecChk<int32_t> v{10, 20, 30};
    EXPECT_EQ(v.At(1), 20);
    EXPECT_EQ(v.At(-1), 10);
    EXPECT_EQ(v.At(3), 10);
    EXPECT_EQ(env.Closes(), 2);
    EXPECT_EQ(env.Log(), "err V[-1] ( 3 , 4 )\r\nerr V[3] ( 3 , 4 )\r\n");
}

TEST(CheckedVector, EmptyVectorGivesZeroedDummy)
{
    test::LogAndWindow env;
    cVecChk<int32_t> v;
    v.At(0) = 55;               // a write to the stand-in ...
    EXPECT_EQ(v.At(0), 0);      // ... is not seen by the next failure
    EXPECT_EQ(env.Closes(), 2);
    EXPECT_EQ(env.Log(), "err V[0] ( 0 , 4 )\r\nerr V[0] ( 0 , 4 )\r\n");
}

TEST(CheckedVector, FillSetsEveryElementAndIgnoresEmpty)
{
    test::LogAndWindow env;
    cVecChk<int32_t> empty;
    empty.Fill(7);
    EXPECT_TRUE(empty.empty());
    cVecChk<uint8_t> bytes(4);
    bytes.Fill(7);
    EXPECT_EQ(bytes, (cVecChk<uint8_t>{7, 7, 7, 7}));
    EXPECT_EQ(env.Closes(), 0);
}

struct Pair {
    int32_t a, b;
};

TEST(CheckedList, BadIndexGivesTheSameStaticDummy)
{
    test::LogAndWindow env;
    cListChk<Pair> l{{1, 2}, {3, 4}};
    EXPECT_EQ(l.At(1).a, 3);
    Pair& d = l.At(5);
    d.a = 99;
    Pair& d2 = l.At(-2);
    EXPECT_EQ(&d, &d2);
    EXPECT_EQ(d2.a, 99);
    EXPECT_EQ(env.Closes(), 2);
    EXPECT_EQ(env.Log(), "err L[5] ( 2 , 8 )\r\nerr L[-2] ( 2 , 8 )\r\n");
}

TEST(CheckedList, IndexHelpers)
{
    test::LogAndWindow env;
    cListChk<int32_t> l;
    l.InsertAt(0, 5);                       // the only element
    l.InsertAt(1, 7);                       // size: appends
    l.InsertAt(-1, 9);                      // negative, unsigned above size: appends
    l.InsertAt(0, 1);                       // front
    EXPECT_EQ(l, (cListChk<int32_t>{1, 5, 7, 9}));
    EXPECT_EQ(l.EraseAt(4), l.end());       // size: nothing erased
    EXPECT_EQ(l.EraseAt(-1), l.end());
    // Erasing index 1 of {1, 5, 7, 9} removes the 5 and returns the position of the element after
    // it.
    EXPECT_EQ(*l.EraseAt(1), 7);
    EXPECT_EQ(l, (cListChk<int32_t>{1, 7, 9}));
    // An index equal to the size is the valid end position and is not logged.
    EXPECT_EQ(l.IterAt(3), l.end());
    EXPECT_EQ(env.Closes(), 0);
    EXPECT_EQ(l.IterAt(8), l.end());        // out of range: logged and clamped
    EXPECT_EQ(l.IterAt(-3), l.begin());
    EXPECT_EQ(env.Closes(), 2);
}

}  // namespace
