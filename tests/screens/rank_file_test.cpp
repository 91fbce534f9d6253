// The ranking file: its path per play mode, its layout, round trips, older
// files, and damaged or newer files that leave the set reset. With
// RT_WRITE_RANK_CORPUS set the fuzz seeds are written into fuzz/corpus/rank_set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../support/test_support.h"
#include "base/record_file.h"
#include "platform/options.h"
#include "platform/savefile.h"
#include "platform/text.h"
#include "screens/rank_set.h"

namespace {

namespace fs = std::filesystem;

std::string Le(int32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
    return s;
}

// The file of a set as the given version writes it.
std::string Image(cRankSet& set, int32_t version)
{
    auto f = cRecordFile::ForWriting("mem", "");
    f->WriteValue(version);
    set.Write(*f);
    return f->Bytes();
}

// A set with something in every table: a 7-digit score, clear times, an empty name.
cRankSet Filled()
{
    cRankSet s;
    s.m_vTables.At(0).Insert("ABC", 1234567);
    s.m_vTables.At(0).Insert("", 99);
    s.m_vTables.At(1).Insert("T", 300);
    s.m_vTables.At(2).Insert("Q", 6543);
    s.m_vTables.At(2).Insert("R", 3000);
    s.m_vTables.At(3).Insert(SJ("あ"), -5);
    s.m_vTables.At(4).Insert("xyz", 2147483647);
    return s;
}

void ExpectSame(const cRankSet& a, const cRankSet& b)
{
    ASSERT_EQ(a.m_vTables.Count(), b.m_vTables.Count());
    for (int32_t k = 0; k < a.m_vTables.Count(); ++k) {
        const cRankTable &ta = a.m_vTables.At(k), &tb = b.m_vTables.At(k);
        EXPECT_EQ(ta.m_bHigherBetter, tb.m_bHigherBetter) << k;
        ASSERT_EQ(ta.m_vEntries.Count(), tb.m_vEntries.Count()) << k;
        for (int32_t i = 0; i < ta.m_vEntries.Count(); ++i) {
            EXPECT_EQ(ta.m_vEntries.At(i).m_bUsed, tb.m_vEntries.At(i).m_bUsed) << k << "/" << i;
            EXPECT_EQ(ta.m_vEntries.At(i).m_nValue, tb.m_vEntries.At(i).m_nValue) << k << "/" << i;
            EXPECT_EQ(ta.m_vEntries.At(i).m_strName, tb.m_vEntries.At(i).m_strName) << k << "/" << i;
        }
    }
}

class RankFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nCurVersion = 786;
        plat::Options o;
        o.bHeadless = true;  // boxes go to the run log
        plat::SetRunOptions(o);
        for (const char* d : {"user_data/story", "user_data/challenge", "user_data/free"}) fs::create_directories(d);
    }
    void TearDown() override
    {
        plat::SetRunOptions(plat::Options{});
        nCurVersion = 0;
    }
    // Writes the bytes as the free-play file of stage "s." and loads it into a
    // set that held other rankings.
    int Load(const std::string& bytes, cRankSet& into)
    {
        test::WriteFile("user_data/free/s.rkg", bytes);
        into = Filled();
        return LoadRankSet(into, 2, "s.", 0, 0, 0);
    }
    void Seed(const std::string& name, const std::string& bytes)
    {
        if (const char* out = std::getenv("RT_WRITE_RANK_CORPUS"); out && *out)
            test::WriteFile(fs::path(RT_SOURCE_DIR) / "fuzz" / "corpus" / "rank_set" / name, bytes);
    }

    test::LogAndWindow env_;
};

