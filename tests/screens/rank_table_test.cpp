// Ranking order and insertion, and the number and time texts the tables show.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "screens/rank_set.h"

namespace {

// A table of the given direction whose first places hold these values.
cRankTable Table(int32_t higherBetter, const std::vector<int32_t>& values)
{
    // Entries are overwritten in place, not appended, so values may hold at most as many items as
    // a fresh table has places. Nothing is sorted here: callers pass values already ranked for the
    // given direction.
    cRankTable t;
    t.m_bHigherBetter = higherBetter;
    for (size_t i = 0; i < values.size(); ++i) {
        cRankEntry& e = t.m_vEntries.At(static_cast<int32_t>(i));
        e.m_bUsed = 1;
        e.m_nValue = values[i];
        // Names record the starting position ("p0", "p1", ...), so a test can tell entries with
        // equal values apart after an insertion.
        e.m_strName = "p" + std::to_string(i);
    }
    return t;
}

std::vector<int32_t> Values(const cRankTable& t)
{
    std::vector<int32_t> v;
    // Unused places are left out, so a partly filled table compares by its real rankings, and a
    // stored value of 0 still counts if its place is used.
    for (const cRankEntry& e : t.m_vEntries)
        if (e.m_bUsed) v.push_back(e.m_nValue);
    return v;
}

TEST(RankTable, FindPosPlacesAfterEqualValuesAndHonoursTheDirection)
{
    std::vector<int32_t> full(kRankPlaces);
    for (int32_t i = 0; i < kRankPlaces; ++i) full[static_cast<size_t>(i)] = 1000 - 10 * i;  // 1000 .. 810
    std::vector<int32_t> fullTimes(kRankPlaces);
    // With 20 places the times run from 3000 to 4900, fastest first. The 4900 case therefore ties
    // the last place and the 2999 case beats the first.
    for (int32_t i = 0; i < kRankPlaces; ++i) fullTimes[static_cast<size_t>(i)] = 3000 + 100 * i;
    struct Case {
        const char* what;
        int32_t higherBetter;
        std::vector<int32_t> values;
        int32_t value, want;
    } cases[] = {
        {"equal score goes after place 3", 1, {900, 800, 700, 600, 500}, 600, 4},
        {"equal to every used place", 1, {5, 5, 5}, 5, 3},
        {"best score", 1, {900, 800}, 901, 0},
        {"empty table takes anything", 1, {}, INT_MIN, 0},
        {"first unused place takes a worse value", 1, {900, 800}, -7, 2},
        {"clear time 3000 above 3500", 0, {2000, 3500, 4000}, 3000, 1},
        {"equal clear time goes after", 0, {2000, 3500}, 3500, 2},
        {"unused place takes a slow time", 0, {2000}, INT_MAX, 1},
        {"full table, worse score", 1, full, 810, -1},
        {"full table, better than the last", 1, full, 811, 19},
        {"full table, slower time", 0, fullTimes, 4900, -1},
        {"full table, faster time", 0, fullTimes, 2999, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is the index where the value would go, or -1 when no place is left. In the
        // full score table 810 ties index 19 and would have to go after it, so it gets -1, while
        // 811 takes index 19.
        EXPECT_EQ(Table(c.higherBetter, c.values).FindPos(c.value), c.want);
    }
}

TEST(RankTable, InsertKeepsTwentyPlacesAndIgnoresAValueThatDoesNotEnter)
{
    cRankTable t = Table(1, {900, 800, 700, 600, 500});
    t.Insert("NEW", 600);
    // The new 600 goes to index 4, behind the old one at index 3, and 500 moves down to index 5.
    EXPECT_EQ(Values(t), (std::vector<int32_t>{900, 800, 700, 600, 600, 500}));
    EXPECT_EQ(t.m_vEntries.At(4).m_strName, "NEW");
    EXPECT_EQ(t.m_vEntries.At(3).m_strName, "p3");  // the older equal value stays above
    EXPECT_EQ(t.m_vEntries.Count(), kRankPlaces);

    std::vector<int32_t> full;
    for (int32_t i = 0; i < kRankPlaces; ++i) full.push_back(100 - i);
    cRankTable f = Table(1, full);
    const cRankTable before = f;
    f.Insert("BAD", 81);  // equal to the last place: does not displace it
    ASSERT_EQ(f.m_vEntries.Count(), kRankPlaces);
    // Names are compared as well as values, because swapping one 81 for another would leave the
    // values identical.
    for (int32_t i = 0; i < kRankPlaces; ++i) {
        EXPECT_EQ(f.m_vEntries.At(i).m_nValue, before.m_vEntries.At(i).m_nValue);
        EXPECT_EQ(f.m_vEntries.At(i).m_strName, before.m_vEntries.At(i).m_strName);
    }
    f.Insert("TOP", 500);  // the last place drops out
    EXPECT_EQ(f.m_vEntries.At(0).m_strName, "TOP");
    // The values were 100 down to 81. Putting 500 on top moves 82 from index 18 to 19 and pushes
    // 81 out.
    EXPECT_EQ(f.m_vEntries.At(kRankPlaces - 1).m_nValue, 82);
    EXPECT_EQ(f.m_vEntries.Count(), kRankPlaces);
}

TEST(RankSet, ResetGivesFiveTablesOfTwentyEmptyPlacesWithTheKindsDirections)
{
    cRankSet s;
    s.m_vTables.At(0).Insert("ABC", 5);
    s.m_vTables.At(2).m_bHigherBetter = 1;
    // With the set cut to two tables, Reset has to bring back tables 2 to 4 with their directions,
    // not just clear the entries that remain.
    s.m_vTables.resize(2);
    s.Reset();
    ASSERT_EQ(s.m_vTables.Count(), kRankTables);
    const int32_t flags[kRankTables] = {1, 1, 0, 1, 1};
    for (int32_t k = 0; k < kRankTables; ++k) {
        const cRankTable& t = s.m_vTables.At(k);
        EXPECT_EQ(t.m_bHigherBetter, flags[k]) << k;
        ASSERT_EQ(t.m_vEntries.Count(), kRankPlaces);
        for (const cRankEntry& e : t.m_vEntries) {
            EXPECT_EQ(e.m_bUsed, 0);
            EXPECT_EQ(e.m_nValue, 0);
            EXPECT_EQ(e.m_strName, "");
        }
    }
}

TEST(NumberText, FormatNumberCountDigitsAndFormatTime)
{
    // minDigits counts digits without the sign, and padding goes between the sign and the number:
    // -5 padded to 3 with spaces is "-  5", and INT_MIN padded to 12 has 13 characters.
    struct Num {
        int32_t value, minDigits, zeroPad, plus;
        const char* want;
    } nums[] = {
        {7, 3, 0, 0, "  7"},
        {7, 3, 1, 0, "007"},
        {-5, 2, 1, 0, "-05"},
        {12, 0, 0, 1, "+12"},
        {0, 0, 0, 0, "0"},
        {0, 3, 0, 0, "  0"},  // the last digit is never a space
        {0, 0, 0, 1, "+0"},
        {-5, 3, 0, 0, "-  5"},
        {12345, 2, 0, 0, "12345"},  // a minimum below the digits is ignored
        {12, -4, 1, 0, "12"},
        {INT_MAX, 0, 0, 0, "2147483647"},
        {INT_MIN, 0, 0, 0, "-2147483648"},
        {INT_MIN, 12, 1, 1, "-002147483648"},
    };
    for (const Num& n : nums) {
        // The old text must be replaced, not appended to.
        std::string out = "old";
        FormatNumber(out, n.value, n.minDigits, n.zeroPad, n.plus);
        EXPECT_EQ(out, n.want) << n.value << " " << n.minDigits;
    }
    // A padding count from a damaged file is bounded.
    std::string wide;
    FormatNumber(wide, 1, INT_MAX, 1, 0);
    EXPECT_EQ(wide.size(), static_cast<size_t>(kMaxNumberDigits));

    // The sign isn't counted, so -45 has 2 digits. INT_MIN is the edge case, as its magnitude
    // doesn't fit in int32_t.
    struct Digits {
        int32_t value, want;
    } digits[] = {{0, 1}, {9, 1}, {10, 2}, {-45, 2}, {999999, 6}, {1000000, 7}, {INT_MAX, 10}, {INT_MIN, 10}};
    for (const Digits& d : digits) EXPECT_EQ(CountDigits(d.value), d.want) << d.value;

    // Times are in hundredths of a second, 6000 to the minute: 6543 is 1 minute with 543 left
    // over, giving 5 seconds and 43 hundredths. Negative times split the same way with division
    // rounding towards zero, so -7 has zero minutes and seconds and only its last part is
    // negative.
    struct Time {
        int32_t t;
        const char* want;
    } times[] = {
        {0, "00:00.00"},
        {6543, "01:05.43"},
        {599999, "99:59.99"},
        {600000, "100:00.00"},  // minutes take more digits when needed
        {7, "00:00.07"},
        {-6543, "-01:-05.-43"},  // each part carries its own sign
        {-7, "00:00.-07"},
        {INT_MAX, "357913:56.47"},
        {INT_MIN, "-357913:-56.-48"},
    };
    for (const Time& t : times) {
        std::string out;
        FormatTime(out, t.t);
        EXPECT_EQ(out, t.want) << t.t;
    }
}

}  // namespace
