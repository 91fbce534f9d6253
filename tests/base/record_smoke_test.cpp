/*
 * Saves one small record, checks its exact file bytes, then loads it back and clears a copy to
 * show the original is untouched.
 */
#include "base/record.h"

#include <gtest/gtest.h>

#include "../support/test_support.h"

namespace {

struct Rec : cRecord {
    int32_t a = 0;
    int16_t arr[3] = {};
    std::string s;
    int32_t gated = 0;
    void Init(int32_t v) override
    {
        ClearFieldTables();
        Field(a);
        // Registration order is file order, so at version 786 this lands between a and arr.
        if (VersionAtLeast(v, 500)) Field(gated);
        Field(arr);
        Str(s);
    }
};

TEST(RecordSmoke, RoundTripAndCopies)
{
    test::TempDir dir;
    nCurVersion = 786;
    Rec r;
    r.a = 7;
    r.arr[2] = -2;
    r.s = "abc";
    r.gated = 9;
    ASSERT_EQ(r.SaveFile("r.dat"), 1);
    // Version 786 (0x0312), three runs with the array as one, then one string whose length 4
    // counts its NUL: 34 bytes.
    EXPECT_EQ(test::ReadFile("r.dat"), std::string("\x12\x03\0\0" "\x03\0\0\0" "\x07\0\0\0" "\x09\0\0\0" "\0\0\0\0\xFE\xFF"
                                                   "\x01\0\0\0" "\x04\0\0\0" "abc\0", 34));
    Rec copy = r;
    Rec back;
    ASSERT_EQ(back.LoadFile("r.dat"), 1);
    EXPECT_EQ(back.a, 7);
    EXPECT_EQ(back.gated, 9);
    EXPECT_EQ(back.arr[2], -2);
    EXPECT_EQ(back.s, "abc");
    copy.s = "changed";
    copy.Clear();  // the copy's tables describe the copy
    EXPECT_EQ(copy.s, "");
    EXPECT_EQ(r.s, "abc");
    // The version is global, so it must not leak into later tests.
    nCurVersion = 0;
}

}  // namespace
