// Wall time of a fast headless run of 600 frames through the game loop (an
// empty title screen, DirectDraw pacing at 60 fps). The virtual clock's
// reading at the end is reported as a counter: the pacing schedule's time.
// Then the runtime itself, headless on the virtual clock in the demo's heavy
// stage: start-up to the first presented frame (a run of one frame, its end
// included) and the peak resident memory of five seconds of play.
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
// false when it did not end cleanly. Its peak resident size in bytes.
bool RunHeavyStage(const fs::path& dir, int32_t frames, long& peakBytes)
{
    const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / "runtime";
    std::vector<std::string> args = {exe.string(), "--headless", "--fast", "--frames", std::to_string(frames),
                                     "data/stg4/heavy.stg4_000"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acts;
    posix_spawn_file_actions_init(&acts);
    posix_spawn_file_actions_addchdir_np(&acts, dir.c_str());
    posix_spawn_file_actions_addopen(&acts, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int err = posix_spawn(&pid, exe.c_str(), &acts, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acts);
    if (err != 0) return false;
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return false;
    peakBytes = ru.ru_maxrss * 1024L;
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
    budget::Measure(
        state,
        [&] {
            if (!RunHeavyStage(demo.m_dir, 1, peak)) state.SkipWithError("the runtime failed");
        },
        "start-up to the first frame (heavy stage)");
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
    state.counters["peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    std::printf("peak resident memory, 300 frames of the heavy stage: %.1f MB\n", static_cast<double>(peak) / (1024.0 * 1024.0));
}
BENCHMARK(BM_RuntimeHeavyStagePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
