/*
 * Byte-text helpers that clamp or cut out-of-range input instead of failing; they share no state
 * and do not call each other.
 */
#include "base/str_ops.h"

#include <cstdint>
#include <limits>

int32_t StrCLength(std::string_view s)
{
    size_t n = s.find('\0');
    if (n == std::string_view::npos) n = s.size();
    return n > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                          : static_cast<int32_t>(n);
}

std::string StrMid(std::string_view s, int32_t start, int32_t len)
{
    // 64-bit, so adding a negative start cannot overflow: start -2 with len 5 becomes b 0, l 3.
    int64_t b = start, l = len;
    if (b < 0) {
        l += b;
        b = 0;
    }
    // Past this test both casts keep their values and substr cannot throw for its position.
    if (l <= 0 || b >= static_cast<int64_t>(s.size())) return {};
    return std::string(s.substr(static_cast<size_t>(b), static_cast<size_t>(l)));
}

int32_t AtoiSat(std::string_view s)
{
    size_t i = 0;
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < s.size() && isSpace(s[i])) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    // Accumulated as a magnitude up to one past INT32_MAX, so -2147483648 fits.
    const int64_t limit = neg ? 2147483648LL : 2147483647LL;
    int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        // Stopping at the limit keeps v inside int64_t however many digits follow.
        if (v >= limit) {
            v = limit;
            break;
        }
    }
    return static_cast<int32_t>(neg ? -v : v);
}
