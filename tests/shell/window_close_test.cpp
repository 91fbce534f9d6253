// The demo game in a real window, each run on a virtual X server of its own,
// ended from outside as a player or the system ends it: SIGTERM, Ctrl-C
// (SIGINT), the window's close box, or the X server going away, with the
// free-play chooser or the replay-save dialog open or during play. Each ends
// the runtime promptly, through its shutdown in order. And a second
// windowed start beside a running one, which cannot show its question, leaves
// the running one alone. Skipped where Xvfb, xdotool or python3 (the close
// box, the key taps) is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../tools/demo_fixture.h"
#include "shell_fixture.h"
#include "window_fixture.h"

namespace fs = std::filesystem;

namespace {

// Starts an X server on a display it picks itself (several tests may run at
// once), the runtime in it, opens a dialog (OPEN) and ends the runtime
// (ACTION). result.txt: "CODE MS" (exit code and milliseconds from the action
// to the end), or what went wrong: "still running" 20 s on is a close that
// hangs. Keys are tapped as test::kKeyTaps taps them.
constexpr const char* kScript = R"SH(
: > disp.txt
Xvfb -displayfd 3 -screen 0 1024x768x24 $NOREPEAT -nolisten tcp 3>disp.txt 2>/dev/null &
xpid=$!
i=0; while [ ! -s disp.txt ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done
if [ ! -s disp.txt ]; then echo "no server" > result.txt; kill $xpid; exit 0; fi
export DISPLAY=:$(cat disp.txt)
"$RT" --state-log frames.txt $ARGS > runtime.out 2>&1 &
pid=$!
finish() { echo "$1" > result.txt; kill -9 $pid 2>/dev/null; kill $xpid 2>/dev/null; wait; exit 0; }
id=$(timeout 20 xdotool search --sync --onlyvisible --class runtime | head -1)
[ -n "$id" ] || finish "no window"
xdotool windowfocus --sync "$id"
# A second of frames: the title has faded in and takes keys.
frames_past 0 60 || finish "no frames"
case "$OPEN" in
chooser)
  tap Down && tap Down && tap Down && tap_open z OpenFileDlg || finish "no dialog";;
save)
  tap_open F1 AskReplayFileName || finish "no dialog";;
second)
  env -u RT_TEST_ERRLOG timeout 10 "$RT" > second.out 2>&1
  echo $? > second.txt
  sleep 0.2;;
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
i=0; while kill -0 $pid 2>/dev/null && [ $i -lt 1000 ]; do sleep 0.02; i=$((i+1)); done
t1=$(date +%s%N)
kill -0 $pid 2>/dev/null && finish "still running"
wait $pid
echo "$? $(( (t1 - t0) / 1000000 ))" > result.txt
kill $xpid 2>/dev/null; wait
)SH";

// The window manager's close box: WM_DELETE_WINDOW to the window.
constexpr const char* kCloseBox = R"PY(import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class Message(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", Message), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
if not d: sys.exit(1)
e = Event()
e.xclient.type = 33
e.xclient.window = int(sys.argv[1])
e.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.xclient.format = 32
e.xclient.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, e.xclient.window, 0, 0, ctypes.byref(e))
x.XFlush(d)
)PY";

struct cCase {
    const char* pName;
    const char* pOpen;    // chooser, save, second or none
    const char* pAction;  // TERM, INT, close or lose
};

struct cOutcome {
    std::string strResult, strErrLog, strLog, strOut, strSecond, strTaps;
};

cOutcome RunCase(const fs::path& demo, const fs::path& dir, const cCase& c)
{
    fs::copy(demo, dir, fs::copy_options::recursive);
    test::WriteFile(dir / "System.ini", "Direct3D=1\nWindowMode=1\nExit\n");  // no boot dialog
    test::WriteFile(dir / "run.sh", std::string("#!/bin/sh") + test::kKeyTaps + kScript);
    test::WriteFile(dir / "close_box.py", kCloseBox);
    // The free play of the demo stage opens with its waiting message, where F1
    // asks for the replay's name.
    std::string args = std::string(c.pOpen) == "save" ? "data\\\\stg4\\\\demo.stg4" : "";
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
    o.strSecond = test::ReadFile(dir / "second.txt");
    o.strTaps = test::ReadFile(dir / "taps.txt");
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
        {"a windowed second start", "second", "TERM"},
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
        std::string open = c.pOpen;
        ExpectShutdownInOrder(o.strErrLog, open == "chooser" ? "[OpenFileDlg]" : open == "save" ? "[AskReplayFileName]" : nullptr);
        if (std::string(c.pAction) == "lose") {
            EXPECT_NE(o.strLog.find("Display : the connection to the display was lost"), std::string::npos) << o.strLog;
        }
        // The second start ended by itself (No), and the first one ran on
        // until the signal.
        if (open == "second") { EXPECT_EQ(o.strSecond, "0\n"); }
    }
}

}  // namespace
