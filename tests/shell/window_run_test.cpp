// The runtime with its real window on a virtual X display: the window opens at
// its size with the game's title, Escape closes it, and the placement is saved.
// Skipped where the virtual display or the key sender is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "shell_fixture.h"
#include "window_fixture.h"

namespace {

int32_t I32(const std::string& b, size_t i)
{
    int32_t v = 0;
    if (b.size() >= (i + 1) * 4) std::memcpy(&v, b.data() + i * 4, 4);
    return v;
}

// Run inside the virtual display: start the runtime, wait for its window, note
// what the display says of it, focus it and press Escape, then wait for the
// process (a runtime that does not end is killed, and its code says so).
constexpr const char* kScript = R"(
"$RT" > runtime.out 2>&1 &
pid=$!
id=$(find_window 20 --class runtime)
if [ -z "$id" ]; then kill -9 $pid; echo "no window" > window.txt; exit 0; fi
xdotool getwindowname "$id" > title.txt
xdotool getwindowgeometry --shell "$id" > window.txt
xprop -id "$id" WM_NORMAL_HINTS > hints.txt 2>&1
xdotool windowfocus --sync "$id" key Escape
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done
kill -0 $pid 2>/dev/null && kill -9 $pid
wait $pid
echo $? > code.txt
)";

std::string Value(const std::string& shellVars, const std::string& key)
{
    std::istringstream in(shellVars);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

// Runs the runtime in a fresh project on a 1280 x 1024 virtual display; the
// files the script leaves are in dir.
// False when the virtual display itself could not be started (a machine that
// cannot run an X server); the script's own outcome is in its files.
bool RunOnVirtualDisplay(const test::TempDir& dir, const char* iniText)
{
    test::MakeProject(dir.Path(), SJ("窓のテスト"));
    test::WriteFile(dir.Path() / "System.ini", iniText);
    test::WriteFile(dir.Path() / "run.sh", std::string("#!/bin/sh") + test::kFindWindow + kScript);
    // The display's system libraries (D-Bus, the GL driver) keep blocks past
    // exit that the leak checker of a sanitised build would take for ours.
    std::string cmd = "cd '" + dir.Path().string() + "' && " + test::CleanEnv() + " RT_TEST_ERRLOG=1 RT='" RT_RUNTIME_PATH
                      "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\""
                      " xvfb-run -a -s '-screen 0 1280x1024x24' sh run.sh >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class WindowRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::Installed("xvfb-run") || !test::Installed("xdotool") || !test::Installed("xprop"))
            GTEST_SKIP() << "needs xvfb-run, xdotool and xprop";
    }
    // The window opened with the game's title, and Escape ended the runtime
    // through the window procedure, in the shutdown's order.
    void ExpectOpenedAndClosedByEscape(const std::string& window)
    {
        ASSERT_NE(window, "no window\n") << test::ReadFile(dir_.Path() / "runtime.out");
        EXPECT_EQ(test::ReadFile(dir_.Path() / "title.txt"), "窓のテスト\n");
        EXPECT_EQ(test::ReadFile(dir_.Path() / "code.txt"), "0\n") << test::ReadFile(dir_.Path() / "runtime.out");
        std::string errLog = plat::SjisToUtf8(test::ReadFile(dir_.Path() / "EC_Game.txt"));
        size_t close = errLog.find("WM_CLOSE 成功！"), destroy = errLog.find("WM_DESTROY");
        EXPECT_NE(close, std::string::npos) << errLog;
        EXPECT_LT(close, destroy);
        EXPECT_LT(destroy, errLog.find("[UnHook]"));
    }
    test::TempDir dir_;
};

TEST_F(WindowRun, WindowModeOpens640x480AndEscapeSavesThePlacement)
{
    if (!RunOnVirtualDisplay(dir_, "Direct3D=1\nWindowMode=1\nExit\n"))  // no boot dialog
        GTEST_SKIP() << "the virtual display could not be started";
    std::string window = test::ReadFile(dir_.Path() / "window.txt");
    ExpectOpenedAndClosedByEscape(window);
    EXPECT_EQ(Value(window, "WIDTH"), "640") << window;
    EXPECT_EQ(Value(window, "HEIGHT"), "480") << window;

    // Centred on the desktop, and that is where the display put it.
    std::string w = test::ReadFile(dir_.Path() / "user_data" / "Window.dat");
    ASSERT_EQ(w.size(), 32u);
    EXPECT_EQ(I32(w, 0), 786);
    EXPECT_EQ(I32(w, 2), (1280 - 640) / 2);
    EXPECT_EQ(I32(w, 3), (1024 - 480) / 2);
    EXPECT_EQ(std::to_string(I32(w, 2)), Value(window, "X"));
    EXPECT_EQ(std::to_string(I32(w, 3)), Value(window, "Y"));
    EXPECT_EQ(I32(w, 4), 640);
    EXPECT_EQ(I32(w, 5), 480);
    EXPECT_EQ(I32(w, 6), 0);

    // No thick frame: the window keeps its size.
    std::string hints = test::ReadFile(dir_.Path() / "hints.txt");
    EXPECT_NE(hints.find("program specified minimum size: 640 by 480"), std::string::npos) << hints;
    EXPECT_NE(hints.find("program specified maximum size: 640 by 480"), std::string::npos) << hints;
}

TEST_F(WindowRun, ResizableWindowModeHasAThickFrame)
{
    if (!RunOnVirtualDisplay(dir_, "Direct3D=1\nWindowMode=2\nExit\n"))
        GTEST_SKIP() << "the virtual display could not be started";
    ExpectOpenedAndClosedByEscape(test::ReadFile(dir_.Path() / "window.txt"));
    std::string hints = test::ReadFile(dir_.Path() / "hints.txt");
    EXPECT_NE(hints.find("WM_NORMAL_HINTS"), std::string::npos) << hints;
    EXPECT_EQ(hints.find("maximum size: 640 by 480"), std::string::npos) << hints;  // not held at its size
}

}  // namespace
