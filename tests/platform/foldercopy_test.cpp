/*
 * Copies small folder trees inside a temporary folder and checks what is left on disk. The copy
 * must create its target itself: an existing target or a missing source makes it fail and leaves
 * the target as it was.
 */
#include "platform/foldercopy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../support/test_support.h"

namespace fs = std::filesystem;

namespace {

TEST(CopyFolderAsNew, AFolderAlreadyThereIsNeverTouched)
{
    test::TempDir dir;
    test::WriteFile("src/a.dat", "new");
    test::WriteFile("dst/a.dat", "old");
    test::WriteFile("dst/mine.dat", "mine");
    std::string why;
    // Both files in dst are checked afterwards, because a merge would keep mine.dat and still
    // overwrite a.dat.
    EXPECT_FALSE(plat::CopyFolderAsNew("src", "dst", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(test::ReadFile("dst/a.dat"), "old");
    EXPECT_EQ(test::ReadFile("dst/mine.dat"), "mine");
}

TEST(CopyFolderAsNew, LinksAreCopiedAsLinks)
{
    test::TempDir dir;
    test::WriteFile("src/sub/a.dat", "a");
    fs::create_directory_symlink("..", "src/sub/up");  // would recurse for ever if followed
    ASSERT_TRUE(plat::CopyFolderAsNew("src", "dst"));
    EXPECT_EQ(test::ReadFile("dst/sub/a.dat"), "a");
    EXPECT_TRUE(fs::is_symlink("dst/sub/up"));
}

TEST(CopyFolderAsNew, MissingSourceCreatesNothing)
{
    test::TempDir dir;
    EXPECT_FALSE(plat::CopyFolderAsNew("nothing", "dst"));
    EXPECT_FALSE(plat::EntryExists("dst"));
}

}  // namespace
