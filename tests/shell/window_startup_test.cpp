// The boxes that come before the game, in a real window on a virtual X server
// of its own: start-up's questions and failures, which come before the main
// window is shown, and the question of a second start, which comes before it
// exists. Each box is on the screen and is answered by its keys; Escape, the
// close box and SIGTERM end the runtime. Skipped where Xvfb, xdotool or
// python3 is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../tools/demo_fixture.h"
#include "shell_fixture.h"
#include "window_fixture.h"

namespace fs = std::filesystem;

namespace {

// Helpers of the scripts, after the X server. result.txt takes one note a
// line.
constexpr const char* kPrelude = R"SH(
note() { echo "$1" >> result.txt; }
tap() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }
plays() { [ -s "$1" ] && [ "$(wc -l < "$1")" -ge 30 ]; }
# Waits up to 30 s for process $1 to end; notes "CODE MS" as NAME (MS from the call).
ended() {
  t0=$(date +%s%N); i=0
  while kill -0 $1 2>/dev/null && [ $i -lt 1500 ]; do sleep 0.02; i=$((i+1)); done
  t1=$(date +%s%N)
  kill -0 $1 2>/dev/null && { note "$2 still running"; kill -9 $1; wait $1; return 1; }
  wait $1; note "$2 ended $? $(( (t1 - t0) / 1000000 ))"
}
finish() { note "$1"; kill -9 $pids 2>/dev/null; kill $xpid 2>/dev/null; wait; exit 0; }
# The window of process $1, once it is mapped, and something drawn in it
# (a minute for each on a busy machine); what was missing goes to why.txt.
shown() {
  w=$(find_window 60 --pid $1)
  [ -n "$w" ] || { echo "no window of $1" >> why.txt; return 1; }
  t=$(( $(date +%s) + 60 ))
  while [ "$(python3 drawn.py $w)" -lt 100 ] && [ $(date +%s) -lt $t ]; do sleep 0.05; done
  n=$(python3 drawn.py $w)
  [ "$n" -ge 100 ] || { echo "window $w of $1: $n points drawn" >> why.txt; return 1; }
  xdotool windowfocus --sync $w
  echo $w
}
)SH";

// A box of start-up (the project damaged by the test), then ACTION: Return
// answers it, Escape is pressed until the runtime ends, or the close box,
// SIGTERM, Ctrl-C (SIGINT) or the X server going away ends it.
constexpr const char* kStartupBox = R"SH(
"$RT" --state-log frames.txt > runtime.out 2>&1 &
pid=$!; pids=$pid
id=$(shown $pid) || finish "not shown"
note "shown"
case "$ACTION" in
Return)
  # A failure may say more in a second box.
  n=0
  while kill -0 $pid 2>/dev/null && ! plays frames.txt && [ $n -lt 3 ]; do
    tap Return; n=$((n+1))
    i=0; while kill -0 $pid 2>/dev/null && ! plays frames.txt && [ $i -lt 60 ]; do sleep 0.05; i=$((i+1)); done
  done
  if plays frames.txt; then note "plays"; kill -TERM $pid; fi
  ended $pid runtime;;
Escape)
  n=0; while kill -0 $pid 2>/dev/null && [ $n -lt 5 ]; do tap Escape; n=$((n+1)); sleep 1; done
  ended $pid runtime;;
close) python3 close_box.py "$id"; ended $pid runtime;;
TERM) kill -TERM $pid; ended $pid runtime;;
INT) kill -INT $pid; ended $pid runtime;;
lose) kill -TERM $xpid; ended $pid runtime;;
esac
kill $xpid 2>/dev/null; wait
)SH";

// The game on its title, then a second start in its folder: its question
// shows in a window of its own; ANSWER No (Escape) or Yes.
constexpr const char* kSecondStart = R"SH(
"$RT" --state-log frames.txt > runtime.out 2>&1 &
first=$!; pids=$first
shown $first > /dev/null || finish "first not shown"
i=0; while ! plays frames.txt && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done
"$RT" --state-log frames2.txt > second.out 2>&1 &
second=$!; pids="$first $second"
shown $second > /dev/null || finish "not asked"
note "asked"
if [ "$ANSWER" = No ]; then
  tap Escape
  ended $second second
  kill -0 $first 2>/dev/null && note "first runs"
  sleep 0.5
  kill -TERM $first; ended $first first
