#include "platform/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "../support/test_support.h"

namespace {

using plat::eReadRefusal;

// Only a regular file within the bound is read; a pipe is refused at once
// (an open that waited for a writer would hang), a folder, a missing file
// and a file above the bound too, each with its reason.
TEST(FileRead, TakesOnlyARegularFileWithinItsBound)
{
    test::TempDir dir;
    test::WriteFile("small", "abc");
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    std::filesystem::create_directory("folder");
    test::WriteFile("huge", "");
    std::filesystem::resize_file("huge", uint64_t{4} << 30);  // sparse
    std::filesystem::create_symlink("loop", "loop");

    std::string out = "old";
    eReadRefusal why = eReadRefusal::Unreadable;
    EXPECT_TRUE(plat::ReadFileWhole("small", 3, out, &why));
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(why, eReadRefusal::None);

    struct Case {
        const char* path;
        uint64_t bound;
        eReadRefusal why;
    };
    for (const Case& c : {Case{"small", 2, eReadRefusal::TooLarge}, Case{"huge", uint64_t{1} << 30, eReadRefusal::TooLarge},
                          Case{"pipe", 100, eReadRefusal::NotRegular}, Case{"folder", 100, eReadRefusal::NotRegular},
                          Case{"missing", 100, eReadRefusal::Missing}, Case{"", 100, eReadRefusal::Missing},
                          // A folder on the way that is a file: nothing is there either.
                          Case{"small/inside", 100, eReadRefusal::Missing},
                          // There, but not to be opened: not missing.
                          Case{"loop", 100, eReadRefusal::LinkLoop}}) {
        SCOPED_TRACE(c.path);
        out = "old";
        EXPECT_FALSE(plat::ReadFileWhole(c.path, c.bound, out, &why));
        EXPECT_EQ(why, c.why);
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(plat::OpenStreamToRead(c.path, c.bound, &why), nullptr);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(plat::ProbeFileToRead(c.path, c.bound), c.why);
    }
    EXPECT_EQ(plat::ProbeFileToRead("small", 3), eReadRefusal::None);
    // Root reads a file of mode 000.
    if (::geteuid() != 0) {
        test::WriteFile("secret", "abc");
        ::chmod("secret", 0);
        EXPECT_FALSE(plat::ReadFileWhole("secret", 100, out, &why));
        EXPECT_EQ(why, eReadRefusal::NoPermission);
    }
    std::FILE* f = plat::OpenStreamToRead("small", 3);
    ASSERT_NE(f, nullptr);
    char buf[4] = {};
    EXPECT_EQ(std::fread(buf, 1, 4, f), 3u);
    EXPECT_STREQ(buf, "abc");
    std::fclose(f);
    EXPECT_STREQ(plat::ReadRefusalText(eReadRefusal::Missing), "");
    EXPECT_STREQ(plat::ReadRefusalText(eReadRefusal::NotRegular), "is not a regular file");
}

}  // namespace
