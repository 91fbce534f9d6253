// Query rectangles that reach every edge case of a sorted-by-left-edge index:
// exact touches, one dot short, edges that are not numbers or infinite, and a
// rectangle whose right edge lies before its left.
#pragma once

#include <limits>

#include "base/rect.h"

namespace test {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct cOddQuery {
    const char* what;
    cRectD r;
};

inline const cOddQuery kOddQueries[] = {
    {"meets two at once", {110, 110, 140, 120}},
    {"touches an edge exactly", {163, 100, 170, 110}},
    {"one dot short of an edge", {164, 0, 170, 5}},
    {"between everything", {170, 500, 200, 510}},
    {"on the single column", {250, 110, 250, 110}},
    {"inside the reversed one", {245, 110, 255, 120}},
    {"far right", {9000, 300, 9010, 310}},
    {"far left", {-9000, 200, -8990, 210}},
    {"left edge not a number", {kNaN, 0, 500, 500}},
    {"right edge not a number", {0, 0, kNaN, 500}},
    {"top edge not a number", {0, kNaN, 500, 500}},
    {"everything", {-kInf, -kInf, kInf, kInf}},
    {"from infinitely far right", {kInf, 0, kInf, 500}},
    {"to infinitely far left", {-kInf, 0, -kInf, 500}},
    {"right before left", {140, 110, 100, 120}},
};

}  // namespace test