else
  # No is the default: Left to Yes.
  tap Left; tap Return
  ended $first first
  i=0; while kill -0 $second 2>/dev/null && ! plays frames2.txt && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done
  plays frames2.txt && note "second plays"
  kill -TERM $second; ended $second second
fi
kill $xpid 2>/dev/null; wait
)SH";

class WindowStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::Installed("Xvfb") || !test::Installed("xdotool") || !test::Installed("python3"))
            GTEST_SKIP() << "needs Xvfb, xdotool and python3";
        demo_ = tmp_.Path() / "demo";
        ASSERT_EQ(demotest::WriteDemoProject(demo_), 0);
        test::WriteFile(demo_ / "System.ini", "Direct3D=1\nWindowMode=1\nExit\n");  // no boot dialog
    }

    // A copy of the demo in its own folder, the script run there; its notes.
    std::string Run(const fs::path& dir, const std::string& script, const std::string& vars)
    {
        test::WriteFile(dir / "run.sh", std::string(test::kOwnXServer) + test::kFindWindow + kPrelude + script);
        test::WriteFile(dir / "close_box.py", test::kCloseBoxPy);
        test::WriteFile(dir / "drawn.py", test::kDrawnPy);
        // The display's system libraries keep blocks past exit that the leak
        // checker of a sanitised build would take for ours.
        const std::string cmd = "cd '" + dir.string() + "' && " + test::CleanEnv() + " RT='" RT_RUNTIME_PATH "' " +
                                vars + " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" sh run.sh >/dev/null 2>&1";
        [[maybe_unused]] int status = std::system(cmd.c_str());
        return test::ReadFile(dir / "result.txt");
    }

    fs::path Copy(const std::string& name)
    {
        const fs::path dir = tmp_.Path() / name;
        fs::copy(demo_, dir, fs::copy_options::recursive);
        return dir;
    }

    test::TempDir tmp_;
    fs::path demo_;
};

// Time from the close to the end, or -1 when the notes hold no end.
int EndMs(const std::string& notes, const char* who = "runtime")
{
    const size_t at = notes.find(std::string(who) + " ended 0 ");
    return at == std::string::npos ? -1 : std::atoi(notes.c_str() + at + std::strlen(who) + 9);
}

