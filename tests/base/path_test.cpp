/*
 * Checks the path helpers on Shift-JIS strings: cutting folders and extensions, adding and finding
 * numbered names, and turning paths relative or absolute. The string tests run on tables of inputs
 * and results. The others first create a TempDir, because the file search and both conversions
 * work from the current directory. Many helpers return 1 or 0, and what a 0 leaves in the output
 * differs between them, so the tests check the text as well as the result.
 */
#include "base/path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../support/test_support.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace {

// Shift-JIS characters whose second byte has the value of a backslash, and
// one whose second byte is also a lead byte.
const std::string kHyou = "\x95\x5C";  // 表
const std::string kSo = "\x83\x5C";    // ソ
const std::string kSmallA = "\x82\x9F";  // ぁ

TEST(Path, StripDirCutsAtTheLastRealSeparator)
{
    // A byte search for the last backslash would cut inside 表 or ソ. Two-byte characters have to be
    // stepped over as pairs from the front: in 82 9F 5C the 9F belongs to ぁ, so the 5C is a real
    // separator, although 9F could itself start a pair. A path ending in a separator leaves an
    // empty name.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"data\\stg4\\Forest.stg4", "Forest.stg4"},
        {"Forest.stg4", "Forest.stg4"},
        {"\\root.txt", "root.txt"},
        {"folder\\", ""},
        {"dir\\" + kHyou + ".txt", kHyou + ".txt"},
        {"dir\\" + kSo, kSo},
        {kHyou + "\\" + kSo + kHyou, kSo + kHyou},
        {"dir\\" + kSmallA + "\\x.txt", "x.txt"},
        {kSmallA + "\\", ""},
        {"linux/form/name.rep", "name.rep"},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        StripDir(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(Path, ChangeExtUsesTheLastDotAnywhere)
{
    // The dot is searched without regard to folders, so "a.b\c" loses its file name and becomes
    // "a.x". A null extension removes the dot too, while an empty one keeps it. Without a dot the
    // result is 0, but dst still receives the source in place of "old".
    struct Case {
        std::string src;
        const char* ext;
        std::string dst;
        int result;
    } cases[] = {
        {"data\\a.stg4", "rep", "data\\a.rep", 1},
        {"a.b\\c", "x", "a.x", 1},
        {"a.txt", nullptr, "a", 1},
        {"a.txt", "", "a.", 1},
        {"name.", "dat", "name.dat", 1},
        {"noext", "x", "noext", 0},
        {"noext", nullptr, "noext", 0},
    };
    for (const Case& c : cases) {
        std::string dst = "old";
        EXPECT_EQ(ChangeExt(dst, c.src, c.ext), c.result) << c.src;
        EXPECT_EQ(dst, c.dst) << c.src;
    }
    // Source and destination may be the same string.
    std::string same = "x.y.z";
    EXPECT_EQ(ChangeExt(same, same, "w"), 1);
    EXPECT_EQ(same, "x.y.w");
}

TEST(Path, RemoveAndGetExtension)
{
    std::string s = "dir.v2\\file.stg4";
    EXPECT_EQ(RemoveExt(s), 1);
    EXPECT_EQ(s, "dir.v2\\file");
    // The file's own extension is gone, so the last dot is now the one in the folder name, and the
    // cut takes the file with it.
    EXPECT_EQ(RemoveExtStr(s), 1);
    EXPECT_EQ(s, "dir");
    EXPECT_EQ(RemoveExtStr(s), 0);
    EXPECT_EQ(s, "dir");

    std::string ext = "untouched";
    // Without a dot the output is not touched. A trailing dot counts as found with an empty
    // extension, so callers have to tell the two apart by the result and not by the text.
    EXPECT_EQ(GetExt(ext, "noext"), 0);
    EXPECT_EQ(ext, "untouched");
    EXPECT_EQ(GetExt(ext, "name."), 1);
    EXPECT_EQ(ext, "");
    EXPECT_EQ(GetExt(ext, "data\\x.stg4_010"), 1);
    EXPECT_EQ(ext, "stg4_010");
}

TEST(Path, AddNumberSuffixGoesBeforeTheExtension)
{
    std::string dst;
    // The two numbers become one digit each: 0 and 7 give "_07", 9 and 9 give "_99". A name
    // without a dot gets no suffix and is copied as it is, with result 0.
    EXPECT_EQ(AddNumberSuffix(dst, "user_data\\Story.dat", 0, 7), 1);
    EXPECT_EQ(dst, "user_data\\Story_07.dat");
    EXPECT_EQ(AddNumberSuffix(dst, "a.b.c", 9, 9), 1);
    EXPECT_EQ(dst, "a.b_99.c");
    EXPECT_EQ(AddNumberSuffix(dst, "plain", 1, 2), 0);
    EXPECT_EQ(dst, "plain");
}

TEST(Path, FindLatestNumberedTakesTheHighestNumberIgnoringCase)
{
    test::TempDir dir;
    // Only the first three names count, with numbers 0, 1 and 10. They differ in case from each
    // other and from the paths searched below, which matters on a file system that tells case
    // apart.
    for (const char* name : {"FOREST.Stg4_000", "forest.stg4_001", "Forest.STG4_010",
                             // not three digits after the underscore, or another name
                             "Forest.stg4_1000", "Forest.stg4_99", "Forest.stg4_0a9", "Forest.stg4-999",
                             "Other.stg4_999", "Forest.stg4"})
        test::WriteFile(std::filesystem::path("Data/Stg4") / name, "x");

    std::string dst = "untouched";
    EXPECT_EQ(FindLatestNumbered(dst, "data\\stg4\\Forest.stg4", "stg4"), 1);
    EXPECT_EQ(dst, "data\\stg4\\Forest.stg4_010");
    // The extension is replaced first; the result keeps the caller's spelling.
    EXPECT_EQ(FindLatestNumberedStr(dst, "DATA\\STG4\\forest.txt", "stg4"), 1);
    EXPECT_EQ(dst, "DATA\\STG4\\forest.stg4_010");

    // A folder counts as much as a file.
    std::filesystem::create_directories("Data/Stg4/forest.stg4_020");
    EXPECT_EQ(FindLatestNumbered(dst, "data\\stg4\\Forest.stg4", "stg4"), 1);
    EXPECT_EQ(dst, "data\\stg4\\Forest.stg4_020");

    // A failed search leaves dst alone, whether the name or the whole folder is missing.
    dst = "untouched";
    EXPECT_EQ(FindLatestNumbered(dst, "data\\stg4\\Missing.stg4", "stg4"), 0);
    EXPECT_EQ(FindLatestNumbered(dst, "nofolder\\Forest.stg4", "stg4"), 0);
    EXPECT_EQ(dst, "untouched");
}

TEST(Path, FindLatestNumberedWithJapaneseNamesAndNoFolder)
{
    test::TempDir dir;
    // 83 41 and 83 61 differ only in the letter-case bit of their second bytes.
    const std::string name = kHyou + kSo + "\x83\x41";
    // Folding case byte by byte would turn 61 into 41 and make both names equal; the search would
    // then return 009 instead of 005.
    const std::string other = kHyou + kSo + "\x83\x61";
    test::WriteFile(plat::SjisToUtf8(name + ".stg4_003"), "x");
    test::WriteFile(plat::SjisToUtf8(name + ".stg4_005"), "x");
    test::WriteFile(plat::SjisToUtf8(other + ".stg4_009"), "x");
    std::string dst;
    EXPECT_EQ(FindLatestNumbered(dst, name + ".stg4", "stg4"), 1);
    EXPECT_EQ(dst, name + ".stg4_005");
}

TEST(Path, PathToRelativeGivesTheWindowsForm)
{
    test::TempDir dir;
    std::string cwd = plat::CurrentDirectory();
    ASSERT_EQ(cwd.front(), '\\');
    // The current directory starts with a backslash and has none at its end, so cutting at the
    // last one gives the parent folder.
    std::string parentDir = cwd.substr(0, cwd.rfind('\\'));
    std::string upper = cwd;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::string linuxForm = cwd;
    for (char& c : linuxForm)
        if (c == '\\') c = '/';

    // The current directory has to match in upper case, with forward slashes and behind a drive
    // letter, while the rest of the path keeps its spelling. Paths that are already relative pass
    // through unchanged.
    struct Case {
        std::string in, out;
    } cases[] = {
        {cwd + "\\data\\stg4\\Forest.stg4", ".\\data\\stg4\\Forest.stg4"},
        {parentDir + "\\other\\x.rep", "..\\other\\x.rep"},
        {"\\x.txt", std::string(), /* filled below */},
        {upper + "\\Data\\A.stg4", ".\\Data\\A.stg4"},
        {linuxForm + "/data/a.stg4", ".\\data\\a.stg4"},
        {"C:" + cwd + "\\a.txt", ".\\a.txt"},
        {cwd + "\\" + kHyou + "\\" + kSo, ".\\" + kHyou + "\\" + kSo},
        {cwd, "."},
        {parentDir, ".."},
        {"data\\already.stg4", "data\\already.stg4"},
        {"..\\up.txt", "..\\up.txt"},
    };
    // From the temp folder to the root: one step up per folder.
    size_t depth = 0;
    for (char c : cwd) depth += c == '\\';
    // Each backslash in the current directory stands before one folder, so a directory "\a\b" has
    // depth 2 and gives "..\..\x.txt". The index 2 is tied to the position of the "\x.txt" row in
    // the table.
    for (size_t i = 0; i < depth; ++i) cases[2].out += "..\\";
    cases[2].out += "x.txt";

    for (const Case& c : cases) {
        std::string s = c.in;
        EXPECT_EQ(PathToRelativeStr(s), 1) << c.in;
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(Path, PathToAbsoluteFoldsDotsAgainstTheCurrentDirectory)
{
    test::TempDir dir;
    std::string cwd = plat::CurrentDirectory();
    std::string parentDir = cwd.substr(0, cwd.rfind('\\'));
    // A slash at the end survives as a backslash, a path from the root stays as it is, and an
    // empty path stays empty and still returns 1.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"data\\a.stg4", cwd + "\\data\\a.stg4"},
        {".\\data\\..\\Report_Game.txt", cwd + "\\Report_Game.txt"},
        {"..\\x", parentDir + "\\x"},
        {"data/", cwd + "\\data\\"},
        {"\\abs\\x.txt", "\\abs\\x.txt"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        EXPECT_EQ(PathToAbsolute(s), 1) << c.in;
        EXPECT_EQ(s, c.out) << c.in;
    }
    // Round trip: the relative form of the absolute one names the same file.
    std::string s = "data\\stg4\\Forest.stg4";
    PathToAbsolute(s);
    PathToRelative(s);
    EXPECT_EQ(s, ".\\data\\stg4\\Forest.stg4");
}

}  // namespace
