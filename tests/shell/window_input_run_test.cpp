// The demo game in its real window, keys sent by xdotool as a player presses
// them: a key released while a dialog is open is released for the game too,
// so one press opens one dialog and the game goes on after it. The runtime's
// state log tells the script where play is; a dialog holds the game thread,
// so the log stands still while one is open, and the error log tells which
// one opened and how often.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "../tools/demo_fixture.h"
#include "shell_fixture.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;

// Helpers of the scripts beside test::kKeyTaps: the last state-log line, a
// wait for it to match, whether the game stands still (a dialog open), the
// hero's x.
constexpr const char* kPrelude = R"sh(
FRAMES=log.txt
note() { echo "$1" >> result.txt; }
# The last whole line: the log may stand in the middle of one.
line() { tail -2 log.txt 2>/dev/null | head -1; }
wait_for() {
  i=0
  while [ $i -lt 1200 ] && ! line | grep -q -- "$1"; do sleep 0.05; i=$((i+1)); done
  [ $i -lt 1200 ] || note "never: $1"
}
# Play states by the state column; the mark before it is F while frozen.
wait_state() {
  i=0
  while [ $i -lt 1200 ] && [ "$(line | cut -d' ' -f8)" != "$1" ]; do sleep 0.05; i=$((i+1)); done
  [ $i -lt 1200 ] || note "never state $1"
}
# Moving when the game presents frames within 4 s, longer than a busy machine
# holds it up; still when it does not.
stands() { if frames_past "$(frames)" 2 200; then echo moving; else echo still; fi; }
hero_x() { line | cut -d' ' -f2; }
"$RT" --state-log log.txt $RT_ARGS > runtime.out 2>&1 &
pid=$!
id=$(find_window 20 --class runtime)
if [ -z "$id" ]; then kill -9 $pid; note "no window"; exit 0; fi
xdotool windowfocus --sync "$id"
)sh";

// Escape ends the runtime from any screen; one that does not end is killed.
constexpr const char* kEnd = R"sh(
xdotool key Escape
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done
kill -0 $pid 2>/dev/null && kill -9 $pid
wait $pid
note "code $?"
)sh";

class WindowInputRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::Installed("xvfb-run") || !test::Installed("xdotool") || !test::Installed("python3"))
            GTEST_SKIP() << "needs xvfb-run, xdotool and python3";
        ASSERT_EQ(demotest::WriteDemoProject(dir_.Path()), 0);
    }
    // The script's notes, one a line; empty when the display could not start.
    std::string Run(const std::string& args, const std::string& body)
    {
        test::WriteFile(dir_.Path() / "run.sh", std::string("#!/bin/sh") + test::kFindWindow + test::kKeyTaps + kPrelude + body + kEnd);
        // The error log shows when a dialog opens.
        const std::string cmd = "cd '" + dir_.Path().string() + "' && " + test::CleanEnv() +
                                " RT_TEST_ERRLOG=1 RT_ARGS='" + args + "' RT='" RT_RUNTIME_PATH
                                "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\""
                                " xvfb-run -a -s '-screen 0 1280x1024x24 " +
                                test::kDisplayNoRepeat + "' sh run.sh >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
        return test::ReadFile(dir_.Path() / "result.txt");
    }
    // For a failure: what each tap held, and what the runtime printed.
    std::string Taps() const
    {
        return test::ReadFile(dir_.Path() / "taps.txt") + test::ReadFile(dir_.Path() / "runtime.out");
    }
    std::string Replays() const
    {
        std::string names;
        std::error_code ec;
        for (const fs::directory_entry& f : fs::directory_iterator(dir_.Path() / "user_data" / "rpl4", ec))
            names += f.path().filename().string() + "\n";
        return names;
    }
    test::TempDir dir_;
};

// Play on the demo stage, Right held: one F1 tap opens the save dialog, Right
// and F1 are released in it; after Save the game goes on, the hero standing,
// and no dialog comes back; the next tap, cancelled, the same.
TEST_F(WindowInputRun, OneF1TapOpensOneSaveDialogAndKeysReleasedInItAreReleased)
{
    const std::string notes = Run("data/stg4/demo.stg4_000", R"sh(
wait_for " F 2 "
await_frames 24
tap z
wait_for " - 2 "
xdotool keydown Right
await_frames 18
xdotool keydown F1
await_trace AskReplayFileName 1 || note "no dialog"
note "open: $(stands)"
xdotool keyup F1
xdotool keyup Right
xdotool key Return
await_frames 30
note "after save: $(stands), dialogs $(traced AskReplayFileName)"
x=$(hero_x); await_frames 18
[ "$x" = "$(hero_x)" ] && note "hero stands" || note "hero walks on"
tap_open F1 AskReplayFileName || note "no dialog"
note "open: $(stands)"
xdotool key Escape
await_frames 18
note "after cancel: $(stands), dialogs $(traced AskReplayFileName)"
)sh");
    if (notes.empty()) GTEST_SKIP() << "the virtual display could not be started";
    EXPECT_EQ(notes,
              "open: still\nafter save: moving, dialogs 1\nhero stands\nopen: still\nafter cancel: moving, dialogs 2\n"
              "code 0\n")
        << Taps();
    EXPECT_EQ(Replays(), "demo_00.rpl4_786\n");
}

// A free stage walked to its goal: F3 enters a name, confirm closes the
// table and the next confirm plays the stage again; walked to its goal once
// more, the clear screen asks for no name.
TEST_F(WindowInputRun, F3EntersOnceAndTheNextClearAsksNoName)
{
    const std::string notes = Run("data/stg4/c01-1.stg4_000", R"sh(
wait_for " - 2 "
xdotool keydown Right
wait_state 4
xdotool keyup Right
await_frames 60
tap_open F3 RunNameEntry || note "no name entry"
note "name: $(stands)"
xdotool type ABC
xdotool key Return
await_frames 30
tap z
await_frames 18
tap z
wait_for " - 2 "
xdotool keydown Right
wait_state 4
xdotool keyup Right
await_frames 30
note "second clear: $(stands), name entries $(traced RunNameEntry)"
)sh");
    if (notes.empty()) GTEST_SKIP() << "the virtual display could not be started";
    EXPECT_EQ(notes, "name: still\nsecond clear: moving, name entries 1\ncode 0\n")
        << Taps();
}

// The title: the free-play chooser cancelled with Escape; then one Z on
// OPTIONS opens the options.
TEST_F(WindowInputRun, AfterTheChooserIsCancelledOneConfirmOpensTheOptions)
{
    const std::string notes = Run("", R"sh(
frames_past 0 60
tap Down
tap Down
tap Down
tap_open z OpenFileDlg || note "no chooser"
note "chooser: $(stands)"
xdotool key Escape
await_frames 6
tap Down
tap Down
tap z
wait_for "scene 5"
line | grep -q "scene 5" && note "options" || note "still $(line)"
)sh");
    if (notes.empty()) GTEST_SKIP() << "the virtual display could not be started";
    EXPECT_EQ(notes, "chooser: still\noptions\ncode 0\n") << Taps();
}

}  // namespace
