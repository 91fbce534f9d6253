// The demo game in a real window, each run on a virtual X server of its own,
// ended from outside as a player or the system ends it: SIGTERM, Ctrl-C
// (SIGINT), the window's close box, or the X server going away, with the
// free-play chooser, the replay-save dialog, the ranking name entry or the
// ranking table open, or during play. Each ends the runtime promptly,
// through its shutdown in order. Skipped where Xvfb, xdotool or python3 (the
// close box, the key taps) is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../tools/demo_fixture.h"
#include "screens/rank_set.h"
#include "shell_fixture.h"
#include "window_fixture.h"

namespace fs = std::filesystem;

namespace {

// After the X server: the runtime in it, opens a dialog or a screen (OPEN)
// and ends the runtime (ACTION). result.txt: "CODE MS" (exit code and
// milliseconds from the action to the end), or what went wrong: "still
// running" 30 s on is a close that hangs. Keys are tapped as test::kKeyTaps
// taps them.
constexpr const char* kScript = R"SH(
# Play states by the state log's state column.
state() { tail -2 frames.txt 2>/dev/null | head -1 | cut -d' ' -f8; }
wait_state() { i=0; while [ "$(state)" != "$1" ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done; }
"$RT" --state-log frames.txt $ARGS > runtime.out 2>&1 &
pid=$!
finish() { echo "$1" > result.txt; kill -9 $pid 2>/dev/null; kill $xpid 2>/dev/null; wait; exit 0; }
id=$(find_window 20 --class runtime)
[ -n "$id" ] || finish "no window"
xdotool windowfocus --sync "$id"
# A second of frames: the title has faded in and takes keys.
frames_past 0 60 || finish "no frames"
case "$OPEN" in
chooser)
  tap Down && tap Down && tap Down && tap_open z OpenFileDlg || finish "no dialog";;
save)
  tap_open F1 AskReplayFileName || finish "no dialog";;
name|table)
  # The challenge stage walked to its goal; F3 asks for the name, which
  # confirmed shows the ranking table.
  wait_state 2; xdotool keydown Right; wait_state 4; xdotool keyup Right
  [ "$(state)" = 4 ] || finish "no clear"
  await_frames 60
  tap_open F3 RunNameEntry || finish "no dialog"
  if [ "$OPEN" = table ]; then
    sleep 0.3; xdotool type XYZ
    # The table's frames go on in the state log.
    tap Return && await_frames 30 || finish "no table"
  fi;;
esac
sleep 0.3
kill -0 $pid 2>/dev/null || finish "ended early"
# The time counts from when the close has been sent.
case "$ACTION" in
TERM) kill -TERM $pid;;
INT) kill -INT $pid;;
close) python3 close_box.py "$id";;
lose) kill -TERM $xpid;;
esac
t0=$(date +%s%N)
i=0; while kill -0 $pid 2>/dev/null && [ $i -lt 1500 ]; do sleep 0.02; i=$((i+1)); done
t1=$(date +%s%N)
kill -0 $pid 2>/dev/null && finish "still running"
wait $pid
echo "$? $(( (t1 - t0) / 1000000 ))" > result.txt
kill $xpid 2>/dev/null; wait
)SH";

struct cCase {
    const char* pName;
    const char* pOpen;    // chooser, save, name, table or none
    const char* pAction;  // TERM, INT, close or lose
};

struct cOutcome {
    std::string strResult, strErrLog, strLog, strOut, strTaps;
    std::vector<fs::path> rankFiles;  // of free play, afterwards
};

cOutcome RunCase(const fs::path& demo, const fs::path& dir, const cCase& c)
{
    fs::copy(demo, dir, fs::copy_options::recursive);
    test::WriteFile(dir / "System.ini", "Direct3D=1\nWindowMode=1\nExit\n");  // no boot dialog
    test::WriteFile(dir / "run.sh", std::string(test::kOwnXServer) + test::kFindWindow + test::kKeyTaps + kScript);
    test::WriteFile(dir / "close_box.py", test::kCloseBoxPy);
    // The free play of the demo stage opens with its waiting message, where F1
    // asks for the replay's name.
    const std::string open = c.pOpen;
    std::string args = open == "save"                     ? "data\\\\stg4\\\\demo.stg4"
                       : open == "name" || open == "table" ? "data\\\\stg4\\\\c01-1.stg4"
                                                           : "";
    // The display's system libraries keep blocks past exit that the leak
    // checker of a sanitised build would take for ours.
    std::string cmd = "cd '" + dir.string() + "' && " + test::CleanEnv() + " RT_TEST_ERRLOG=1 RT='" RT_RUNTIME_PATH "'" +
                      " NOREPEAT=" + test::kDisplayNoRepeat + " OPEN=" + c.pOpen + " ACTION=" + c.pAction +
                      " ARGS='" + args + "'" +
                      " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" sh run.sh >/dev/null 2>&1";
    [[maybe_unused]] int status = std::system(cmd.c_str());
    cOutcome o;
    o.strResult = test::ReadFile(dir / "result.txt");
    o.strErrLog = plat::SjisToUtf8(test::ReadFile(dir / "EC_Game.txt"));
    o.strLog = plat::SjisToUtf8(test::ReadFile(dir / "Report_Game.txt"));
    o.strOut = test::ReadFile(dir / "runtime.out");
    o.strTaps = test::ReadFile(dir / "taps.txt");
    std::error_code ec;
    for (const fs::directory_entry& f : fs::directory_iterator(dir / "user_data" / "free", ec))
        o.rankFiles.push_back(f.path());
    return o;
}

