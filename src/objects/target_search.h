// Choosing a target character: the filters every search applies, the nearest
// character to a point and the first or last match of a list.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "objects/chara_base.h"

// Each test runs only when its switch is on; "not dying" always runs.
struct cTargetFilter {
    int32_t bCid = 0;
    int32_t nCid = 0;
    int32_t bExcludeId = 0;
    int32_t nExcludeId = 0;
    int32_t bNotInvincible1 = 0;  // takes no damage
    int32_t bNotInvincible2 = 0;  // shots pass through
    int32_t bNotSolid = 0;
    int32_t bVar = 0;
    int32_t nVar = 0;    // character variable
    int32_t nOp = 0;     // 0 = .. 7 not divisible
    int32_t nValue = 0;
};

bool PassesTargetFilter(cCharaBase& chara, const cTargetFilter& filter);

// Search modes of FindNearestChara.
enum : int32_t { kNearestPreferOnScreen = 0, kNearestAll = 1, kNearestOnScreen = 2 };

// The active character nearest to (x, y) by the distance of the screen
// centres along both axes; the first found of equals wins.
cCharaBase* FindNearestChara(int32_t x, int32_t y, const std::list<cCharaBase*>& list, int32_t mode,
                             const cTargetFilter& filter);
// The nearest character a hit can reach.
cCharaBase* FindNearestCharaAt(int32_t x, int32_t y, const std::list<cCharaBase*>& list);
cCharaBase* FindCharaInList(const std::list<cCharaBase*>& list, const cTargetFilter& filter);
// The last entry of the key whose character passes.
cCharaBase* FindCharaInVector(const std::vector<cBackRef>& entries, int32_t key, const cTargetFilter& filter);
