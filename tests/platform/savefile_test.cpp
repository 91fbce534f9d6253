/*
 * Checks that a save either replaces a file whole or leaves the old one as it was. Some tests call
 * plat::WriteFileAtomic directly and bring on failures through a fault hook and a pretend amount
 * of free disk, both of which stay set until the Hooks guard clears them. Others go through a
 * record's SaveFile and LoadFile, or set a damaged file aside before it is overwritten. Folder
 * listings back up the content checks, since a leftover temporary shows only there.
 */
#include "platform/savefile.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "../support/test_support.h"
#include "base/record.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

namespace {

// Sorted, because directory_iterator promises no order and the tests compare the result with
// literal lists.
std::vector<std::string> Names(const std::string& dir)
{
    std::vector<std::string> v;
    for (auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

// Windows-style wildcard match ('*', '?'), ignoring letter case, as the
// runtime's folder scans and file dialogs match names.
bool Wild(const char* pat, const char* s)
{
    if (!*pat) return !*s;
    // The star either stands for nothing or takes one character and stays in force. For "*.dat"
    // against "a.dat" it takes the "a", then stands for nothing while ".dat" matches the rest.
    if (*pat == '*') return Wild(pat + 1, s) || (*s && Wild(pat, s + 1));
    if (!*s) return false;
    // tolower is undefined for a negative char, hence the casts.
    if (*pat != '?' && std::tolower(static_cast<unsigned char>(*pat)) != std::tolower(static_cast<unsigned char>(*s)))
        return false;
    return Wild(pat + 1, s + 1);
}

// Clears the process-wide faults when the scope ends, also when an ASSERT leaves the test early,
// so that no later save fails by them.
struct Hooks {
    ~Hooks()
    {
        plat::SetWriteFaultHook(nullptr);
        plat::SetDiskFreeForTests(std::nullopt);
    }
};

TEST(WriteFileAtomic, ReplacesTheFileAndLeavesNoTemporary)
{
    test::TempDir dir;
    test::WriteFile("d/f.dat", "old contents");
    ASSERT_TRUE(plat::WriteFileAtomic("d/f.dat", "new"));
    EXPECT_EQ(test::ReadFile("d/f.dat"), "new");
    EXPECT_EQ(Names("d"), std::vector<std::string>{"f.dat"});
    // A temporary left by an earlier crash is overwritten, not kept.
    test::WriteFile(plat::TempPathFor("d/f.dat"), "stale");
    ASSERT_TRUE(plat::WriteFileAtomic("d/f.dat", ""));
    EXPECT_EQ(test::ReadFile("d/f.dat"), "");
    EXPECT_EQ(Names("d"), std::vector<std::string>{"f.dat"});
}

TEST(WriteFileAtomic, AFailedSaveKeepsTheOldFileByteForByte)
{
    // The length is given because the bytes contain NULs: 4 leading bytes, 14 characters and the
    // literal's own closing NUL make 19.
    const std::string oldBytes("\x12\x03\0\0 previous save", 19);
    const std::string newBytes(4096, 'n');
    // The hooks that compare w let counts below their limit through: the sync case refuses only
    // from 4096 on, when the new contents are complete. The last disk case has room for 4095 of
    // the 4096 bytes.
    struct Case {
        const char* what;
        std::function<bool(size_t)> hook;
        std::optional<size_t> diskFree;
    } cases[] = {
        {"write error at once", [](size_t) { return false; }, std::nullopt},
        {"write error part way", [](size_t w) { return w < 100; }, 100},
        {"sync error", [&](size_t w) { return w < newBytes.size(); }, std::nullopt},
        {"disk full", nullptr, 0},
        {"disk full part way", nullptr, 1000},
        {"disk full one byte short", nullptr, newBytes.size() - 1},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        Hooks hooks;
        test::WriteFile("d/Story01.dat", oldBytes);
        plat::SetWriteFaultHook(c.hook);
        plat::SetDiskFreeForTests(c.diskFree);
        std::string why;
        EXPECT_FALSE(plat::WriteFileAtomic("d/Story01.dat", newBytes, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_EQ(test::ReadFile("d/Story01.dat"), oldBytes) << c.what;
        EXPECT_EQ(Names("d"), std::vector<std::string>{"Story01.dat"}) << c.what;
    }
}

TEST(WriteFileAtomic, FullDiskErrorIsReportedAsSuch)
{
    test::TempDir dir;
    Hooks hooks;
    plat::SetDiskFreeForTests(10);
    std::string why;
    EXPECT_FALSE(plat::WriteFileAtomic("f.dat", std::string(11, 'x'), &why));
    EXPECT_NE(why.find("No space left"), std::string::npos) << why;
    // Exactly as much as is free still fits.
    EXPECT_TRUE(plat::WriteFileAtomic("f.dat", std::string(10, 'x')));
}

TEST(WriteFileAtomic, AFolderOrAMissingFolderInTheWayFails)
{
    test::TempDir dir;
    // The folder has something in it, so it can be neither replaced by a rename nor removed as an
    // empty one.
    fs::create_directories("d/Option.dat/inside");
    EXPECT_FALSE(plat::WriteFileAtomic("d/Option.dat", "x"));
    EXPECT_TRUE(fs::is_directory("d/Option.dat/inside"));
    EXPECT_EQ(Names("d"), std::vector<std::string>{"Option.dat"});
    EXPECT_FALSE(plat::WriteFileAtomic("missing/Option.dat", "x"));
    EXPECT_FALSE(plat::WriteFileAtomic("", "x"));
}

TEST(WriteFileAtomic, TheTemporaryNameMatchesNoScan)
{
    const char* scans[] = {"*.rpl4_*", "*.stg4_*", "*.rkg", "Story??.dat", "Challenge.dat", "*.dat"};
    const char* targets[] = {"Forest.rpl4_003", "Forest.stg4_000", "c01.rkg", "Story01.dat", "Challenge.dat",
                             "Option.dat", "a.b.rpl4_1"};
    for (const char* target : targets) {
        test::TempDir dir;
        Hooks hooks;
        fs::create_directory("d");
        std::vector<std::string> during;
        // Look at the folder while the temporary file is there.
        plat::SetWriteFaultHook([&](size_t) {
            during = Names("d");
            return true;
        });
        ASSERT_TRUE(plat::WriteFileAtomic(std::string("d/") + target, "bytes")) << target;
        // One entry means the hook ran and the target name did not exist yet. An ASSERT, as
        // during[0] is read next.
        ASSERT_EQ(during.size(), 1u) << target;
        EXPECT_EQ("d/" + during[0], plat::TempPathFor(std::string("d/") + target));
        for (const char* scan : scans) EXPECT_FALSE(Wild(scan, during[0].c_str())) << during[0] << " ~ " << scan;
        EXPECT_EQ(Names("d"), std::vector<std::string>{target});
    }
}

// The smallest useful record: n starts at 0, so a 5 after loading can only have come from the
// file.
struct Rec : cRecord {
    int32_t n = 0;
    void Init(int32_t) override
    {
        ClearFieldTables();
        Field(n);
    }
};

TEST(RecordSave, LandsOnTheExistingFileWhateverTheLetterCase)
{
    test::TempDir dir;
    nCurVersion = 786;
    test::WriteFile("User_Data/Option.dat", "old");
    Rec r;
    r.n = 5;
    // Separator and case both differ from the name on disk. Taken literally, the path would create
    // a second entry, which the listings below would show.
    ASSERT_EQ(r.SaveFile("user_data\\option.DAT"), 1);
    EXPECT_EQ(Names("."), std::vector<std::string>{"User_Data"});
    EXPECT_EQ(Names("User_Data"), std::vector<std::string>{"Option.dat"});
    Rec back;
    ASSERT_EQ(back.LoadFile("USER_DATA\\OPTION.dat"), 1);
    EXPECT_EQ(back.n, 5);
    nCurVersion = 0;
}

TEST(RecordSave, AFailedSaveNamesTheFileInTheRunLogAndKeepsTheOld)
{
    test::LogAndWindow env;
    Hooks hooks;
    nCurVersion = 786;
    test::WriteFile("user_data/story/Story07.dat", "old save");
    plat::SetDiskFreeForTests(3);
    Rec r;
    EXPECT_EQ(r.SaveFile("user_data\\story\\Story07.dat"), 0);
    EXPECT_EQ(test::ReadFile("user_data/story/Story07.dat"), "old save");
    EXPECT_EQ(Names("user_data/story"), std::vector<std::string>{"Story07.dat"});
    EXPECT_NE(env.Log().find("user_data\\story\\Story07.dat : write failed: No space left on device"), std::string::npos)
        << env.Log();
    nCurVersion = 0;
}

// Keeping a file beside itself: a second link, the file at its own name untouched;
// a taken name is never replaced.
TEST(KeepFileCopy, KeepsASecondLinkAndNeverReplaces)
{
    test::TempDir dir;
    test::WriteFile("d/Story01.dat", "damaged");
    ASSERT_TRUE(plat::KeepFileCopy("d/Story01.dat", "d/Story01_damaged.dat"));
    EXPECT_EQ(test::ReadFile("d/Story01.dat"), "damaged");
    EXPECT_EQ(test::ReadFile("d/Story01_damaged.dat"), "damaged");
    EXPECT_TRUE(plat::SameFile("d/Story01.dat", "d/Story01_damaged.dat"));
    // The save that follows replaces the name the game reads; the kept one stays.
    ASSERT_TRUE(plat::WriteFileAtomic("d/Story01.dat", "new"));
    // A save written into the existing file would change what both names show; a new file put
    // under the first name parts the two.
    EXPECT_EQ(test::ReadFile("d/Story01_damaged.dat"), "damaged");
    EXPECT_FALSE(plat::SameFile("d/Story01.dat", "d/Story01_damaged.dat"));

    std::string why;
    EXPECT_FALSE(plat::KeepFileCopy("d/Story01.dat", "d/Story01_damaged.dat", &why));
    EXPECT_NE(why.find("taken"), std::string::npos) << why;
    EXPECT_EQ(test::ReadFile("d/Story01_damaged.dat"), "damaged");
    EXPECT_FALSE(plat::KeepFileCopy("d/none.dat", "d/none_damaged.dat"));
    EXPECT_FALSE(plat::PathExists("d/none_damaged.dat"));
}

// Where the kernel links no file of another owner (protected links), the
// file is copied instead: run as another user over root's file.
TEST(KeepFileCopy, CopiesWhereNoLinkCanBeMade)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user over root's file";
    test::TempDir dir;
    test::WriteFile("d/Challenge.dat", std::string("\x12\x03\0\0 damaged", 12));
    // The other user needs write access to the folder to add a name, but may only read the file.
    // Protected links refuse a link to a file that the caller neither owns nor can write.
    ASSERT_EQ(::chmod("d", 0777), 0);
    ASSERT_EQ(::chmod("d/Challenge.dat", 0644), 0);
    // A child gives up root, since dropping all three user ids cannot be undone within a process.
    const pid_t pid = fork();
    if (pid == 0) {
        // Groups go first and the user id last: without root's user id the process may no longer
        // change its groups.
        const bool dropped = setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0 &&
                             setresuid(65534, 65534, 65534) == 0;
        // _exit skips destructors and exit handlers, so the child does not clean up the parent's
        // dir. The exit code is the only result the parent sees.
        _exit(dropped && plat::KeepFileCopy("d/Challenge.dat", "d/Challenge_damaged.dat") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(test::ReadFile("d/Challenge_damaged.dat") == test::ReadFile("d/Challenge.dat"));
    EXPECT_FALSE(plat::SameFile("d/Challenge.dat", "d/Challenge_damaged.dat"));
    EXPECT_EQ(Names("d"), (std::vector<std::string>{"Challenge.dat", "Challenge_damaged.dat"}));  // no temporary left
}

}  // namespace
