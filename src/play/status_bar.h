// The layout of the status bar: the shown items side by side with equal gaps.
#pragma once
#include <cstdint>

#include "base/checked.h"
#include "project/sysdata.h"

constexpr int32_t kStatusItems = 5;

enum : int32_t { kStatusTotalScore = 0, kStatusScore = 1, kStatusLife = 2, kStatusSpecial = 3, kStatusLives = 4 };

struct cStatusLayout {
    int32_t nShown = 0;
    int32_t nGap = 0;
    // x and width of each item; a hidden item has width 0.
    int32_t x[kStatusItems] = {};
    int32_t w[kStatusItems] = {};
};

// Items beyond the list count as hidden.
cStatusLayout LayoutStatusBar(const cVecChk<cSysStatusItem>& items);
