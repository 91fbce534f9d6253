// Cost of one full frame of typical drawing in each personality: a 640 x 480
// background, 200 fills and 300 keyed 32 x 32 sprites, then present; of one
// plain full-screen blit; and of a full screen of text (30 lines of 40
// characters, Japanese and Latin) with the common text font, with its glyph
// caches and without. Each figure is also given as "copies": its time over
// that of a memory copy of one frame's bytes measured in the same run, which
// keeps figures of different machines and loads comparable. A last frame
// draws 100 characters of the demo project through the costly character
// effects (lens, mosaic, blur, both rotations).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "frame_budget.h"
#include "frame_scene.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/sprite_info.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "play/scene_game.h"
#include "project/paths.h"
#include "shell/scene_manager.h"
#include "project/database.h"
#include "project/effect_tables.h"
#include "project/record_default.h"
#include "sys_pictures.h"

namespace {

// Times whole drawing passes and reports them through budget::Measure, which sets the copies and
// frame-share counters; no name is passed, so nothing goes into the table. Each benchmark is a
// thin function that fixes personality and colour depth for Frame, Blit, Text or Characters. Those
// build a scene object, skip with an error when its Ok() is false, and time only the loop body.
// cScene draws generated pictures and cCharaScene the demo project; both work on the library's
// globals and the current directory, so only one may be alive at a time.
class cScene {
public:
    // The current directory must change before scene::Start, which opens the pictures by names
    // relative to it.
    cScene(bool bD3D, int32_t bpp)
    {
        dir_ = std::filesystem::temp_directory_path() / ("rt_bench_gfx_" + std::to_string(getpid()));
        scene::WritePictures(dir_);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        ok_ = scene::Start(bD3D, bpp, 0, sds_, defs_);
    }
    ~cScene()
    {
        DDRelease();
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool Ok() const { return ok_; }
    DDSURFACEDATA* Sds() { return sds_; }

private:
    std::filesystem::path dir_, old_;
    DDSURFACEDATA sds_[scene::kPicCount];
    cPictureDef defs_[scene::kPicCount];
    bool ok_ = false;
};

using budget::kFrameBytes;
using budget::Measure;

// Does the same work as the baseline inside Measure, so its copies counter should lie near 1. The
// baseline is the best of 20 rounds and this an average, so a busy machine shows as a higher
// value.
void BM_MemoryCopy(benchmark::State& state)
{
    std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
    Measure(state, [&] {
        std::memcpy(b.data(), a.data(), kFrameBytes);
        benchmark::DoNotOptimize(b.data());
    });
}

void Frame(benchmark::State& state, bool bD3D, int32_t bpp, bool batch)
{
    cScene s(bD3D, bpp);
    if (!s.Ok()) {
        state.SkipWithError("start-up failed");
        return;
    }
    uint32_t n = 0;
    Measure(state, [&] {
        if (batch) DDBeginBatch(0);
        // n shifts the sprites and fills from pass to pass, while the number of calls stays at 1 +
        // 200 + 300 = 501.
        scene::Draw(s.Sds(), n++);
        if (batch) DDEndBatch();
        scene::Present();
    });
}

// One opaque full-screen blit of the background, no present.
void Blit(benchmark::State& state, bool bD3D, int32_t bpp)
{
    cScene s(bD3D, bpp);
    if (!s.Ok()) {
        state.SkipWithError("start-up failed");
        return;
    }
    // Without a present the figure is the blit alone, to be set against the full frame of the same
    // mode.
    Measure(state, [&] { DDBlt(&BackBuffer, 0, 0, 640, 480, &s.Sds()[scene::kPicBack], 0, 0, 0); });
}

void Text(benchmark::State& state, bool bD3D, int32_t bpp, int32_t cache)
{
    cScene s(bD3D, bpp);
    Font font;
    // Ok() is tested first, so the font is created only when the graphics have started. The last
    // argument switches the glyph caches, the one difference between the Cached and Uncached
    // benchmarks.
    if (!s.Ok() || !font.Create(SJ("ＭＳ ゴシック"), 0, 16, 16, 16, 241, nullptr, 1, 240, nullptr, cache)) {
        state.SkipWithError("start-up failed");
        return;
    }
    // Characters of the fixed cache table, others the game would add, and ASCII.
    std::string line = SJ("スコア 0123456 こんにちは世界！漢字の表示 Stage 1-2 ﾃｷｽﾄ");
    std::string screen;
    for (int32_t i = 0; i < 30; ++i) screen += line + "\n";
    Measure(state, [&] {
        // Wipes the text of the pass before. The blit and the present count in the figure, equally
        // with and without the caches.
        DDBlt(&BackBuffer, 0, 0, 640, 480, &s.Sds()[scene::kPicBack], 0, 0, 0);
        font.DrawText(&BackBuffer, 0, 0, screen.c_str(), 0);
        scene::Present();
    });
    // Released while the graphics are still up, since s calls DDRelease when it goes out of scope.
    font.Release();
}

void BM_TextDirect3D32Cached(benchmark::State& s) { Text(s, true, 32, 1); }
void BM_TextDirect3D32Uncached(benchmark::State& s) { Text(s, true, 32, 0); }
void BM_TextDirectDraw8Cached(benchmark::State& s) { Text(s, false, 8, 1); }
void BM_TextDirectDraw8Uncached(benchmark::State& s) { Text(s, false, 8, 0); }

void BM_FrameDirect3D32(benchmark::State& s) { Frame(s, true, 32, false); }
void BM_FrameDirect3D32Batched(benchmark::State& s) { Frame(s, true, 32, true); }
void BM_FrameDirectDraw8(benchmark::State& s) { Frame(s, false, 8, false); }
void BM_FrameDirectDraw32(benchmark::State& s) { Frame(s, false, 32, false); }
// Full screen at 16 bits: the device converts every texel and target pixel.
void BM_FrameDirect3D16(benchmark::State& s) { Frame(s, true, 16, false); }
void BM_FrameDirectDraw16(benchmark::State& s) { Frame(s, false, 16, false); }

void BM_BlitDirect3D32(benchmark::State& s) { Blit(s, true, 32); }
void BM_BlitDirectDraw8(benchmark::State& s) { Blit(s, false, 8); }
void BM_BlitDirectDraw32(benchmark::State& s) { Blit(s, false, 32); }
void BM_BlitDirect3D16(benchmark::State& s) { Blit(s, true, 16); }
void BM_BlitDirectDraw16(benchmark::State& s) { Blit(s, false, 16); }

// The demo project written by make-demo (built beside this program), its
// fixed pictures loaded as start-up loads them, and 100 characters of
// 32 x 48 dots at scales 1 and 2, each frozen a third into its effect.
class cCharaScene {
public:
    // Each early return leaves ok_ false. The order matters: the tool writes the folder, the
    // folder becomes the current directory, and only then do the graphics start, as their files
    // are named relative to it.
    cCharaScene(bool bD3D, int32_t bpp)
    {
        dir_ = std::filesystem::temp_directory_path() / ("rt_bench_chara_" + std::to_string(getpid()));
        const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "make-demo";
        const std::string cmd = "'" + tool.string() + "' '" + dir_.string() + "' >/dev/null";
        if (std::system(cmd.c_str()) != 0) return;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        ok_ = StartGraphics(bD3D, bpp) && LoadEffects();
        if (!ok_) return;
        lpSceneGame = &scene_;
        const int32_t kinds[] = {kCharaEffLens, kCharaEffMosaic, kCharaEffBlur, kCharaEffRotateA, kCharaEffRotateB};
        for (int32_t i = 0; i < 100; ++i) {
            auto& c = charas_.emplace_back(std::make_unique<cChara>());
            // Kinds repeat every 5 characters and the double size every 4, so each run of 20 pairs
            // every kind with both sizes; of the 20 characters of a kind, 5 are double.
            const int32_t s = i % 4 == 3 ? 2 : 1, k = kinds[i % 5];
            c->m_Def.m_nGiant = static_cast<int8_t>(s);
            c->m_nChip = 1;
            c->m_nBaseSprW = 32, c->m_nBaseSprH = 48;
            c->m_nSprW = 32 * s, c->m_nSprH = 48 * s;
            c->m_bPinX = c->m_bPinY = 1;
            c->m_nPinX = (i % 10) * 62, c->m_nPinY = (i / 10) * 44;
            c->m_CharaEffect.Start(k, 0, 0);
            // The time parameter of 10 makes 10 x 6 = 60 steps for a whole effect, so each
            // character is stepped 20 times.
            const int32_t pass = Database.m_vecCharaEffect.At(k).m_nParam[0] * 6;
            for (int32_t n = 0; n < pass / 3; ++n) c->StepEffect(0);
        }
    }
    ~cCharaScene()
    {
        // The characters go before the effect records and tables they were set up with.
        charas_.clear();
        if (lpSceneGame == &scene_) lpSceneGame = nullptr;
        // These globals outlive the scene; emptied, they leave nothing of this run to the next
        // one.
        Database.m_vecCharaEffect.clear();
        Database.m_vecCharaEffectWork.clear();
        Database.m_vecAnimeSet.clear();
        CharaEffectRt0.clear(), CharaEffectRt1.clear();
        DDRelease();
        // The picture tables are global too. Links made for a Direct3D run are dropped here, or a
        // later DirectDraw run, which does not call LinkSharedSurfaces, would start with them.
        for (int32_t i = 0; i < kSysPictureCount; ++i) BitmapFileTable[i].lpShareSD = SysBitmapSDs[i].lpShareSD = nullptr;
        // Empty when make-demo failed, as the directory had not been changed by then.
        if (!old_.empty()) std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool Ok() const { return ok_; }
    void Draw()
    {
        // The fill clears the last pass. No effect is stepped here, so the characters stay at the
        // same point of their effects in each pass.
        DDFillRect(&BackBuffer, 0, 0, 640, 480, 20);
        for (auto& c : charas_) c->Draw(&BackBuffer, 1);
    }

private:
    static bool StartGraphics(bool bD3D, int32_t bpp)
    {
        if (!DDInit(bD3D, nullptr, 640, 480, bpp, 0, 1, 1, 60, 0, SysBitmapSDs, BitmapFileTable, kSysPictureCount, 0))
            return false;
        if (bD3D) LinkSharedSurfaces();
        const char* palette = BitmapFileTable[0].szFile;
        if (!DDLoadPaletteFromFile(PaletteFile, palette, 1)) return false;
        std::memcpy(PaletteCur, PaletteFile, sizeof PaletteCur);
        if (!DDSetTransmitFromFile(palette)) return false;
        std::vector<int32_t> list;
        for (int32_t i = 0; i < kSysPictureCount; ++i) {
            const cSysPictureRow& row = SysPictureRows()[i];
            if (std::strcmp(row.szFile, "E") == 0) continue;
            // A project may lack an optional picture; it is left out of the list, so that
            // DDLoadPictures is not asked for a file that does not exist.
            if (row.bOptional && !plat::IsFile(plat::ResolveProjectPath(row.szFile))) continue;
            list.push_back(i);
        }
        int32_t work[] = {67, 68, 69, 70};
        // The chain stops at the first failure and hands it on to ok_, so the benchmark is skipped
        // instead of timing an incomplete scene.
        return DDLoadPictures(SysBitmapSDs, list.data(), static_cast<int32_t>(list.size())) &&
               DDLoadPictures(SysBitmapSDs, work, 4) && DDLoadBlendTable(BlendTable, "bmp\\hbt\\hbt00.dat");
    }
    // The editor's defaults of the five kinds (time, start, end, p4, p5).
    static bool LoadEffects()
    {
        SelectChipSheets();
        Database.m_vecAnimeSet.assign(1, cAnimeSetRec{});
        // Records are looked up by kind, so the list gets its full length before At(kind) is used
        // below.
        Database.m_vecCharaEffect.assign(kCharaEffKinds, MakeDefaultRecord<cCharaEffectRec>());
        const std::array<std::pair<int32_t, std::array<int32_t, 5>>, 5> defaults = {{
            {kCharaEffRotateA, {10, 0, 1440, 0, 0}},
            {kCharaEffRotateB, {10, 0, 1440, 0, 0}},
            {kCharaEffLens, {10, 100, 5, 0, 0}},
            {kCharaEffMosaic, {10, 1, 8, 0, 0}},
            {kCharaEffBlur, {10, 1, 4, 0, 0}},
        }};
        Database.m_vecCharaEffect.At(0).m_nKind = 0;
        for (const auto& [kind, p] : defaults) {
            cCharaEffectRec& r = Database.m_vecCharaEffect.At(kind);
            r.m_nKind = kind;
            // Parameter 0 is the time that the constructor reads back to find a third of the
            // effect.
            for (int i = 0; i < 5; ++i) r.m_nParam[i] = p[static_cast<size_t>(i)];
        }
        // Comes after the loop, so that the parameters are in place before the work copies and the
        // tables are made.
        Database.MakeEffectWorkCopies();
        BuildCharaEffectTables(CharaEffectRt0, CharaEffectRt1);
        return true;
    }

    std::filesystem::path dir_, old_;
    cSceneGame scene_;
    std::vector<std::unique_ptr<cChara>> charas_;
    bool ok_ = false;
};

void Characters(benchmark::State& state, bool bD3D, int32_t bpp)
{
    cCharaScene s(bD3D, bpp);
    if (!s.Ok()) {
        state.SkipWithError("start-up failed");
        return;
    }
    Measure(state, [&] {
        s.Draw();
        scene::Present();
    });
}

void BM_CharactersDirect3D32(benchmark::State& s) { Characters(s, true, 32); }
void BM_CharactersDirectDraw8(benchmark::State& s) { Characters(s, false, 8); }
void BM_CharactersDirectDraw32(benchmark::State& s) { Characters(s, false, 32); }

// These lines register the benchmarks; a BM_ function without one is compiled but does not run.
BENCHMARK(BM_MemoryCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDirect3D32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDirect3D32Batched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDirectDraw8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDirectDraw32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDirect3D16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDirectDraw16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitDirect3D32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitDirectDraw8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitDirectDraw32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitDirect3D16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitDirectDraw16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextDirect3D32Cached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextDirect3D32Uncached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextDirectDraw8Cached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextDirectDraw8Uncached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CharactersDirect3D32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CharactersDirectDraw8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CharactersDirectDraw32)->Unit(benchmark::kMicrosecond);

}  // namespace