// The close ran as a window close does: the dialog first, then the main
// window's close with the threads, its destruction, and the shutdown.
void ExpectShutdownInOrder(const std::string& errLog, const char* dialogTrace)
{
    size_t dialog = dialogTrace ? errLog.find(dialogTrace) : 0;
    size_t close = errLog.find("WM_CLOSE 成功！"), game = errLog.find("thGame.Exit()");
    size_t destroy = errLog.find("WM_DESTROY"), unhook = errLog.find("[UnHook]");
    ASSERT_NE(dialog, std::string::npos) << errLog;
    ASSERT_NE(unhook, std::string::npos) << errLog;
    EXPECT_LT(dialog, close) << errLog;
    EXPECT_LT(close, game) << errLog;
    EXPECT_LT(game, destroy) << errLog;
    EXPECT_LT(destroy, unhook) << errLog;
}

TEST(WindowClose, OutsideClosesEndTheRuntimeInItsShutdownOrder)
{
    if (!test::Installed("Xvfb") || !test::Installed("xdotool") || !test::Installed("python3"))
        GTEST_SKIP() << "needs Xvfb, xdotool and python3";
    const std::vector<cCase> cases = {
        {"SIGTERM under the free-play chooser", "chooser", "TERM"},
        {"Ctrl-C under the free-play chooser", "chooser", "INT"},
        {"close box under the free-play chooser", "chooser", "close"},
        {"display lost under the free-play chooser", "chooser", "lose"},
        {"close box under the replay-save dialog", "save", "close"},
        {"display lost during play", "none", "lose"},
        // The close ends the name dialog with its cancel; the game thread,
        // back from it, must not start the table behind the close.
        {"SIGTERM under the name entry", "name", "TERM"},
        {"Ctrl-C under the name entry", "name", "INT"},
        {"close box under the name entry", "name", "close"},
        {"display lost under the name entry", "name", "lose"},
        {"SIGTERM under the ranking table", "table", "TERM"},
        {"Ctrl-C under the ranking table", "table", "INT"},
        {"close box under the ranking table", "table", "close"},
        {"display lost under the ranking table", "table", "lose"},
    };
    test::TempDir tmp;
    const fs::path demo = tmp.Path() / "demo";
    ASSERT_EQ(demotest::RunShell("'" + (demotest::BuildDir() / "make-demo").string() + "' '" + demo.string() + "' >/dev/null 2>&1"),
              0);
    // Each run waits on its own X server most of the time: run them side by side.
    std::vector<cOutcome> outcomes(cases.size());
    std::vector<std::thread> runs;
    for (size_t i = 0; i < cases.size(); ++i) {
        runs.emplace_back([&, i] { outcomes[i] = RunCase(demo, tmp.Path() / std::to_string(i), cases[i]); });
    }
    for (auto& t : runs) t.join();

    for (size_t i = 0; i < cases.size(); ++i) {
        const cCase& c = cases[i];
        const cOutcome& o = outcomes[i];
        SCOPED_TRACE(c.pName);
        if (o.strResult == "no server\n") GTEST_SKIP() << "the virtual display could not be started";
        int code = -1, ms = -1;
        ASSERT_EQ(std::sscanf(o.strResult.c_str(), "%d %d", &code, &ms), 2) << o.strResult << o.strTaps << o.strOut;
        EXPECT_EQ(code, 0) << o.strOut;
        // A close waits for no thread past its grace: each one ended when
        // asked. How long the close took depends on the machine's load.
        EXPECT_EQ(o.strErrLog.find("Exit abandoned"), std::string::npos) << "closed in " << ms << " ms";
        const std::string open = c.pOpen;
        ExpectShutdownInOrder(o.strErrLog, open == "chooser" ? "[OpenFileDlg]"
                                           : open == "save"  ? "[AskReplayFileName]"
                                           : open == "none"  ? nullptr
                                                             : "[RunNameEntry]");
        if (std::string(c.pAction) == "lose") {
            EXPECT_NE(o.strLog.find("Display : the connection to the display was lost"), std::string::npos) << o.strLog;
        }
        // The entry is stored whole or not at all; once confirmed, it is.
        if (open == "table") { EXPECT_EQ(o.rankFiles.size(), 1u); }
        const int32_t keep = nCurVersion;
        nCurVersion = 786;  // read as the runtime reads it
        for (const fs::path& f : o.rankFiles) {
            cRankSet set;
            bool damaged = false;
            std::string path = fs::relative(f, tmp.Path()).string();  // records name their files from here
            std::replace(path.begin(), path.end(), '/', '\\');
            EXPECT_TRUE(set.LoadFile(path, &damaged)) << f;
            EXPECT_FALSE(damaged) << f;
        }
        nCurVersion = keep;
    }
}

}  // namespace