TEST_F(RankFileTest, MakeRankPathPerPlayMode)
{
    struct Case {
        int32_t mode;
        const char* stage;
        int32_t a, b, c;
        const char* want;  // null: no path
    } cases[] = {
        {0, "data\\stg4\\s01.", 0, 4, 5, "user_data\\story\\s01.rkg"},
        {0, "data\\stg4\\s01.", 1, 4, 5, "user_data\\story\\s01_c004_5.rkg"},
        {0, "s01.", 1, -3, -2, "user_data\\story\\s01_c-003_-2.rkg"},
        {1, "data\\stg4\\c01.", 1, 4, 5, "user_data\\challenge\\c01.rkg"},  // the suffix is story mode's only
        {2, "data/stg4/sub\\f.", 0, 0, 0, "user_data\\free\\f.rkg"},
        {2, "..\\..\\x.", 0, 0, 0, "user_data\\free\\x.rkg"},  // never outside the folder
        {3, "data\\stg4\\s01.", 0, 0, 0, nullptr},
        {-1, "s.", 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        std::string out = "untouched";
        int r = MakeRankPath(out, c.mode, c.stage, c.a, c.b, c.c);
        EXPECT_EQ(r, c.want ? 1 : 0) << c.mode << " " << c.stage;
        EXPECT_EQ(out, c.want ? c.want : "untouched");
    }
    // Shift-JIS names keep their trail bytes, backslash-valued ones included.
    std::string out;
    const std::string hyou = SJ("表");  // 0x95 0x5C
    ASSERT_EQ(MakeRankPath(out, 2, "data\\stg4\\" + hyou + ".", 0, 0, 0), 1);
    EXPECT_EQ(out, "user_data\\free\\" + hyou + ".rkg");
}

TEST_F(RankFileTest, LayoutOfTheFileAndAnEmptyName)
{
    cRankSet s;
    s.m_vTables.At(0).Insert("", 42);
    s.m_vTables.At(0).Insert("AB", 41);
    ASSERT_EQ(SaveRankSet(s, 2, "data\\stg4\\s.", 0, 0, 0), 1);
    const std::string file = test::ReadFile("user_data/free/s.rkg");

    std::string want = Le(786) + Le(0) + Le(0) + Le(5);
    const int32_t flags[5] = {1, 1, 0, 1, 1};
    for (int32_t k = 0; k < 5; ++k) {
        want += Le(1) + Le(flags[k]) + Le(0) + Le(20);
        for (int32_t i = 0; i < 20; ++i) {
            if (k == 0 && i == 0) want += Le(2) + Le(1) + Le(42) + Le(1) + Le(1);  // empty name: length word 1 alone
            else if (k == 0 && i == 1) want += Le(2) + Le(1) + Le(41) + Le(1) + Le(3) + std::string("AB\0", 3);
            else want += Le(2) + Le(0) + Le(0) + Le(1) + Le(1);
        }
    }
    EXPECT_TRUE(file == want) << file.size() << " bytes, want " << want.size();
}

TEST_F(RankFileTest, SavedSetReadsBackByteForByte)
{
    cRankSet s = Filled();
    ASSERT_EQ(SaveRankSet(s, 0, "data\\stg4\\w1.", 1, 7, 2), 1);
    const std::string first = test::ReadFile("user_data/story/w1_c007_2.rkg");
    cRankSet back;
    ASSERT_EQ(LoadRankSet(back, 0, "data\\stg4\\w1.", 1, 7, 2), 1);
    ExpectSame(back, s);
    EXPECT_EQ(back.m_vTables.At(0).m_vEntries.At(1).m_strName, "");
    ASSERT_EQ(SaveRankSet(back, 1, "w1.", 0, 0, 0), 1);
    EXPECT_TRUE(test::ReadFile("user_data/challenge/w1.rkg") == first);

    cRankSet empty;
    Seed("empty", Image(empty, 786));
    Seed("full", first);
    EXPECT_EQ(SaveRankSet(s, 3, "w1.", 0, 0, 0), 0);  // a replay keeps no rankings
}

TEST_F(RankFileTest, OlderAndOddShapedFilesReadAsFiveTablesOfTwenty)
{
    // Version 180: three tables; the two added ones rank higher values first.
    cRankSet old = Filled();
    old.m_vTables.resize(3);
    old.m_vTables.At(0).m_vEntries.resize(12);
    const std::string v180 = Image(old, 180);
    Seed("v180_three_tables", v180);
    cRankSet s;
    ASSERT_EQ(Load(v180, s), 1);
    ASSERT_EQ(s.m_vTables.Count(), 5);
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(s.m_vTables.At(k).m_vEntries.Count(), 20) << k;
    EXPECT_EQ(s.m_vTables.At(0).m_vEntries.At(0).m_nValue, 1234567);
    EXPECT_EQ(s.m_vTables.At(0).m_vEntries.At(15).m_bUsed, 0);
    EXPECT_EQ(s.m_vTables.At(2).m_bHigherBetter, 0);
    for (int32_t k : {3, 4}) {
        EXPECT_EQ(s.m_vTables.At(k).m_bHigherBetter, 1);
        EXPECT_EQ(s.m_vTables.At(k).m_vEntries.At(0).m_bUsed, 0);
    }
    // Version 180 with flags 0 stored in tables 3 and 4: they still rank higher first.
    cRankSet five = Filled();
    five.m_vTables.At(3).m_bHigherBetter = five.m_vTables.At(4).m_bHigherBetter = 0;
    ASSERT_EQ(Load(Image(five, 180), s), 1);
    EXPECT_EQ(s.m_vTables.At(3).m_bHigherBetter, 1);
    EXPECT_EQ(s.m_vTables.At(4).m_bHigherBetter, 1);

    // A newer-format file of this version with short and long tables: missing
    // tables take the reset flags, extra tables and places are dropped.
    cRankSet odd = Filled();
    odd.m_vTables.resize(7);
    odd.m_vTables.At(1).m_vEntries.resize(3);
    odd.m_vTables.At(4).m_vEntries.resize(25);
    odd.m_vTables.At(4).m_vEntries.At(24).m_bUsed = 1;
    odd.m_vTables.resize(2);
    Seed("two_tables", Image(odd, 786));
    ASSERT_EQ(Load(Image(odd, 786), s), 1);
    ASSERT_EQ(s.m_vTables.Count(), 5);
    const int32_t flags[5] = {1, 1, 0, 1, 1};
    for (int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(s.m_vTables.At(k).m_vEntries.Count(), 20) << k;
        EXPECT_EQ(s.m_vTables.At(k).m_bHigherBetter, flags[k]) << k;
    }
    EXPECT_EQ(s.m_vTables.At(1).m_vEntries.At(0).m_nValue, 300);
    EXPECT_EQ(s.m_vTables.At(1).m_vEntries.At(5).m_bUsed, 0);
    odd = Filled();
    odd.m_vTables.resize(7);
    odd.m_vTables.At(4).m_vEntries.resize(25);
    odd.m_vTables.At(4).m_vEntries.At(24).m_bUsed = 1;
    Seed("seven_tables", Image(odd, 786));
    ASSERT_EQ(Load(Image(odd, 786), s), 1);
    ASSERT_EQ(s.m_vTables.Count(), 5);
    EXPECT_EQ(s.m_vTables.At(4).m_vEntries.Count(), 20);
    EXPECT_EQ(s.m_vTables.At(4).m_vEntries.At(0).m_nValue, 2147483647);
    EXPECT_EQ(env_.Closes(), 0);
}

TEST_F(RankFileTest, NewerOrMissingFilesLeaveTheResetSet)
{
    cRankSet full = Filled();
    const cRankSet reset;
    cRankSet s;

    EXPECT_EQ(LoadRankSet(s = Filled(), 2, "never.", 0, 0, 0), 0);  // missing: the usual case
    ExpectSame(s, reset);
    EXPECT_EQ(LoadRankSet(s = Filled(), 3, "s.", 0, 0, 0), 0);
    ExpectSame(s, reset);

    std::string newer = Image(full, 786);
    newer.replace(0, 4, Le(787));
    Seed("version_787", newer);
    EXPECT_EQ(Load(newer, s), 0);
    ExpectSame(s, reset);
}

// A damaged file keeps every table and entry it holds; what it lacks is empty
// (never the rankings of the stage shown before), and the run log says so.
TEST_F(RankFileTest, DamagedFilesKeepEveryTableAndEntryTheyHold)
{
    cRankSet full = Filled();
    const std::string good = Image(full, 786);
    const size_t abc = good.find(std::string("ABC\0", 4));
    ASSERT_NE(abc, std::string::npos);
    auto with = [&](size_t at, int32_t v) { return std::string(good).replace(at, 4, Le(v)); };
    // Table 0's first entry read up to its name: used, its value, no name.
    cRankSet firstEntryNameless;
    firstEntryNameless.m_vTables.At(0).Insert("", 1234567);
    cRankSet threeTables = full;
    for (int32_t k : {3, 4}) threeTables.m_vTables.At(k).m_vEntries.assign(20, cRankEntry());
    const cRankSet reset;
    struct Case {
        const char* name;
        std::string bytes;
        const cRankSet* want;  // null: the tables before half the file are whole
    } cases[] = {
        {"cut after the version", good.substr(0, 4), &reset},
        {"cut in the set's block", good.substr(0, 10), &reset},
        {"cut after the table count", good.substr(0, 16), &reset},
        {"cut in half", good.substr(0, good.size() / 2), nullptr},
        {"last byte cut", good.substr(0, good.size() - 1), &full},
        {"table count beyond the bytes", with(12, 0x7FFFFFFF), &reset},
        {"entry count beyond the bytes", with(28, 1000000), &reset},
        {"name length beyond the bytes", with(abc - 4, 1 << 30), &firstEntryNameless},
        // More fields than an entry has: a checked-access failure would close the game.
        {"surplus field count", with(32, 3), &firstEntryNameless},
        {"surplus string count in the last entry", with(good.size() - 8, 2), &full},
        // Bytes after the last table: a count before them was damaged.
        {"table count 3", with(12, 3), &threeTables},
        {"a byte past the end", good + "x", &full},
    };
    cRankSet s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t logged = env_.Log().size();
        EXPECT_EQ(Load(c.bytes, s), 1);
        ASSERT_EQ(s.m_vTables.Count(), 5);
        for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(s.m_vTables.At(k).m_vEntries.Count(), 20) << k;
        if (c.want) {
            ExpectSame(s, *c.want);
        } else {
            for (int32_t k = 0; k < 2; ++k)
                for (int32_t i = 0; i < 20; ++i)
                    EXPECT_EQ(s.m_vTables.At(k).m_vEntries.At(i).m_nValue, full.m_vTables.At(k).m_vEntries.At(i).m_nValue);
            const int32_t flags[5] = {1, 1, 0, 1, 1};
            for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(s.m_vTables.At(k).m_bHigherBetter, flags[k]) << k;
            EXPECT_EQ(s.m_vTables.At(4).m_vEntries.At(0).m_bUsed, 0);
        }
        const std::string line = env_.Log().substr(logged);
        EXPECT_NE(line.find("s.rkg : the file "), std::string::npos) << line;
        EXPECT_NE(line.find("; what it holds is kept, the rest is empty"), std::string::npos) << line;
    }
    Seed("table_count_huge", cases[5].bytes);
    Seed("entry_count_huge", cases[6].bytes);
    Seed("cut_half", cases[3].bytes);
    Seed("name_length_huge", cases[7].bytes);
    Seed("entry_fields_surplus", cases[8].bytes);
    EXPECT_EQ(env_.Log().find("err V["), std::string::npos) << env_.Log();
    EXPECT_EQ(env_.Closes(), 0);
}

