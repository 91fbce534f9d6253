// The demo stage at 16 bits in each back end, and with the display lost in
// the middle of the run: the restore brings every picture back, so the logic
// and the frames after it are those of a run without the loss.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../shell/shell_fixture.h"
#include "../tools/demo_fixture.h"

namespace {

namespace fs = std::filesystem;

struct cRunFrames {
    std::string log, shot, lostShot, beforeShot, errLog;
};

cRunFrames Play(const fs::path& dir, const std::string& extra)
{
    fs::remove(dir / "s.log");
    const std::string args = "--input demo_keys.txt --state-log s.log --shot 49:b.png --shot 50:l.png --shot 100:s.png " +
                             extra + " data/stg4/demo.stg4_000";
    const test::RunResult r = test::RunRuntime(dir, "", args, 100);
    EXPECT_EQ(r.code, 0) << extra << "\n" << r.log;
    return cRunFrames{test::ReadFile(dir / "s.log"), test::ReadFile(dir / "s.png"), test::ReadFile(dir / "l.png"),
               test::ReadFile(dir / "b.png"), r.errLog};
}

TEST(DisplayLossRun, SixteenBitsAndALostDisplayPlayTheSameStage)
{
    test::TempDir dir;
    ASSERT_EQ(demotest::WriteDemoProject(dir.Path()), 0);
    struct Config {
        const char* ini;
        bool bRepeat;  // a second plain run must give the same frames and log
    } configs[] = {
        {"Direct3D=1\nWindowMode=0\nBpp=16\n", true},
        {"Direct3D=0\nWindowMode=0\nBpp=16\n", true},
        // A window takes the desktop's depth.
        {"Direct3D=1\nWindowMode=1\nBpp=0\n", false},
    };
    for (const Config& c : configs) {
        test::WriteFile(dir.Path() / "System.ini", std::string(c.ini) + "Exit\n");
        const cRunFrames plain = Play(dir.Path(), "");
        ASSERT_FALSE(plain.shot.empty()) << c.ini;
        ASSERT_NE(plain.log.find("\n100 "), std::string::npos) << c.ini;
        if (c.bRepeat) {
            const cRunFrames again = Play(dir.Path(), "");
            EXPECT_EQ(again.log, plain.log) << c.ini;
            EXPECT_EQ(again.shot, plain.shot) << c.ini;
        }
        const cRunFrames lost = Play(dir.Path(), "--lose-display 50");
        EXPECT_EQ(lost.log, plain.log) << c.ini;
        EXPECT_EQ(lost.shot, plain.shot) << c.ini;
        // The lost frame counts and shows the one before it.
        EXPECT_EQ(lost.lostShot, lost.beforeShot) << c.ini;
        const bool d3d = std::string(c.ini).find("Direct3D=1") != std::string::npos;
        if (d3d) { EXPECT_NE(lost.errLog.find("Restore Out"), std::string::npos) << c.ini; }
    }
}

}  // namespace
