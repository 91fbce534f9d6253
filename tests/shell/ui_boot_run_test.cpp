// The boot dialog in a headless run of the runtime: answered from --answer.
#include <gtest/gtest.h>

#include "shell_fixture.h"

namespace {

std::string BootImage(int32_t mode)
{
    int32_t v[5] = {786, 2, mode, 0, 0};
    return std::string(reinterpret_cast<const char*>(v), sizeof v);
}

TEST(BootDialogRun, ChoosingDirectDrawWritesModeZero)
{
    test::TempDir dir;
    test::MakeProject(dir.Path());
    auto r = test::RunRuntime(dir.Path(), "", "--answer '描画モード=DirectDraw'");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(test::ReadFile(dir.Path() / "user_data" / "Boot.dat"), BootImage(0));
    EXPECT_GE(test::LineIndex(r, "[SelectScreenMode]"), 0) << r.errLog;
}

TEST(BootDialogRun, QuitEndsStartUpAndLeavesBootDat)
{
    test::TempDir dir;
    test::MakeProject(dir.Path());
    auto r = test::RunRuntime(dir.Path(), "", "--answer 'ゲーム中止=press'");
    EXPECT_EQ(r.code, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "user_data" / "Boot.dat"));
    EXPECT_LT(test::LineIndex(r, "[SelectScreenMode]"), 0) << r.errLog;
}

// Nobody answered: the run starts in the default mode, and a later start
// with a window still asks.
TEST(BootDialogRun, AnUnansweredDialogWritesNoBootDat)
{
    test::TempDir dir;
    test::MakeProject(dir.Path());
    auto r = test::RunRuntime(dir.Path(), "", "");
    EXPECT_EQ(r.code, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "user_data" / "Boot.dat"));
    EXPECT_GE(test::LineIndex(r, "[SelectScreenMode]"), 0) << r.errLog;
}

}  // namespace
