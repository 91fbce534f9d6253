#include "base/log.h"

#include <gtest/gtest.h>

#include "../support/test_support.h"
#include "platform/options.h"
#include "platform/text.h"

namespace {

TEST(RunLog, FreshStartTruncatesAndWritesVersionLine)
{
    test::TempDir dir;
    test::WriteFile("Report_Game.txt", "old contents\r\n");
    ASSERT_EQ(RunLogCreateAtStart(), 1);
    EXPECT_EQ(test::ReadFile("Report_Game.txt"), "App : ver 786\r\n");
    // The path is absolute, in Windows form, so a later change of directory does not move the log.
    EXPECT_EQ(RunLogPath().front(), '\\');
    EXPECT_EQ(RunLogPath().substr(RunLogPath().size() - 16), "\\Report_Game.txt");
    RunLogReset();
}

TEST(RunLog, TextsArePassedThroughUnformattedAndKeepShiftJis)
{
    test::LogAndWindow env;
    EXPECT_EQ(RunLog("%s", "100% done"), 1);
    EXPECT_EQ(RunLogErr("%s", "file%d.txt"), 1);
    EXPECT_EQ(RunLogText(SJ("ソ%s")), 1);
    EXPECT_EQ(env.Log(), std::string("100% done\r\nfile%d.txt\r\n") + "\x83\x5C%s\r\n");
}

// Both logs are text streams: a line break inside a message is CR LF on disk too.
TEST(RunLog, LineBreaksInsideATextBecomeCrLf)
{
    test::LogAndWindow env;
    ErrLogInit(1, "EC_Game.txt");
    EXPECT_EQ(RunLogErr("%s\n%s", "first", "second"), 1);
    EXPECT_EQ(RunLog("a\n\nb"), 1);
    ErrLogInit(0, "EC_Game.txt");
    EXPECT_EQ(env.Log(), "first\r\nsecond\r\na\r\n\r\nb\r\n");
    EXPECT_EQ(test::ReadFile("EC_Game.txt"), "first\r\nsecond\r\n");
}

// A text that already ends its line gets no second line end: every writer
// (formats, plain texts, box texts, the error log) ends a line once.
TEST(RunLog, ATextEndingInALineEndIsOneLine)
{
    test::LogAndWindow env;
    ErrLogInit(1, "EC_Game.txt");
    EXPECT_EQ(RunLog("one %d\n", 1), 1);
    EXPECT_EQ(RunLogText("two\n"), 1);
    EXPECT_EQ(RunLogErr("%s", "three\n"), 1);
    EXPECT_EQ(RunLog("four\n\n"), 1);  // an empty line asked for stays
    EXPECT_EQ(RunLogText("\n"), 1);
    ErrLogInit(0, "EC_Game.txt");
    EXPECT_EQ(env.Log(), "one 1\r\ntwo\r\nthree\r\nfour\r\n\r\n\r\n");
    EXPECT_EQ(test::ReadFile("EC_Game.txt"), "three\r\n");
}

TEST(RunLog, MissingFileWritesNothingAndIsNeverCreated)
{
    test::LogAndWindow env;
    std::filesystem::remove("Report_Game.txt");
    EXPECT_EQ(RunLog("x"), 0);
    EXPECT_EQ(RunLogErr("x"), 0);
    EXPECT_EQ(RunLogErrBox("x"), 0);
    EXPECT_FALSE(std::filesystem::exists("Report_Game.txt"));
}

TEST(ErrLog, SwitchedOffStillClosesTheWindow)
{
    test::LogAndWindow env;
    ErrLogInit(0, "EC_Game.txt");
    ErrLogF("trace %d", 1);
    ErrLogClose(hWndMain, "%s", "thrown text");
    DebugErrBoxF("never shown");
    EXPECT_FALSE(std::filesystem::exists("EC_Game.txt"));
    EXPECT_EQ(env.Closes(), 1);
}

TEST(ErrLog, WhenOnFirstWriteTruncatesLaterAppend)
{
    test::LogAndWindow env;
    test::WriteFile("EC_Game.txt", "stale\r\n");
    ErrLogInit(1, "EC_Game.txt");
    ErrLog("one");
    ErrLogF("two %d", 2);
    RunLogErr("three");
    EXPECT_EQ(test::ReadFile("EC_Game.txt"), "one\r\ntwo 2\r\nthree\r\n");
    // Appending creates the file again when it was removed meanwhile.
    std::filesystem::remove("EC_Game.txt");
    ErrLog("four");
    EXPECT_EQ(test::ReadFile("EC_Game.txt"), "four\r\n");
    ErrLogInit(0, "EC_Game.txt");
}

TEST(Boxes, HeadlessBoxGoesToTheRunLogAndTakesItsAnswer)
{
    test::LogAndWindow env;
    plat::Options o;
    o.bHeadless = true;
    o.answers["再起動"] = "No";
    plat::SetRunOptions(o);
    EXPECT_EQ(ErrBox(SJ("失敗しました")), IDOK);
    EXPECT_EQ(MesBox(SJ("再起動しますか？"), "", MB_YESNO), IDNO);
    EXPECT_EQ(MesBox(SJ("続けますか？"), "", MB_YESNO), IDYES);
    EXPECT_EQ(MesBox("?", "", MB_YESNO | MB_DEFBUTTON2), IDNO);
    OutOfMemory();
    EXPECT_EQ(env.Closes(), 1);
    std::string log = plat::SjisToUtf8(env.Log());
    EXPECT_NE(log.find("Box [エラー] 失敗しました\r\n"), std::string::npos);
    EXPECT_NE(log.find("メモリが不足しています！"), std::string::npos);
    plat::SetRunOptions(plat::Options{});
}

TEST(StrFormat, CutsAt5119Bytes)
{
    std::string s;
    StrFormat(s, "%s", std::string(6000, 'a').c_str());
    EXPECT_EQ(s.size(), 5119u);
    StrFormat(s, "%d-%s", 7, "x");
    StrAppendF(s, "/%02d", 3);
    EXPECT_EQ(s, "7-x/03");
}

}  // namespace
