#include <gtest/gtest.h>

#include "platform/options.h"
#include "platform/text.h"

namespace {

TEST(Text, SystemTextsBecomeShiftJisBytes)
{
    EXPECT_STREQ(SJ("エラー"), "\x83\x47\x83\x89\x81\x5B");
    EXPECT_STREQ(SJ("ゲーム"), "\x83\x51\x81\x5B\x83\x80");
    EXPECT_EQ(plat::SjisToUtf8("\x83\x5C"), "ソ");
    bool ok = true;
    plat::Utf8ToSjis("a😀b", &ok);  // an emoji has no Shift-JIS form
    EXPECT_FALSE(ok);
    EXPECT_EQ(plat::Utf8ToSjis("a😀b"), "a?b");
    EXPECT_EQ(plat::SjisToUtf8("a\x81"), "a?");  // a lead byte without its trail
}

TEST(Options, OursAreTakenAndTheRestIsTheStartFile)
{
    const char* argv[] = {"runtime", "--headless", "--fast", "--frames", "300", "--shot", "12:a.png",
                          "--answer", "再起動=No", "--input", "keys.txt", "my", "stage.stg4_000", "--bogus"};
    plat::Options o = plat::ParseOptions(14, argv);
    EXPECT_TRUE(o.bHeadless);
    EXPECT_TRUE(o.bFast);
    EXPECT_EQ(o.nFrames, 300);
    ASSERT_EQ(o.shots.size(), 1u);
    EXPECT_EQ(o.shots[0].frame, 12u);
    EXPECT_EQ(o.shots[0].file, "a.png");
    EXPECT_EQ(o.answers.at("再起動"), "No");
    EXPECT_EQ(o.inputFile, "keys.txt");
    EXPECT_EQ(o.commandLine, "my stage.stg4_000");
    ASSERT_EQ(o.errors.size(), 1u);
}

}  // namespace
