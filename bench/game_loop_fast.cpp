// Wall time of a fast headless run of 600 frames through the game loop (an
// empty title screen, DirectDraw pacing at 60 fps). The virtual clock's
// reading at the end is reported as a counter: the pacing schedule's time.
// Then the runtime itself, headless on the virtual clock in the demo's heavy
// stage: start-up to the first presented frame (from the spawn to the moment
// the frame's picture is written), the whole run of one frame with its end,
// and the peak resident memory of five seconds of play.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/box.h"
#include "base/thread.h"
#include "base/timing.h"
#include "frame_budget.h"
#include "platform/clock.h"
#include "platform/msgqueue.h"
#include "platform/options.h"
#include "screens/scene.h"
#include "shell/game_loop.h"
#include "shell/input.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"

namespace {

class cEmptyScene : public cScene {
    int32_t Run() override { return 0; }
};

int gCloses = 0;
LRESULT CountCloses(HWND, UINT msg, WPARAM, LPARAM)
{
    gCloses += msg == WM_CLOSE;
    return 0;
}

bool NoJoystick(int, plat::JoyPos*) { return false; }

void BM_FastHeadless600Frames(benchmark::State& state)
{
    hWndMain = CreateWindowPlat("BenchMain", "", CountCloses);
    plat::Options o;
    o.bHeadless = true;
    o.bFast = true;
    o.nFrames = 600;
    plat::SetRunOptions(o);
    SetJoyReadFunc(NoJoystick);
    SetSceneMaker(kSceneTitle, [] { return static_cast<cScene*>(new cEmptyScene); });
    DWORD virtualMs = 0;
    for (auto _ : state) {
        plat::UseVirtualClock();
        SceneManager.DestroyAll();
        SceneManager.m_nTargetFps = 60;
        ResetFrameDriver();
        FrameTimingReset();
        bActiveApp = 1;
        gCloses = 0;
        cThread th;
        th.Start(GameLoop, nullptr);
        th.PostUntilAccepted(WM_APP, true);
        while (gCloses == 0) {
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
            if (gCloses == 0) SleepPoll(1);
        }
        th.Exit();
        virtualMs = timeGetTime();
    }
    state.counters["virtual_ms"] = virtualMs;
    state.counters["frames"] = static_cast<double>(FramesPresented());
    SceneManager.DestroyAll();
    DestroyWindow(hWndMain);
    hWndMain = nullptr;
    plat::UseRealClock();
}
BENCHMARK(BM_FastHeadless600Frames)->Unit(benchmark::kMillisecond);

namespace fs = std::filesystem;

// Runs the runtime headless in dir on the heavy stage for the frames given;
// false when it did not end cleanly. Its peak resident size in bytes; with
// firstFrame, the seconds from the spawn until the first frame's picture was
// written (the picture is saved when the frame is presented).
bool RunHeavyStage(const fs::path& dir, int32_t frames, long& peakBytes, double* firstFrame = nullptr)
{
    const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / "runtime";
    const fs::path shot = dir / "first_frame.png";
    std::error_code ec;
    fs::remove(shot, ec);
    std::vector<std::string> args = {exe.string(), "--headless", "--fast", "--frames", std::to_string(frames),
                                     "data/stg4/heavy.stg4_000"};
    if (firstFrame) {
        args.push_back("--shot");
        args.push_back("1:" + shot.string());
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acts;
    posix_spawn_file_actions_init(&acts);
    posix_spawn_file_actions_addchdir_np(&acts, dir.c_str());
    posix_spawn_file_actions_addopen(&acts, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto spawned = fs::file_time_type::clock::now();
    const int err = posix_spawn(&pid, exe.c_str(), &acts, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acts);
    if (err != 0) return false;
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return false;
    peakBytes = ru.ru_maxrss * 1024L;
    if (firstFrame) {
        const auto written = fs::last_write_time(shot, ec);
        if (ec) return false;
        *firstFrame = std::chrono::duration<double>(written - spawned).count();
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class cHeavyDemo {
public:
    cHeavyDemo() : m_dir(fs::temp_directory_path() / ("rt_bench_run_" + std::to_string(getpid())))
    {
        const fs::path tool = fs::read_symlink("/proc/self/exe").parent_path() / "make-demo";
        m_bOk = std::system(("'" + tool.string() + "' '" + m_dir.string() + "' >/dev/null").c_str()) == 0;
    }
    ~cHeavyDemo()
    {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    fs::path m_dir;
    bool m_bOk = false;
};

void BM_RuntimeStartToFirstFrame(benchmark::State& state)
{
    cHeavyDemo demo;
    if (!demo.m_bOk) {
        state.SkipWithError("make-demo failed");
        return;
    }
    long peak = 0;
    double first = 0, firstSum = 0;
    budget::Measure(
        state,
        [&] {
            if (!RunHeavyStage(demo.m_dir, 1, peak, &first)) state.SkipWithError("the runtime failed");
            firstSum += first;
        },
        "run of one frame, exit included (heavy stage)");
    const double each = firstSum / static_cast<double>(state.iterations());
    state.counters["first_frame_ms"] = each * 1e3;
    budget::Table().Add("start-up to the first frame (heavy stage)", each, 0.150);
}
BENCHMARK(BM_RuntimeStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RuntimeHeavyStagePeakMemory(benchmark::State& state)
{
    cHeavyDemo demo;
    if (!demo.m_bOk) {
        state.SkipWithError("make-demo failed");
        return;
    }
    long peak = 0;
    for (auto _ : state)
        if (!RunHeavyStage(demo.m_dir, 300, peak)) state.SkipWithError("the runtime failed");
    const double mb = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = mb;
    char line[160];
    std::snprintf(line, sizeof line, "peak resident memory, 300 frames of the heavy stage: %.1f MB (target < 64 MB: %s)",
                  mb, mb < 64 ? "yes" : "NO");
    budget::Table().Note(line);
}
BENCHMARK(BM_RuntimeHeavyStagePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
