/*
 * Checks the conversion between UTF-8 and Shift-JIS, and the command line parser. The option tests
 * hand made-up argument lists to plat::ParseOptions and read the struct it returns, where refused
 * arguments are gathered in errors and plain words in commandLine. The last test holds the usage
 * text against the README's option table, so the two cannot drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/options.h"
#include "platform/text.h"

namespace {

TEST(Text, SystemTextsBecomeShiftJisBytes)
{
    EXPECT_STREQ(SJ("エラー"), "\x83\x47\x83\x89\x81\x5B");
    EXPECT_STREQ(SJ("ゲーム"), "\x83\x51\x81\x5B\x83\x80");
    // The second byte, 0x5C, is a backslash on its own; here it must be read as the trail of a
    // pair.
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
    // Words that are no option are joined by one space, so a file name split at its space comes
    // back whole.
    EXPECT_EQ(o.commandLine, "my stage.stg4_000");
    ASSERT_EQ(o.errors.size(), 1u);
}

// A value our option cannot use is refused as a mistyped option is, never
// taken as 0 or as no value.
TEST(Options, ValuesThatCannotBeUsedAreRefused)
{
    const std::vector<std::vector<const char*>> bad = {
        {"--frames", "abc"},      {"--frames", "12x"},     {"--frames", "-5"},
        {"--frames", "0"},        {"--frames", "+3"},      {"--frames", ""},
        {"--frames", "99999999999999999999"},              {"--lose-display", "3x"},
        {"--lose-display", "0"},  {"--shot", "x:a.png"},   {"--shot", "0:a.png"},
        {"--shot", "7:"},         {"--shot", "4294967296:a.png"},
        {"--input", ""},          {"--replay", ""},        {"--state-log", ""},
        {"--audio-out", ""},
    };
    for (const auto& args : bad) {
        std::vector<const char*> argv = {"runtime"};
        argv.insert(argv.end(), args.begin(), args.end());
        const plat::Options o = plat::ParseOptions(static_cast<int>(argv.size()), argv.data());
        // Exactly one error: the bad value is used up with its option and does not turn up in
        // commandLine as a start file.
        EXPECT_EQ(o.errors.size(), 1u) << args[0] << " '" << args[1] << "'";
        EXPECT_EQ(o.nFrames, -1) << args[0] << " '" << args[1] << "'";
        EXPECT_TRUE(o.shots.empty()) << args[0] << " '" << args[1] << "'";
        EXPECT_TRUE(o.commandLine.empty()) << args[0] << " '" << args[1] << "'";
    }
    // The largest numbers that fit, INT64_MAX for --frames and UINT32_MAX for --shot; the list
    // above refuses 4294967296, one more than the latter.
    const char* good[] = {"runtime", "--frames", "9223372036854775807", "--lose-display", "1", "--shot", "4294967295:a.png"};
    const plat::Options o = plat::ParseOptions(7, good);
    EXPECT_TRUE(o.errors.empty());
    EXPECT_EQ(o.nFrames, INT64_MAX);
    EXPECT_EQ(o.nLoseDisplayFrame, 1);
    ASSERT_EQ(o.shots.size(), 1u);
    EXPECT_EQ(o.shots[0].frame, UINT32_MAX);
}

// --help is an option of its own, and the usage has a line for every
// option of the README's table.
TEST(Options, TheUsageNamesEveryOptionOfTheReadme)
{
    const char* argv[] = {"runtime", "--help"};
    const plat::Options o = plat::ParseOptions(2, argv);
    EXPECT_TRUE(o.bHelp);
    EXPECT_TRUE(o.errors.empty());
    const std::string usage = plat::UsageText();
    EXPECT_NE(usage.find("\n  --help "), std::string::npos);
    std::ifstream readme(RT_SOURCE_DIR "/README.md");
    ASSERT_TRUE(readme.good());
    int rows = 0;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("| `--", 0) != 0) continue;
        // Index 3 is past the bar, the space and the backtick. In a row for "--frames N" the next
        // space is at 11, so 11 - 3 = 8 characters give "--frames".
        const std::string option = line.substr(3, line.find_first_of(" `", 3) - 3);
        ++rows;
        // The line start and the closing space keep a longer option name from passing for a
        // shorter one.
        EXPECT_NE(usage.find("\n  " + option + " "), std::string::npos) << option;
    }
    // Without a least count the test would pass when no line matched the row pattern.
    EXPECT_GE(rows, 11);
}

}  // namespace
