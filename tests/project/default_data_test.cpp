#include "project/default_data.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "../support/test_support.h"
#include "platform/options.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

class DefaultDataTest : public ::testing::Test {
protected:
    void Answer(const char* button)
    {
        plat::Options o;
        o.bHeadless = true;
        if (button) o.answers["デフォルトデータを作成しますか"] = button;
        plat::SetRunOptions(o);
    }
    void TearDown() override { plat::SetRunOptions(plat::Options{}); }
    bool Asked() { return plat::SjisToUtf8(env_.Log()).find("デフォルトデータ作成の確認") != std::string::npos; }
    // The factory folder with nested folders, an empty one and a numbered stage.
    static void MakeFactory(const std::string& root = "default")
    {
        test::WriteFile(root + "/System.dat", std::string("sys\0\x01", 5));
        test::WriteFile(root + "/database/Anime.dat", "anime");
        test::WriteFile(root + "/stg4/Forest.stg4_003", "stage");
        fs::create_directories(root + "/stg4/old_ver");
    }

    test::LogAndWindow env_;
};

TEST_F(DefaultDataTest, ExistingDataIsKeptWithoutAQuestion)
{
    Answer("No");
    test::WriteFile("data/System.dat", "mine");
    EXPECT_EQ(CreateDefaultData(hWndMain), 1);  // no default\ needed
    MakeFactory();
    EXPECT_EQ(CreateDefaultData(hWndMain), 1);
    EXPECT_EQ(test::ReadFile("data/System.dat"), "mine");
    EXPECT_FALSE(Asked());
}

TEST_F(DefaultDataTest, NoFactoryFolderFailsWithoutAQuestion)
{
    Answer("Yes");
    EXPECT_EQ(CreateDefaultData(hWndMain), 0);
    EXPECT_FALSE(Asked());
    EXPECT_FALSE(fs::exists("data"));
}

TEST_F(DefaultDataTest, NoCreatesNothing)
{
    Answer("No");
    MakeFactory();
    EXPECT_EQ(CreateDefaultData(hWndMain), 0);
    EXPECT_TRUE(Asked());
    EXPECT_FALSE(fs::exists("data"));
}

TEST_F(DefaultDataTest, YesCopiesTheWholeFactoryFolder)
{
    Answer("Yes");
    MakeFactory("Default");  // any letter case
    EXPECT_EQ(CreateDefaultData(hWndMain), 1);
    EXPECT_TRUE(Asked());
    EXPECT_EQ(test::ReadFile("data/System.dat"), std::string("sys\0\x01", 5));
    EXPECT_EQ(test::ReadFile("data/database/Anime.dat"), "anime");
    EXPECT_EQ(test::ReadFile("data/stg4/Forest.stg4_003"), "stage");
    EXPECT_TRUE(fs::is_directory("data/stg4/old_ver"));
    EXPECT_EQ(test::ReadFile("Default/database/Anime.dat"), "anime");  // the source stays
}

TEST_F(DefaultDataTest, SomethingElseNamedDataIsRefusedAndKept)
{
    Answer("Yes");
    MakeFactory();
    struct Case {
        const char* what;
        void (*make)();
    } cases[] = {
        {"a file", [] { test::WriteFile("data", "player's file"); }},
        {"a file in another case", [] { test::WriteFile("DATA", "player's file"); }},
        {"a broken link", [] { fs::create_symlink("nowhere", "data"); }},
    };
    for (const Case& c : cases) {
        c.make();
        EXPECT_EQ(CreateDefaultData(hWndMain), 0) << c.what;
        EXPECT_FALSE(Asked()) << c.what;
        fs::path left = fs::exists(fs::symlink_status("data")) ? "data" : "DATA";
        EXPECT_TRUE(fs::exists(fs::symlink_status(left))) << c.what;
        EXPECT_FALSE(fs::is_directory(left)) << c.what;
        if (fs::is_regular_file(left)) {
            EXPECT_EQ(test::ReadFile(left), "player's file") << c.what;
        }
        fs::remove(left);
    }
    EXPECT_NE(env_.Log().find("data\\ : exists and is not a folder"), std::string::npos);
}

TEST_F(DefaultDataTest, AFailedCopyRemovesWhatItCreated)
{
    Answer("Yes");
    MakeFactory();
    // A named pipe cannot be copied: the copy fails after the files before it.
    ASSERT_EQ(mkfifo("default/stg4/pipe", 0600), 0);
    EXPECT_EQ(CreateDefaultData(hWndMain), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status("data")));
    EXPECT_EQ(test::ReadFile("default/database/Anime.dat"), "anime");
    EXPECT_NE(env_.Log().find("default\\ -> data\\ : "), std::string::npos);
}

}  // namespace
