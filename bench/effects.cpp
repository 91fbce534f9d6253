// Cost of each raster, pixel, colour and geometric effect on the whole
// 640 x 480 screen in each personality that draws it, next to its plain
// per-pixel reference in the same run: a row wave with slice 1, a split of 15
// strips, a depth turn, a burst, blurs of reach 1 and 4, a mosaic of 8; the
// half-transparent blit (Direct3D: the quad, and the pixel path from a
// system-memory picture), tints of strength 1 and 3, the colour change, the
// screen effect's lens (radius 452 at the centre), rotations by 45 degrees on
// both Direct3D paths and the circle copy row by row.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <cmath>
#include <functional>
#include <string>

#include "../tests/graphics/fx_reference.h"
#include "frame_scene.h"

namespace {

// Registers a pair of timings for each effect in each mode that can draw it, named like
// BM_Wave/Direct3D32/Effect and BM_Wave/Direct3D32/Reference. Measure starts the graphics through
// cScreen, picks the source picture from the kFx row, captures canvases for the reference and then
// loops over RunEffect or RunReference. Both switches take the same running number n and must keep
// matching arguments, or the pair no longer compares equal work. The library side draws into the
// global BackBuffer, the reference into its own canvas.
enum eFx {
    kWave, kSplit, kRotateDepth, kBurst, kBlur1, kBlur4, kMosaic8, kBltAlpha, kBltAlphaPixels, kBlend1, kBlend3,
    kChangeColor, kLens, kRotate45, kRotate45Pixels, kCircle, kFxCount
};
struct cFxInfo {
    const char* szName;
    bool bD3DOnly;    // DirectDraw has no such path or draws nothing
    bool bSysSource;  // read from a system-memory picture: the Direct3D pixel path
};
// Looked up by eFx value, so the rows must stand in the order of the enum. A row left out would
// leave a null szName at the end, which the building of the benchmark name cannot take.
const cFxInfo kFx[kFxCount] = {
    {"Wave", false, false},         {"Split15", false, false},      {"RotateDepth", false, false},
    {"Burst", false, false},        {"Blur1", false, false},        {"Blur4", false, false},
    {"Mosaic8", false, false},      {"BltAlpha", false, false},     {"BltAlphaPixels", true, true},
    {"BlendColor1", false, false},  {"BlendColor3", false, false},  {"ChangeColor", true, false},
    {"Lens452", false, false},      {"Rotate45", false, false},     {"Rotate45Pixels", true, true},
    {"CircleCopy", false, false},
};
constexpr int32_t kLensStrength = 120;

class cScreen {
public:
    // Each step needs the one before: scene::Start opens the pictures by relative names, so they
    // must be written and their folder made current first, and the two surfaces are created only
    // once it has succeeded.
    cScreen(bool bD3D, int32_t bpp)
    {
        dir_ = std::filesystem::temp_directory_path() / ("rt_bench_fx_" + std::to_string(getpid()));
        scene::WritePictures(dir_);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        ok_ = scene::Start(bD3D, bpp, 0, sds_, defs_) && DDCreateSurface(&work_, 640, 480, 1, 1, 0, nullptr, 0) &&
              DDCreateSurface(&sys_, 640, 480, 1, 1, 1, nullptr, 0);
        if (ok_) {
            // The work pictures hold a finished frame, as the screen effects copy it.
            scene::Draw(sds_, 7);
            DDBlt(&work_, 0, 0, 640, 480, &BackBuffer, 0, 0, 0);
            DDBlt(&sys_, 0, 0, 640, 480, &BackBuffer, 0, 0, 0);
        }
    }
    // The two surfaces go before DDRelease takes the library down. The old directory is restored
    // before the folder is deleted, and the error code keeps a failed delete from throwing out of
    // the destructor.
    ~cScreen()
    {
        DDReleaseSurface(&work_);
        DDReleaseSurface(&sys_);
        DDRelease();
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool Ok() const { return ok_; }
    DDSURFACEDATA* Work() { return &work_; }
    DDSURFACEDATA* Sys() { return &sys_; }

private:
    std::filesystem::path dir_, old_;
    DDSURFACEDATA sds_[scene::kPicCount];
    cPictureDef defs_[scene::kPicCount];
    DDSURFACEDATA work_, sys_;
    bool ok_ = false;
};

// n makes successive calls differ a little where it is used: n % 8 moves a parameter through eight
// values, as 20 to 27 for the split, and the wave takes n % 360.
void RunEffect(int32_t fx, DDSURFACEDATA* work, int32_t n)
{
    switch (fx) {
    case kWave: DDWave(&BackBuffer, 0, 0, 640, 480, 4, 20.0, n % 360, 1, work, 0, 0, 0, 0); break;
    case kSplit: DDSplit(&BackBuffer, 0, 0, 640, 480, 32, 20 + n % 8, work, 0, 0, 0, 0); break;
    case kRotateDepth: DDRotateDepth(&BackBuffer, 0, 0, 640, 480, work, 0, 0, work, 0, 0, 640, 480, 0, 100 + n % 8, 0); break;
    case kBurst: DDBurst(&BackBuffer, 0, 0, 640, 480, work, 0, 0, 30 + n % 8, 1); break;
    case kBlur1: DDBlur(&BackBuffer, 0, 0, 640, 480, 1, 1, work, 0, 0, 1); break;
    case kBlur4: DDBlur(&BackBuffer, 0, 0, 640, 480, 4, 4, work, 0, 0, 1); break;
    case kMosaic8: DDMosaic(&BackBuffer, 0, 0, 640, 480, 8, work, 0, 0, 0); break;
    case kBltAlpha:
    case kBltAlphaPixels: DDBltAlpha(&BackBuffer, 0, 0, 640, 480, work, 0, 0, 1, BlendTable, 100 + n % 8); break;
    case kBlend1: DDBlendColor(&BackBuffer, 0, 0, 640, 480, work, 0, 0, 1, PaletteCur, BlendTable, 31, 1); break;
    case kBlend3: DDBlendColor(&BackBuffer, 0, 0, 640, 480, work, 0, 0, 1, PaletteCur, BlendTable, 31, 3); break;
    case kChangeColor: DDChangeColor(&BackBuffer, 0, 0, 640, 480, 100 + n % 8, 255, 128, 0); break;
    case kLens: DDLens(&BackBuffer, 320, 240, 452, kLensStrength, work, 320, 240, 0, 0); break;
    case kRotate45:
    case kRotate45Pixels: DDRotate(&BackBuffer, 320, 240, 640, 480, 320, 240, 45, work, 0, 0, 0); break;
    default: DDCircleCopy(&BackBuffer, 320, 240, 320, 240, 300 - n % 8, 1, work, 320, 240, 0); break;
    }
}

void RunReference(int32_t fx, fxref::cCanvas& dst, const fxref::cCanvas& src, const cPixelBuffer& tex,
                  const fxref::cBltRule& rule, int32_t n)
{
    // lpDTCon is set when Direct3D is active. There a source in video memory is compared with a
    // textured quad, while a system-memory source, and any source in DirectDraw, is compared with
    // the per-pixel loops.
    const bool quad = lpDTCon && !kFx[fx].bSysSource;
    switch (fx) {
    case kWave: fxref::Wave(dst, src, rule, 0, 0, 640, 480, 4, 20.0, n % 360, 1, 0, 0, 0, 0); break;
    case kSplit: fxref::Split(dst, src, rule, 0, 0, 640, 480, 32, 20 + n % 8, 0, 0, 0, 0); break;
    case kRotateDepth: fxref::RotateDepth(dst, src, src, rule, 0, 0, 640, 480, 0, 0, 0, 0, 640, 480, 0, 100 + n % 8, 0); break;
    case kBurst: fxref::Burst(dst, src, rule, 0, 0, 640, 480, 0, 0, 30 + n % 8, 1); break;
    case kBlur1: fxref::Blur(dst, src, 0, 0, 640, 480, 1, 1, 0, 0, 1); break;
    case kBlur4: fxref::Blur(dst, src, 0, 0, 640, 480, 4, 4, 0, 0, 1); break;
    case kMosaic8: fxref::Mosaic(dst, src, 0, 0, 640, 480, 8, 0, 0, 0); break;
    case kBltAlpha:
    case kBltAlphaPixels:
        // The strength is turned into the opacity of the source: n = 0 gives 255 - 100 = 155 and n
        // = 7 gives 148.
        if (quad)
            fxref::Quad(dst, tex, 0, 0, 640, 480, 0, 0, 640, 480, ARGB(255 - (100 + n % 8), 255, 255, 255), D3DTOP_MODULATE,
                        D3DTOP_MODULATE);
        else
            fxref::BltAlphaPixels(dst, src, 0, 0, 640, 480, 0, 0, 1, BlendTable);
        break;
    case kBlend1:
    case kBlend3: {
        const int32_t strength = fx == kBlend1 ? 1 : 3;
        const PALETTEENTRY& e = PaletteCur[31];
        // Strength 1 blends with a factor of 128, about half, and strength 3 with 48, about a
        // fifth. The colour is palette entry 31, the index the pixel loop is given too.
        if (quad)
            fxref::Quad(dst, tex, 0, 0, 640, 480, 0, 0, 640, 480, 0xFFFFFFFF, D3DTOP_BLENDFACTORALPHA, D3DTOP_SELECTARG1,
                        ARGB(strength == 1 ? 128 : 48, e.peRed, e.peGreen, e.peBlue));
        else
            fxref::BlendColorPixels(dst, src, 0, 0, 640, 480, 0, 0, 1, PaletteCur, BlendTable, 31, strength);
        break;
    }
    case kChangeColor: {
        // The effect recolours the target itself, so the reference draws from a snapshot of it.
        // The copy is made in each pass and counts in the reference's time.
        cPixelBuffer self(dst.nWidth, dst.nHeight);
        self.vPixels = dst.vPixels;
        fxref::Quad(dst, self, 0, 0, 640, 480, 0, 0, 640, 480, ARGB(255 - (100 + n % 8), 255, 128, 0), D3DTOP_MODULATE,
                    D3DTOP_MODULATE);
        break;
    }
    case kLens: fxref::Lens(dst, src, 320, 240, 452, kLensStrength, 320, 240, 0); break;
    case kRotate45:
    case kRotate45Pixels:
        if (quad) {
            // The corners of the turned screen about its centre.
            const double a = 45 * 0.017453292519943278;
            float corner[4][2];
            const double ox[4] = {0, 0, 640, 640}, oy[4] = {0, 480, 0, 480};
            for (int k = 0; k < 4; ++k) {
                // Turns each corner about (320, 240) and shifts it by half a pixel, hence 319.5
                // and 239.5. The top left corner, at (-320, -240) from the centre, lands at about
                // (262.9, -156.5).
                corner[k][0] = static_cast<float>(319.5 + (ox[k] - 320) * std::cos(a) - (oy[k] - 240) * std::sin(a));
                corner[k][1] = static_cast<float>(239.5 + (ox[k] - 320) * std::sin(a) + (oy[k] - 240) * std::cos(a));
            }
            fxref::CornerQuad(dst, tex, corner, 0, 0, 640, 480, 0xFFFFFFFF, D3DTOP_MODULATE, D3DTOP_SELECTARG1);
        } else {
            fxref::RotatePixels(dst, src, 320, 240, 640, 480, 320, 240, 45, 0, 0, 0);
        }
        break;
    default: fxref::CircleCopy(dst, src, rule, 320, 240, 320, 240, 300 - n % 8, 1, 320, 240, 0); break;
    }
}

void Measure(benchmark::State& state, bool bD3D, int32_t bpp, int32_t fx, bool reference)
{
    cScreen s(bD3D, bpp);
    if (!s.Ok()) {
        state.SkipWithError("start-up failed");
        return;
    }
    DDSURFACEDATA* work = kFx[fx].bSysSource ? s.Sys() : s.Work();
    // Captured before the loop, so these copies stay out of the timing. dst carries on from pass
    // to pass, as the back buffer does, while src and tex keep the finished frame.
    fxref::cCanvas dst = fxref::Capture(&BackBuffer), src = fxref::Capture(work);
    const cPixelBuffer tex = *fxref::Buffer(work);
    fxref::cBltRule rule = fxref::RuleFor(&BackBuffer, work);
    int32_t n = 0;
    for (auto _ : state) {
        if (reference) RunReference(fx, dst, src, tex, rule, n++);
        else RunEffect(fx, work, n++);
        benchmark::ClobberMemory();
    }
}

// Registers Effect and Reference of every effect in every personality.
const bool kRegistered = [] {
    // Runs while the globals are initialised, so the names are known before the benchmarks start.
    // 16 effects in Direct3D and 13 in each of the two DirectDraw modes make 42 pairs.
    for (const scene::cMode& m : scene::kModes)
        for (int32_t fx = 0; fx < kFxCount; ++fx)
            for (bool ref : {false, true}) {
                if (kFx[fx].bD3DOnly && !m.bD3D) continue;
                std::string name = std::string("BM_") + kFx[fx].szName + "/" + m.name + (ref ? "/Reference" : "/Effect");
                // The lambda runs after these loops have ended, so it captures m, fx and ref by
                // value.
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) { Measure(st, m.bD3D, m.bpp, fx, ref); })
                    ->Unit(benchmark::kMillisecond);
            }
    return true;
}();

}  // namespace
