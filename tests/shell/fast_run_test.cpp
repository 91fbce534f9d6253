// The runtime as a child process: a fast headless run of 600 frames ends by
// itself, on the virtual clock of the pacing schedule.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "shell_fixture.h"
#include "../tools/demo_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(FastRun, SixHundredFramesEndCleanlyAtTheScheduleTime)
{
    test::TempDir dir;
    test::MakeProject(dir.Path());
    test::WriteFile(dir.Path() / "System.ini", "Direct3D=0\nBpp=32\nExit\n");
    auto r = test::RunRuntime(dir.Path(), "", "", 600);
    EXPECT_EQ(r.code, 0);
    // DirectDraw pacing at 60 fps: the first frame at once, then one every 1000 / 60 ms.
    const int schedule = 599 * (1000 / 60);
    EXPECT_NE(r.log.find("Frames : 600 (" + std::to_string(schedule) + " ms)"), std::string::npos) << r.log;
    EXPECT_GE(test::LineIndex(r, "GameLoop WM_QUIT!"), 0) << r.errLog;
}

// On the real clock the frame line tells the time of the run, not the
// clock's own count from the system's start.
TEST(FastRun, ARealTimeRunLogsTheTimeItsFramesTook)
{
    test::TempDir dir;
    test::MakeProject(dir.Path());
    test::WriteFile(dir.Path() / "System.ini", "Direct3D=0\nBpp=32\nExit\n");
    const std::string cmd = "cd '" + dir.Path().string() + "' && " + test::CleanEnv() + " '" RT_RUNTIME_PATH
                            "' --headless --frames 30 >/dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(cmd.c_str());
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string log = plat::SjisToUtf8(test::ReadFile(dir.Path() / "Report_Game.txt"));
    const size_t at = log.find("Frames : 30 (");
    ASSERT_NE(at, std::string::npos) << log;
    const long long ms = std::atoll(log.c_str() + at + 13);
    // 29 frame times of pacing at least, and no more than the process lived.
    EXPECT_GE(ms, 29 * (1000 / 60));
    EXPECT_LE(ms, wall.count());
}

// Escape in a key timeline ends a headless run, as the keyboard's ends a
// windowed one: the run stops long before its frames are done.
TEST(FastRun, EscapeInTheTimelineEndsTheRun)
{
    test::TempDir dir;
    test::MakeProject(dir.Path());
    test::WriteFile(dir.Path() / "System.ini", "Direct3D=0\nBpp=32\nExit\n");
    test::WriteFile(dir.Path() / "keys.txt", "20 Escape down\n22 Escape up\n");
    auto r = test::RunRuntime(dir.Path(), "", "--input keys.txt --state-log state.log", 600);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.log.find("Frames : 600"), std::string::npos) << r.log;
    const std::string log = test::ReadFile(dir.Path() / "state.log");
    const auto frames = std::count(log.begin(), log.end(), '\n');
    EXPECT_GE(frames, 20);
    EXPECT_LT(frames, 100);
}

// A run of N frames presents N, whichever thread holds the frames when the
// last one is shown: the close it starts may end a halt or the ranking table,
// and the frame the game thread then finishes is not shown. The state log has
// one line per frame, numbered as the run log counts them.
TEST(FastRun, TheRunShowsItsFramesAndNoMoreWhicheverThreadEndsThem)
{
    const struct {
        const char* name;
        const char* stage;
        const char* keys;
    } cases[] = {
        {"in the opening message", "data/stg4/demo.stg4_000", ""},
        {"in the opening message after F1 saved", "data/stg4/demo.stg4_000", "200 F1 down\n203 F1 up\n"},
        {"in play after F1 saved", "data/stg4/demo.stg4_000", "180 Z down\n183 Z up\n200 F1 down\n203 F1 up\n"},
        {"on the ranking table", "data/stg4/c01-1.stg4_000", "100 Right down\n240 Right up\n260 F3 down\n262 F3 up\n"},
    };
    test::TempDir dir;
    ASSERT_EQ(demotest::WriteDemoProject(dir.Path()), 0);
    constexpr int kFrames = 300;
    for (const auto& c : cases) {
        const test::RunResult r = test::RunStageWithKeys(dir.Path(), c.stage, c.keys, kFrames);
        ASSERT_EQ(r.code, 0) << c.name;
        EXPECT_NE(r.log.find("Frames : " + std::to_string(kFrames) + " ("), std::string::npos) << c.name << r.log;
        std::istringstream log(test::ReadFile(dir.Path() / "state.log"));
        int lines = 0;
        for (std::string row; std::getline(log, row);) {
            ++lines;
            EXPECT_EQ(std::atoi(row.c_str()), lines) << c.name;
        }
        EXPECT_EQ(lines, kFrames) << c.name;
        const bool saves = std::string(c.keys).find("F1") != std::string::npos;
        EXPECT_EQ(fs::exists(dir.Path() / "user_data/rpl4/run.rpl4_786"), saves) << c.name;
    }
}

}  // namespace
