/*
 * Pins the tables of paths, extensions and font names that are looked up by number. An entry
 * inserted, removed or moved shifts those after it, so the tests check chosen indices, the pairing
 * of neighbours and the last entries. The lookup functions are also called with numbers outside
 * their range: RankFolder answers with null, FontName with an empty string.
 */
#include "project/paths.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(PathTable, EntriesTheRuntimeOpens)
{
    EXPECT_STREQ(PathTable[PATH_DATA], "data\\");
    EXPECT_STREQ(PathTable[PATH_DEFAULT], "default\\");
    EXPECT_STREQ(PathTable[PATH_COMMON_PALETTE], "data\\CommonPalette.cplt4");
    EXPECT_STREQ(PathTable[PATH_WORLD_MAP], "data\\WorldMap.dat");
    EXPECT_STREQ(PathTable[PATH_DB_FIRST], "data\\database\\AnimeSet.dat");
    EXPECT_STREQ(PathTable[PATH_SYSTEM], "data\\System.dat");
    EXPECT_STREQ(PathTable[PATH_CHALLENGE_STAGE], "data\\stg4\\c");
    EXPECT_STREQ(PathTable[PATH_STORY_SLOT], "user_data\\story\\Story");
    EXPECT_STREQ(PathTable[PATH_CHALLENGE_SAVE], "user_data\\challenge\\Challenge.dat");
    EXPECT_STREQ(PathTable[PATH_OPTION], "user_data\\Option.dat");
    EXPECT_STREQ(PathTable[PATH_KEY_CONFIG], "user_data\\KeyConfig.dat");
    EXPECT_STREQ(PathTable[PATH_BOOT], "user_data\\Boot.dat");
    EXPECT_STREQ(PathTable[kPathCount - 1], "user_data\\Window.dat");
}

TEST(PathTable, EveryProjectFileHasItsFactoryCopyNext)
{
    // Each i is a project file whose factory copy must sit at i + 1, so an insertion may not split
    // a pair. rfind with position 0 acts as a starts-with test, and it must pass before substr(5)
    // drops the "data\" prefix.
    for (int i : {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35}) {
        std::string data = PathTable[i];
        ASSERT_EQ(data.rfind("data\\", 0), 0u) << i;
        EXPECT_EQ(PathTable[i + 1], "default\\" + data.substr(5)) << i;
    }
}

TEST(ExtTable, Entries)
{
    // The entries carry no leading dot.
    EXPECT_STREQ(ExtTable[EXT_CPLT], "cplt4");
    EXPECT_STREQ(ExtTable[EXT_STAGE], "stg4");
    EXPECT_STREQ(ExtTable[EXT_PLT], "plt4");
    EXPECT_STREQ(ExtTable[EXT_RANKING], "rkg");
}

TEST(RankFolder, ByPlayMode)
{
    EXPECT_STREQ(RankFolder(0), "user_data\\story\\");
    EXPECT_STREQ(RankFolder(1), "user_data\\challenge\\");
    EXPECT_STREQ(RankFolder(2), "user_data\\free\\");
    // Callers have to test for null before using the folder.
    EXPECT_EQ(RankFolder(3), nullptr);  // replays keep no ranking
    EXPECT_EQ(RankFolder(-1), nullptr);
}

TEST(FontNameTable, ShiftJisNamesAndTheEmptyLastEntry)
{
    // "ＭＳ Ｐゴシック" and a half-width katakana name, as Shift-JIS bytes.
    EXPECT_EQ(std::string(FontName(60)), "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E");
    // The literal is split before E because a \x escape takes every hex digit that follows, and E
    // is one.
    EXPECT_EQ(std::string(FontName(86)), "HG\xBA\xDE\xBC\xAF\xB8" "E");
    EXPECT_STREQ(FontName(0), "System");
    EXPECT_STREQ(FontName(121), "Sydnie");
    for (int n : {122, 123, 1000, -1, INT32_MIN}) EXPECT_STREQ(FontName(n), "") << n;
}

TEST(FontNameTable, NamesAreDistinctAndOnlyTheLastIsEmpty)
{
    std::set<std::string> seen;
    // Stops one short of the end, since the last entry is the empty one.
    for (int i = 0; i < kFontNameCount - 1; ++i) {
        EXPECT_NE(FontNameTable[i][0], '\0') << i;
        // insert reports false in second for a text already seen. The set holds std::string, so
        // texts are compared and not pointers.
        EXPECT_TRUE(seen.insert(FontNameTable[i]).second) << i;
    }
    EXPECT_STREQ(FontNameTable[kFontNameCount - 1], "");
}

}  // namespace
