/*
 * Intersects spans and rectangles with a surface, one axis at a time, narrowing to 32 bits only
 * once both ends are clamped.
 */
#include "graphics/dd_clip.h"

#include <algorithm>

bool DDCoverSpan(int64_t pos, int64_t len, int64_t limit, int32_t& lo, int32_t& hi)
{
    if (len <= 0 || limit <= 0) return false;
    // A span at -5 of length 20 against limit 10 gives a = 0 and b = 10.
    int64_t a = std::max<int64_t>(pos, 0), b = std::min<int64_t>(pos + len, limit);
    if (a >= b) return false;
    // Both ends now lie in [0, limit], which fits.
    lo = static_cast<int32_t>(a);
    hi = static_cast<int32_t>(b);
    return true;
}

bool DDCoverRect(int64_t x, int64_t y, int64_t w, int64_t h, int32_t width, int32_t height, cRect& covered)
{
    return DDCoverSpan(x, w, width, covered.left, covered.right) && DDCoverSpan(y, h, height, covered.top, covered.bottom);
}