// The first save over a ranking file that is damaged or newer keeps the old
// bytes beside it and a box says where; a whole file is written over as it
// always was, and a save that fails leaves the damaged file alone.
TEST_F(RankFileTest, ASaveOverADamagedFileKeepsTheOldBytesBesideIt)
{
    cRankSet full = Filled();
    const std::string good = Image(full, 786);
    std::string newer = good;
    newer.replace(0, 4, Le(787));
    const char* file = "user_data/free/s.rkg";
    const char* aside = "user_data/free/s_damaged.rkg";
    struct Case {
        const char* name;
        std::string bytes;
        bool kept;
    } cases[] = {{"whole", good, false}, {"cut", good.substr(0, good.size() - 1), true}, {"newer", newer, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(aside);
        cRankSet s;
        Load(c.bytes, s);
        s.m_vTables.At(0).Insert("NEW", 7654321);
        const size_t logged = env_.Log().size();
        ASSERT_EQ(SaveRankSet(s, 2, "data\\stg4\\s.", 0, 0, 0), 1);
        cRankSet back;
        ASSERT_EQ(LoadRankSet(back, 2, "s.", 0, 0, 0), 1);
        ExpectSame(back, s);
        EXPECT_EQ(fs::exists(aside), c.kept);
        if (c.kept) { EXPECT_TRUE(test::ReadFile(aside) == c.bytes); }
        const bool boxed = env_.Log().find(SJ("user_data\\free\\s.rkg は破損していたため、上書きせずに "
                                              "user_data\\free\\s_damaged.rkg として残しました。"),
                                           logged) != std::string::npos;
        EXPECT_EQ(boxed, c.kept);
    }
    // A disk that takes nothing: the damaged file stays, nothing is kept beside it.
    fs::remove(aside);
    const std::string cut = good.substr(0, good.size() - 1);
    test::WriteFile(file, cut);
    plat::SetDiskFreeForTests(0);
    const int saved = SaveRankSet(full, 2, "s.", 0, 0, 0);
    plat::SetDiskFreeForTests(std::nullopt);
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(test::ReadFile(file) == cut);
    EXPECT_FALSE(fs::exists(aside));
    EXPECT_EQ(env_.Closes(), 0);
}

}  // namespace