TEST_F(WindowStartup, EveryBoxOfStartUpIsShownAnsweredByKeysAndEndedFromOutside)
{
    struct cDamage {
        const char* pName;
        void (*apply)(const fs::path& dir);
        const char* pAnswered;  // what Return leads to: the game plays, or start-up ends
        bool bEscape = true;    // Escape answers it (the drawing-mode dialog has no cancel button)
    };
    const cDamage damages[] = {
        {"data missing: the offer to make it", [](const fs::path& d) { fs::remove_all(d / "data"); }, "plays"},
        {"System.dat damaged",
         [](const fs::path& d) { test::WriteFile(d / "data/System.dat", test::ReadFile(d / "data/System.dat").substr(0, 6)); },
         "ended"},
        // An empty list of a database that play always reads.
        {"a database damaged",
         [](const fs::path& d) { test::WriteFile(d / "data/database/AnimeSet.dat", std::string("\x12\x03\0\0\0\0\0\0", 8)); },
         "ended"},
        {"System.ini unreadable (no Exit line)",
         [](const fs::path& d) {
             test::WriteFile(d / "System.ini", "Direct3D=1\nWindowMode=1\n");
             // The project's defaults ask for the drawing mode: answered once for ever.
             const int32_t boot[] = {786, 2, 1, 1, 0};
             fs::create_directories(d / "user_data");
             test::WriteFile(d / "user_data/Boot.dat", std::string(reinterpret_cast<const char*>(boot), sizeof boot));
         },
         "plays"},
        {"a screen mode that cannot work",
         [](const fs::path& d) { test::WriteFile(d / "System.ini", "Direct3D=1\nWindowMode=1\nBpp=8\nExit\n"); }, "ended"},
        {"the drawing-mode dialog",
         [](const fs::path& d) { test::WriteFile(d / "System.ini", "Direct3D=2\nWindowMode=1\nExit\n"); }, "plays", false},
    };
    const char* const actions[] = {"Return", "Escape", "close", "TERM", "INT", "lose"};
    struct cRunCase {
        const cDamage* damage;
        const char* action;
        fs::path dir;
        std::string notes;
    };
    std::vector<cRunCase> runs;
    for (const cDamage& d : damages)
        for (const char* a : actions)
            if (d.bEscape || std::string(a) != "Escape") runs.push_back({&d, a, Copy(std::to_string(runs.size())), {}});
    // Each run waits on its own X server most of the time: run them side by side.
    std::vector<std::thread> threads;
    for (cRunCase& r : runs) {
        r.damage->apply(r.dir);
        threads.emplace_back([&] { r.notes = Run(r.dir, kStartupBox, std::string("ACTION=") + r.action); });
    }
    for (std::thread& t : threads) t.join();

    for (const cRunCase& r : runs) {
        SCOPED_TRACE(std::string(r.damage->pName) + ", " + r.action);
        if (r.notes == "no server\n") GTEST_SKIP() << "the virtual display could not be started";
        if (r.notes.rfind("shown\n", 0) != 0) {
            ADD_FAILURE() << "the box was not on the screen: " << r.notes << test::ReadFile(r.dir / "why.txt");
            continue;
        }
        const std::string action = r.action;
        if (action == "Return" && std::string(r.damage->pAnswered) == "plays") {
            EXPECT_NE(r.notes.find("plays\n"), std::string::npos) << r.notes;
        } else {
            EXPECT_EQ(r.notes.find("plays\n"), std::string::npos) << r.notes;
        }
        // Ended, exit 0, within the script's bound for a hang (how long it
        // took depends on the machine's load).
        EXPECT_GE(EndMs(r.notes), 0) << r.notes;
        if (action == "lose") {
            const std::string log = plat::SjisToUtf8(test::ReadFile(r.dir / "Report_Game.txt"));
            EXPECT_NE(log.find("Display : the connection to the display was lost"), std::string::npos) << log;
        }
        if (action == "Return" && std::string(r.damage->pName).starts_with("data missing")) {
            EXPECT_TRUE(fs::is_directory(r.dir / "data" / "stg4"));
        }
    }
}

// No keeps the running game and its run log; the second start says what it
// would have logged on its standard error. Yes ends the running game and the
// new start plays.
TEST_F(WindowStartup, ASecondStartAsksInAWindowOfItsOwn)
{
    const fs::path no = Copy("no"), yes = Copy("yes");
    std::string noNotes, yesNotes;
    std::thread a([&] { noNotes = Run(no, kSecondStart, "ANSWER=No"); });
    std::thread b([&] { yesNotes = Run(yes, kSecondStart, "ANSWER=Yes"); });
    a.join();
    b.join();
    if (noNotes == "no server\n" || yesNotes == "no server\n") GTEST_SKIP() << "the virtual display could not be started";

    EXPECT_EQ(noNotes.rfind("asked\nsecond ended 0 ", 0), 0u) << noNotes << test::ReadFile(no / "why.txt");
    EXPECT_NE(noNotes.find("first runs\n"), std::string::npos) << noNotes;
    EXPECT_GE(EndMs(noNotes, "first"), 0) << noNotes;
    const std::string log = plat::SjisToUtf8(test::ReadFile(no / "Report_Game.txt"));
    EXPECT_NE(log.find("App : ver 786"), std::string::npos) << log;
    EXPECT_EQ(log.find("二重起動"), std::string::npos) << log;
    EXPECT_NE(test::ReadFile(no / "second.out").find("App : ver 786"), std::string::npos);

    EXPECT_EQ(yesNotes.rfind("asked\nfirst ended ", 0), 0u) << yesNotes << test::ReadFile(yes / "why.txt");
    EXPECT_NE(yesNotes.find("second plays\n"), std::string::npos) << yesNotes;
    EXPECT_GE(EndMs(yesNotes, "second"), 0) << yesNotes;
}

}  // namespace
