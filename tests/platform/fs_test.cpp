#include "platform/fs.h"

#include <gtest/gtest.h>

#include "../support/test_support.h"
#include "platform/text.h"

namespace {

TEST(PathResolver, MatchesEachComponentIgnoringCase)
{
    test::TempDir dir;
    test::WriteFile("data/stg4/forest.STG4_000", "x");
    EXPECT_EQ(plat::ResolveProjectPath("data\\stg4\\Forest.stg4_000"), "data/stg4/forest.STG4_000");
    EXPECT_EQ(plat::ResolveProjectPath("DATA/Stg4/FOREST.stg4_000"), "data/stg4/forest.STG4_000");
    // A missing name keeps its form, so files can be created under it.
    EXPECT_EQ(plat::ResolveProjectPath("Data\\stg4\\New.stg4_001"), "data/stg4/New.stg4_001");
    EXPECT_EQ(plat::ResolveProjectPath(".\\data\\.\\x\\..\\stg4"), "data/stg4");
}

TEST(PathResolver, ShiftJisTrailBytesAreNotSeparatorsOrLetters)
{
    test::TempDir dir;
    // "ソ" is 83 5C: its trail byte is a backslash. "ア" is 83 41: its trail is 'A'.
    test::WriteFile("data/ソフト/アa.txt", "x");
    std::string so = SJ("ソフト");
    ASSERT_EQ(so.substr(0, 2), "\x83\x5C");
    EXPECT_EQ(plat::ResolveProjectPath(std::string("DATA\\") + so + "\\" + SJ("アA.TXT")), "data/ソフト/アa.txt");
    // A trail byte with a letter's value is not folded: "ア" (83 41) must not match "ャ"-like 83 61 forms.
    EXPECT_EQ(plat::ToWinPath("data/ソフト"), std::string("data\\") + so);
}

TEST(PathResolver, ProjectPathsStayInsideTheProject)
{
    test::TempDir dir;
    EXPECT_EQ(plat::ResolveProjectPath("..\\secret"), "");
    EXPECT_EQ(plat::ResolveProjectPath("data\\..\\..\\secret"), "");
    EXPECT_EQ(plat::ResolveProjectPath("C:\\Windows\\win.ini"), "");
    EXPECT_EQ(plat::ResolveProjectPath("\\etc\\passwd"), "");
    // The player may name any path.
    EXPECT_EQ(plat::ResolvePath("..\\x"), "../x");
    EXPECT_EQ(plat::ResolvePath("/tmp"), "/tmp");
}

TEST(PathResolver, ListsNamesInShiftJis)
{
    test::TempDir dir;
    test::WriteFile("d/ソ.dat", "");
    auto names = plat::ListDirectory("d");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], std::string(SJ("ソ")) + ".dat");
}

}  // namespace
