// The runtime as a child process: a fast headless run of 600 frames ends by
// itself, on the virtual clock of the pacing schedule.
#include <gtest/gtest.h>

#include <string>

#include "shell_fixture.h"

namespace {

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

}  // namespace
