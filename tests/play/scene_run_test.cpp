// The demo stage opened from the command line, run headless as a child
// process: its captions, the pause menu and leaving it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../shell/shell_fixture.h"
#include "../tools/demo_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStage = "data/stg4/demo.stg4_000";

class SceneRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path tool = demotest::BuildDir() / "make-demo";
        ASSERT_EQ(demotest::RunShell("'" + tool.string() + "' '" + dir_.Path().string() + "' >/dev/null"), 0);
    }
    test::RunResult Run(const std::string& input, const std::string& args, int frames)
    {
        test::WriteFile(dir_.Path() / "keys.txt", input);
        return test::RunRuntime(dir_.Path(), "", "--input keys.txt " + args + " " + kStage, frames);
    }
    std::string Shot(const char* name) { return test::ReadFile(dir_.Path() / name); }

    test::TempDir dir_;
};

// Fade-in, then 79 frames of the area caption and 79 of the start caption;
// Space at frame 200 opens the pause menu with the cursor on "continue".
TEST_F(SceneRunTest, CaptionsAndPauseMenuAreTheSameOnEveryRun)
{
    const std::string keys = "200 Space down\n203 Space up\n";
    const std::string shots = "--shot 60:area.png --shot 120:start.png --shot 220:pause.png";
    auto first = Run(keys, shots, 230);
    ASSERT_EQ(first.code, 0) << first.log;
    const std::string area = Shot("area.png"), start = Shot("start.png"), pause = Shot("pause.png");
    ASSERT_FALSE(area.empty());
    EXPECT_NE(area, start);
    EXPECT_NE(start, pause);

    auto second = Run(keys, shots, 230);
    ASSERT_EQ(second.code, 0) << second.log;
    EXPECT_EQ(Shot("area.png"), area);
    EXPECT_EQ(Shot("start.png"), start);
    EXPECT_EQ(Shot("pause.png"), pause);
}

// Up moves the cursor to "quit", Z confirms it: a stage played directly
// closes the program before its frames run out.
TEST_F(SceneRunTest, ConfirmingQuitInThePauseMenuEndsTheProgram)
{
    const std::string keys = "200 Space down\n203 Space up\n210 Up down\n212 Up up\n215 Z down\n218 Z up\n";
    auto r = Run(keys, "", 600);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.log.find("Frames :"), std::string::npos) << r.log;
    EXPECT_GE(test::LineIndex(r, "WM_CLOSE 成功！"), 0) << r.errLog;
    EXPECT_GE(test::LineIndex(r, "GameLoop WM_QUIT!"), 0) << r.errLog;
}

}  // namespace
