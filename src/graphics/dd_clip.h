// The covered part of a rectangle on a surface. Positions and sizes come from
// stage files and flow variables, so they may lie anywhere in 32 bits: the
// sums are taken in 64 bits, where a far edge cannot wrap round to the near
// side. Every drawing call finds the pixels it may touch through these.
#pragma once
#include <cstdint>

#include "base/rect.h"

// [lo, hi) of the span at pos of len that lies inside [0, limit); false when empty.
bool DDCoverSpan(int64_t pos, int64_t len, int64_t limit, int32_t& lo, int32_t& hi);
// The part of (x, y, w, h) inside a width x height surface, right and bottom
// exclusive; false when nothing is covered.
bool DDCoverRect(int64_t x, int64_t y, int64_t w, int64_t h, int32_t width, int32_t height, cRect& covered);
