/*
 * Runs StrMid over starts and lengths around the ends of a five-byte string; the requested range
 * is cut to the part that exists.
 */
#include <gtest/gtest.h>

#include <climits>

#include "base/str_ops.h"

namespace {

TEST(StrMid, StartsAndLengthsAtAndPastTheEnds)
{
    // {-2, 4} covers positions -2 to 1, which leaves "ab"; INT_MIN plus INT_MAX ends at -1, before
    // the string.
    const struct {
        int32_t start, len;
        const char* want;
    } cases[] = {
        {0, 3, "abc"},    {2, 2, "cd"},     {4, 1, "e"},
        {3, 99, "de"},    // past the end: runs to the end
        {-2, 4, "ab"},    // a negative start shortens the length
        {-5, 4, ""},      {5, 1, ""},       {1, 0, ""},
        {1, -1, ""},      {INT_MIN, INT_MAX, ""},
        {1, INT_MAX, "bcde"},
    };
    for (const auto& c : cases) EXPECT_EQ(StrMid("abcde", c.start, c.len), c.want) << c.start << "," << c.len;
    EXPECT_EQ(StrMid(std::string_view("a\0b", 3), 1, 2), std::string("\0b", 2)) << "a NUL is a byte like any other";
}

}  // namespace
