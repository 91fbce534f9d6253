// One frame of the stage drawing on the demo's pictures, in each personality:
// eight backgrounds (solid and tiled, back and front), eight layers, 200
// characters, 300 shots and 100 items over a screen of blocks, with the
// status bar and the time. Then the demo's heavy stage (500 characters, 200
// items, riders on solid characters, a map of 1000 x 60 blocks) as a stage
// start sets it up: one play frame's logic and its drawing apart, and the load
// of its file (over a megabyte); and the heavy stage written with 500 to 4000
// characters, with each frame's ratio to the 500-character one and the memory
// a character takes. The demo is written by make-demo beside this program
// into a temporary folder.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../tests/objects/scene_fixture.h"
#include "../tests/tools/demo_graphics.h"
#include "base/step_arena.h"
#include "frame_budget.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "objects/sprite_info.h"
#include "platform/options.h"
#include "project/database.h"
#include "stage/block_map.h"
#include "stage/common_palette.h"
#include "stage/stage_load.h"

namespace {

namespace fs = std::filesystem;

class cDemoDir {
public:
    // options: make-demo's own, before the folder.
    explicit cDemoDir(const std::string& options = {})
    {
        m_old = fs::current_path();
        m_dir = fs::temp_directory_path() / ("rt_bench_stage_" + std::to_string(getpid()));
        const fs::path tool = fs::read_symlink("/proc/self/exe").parent_path() / "make-demo";
        const std::string cmd = "'" + tool.string() + "' " + options + " '" + m_dir.string() + "' >/dev/null";
        m_bOk = std::system(cmd.c_str()) == 0;
        if (m_bOk) fs::current_path(m_dir);
        plat::Options o;
        o.bHeadless = true;
        plat::SetRunOptions(o);
    }
    ~cDemoDir()
    {
        fs::current_path(m_old);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    bool m_bOk = false;

private:
    fs::path m_old, m_dir;
};

void Place(cObj& o, double x, double y)
{
    o.m_rcPos.left = x;
    o.m_rcPos.top = y;
    o.m_rcPos.right = x + o.m_nW - 1;
    o.m_rcPos.bottom = y + o.m_nH - 1;
    o.m_bActive = o.m_bOnScreen = 1;
}

// Eight backgrounds: a sky colour and seven pictures of the demo, one an
// auto-scrolling one, two of them in front.
void SetBackgrounds()
{
    const char* files[] = {"bmp\\BgHills.bmp", "bmp\\BgClouds.bmp", "bmp\\BgGrass.bmp"};
    Stage.m_vecBackground.assign(8, cBackground());
    for (int32_t i = 0; i < 8; ++i) {
        cBackground& bg = Stage.m_vecBackground[static_cast<size_t>(i)];
        bg.SetDefault();
        bg.m_bShow = 1;
        bg.m_nLayer = i >= 6 ? 1 : 0;
        bg.m_dScrollX = 0.25 * i;
        bg.m_bAutoX = i == 3;
        bg.m_bFill = i == 0;
        bg.m_nFillColour = 232;
        std::snprintf(BitmapFileTable[55 + i].szFile, sizeof BitmapFileTable[55 + i].szFile, "%s",
                      i == 0 ? "" : files[i % 3]);
    }
    const int32_t pictures[] = {56, 57, 58, 59, 60, 61, 62};
    DDLoadPictures(SysBitmapSDs, pictures, 7);
}

void BM_StageDrawFrame(benchmark::State& state)
{
    const auto mode = static_cast<gfxtest::Mode>(state.range(0));
    cDemoDir dir;
    if (!dir.m_bOk) {
        state.SkipWithError("make-demo failed");
        return;
    }
    {
        demotest::DemoGraphics gfx(mode);
        if (!gfx.m_bOk || !gfx.LoadFilePictures() || !gfx.CreateRuntimeFonts()) {
            state.SkipWithError("drawing library did not start");
            return;
        }
        SelectChipSheets();
        objtest::cTestScene scene;
        cSceneGame& game = scene.m_scene;
        game.BuildShotSheets();
        Database.m_vecAnimeSet.resize(1);
        if (Database.m_vecCharaEffect.size() == 0) Database.m_vecCharaEffect.resize(1);
        SetBackgrounds();
        Stage.m_bLayers = 1;
        game.m_bShowStatus = 1;
        game.m_bTimeStop = 0;
        game.m_nTimeLeft = 120;
        // A screen of blocks at the top and the bottom of the view.
        BlockMap.Build(60, 40, {});
        for (int32_t col = 10; col < 31; ++col)
            for (int32_t row : {10, 11, 23, 24}) {
                cBlock b;
                b.m_nChip = static_cast<int16_t>(1 + col % 3);
                b.m_nLayer = row == 10 ? 1 : 0;
                BlockMap.Set(col, row, b);
            }
        cPlayer& hero = Heroes.emplace_back();
        hero.Setup(0, 0, 0, 0, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, kMoveWalk, 0);
        hero.m_Def.m_nGiant = 1;
        hero.m_Def.m_nZ = 4;
        Place(hero, 600, 600);
        for (int32_t i = 0; i < 200; ++i) {
            cChara& c = CharaList.emplace_back();
            c.Setup(i + 1, 1, 0, 1, 1 + i % 5, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, kMoveWalk, 0);
            c.m_Def.m_nGiant = 1;
            c.m_Def.m_nZ = static_cast<uint8_t>(i % 8);
            Place(c, 320 + (i * 37) % 608, 320 + (i * 53) % 448);
        }
        cItemDef def;
        def.m_nChip = 1;
        for (int32_t i = 0; i < 100; ++i) {
            cItem& it = ItemList.emplace_back();
            def.m_nLayer = static_cast<uint8_t>(i % 8);
            it.Setup(i, def, 0);
            Place(it, 320 + (i * 71) % 608, 320 + (i * 29) % 448);
        }
        for (int32_t i = 0; i < 300; ++i) {
            cShot& s = game.m_lstShot.emplace_back();
            s.m_bIsShot = 1;
            s.m_nW = s.m_nH = s.m_nSprW = s.m_nSprH = 16;
            s.m_nZ = static_cast<int8_t>(i % 8);
            s.m_Def.m_nGraphic = static_cast<int16_t>(i % 20);
            Place(s, 320 + (i * 43) % 624, 320 + (i * 17) % 464);
        }
        game.m_scrollX.m_dCamPos = 320;
        game.m_scrollY.m_dCamPos = 320;
        budget::Measure(state, [&] {
            game.Draw(1, 0, 1, 1);
            benchmark::DoNotOptimize(BackBuffer.nWidth);
        });
        state.counters["characters"] = static_cast<double>(CharaList.size());
        state.counters["shots"] = static_cast<double>(game.m_lstShot.size());
        state.counters["items"] = static_cast<double>(ItemList.size());
        Heroes.clear();
        CharaList.clear();
        ItemList.clear();
        game.m_lstShot.clear();
        BlockMap.Build(0, 0, {});
        Stage.m_vecBackground.clear();
        Stage.m_bLayers = 0;
    }
}
BENCHMARK(BM_StageDrawFrame)
    ->Arg(static_cast<int>(gfxtest::Mode::kD3D32))
    ->Arg(static_cast<int>(gfxtest::Mode::kDD8))
    ->Arg(static_cast<int>(gfxtest::Mode::kDD32))
    ->ArgName("personality")
    ->Unit(benchmark::kMillisecond);

const char* Personality(gfxtest::Mode mode)
{
    switch (mode) {
    case gfxtest::Mode::kD3D32: return "Direct3D 32";
    case gfxtest::Mode::kDD8: return "DirectDraw 8";
    default: return "DirectDraw 32";
    }
}

constexpr const char* kHeavyStage = "data\\stg4\\heavy.stg4";

// What one frame of the heavy stage measured: its time, and the bytes in use
// per character after the stage start.
struct cHeavyFigures {
    double dSeconds = 0;
    double dBytesPerChara = 0;
};

// A pooled list node: the two links, then the object, in whole cache lines.
template <class T>
constexpr size_t NodeBytes()
{
    return (2 * sizeof(void*) + sizeof(T) + 63) / 64 * 64;
}

// The heap, the step arena and the nodes of the stage's characters and items.
size_t BytesInUse()
{
    return mallinfo2().uordblks + steparena::LiveBytes() + CharaList.size() * NodeBytes<cChara>() +
           ItemList.size() * NodeBytes<cItem>();
}

// The heavy stage as a game start sets it up, after two seconds of play:
// the database tables and the scene's pictures as a game start makes them,
// so the screen effect runs and the characters have their images. charas:
// the characters make-demo writes (0: its default). measure(scene) times
// what it wants of it; figures gets the bytes a character takes. False when
// the stage did not start.
template <class Fn>
bool WithHeavyStage(gfxtest::Mode mode, int32_t charas, cHeavyFigures& figures, Fn&& measure)
{
    cDemoDir dir(charas > 0 ? "--heavy-charas " + std::to_string(charas) : std::string());
    if (!dir.m_bOk) return false;
    nCurVersion = 786;
    bool started = false;
    {
        demotest::DemoGraphics gfx(mode);
        const bool loaded = gfx.m_bOk && gfx.LoadFilePictures() && gfx.CreateRuntimeFonts() && Database.Load() == 1 &&
                            LoadCommonPalette("data\\CommonPalette.cplt4") &&
                            LoadStageFile(kHeavyStage, 1, &StageLoaded) == 1;
        if (loaded) BuildDatabaseTables();
        objtest::cTestScene scene(Stage.m_nSpeedLevel);
        cSceneGame& game = scene.m_scene;
        // The pictures as the scene's entry loads them: the stage's
        // backgrounds, the shot sheets and the character, sword and effect
        // images.
        if (loaded && game.LoadScenePictures()) {
            started = true;
            const size_t heapBefore = BytesInUse();
            game.SetStage(0, 0);
            const size_t heapAfter = BytesInUse();
            if (!CharaList.empty())
                figures.dBytesPerChara = static_cast<double>(heapAfter - std::min(heapAfter, heapBefore)) /
                                         static_cast<double>(CharaList.size());
            for (int32_t i = 0; i < 120; ++i) game.StatePlay();
            measure(game);
        }
        Heroes.clear();
        CharaList.clear();
        ItemList.clear();
        game.m_lstShot.clear();
        BlockMap.Build(0, 0, {});
    }
    nCurVersion = 0;
    return started;
}

// One frame of the heavy stage's play: its logic alone (the play frame
// without its Draw) or its drawing.
void HeavyFrame(cSceneGame& game, bool bDraw)
{
    if (bDraw) {
        game.Draw(1, 0, 1, 1);
        benchmark::DoNotOptimize(BackBuffer.nWidth);
    } else {
        benchmark::DoNotOptimize(game.PlayFrame());
    }
}

// One frame of the heavy stage, timed by the benchmark's own loop.
cHeavyFigures MeasureHeavyFrame(benchmark::State& state, gfxtest::Mode mode, bool bDraw, int32_t charas,
                                const std::string& name)
{
    cHeavyFigures figures;
    const bool started = WithHeavyStage(mode, charas, figures, [&](cSceneGame& game) {
        const double charaCount = static_cast<double>(CharaList.size());
        const double shots = static_cast<double>(game.m_lstShot.size());
        figures.dSeconds = budget::Measure(state, [&] { HeavyFrame(game, bDraw); }, name);
        state.counters["characters"] = charaCount;
        state.counters["shots"] = shots;
        state.counters["items"] = static_cast<double>(ItemList.size());
        state.counters["bytes_per_character"] = figures.dBytesPerChara;
    });
    if (!started) state.SkipWithError("the heavy stage did not start");
    return figures;
}

// Range 1 is 0 for the logic, 1 for the drawing.
void BM_HeavyStageFrame(benchmark::State& state)
{
    const auto mode = static_cast<gfxtest::Mode>(state.range(0));
    const bool bDraw = state.range(1) != 0;
    const std::string p = Personality(mode);
    // The frame's logic and drawing together: a twentieth of the frame in
    // Direct3D 32, a fortieth in DirectDraw 8.
    if (mode != gfxtest::Mode::kDD32)
        budget::Table().AddSum("heavy stage logic + drawing, " + p, {"heavy stage logic, " + p, "heavy stage drawing, " + p},
                               budget::kFrameSeconds / (mode == gfxtest::Mode::kD3D32 ? 20 : 40));
    MeasureHeavyFrame(state, mode, bDraw, 0, std::string("heavy stage ") + (bDraw ? "drawing, " : "logic, ") + p);
}
BENCHMARK(BM_HeavyStageFrame)
    ->ArgsProduct({{static_cast<int>(gfxtest::Mode::kD3D32), static_cast<int>(gfxtest::Mode::kDD8),
                    static_cast<int>(gfxtest::Mode::kDD32)},
                   {0, 1}})
    ->ArgNames({"personality", "draw"})
    ->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The heavy stage with 500 to 4000 characters (the shots grow with the
// shooters among them), in Direct3D 32: the logic (range 0 is 0) or the
// drawing (1), each as a ratio to the 500-character frame, and the heap a
// character takes. The counts are measured in turn, round after round, and
// each figure is the median of its rounds: a slow spell of the shared
// machine then falls on every count alike instead of on one of them.
void BM_HeavyStageScale(benchmark::State& state)
{
    constexpr int32_t kCounts[] = {500, 1000, 2000, 4000};
    constexpr int32_t kRounds = 5;
    constexpr int32_t kFrames = 20;
    const bool bDraw = state.range(0) != 0;
    const std::string part = bDraw ? "drawing" : "logic";
    std::map<int32_t, std::vector<double>> seconds;
    std::map<int32_t, double> bytes;
    for (auto _ : state) {
        for (int32_t round = 0; round < kRounds; ++round)
            for (const int32_t charas : kCounts) {
                cHeavyFigures f;
                const bool started = WithHeavyStage(gfxtest::Mode::kD3D32, charas, f, [&](cSceneGame& game) {
                    const auto t0 = budget::Clock::now();
                    for (int32_t i = 0; i < kFrames; ++i) HeavyFrame(game, bDraw);
                    f.dSeconds = std::chrono::duration<double>(budget::Clock::now() - t0).count() / kFrames;
                });
                if (!started) {
                    state.SkipWithError("the heavy stage did not start");
                    return;
                }
                seconds[charas].push_back(f.dSeconds);
                bytes[charas] = f.dBytesPerChara;
            }
    }
    const double base = Median(seconds[kCounts[0]]);
    for (const int32_t charas : kCounts) {
        const std::string name = "heavy stage " + std::to_string(charas) + " characters, " + part;
        const double each = Median(seconds[charas]);
        budget::Table().Add(name, each);
        const double ratio = each / base;
        state.counters["ratio_" + std::to_string(charas)] = ratio;
        char line[200];
        std::snprintf(line, sizeof line, "%-52s %10.2f x the 500-character frame, %8.0f bytes a character (%d rounds)",
                      name.c_str(), ratio, bytes[charas], kRounds);
        budget::Table().Note(line);
    }
}
BENCHMARK(BM_HeavyStageScale)->Arg(0)->Arg(1)->ArgName("draw")->Iterations(1)->Unit(benchmark::kSecond);

// The load of the heavy stage's file, from the disk cache.
void BM_HeavyStageLoad(benchmark::State& state)
{
    cDemoDir dir;
    if (!dir.m_bOk) {
        state.SkipWithError("make-demo failed");
        return;
    }
    nCurVersion = 786;
    state.counters["bytes"] = static_cast<double>(fs::file_size("data/stg4/heavy.stg4_000"));
    budget::Measure(
        state,
        [&] {
            if (LoadStageFile(kHeavyStage, 1, &StageLoaded) != 1) state.SkipWithError("the heavy stage did not load");
        },
        "load of the heavy stage's file", 0.010);
    nCurVersion = 0;
}
BENCHMARK(BM_HeavyStageLoad)->Unit(benchmark::kMillisecond);

}  // namespace
