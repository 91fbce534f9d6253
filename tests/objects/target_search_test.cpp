// Picking a target character: the filters in their order, the nearest
// character by mode and the list searches.
#include <gtest/gtest.h>

#include <limits>
#include <list>
#include <vector>

#include "objects/chara.h"
#include "objects/target_search.h"
#include "scene_fixture.h"

namespace {

// The one 32-bit value whose quotient by -1 overflows, used below to reach the edge of the
// divisibility tests.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// An active character whose screen centre is (cx, cy).
void Make(cChara& c, int32_t id, int32_t cx, int32_t cy, int32_t onScreen)
{
    c.Setup(id, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, kMoveWalk, 0);
    c.m_rcScreen = {cx - 16, cy - 16, cx + 15, cy + 15};
    c.m_bActive = 1;
    c.m_bOnScreen = onScreen;
    // The filter cases write and test variable 3, so the array must have its full size first.
    c.m_vVar.assign(kCharaVarCount, 0);
}

TEST(TargetSearch, NearestByModePrefersTheScreen)
{
    cChara near, far, inactive, tie;
    Make(near, 1, 110, 100, 0);      // 10 dots away, off screen
    Make(far, 2, 600, 100, 1);       // 500 away, on screen
    Make(inactive, 3, 100, 100, 1);  // on the point, not active
    inactive.m_bActive = 0;
    Make(tie, 4, 100, 600, 1);       // 500 away too, found later
    // far stands before tie and both are 500 away, so the checks that expect far also hold the
    // rule that the earlier of two equals wins.
    const std::list<cCharaBase*> list = {&near, &inactive, &far, &tie};
    const cTargetFilter all;
    // near is only 10 away, but in this mode a character on screen beats it, so far at 500 is the
    // answer.
    EXPECT_EQ(FindNearestChara(100, 100, list, kNearestPreferOnScreen, all), &far);
    EXPECT_EQ(FindNearestChara(100, 100, list, kNearestAll, all), &near);
    EXPECT_EQ(FindNearestChara(100, 100, list, kNearestOnScreen, all), &far);
    // Nobody on screen: mode 0 falls back to the others, mode 2 finds nobody.
    const std::list<cCharaBase*> offOnly = {&near};
    EXPECT_EQ(FindNearestChara(100, 100, offOnly, kNearestPreferOnScreen, all), &near);
    EXPECT_EQ(FindNearestChara(100, 100, offOnly, kNearestOnScreen, all), nullptr);
    EXPECT_EQ(FindNearestChara(100, 100, {}, kNearestAll, all), nullptr);

    // The hit search skips characters that shots pass through.
    far.m_Def.m_nInvincible = 2;
    // near is 10 away but off screen and far is now skipped, so tie at 500 wins: this search
    // prefers the screen too.
    EXPECT_EQ(FindNearestCharaAt(100, 100, list), &tie);
    // The flag takes away the fallback to characters off screen. Stage is global, so the flag must
    // go back to 0 for the next check and for later tests.
    Stage.m_bOnScreenOnly = 1;
    EXPECT_EQ(FindNearestCharaAt(100, 100, offOnly), nullptr);
    Stage.m_bOnScreenOnly = 0;
    EXPECT_EQ(FindNearestCharaAt(100, 100, offOnly), &near);
    // From an object's own screen centre.
    cChara from;
    Make(from, 9, 590, 110, 1);
    // far is about 14 dots from (590, 110) but still invincible, and near is 480 away but off
    // screen, which leaves tie at about 693.
    EXPECT_EQ(from.NearestCharaToCenter(list), &tie);
}

TEST(TargetSearch, FiltersInTheirOrder)
{
    struct Case {
        const char* what;
        int32_t var;
        cTargetFilter filter;
        bool passes;
    };
    // Builds a filter that compares variable 3 with value. Operators 0 to 7 are, in order: equal,
    // not equal, >=, <=, >, <, divisible and not divisible.
    auto var = [](int32_t op, int32_t value) {
        cTargetFilter f;
        f.bVar = 1, f.nVar = 3, f.nOp = op, f.nValue = value;
        return f;
    };
    cTargetFilter cid;
    cid.bCid = 1, cid.nCid = 7;
    cTargetFilter otherCid = cid;
    otherCid.nCid = 8;
    cTargetFilter exclude;
    exclude.bExcludeId = 1, exclude.nExcludeId = 5;
    // In C++ a remainder by 0, or of INT_MIN by -1, is undefined, so these rows pin the answers:
    // both count as divisible. -2147483648 by 3 leaves -2, so it is not divisible. Operators
    // outside 0 to 7 refuse.
    const Case cases[] = {
        {"cid", 0, cid, true},
        {"another cid", 0, otherCid, false},
        {"excluded id", 0, exclude, false},
        {"= ", 4, var(0, 4), true},
        {"!=", 4, var(1, 4), false},
        {">=", 4, var(2, 4), true},
        {"<=", 4, var(3, 3), false},
        {"> ", 4, var(4, 3), true},
        {"< ", 4, var(5, 3), false},
        {"divisible", -9, var(6, 3), true},
        {"divisible by 0", 5, var(6, 0), true},
        {"INT_MIN by -1", kMin, var(6, -1), true},
        {"INT_MIN not divisible by -1", kMin, var(7, -1), false},
        {"INT_MIN not divisible by 3", kMin, var(7, 3), true},
        {"not divisible by 0", 5, var(7, 0), false},
        {"unknown operator", 0, var(8, 0), false},
        {"negative operator", 0, var(-1, 0), false},
    };
    for (const Case& c : cases) {
        cChara ch;
        // Id 5 is the one the exclude filter names, and cid 7 below is the one the first filter
        // asks for.
        Make(ch, 5, 0, 0, 1);
        ch.m_Def.m_nCid = 7;
        ch.m_vVar.At(3) = c.var;
        EXPECT_EQ(PassesTargetFilter(ch, c.filter), c.passes) << c.what;
    }

    cChara ch;
    Make(ch, 5, 0, 0, 1);
    cTargetFilter inv;
    inv.bNotInvincible1 = inv.bNotInvincible2 = inv.bNotSolid = 1;
    EXPECT_TRUE(PassesTargetFilter(ch, inv));
    for (uint8_t status : {1, 2}) {
        ch.m_Def.m_nInvincible = status;
        EXPECT_FALSE(PassesTargetFilter(ch, inv)) << int(status);
    }
    // Cleared so that only the blocking flag can cause the next refusal.
    ch.m_Def.m_nInvincible = 0;
    ch.m_Def.m_bBlockChara = 1;
    EXPECT_FALSE(PassesTargetFilter(ch, inv));
    // Dying refuses a character even when the filter sets no condition.
    ch.m_bDying = 1;
    EXPECT_FALSE(PassesTargetFilter(ch, cTargetFilter{}));
}

TEST(TargetSearch, ListsGiveTheFirstAndVectorsTheLastMatch)
{
    cChara a, b, c;
    Make(a, 1, 0, 0, 0);
    Make(b, 2, 0, 0, 0);
    Make(c, 3, 0, 0, 0);
    a.m_bDying = 1;
    a.m_bActive = b.m_bActive = c.m_bActive = 0;  // no activity test in these
    EXPECT_EQ(FindCharaInList({&a, &b, &c}, cTargetFilter{}), &b);
    // Each entry pairs a character with a number, and only entries with the number asked for
    // count. For 2 the last is a, which is dying, so the answer is c and not b. No entry has 0.
    const std::vector<cBackRef> refs = {{&b, 2}, {&c, 2}, {&a, 2}, {&c, 1}};
    EXPECT_EQ(FindCharaInVector(refs, 2, cTargetFilter{}), &c);
    EXPECT_EQ(FindCharaInVector(refs, 1, cTargetFilter{}), &c);
    EXPECT_EQ(FindCharaInVector(refs, 0, cTargetFilter{}), nullptr);
}

}  // namespace
