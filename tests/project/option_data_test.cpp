/*
 * Checks that the player's options survive a save and a load, and that a missing, short, overfull
 * or newer file still leaves usable values. The fixture sets the current version and builds file
 * images by hand, so most tests write bytes, load them and look at the fields. LoadFile returns 1
 * even for damaged content and reports the damage through its optional second argument; it returns
 * 0 for a missing or newer file, and the defaults stay. Volume steps are also checked against the
 * table that turns them into levels.
 */
#include "project/option_data.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "../support/test_support.h"
#include "project/paths.h"

namespace {

using namespace std::string_literals;

class OptionDataTest : public ::testing::Test {
protected:
    // nCurVersion is a global that outlives each test. It is set before every test and put back to
    // 0 afterwards, so no other test inherits 786.
    void SetUp() override { nCurVersion = 786; }
    void TearDown() override { nCurVersion = 0; }

    static std::string I32(int32_t v)
    {
        char b[4];
        std::memcpy(b, &v, 4);
        return std::string(b, 4);
    }
    // An Option.dat image: version, the four fields, the name.
    static std::string Image(int32_t color, int32_t bgm, int32_t vol, int32_t mode, const std::string& name,
                             int32_t version = 786)
    {
        // The 4 counts the numbers that follow and the last 1 counts the strings.
        std::string s = I32(version) + I32(4) + I32(color) + I32(bgm) + I32(vol) + I32(mode) + I32(1);
        if (name.empty()) return s + I32(1);
        // The length includes the NUL, so "abc" is stored as 4 and then four bytes.
        return s + I32(static_cast<int32_t>(name.size() + 1)) + name + std::string(1, '\0');
    }
    test::TempDir dir_;
};

TEST_F(OptionDataTest, DefaultsWithoutAFile)
{
    cOptionData o;
    EXPECT_EQ(o.LoadFile(PathTable[PATH_OPTION]), 0);
    EXPECT_EQ(o.m_nColorSet, 0);
    EXPECT_EQ(o.m_bBgm, 1);
    EXPECT_EQ(o.m_nSeVolume, 7);
    EXPECT_EQ(SeVolumeOfStep(o.m_nSeVolume), -150);
    EXPECT_EQ(o.m_nRankEntryMode, 0);
    EXPECT_EQ(o.m_strRankName, "aaa");
    // The global starts with the same defaults.
    EXPECT_EQ(OptionData.m_nSeVolume, 7);
    EXPECT_EQ(OptionData.m_strRankName, "aaa");
}

TEST_F(OptionDataTest, RoundTripWithItsExactBytes)
{
    std::filesystem::create_directory("user_data");
    cOptionData o;
    // All five values differ from the defaults, so a load that changed nothing could not pass the
    // checks below.
    o.m_nColorSet = 23;
    o.m_bBgm = 0;
    o.m_nSeVolume = 10;
    o.m_nRankEntryMode = 3;
    o.m_strRankName = "XYZ";
    ASSERT_EQ(o.SaveFile(PathTable[PATH_OPTION]), 1);
    // A round trip alone would still pass if writer and reader swapped the same two fields.
    // Comparing with the handmade image also fixes their order on disk.
    EXPECT_EQ(test::ReadFile("user_data/Option.dat"), Image(23, 0, 10, 3, "XYZ"));

    cOptionData back;
    ASSERT_EQ(back.LoadFile(PathTable[PATH_OPTION]), 1);
    EXPECT_EQ(back.m_nColorSet, 23);
    EXPECT_EQ(back.m_bBgm, 0);
    EXPECT_EQ(back.m_nSeVolume, 10);
    EXPECT_EQ(back.m_nRankEntryMode, 3);
    EXPECT_EQ(back.m_strRankName, "XYZ");
}

TEST_F(OptionDataTest, ValuesOutOfRangeAreClampedWhenRead)
{
    // The ranges are 0 to 23 for the colour set, 0 to 10 for the volume step and 0 to 3 for the
    // ranking entry mode. The first row's -1, 11 and 4 therefore become 0, 10 and 3.
    struct Case {
        int32_t color, vol, mode;
        int32_t wantColor, wantVol, wantMode;
    } cases[] = {
        {-1, 11, 4, 0, 10, 3},
        {24, -1, -1, 23, 0, 0},
        {INT32_MAX, INT32_MIN, INT32_MAX, 23, 0, 3},
        {INT32_MIN, INT32_MAX, INT32_MIN, 0, 10, 0},
        {12, 5, 2, 12, 5, 2},  // in range: unchanged
    };
    for (const Case& c : cases) {
        test::WriteFile("user_data/Option.dat", Image(c.color, 1, c.vol, c.mode, "abc"));
        cOptionData o;
        // An out-of-range value does not make the load fail.
        ASSERT_EQ(o.LoadFile(PathTable[PATH_OPTION]), 1);
        EXPECT_EQ(o.m_nColorSet, c.wantColor) << c.color;
        EXPECT_EQ(o.m_nSeVolume, c.wantVol) << c.vol;
        EXPECT_EQ(o.m_nRankEntryMode, c.wantMode) << c.mode;
        EXPECT_EQ(o.m_strRankName, "abc");
    }
}

TEST_F(OptionDataTest, AFileThatEndsEarlyIsClampedToo)
{
    // Field count 4, but only the colour set is there.
    test::WriteFile("user_data/Option.dat", I32(786) + I32(4) + I32(400));
    cOptionData o;
    bool damaged = false;
    // The one number present is read and clamped, 400 to 23. Everything the file does not reach
    // keeps its default.
    EXPECT_EQ(o.LoadFile(PathTable[PATH_OPTION], &damaged), 1);
    EXPECT_TRUE(damaged);
    EXPECT_EQ(o.m_nColorSet, 23);
    EXPECT_EQ(o.m_nSeVolume, 7);
    EXPECT_EQ(o.m_strRankName, "aaa");
}

// The player's own file: one damaged count must never close the game.
TEST_F(OptionDataTest, SurplusCountsMarkTheFileDamagedWithoutAClose)
{
    test::LogAndWindow env;
    // In the first row 9 is the surplus number, after the four known ones. In the second,
    // substr(0, 24) keeps six words (version, count and four numbers), then a string count of 2
    // replaces the 1, with "abc" and an empty string behind it.
    struct Case {
        const char* name;
        std::string bytes;
        int32_t wantVolume;
    } cases[] = {
        {"five numbers",
         I32(786) + I32(5) + I32(1) + I32(0) + I32(3) + I32(2) + I32(9) + I32(1) + I32(4) + "xyz"s + '\0', 3},
        {"two strings", Image(1, 0, 4, 2, "abc").substr(0, 24) + I32(2) + I32(4) + "abc"s + '\0' + I32(1), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile("user_data/Option.dat", c.bytes);
        cOptionData o;
        bool damaged = false;
        EXPECT_EQ(o.LoadFile(PathTable[PATH_OPTION], &damaged), 1);
        EXPECT_TRUE(damaged);
        EXPECT_EQ(o.m_nColorSet, 1);  // what comes before the surplus entry is taken
        EXPECT_EQ(o.m_nSeVolume, c.wantVolume);
    }
    // Checked after both files, so neither may have asked for a close.
    EXPECT_EQ(env.Closes(), 0);
    const std::string log = env.Log();
    EXPECT_EQ(log.find("err V["), std::string::npos) << log;
    EXPECT_NE(log.find("user_data\\Option.dat : the file holds more entries than its version stores"),
              std::string::npos)
        << log;
}

TEST_F(OptionDataTest, ANewerFileLeavesTheDefaults)
{
    // The image is well formed and differs from a readable one only in its version, 787 against
    // the current 786. That alone must keep its values out.
    test::WriteFile("user_data/Option.dat", Image(5, 0, 2, 1, "new", 787));
    cOptionData o;
    EXPECT_EQ(o.LoadFile(PathTable[PATH_OPTION]), 0);
    EXPECT_EQ(o.m_nColorSet, 0);
    EXPECT_EQ(o.m_bBgm, 1);
    EXPECT_EQ(o.m_strRankName, "aaa");
}

TEST(SeVolume, TableEndsAndStepsOutside)
{
    // Steps beyond the table use the nearest end: 11 reads as 10 and -3 as 0.
    EXPECT_EQ(SeVolumeOfStep(0), -10000);
    EXPECT_EQ(SeVolumeOfStep(10), 0);
    EXPECT_EQ(SeVolumeOfStep(11), 0);
    EXPECT_EQ(SeVolumeOfStep(-3), -10000);
}

}  // namespace
