// Shows moving frames of the drawing library in a real window, for a look at
// the display path: show-frame [d3d32|dd8|dd32] [--effects] [--fullscreen]
// [--seconds N] [--window WxH] [--dump FILE.png] (FILE gets what the window
// showed at the end). --effects shows the frame waved, split, turned, burst,
// blurred, made a mosaic, half transparent, tinted, colour-changed, under a
// lens, rotated and cut as a disc, in twelve panels that move frame by frame.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "../../bench/frame_scene.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/png.h"

namespace {

// The typical frame, drawn into a work picture, then through each effect into
// one panel of the screen; the colour change works on a panel-sized picture.
void DrawEffects(DDSURFACEDATA* sds, DDSURFACEDATA* work, DDSURFACEDATA* panel, uint32_t n)
{
    scene::Draw(sds, n);
    DDBlt(work, 0, 0, 640, 480, &BackBuffer, 0, 0, 0);
    DDFillRect(&BackBuffer, 0, 0, 640, 480, 1);
    const int32_t pw = 154, ph = 152, t = static_cast<int32_t>(n);
    auto px = [&](int32_t k) { return 4 + (k % 4) * (pw + 6); };
    auto py = [&](int32_t k) { return 4 + (k / 4) * (ph + 6); };
    DDWave(&BackBuffer, px(0), py(0), pw, ph, 2, 10.0, t % 360 * 4, 1, work, px(0), py(0), 0, 0);
    DDSplit(&BackBuffer, px(1), py(1), pw, ph, 16, t % 24, work, px(1), py(1), 0, t / 60 % 2);
    DDRotateDepth(&BackBuffer, px(2), py(2), pw, ph, work, px(2), py(2), &sds[scene::kPicBack], px(2), py(2), pw, ph, 0, t * 2,
                  0);
    DDBurst(&BackBuffer, px(3), py(3), pw, ph, work, px(3), py(3), t % 30, 0);
    DDBlur(&BackBuffer, px(4), py(4), pw, ph, 1 + t / 20 % 6, 1 + t / 20 % 6, work, px(4), py(4), 0);
    DDMosaic(&BackBuffer, px(5), py(5), pw, ph, 1 + t / 10 % 16, work, px(5), py(5), 0);
    DDBlt(&BackBuffer, px(6), py(6), pw, ph, &sds[scene::kPicBack], px(6), py(6), 0);
    DDBltAlpha(&BackBuffer, px(6), py(6), pw, ph, work, px(6), py(6), 0, BlendTable, t * 4 % 256);
    DDBlendColor(&BackBuffer, px(7), py(7), pw, ph, work, px(7), py(7), 0, PaletteCur, BlendTable, 200, 1 + t / 30 % 4);
    DDBlt(panel, 0, 0, pw, ph, work, px(8), py(8), 0);
    DDChangeColor(panel, 0, 0, pw, ph, t * 3 % 256, 255, 64, 32);
    DDBlt(&BackBuffer, px(8), py(8), pw, ph, panel, 0, 0, 0);
    DDLens(&BackBuffer, px(9) + pw / 2, py(9) + ph / 2, 70, t % 120, work, px(9) + pw / 2, py(9) + ph / 2, 0, 0);
    DDRotate(&BackBuffer, px(10) + pw / 2, py(10) + ph / 2, 100, 100, 50, 50, t * 2, work, px(10) + 27, py(10) + 26, 0);
    DDCircleCopy(&BackBuffer, px(11) + pw / 2, py(11) + ph / 2, pw / 2, ph / 2, 10 + t % 70, 1 + t / 90 % 3, work,
                 px(11) + pw / 2, py(11) + ph / 2, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string mode = "d3d32", dump;
    bool fullScreen = false, effects = false;
    int winW = 0, winH = 0;
    double seconds = 3;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--fullscreen") fullScreen = true;
        else if (a == "--effects") effects = true;
        else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--dump" && i + 1 < argc) dump = argv[++i];
        else if (a == "--window" && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &winW, &winH);
        else mode = a;
    }
    if (!dump.empty()) dump = std::filesystem::absolute(dump).string();
    auto dir = std::filesystem::temp_directory_path() / ("rt_show_frame_" + std::to_string(getpid()));
    scene::WritePictures(dir);
    std::filesystem::current_path(dir);

    if (!plat::DisplayCreate("show-frame " + mode, 640, 480, fullScreen)) {
        std::fprintf(stderr, "show-frame: no window\n");
        return 1;
    }
    if (winW > 0 && winH > 0) plat::DisplaySetWindowSize(winW, winH);
    plat::DisplayShow(true);
    DDSURFACEDATA sds[scene::kPicCount];
    cPictureDef defs[scene::kPicCount];
    if (!scene::Start(mode == "d3d32", mode == "dd8" ? 8 : 32, fullScreen ? 0 : 1, sds, defs)) {
        std::fprintf(stderr, "show-frame: start-up failed\n");
        return 1;
    }
    DDSURFACEDATA work, panel;
    if (effects && (!DDCreateSurface(&work, 640, 480, 0, 1, 0, nullptr, 0) || !DDCreateSurface(&panel, 160, 160, 0, 1, 0, nullptr, 0))) {
        std::fprintf(stderr, "show-frame: no work picture\n");
        return 1;
    }
    bool quit = false;
    DWORD start = timeGetTime();
    for (uint32_t n = 0; !quit && timeGetTime() - start < seconds * 1000; ++n) {
        if (effects) DrawEffects(sds, &work, &panel, n);
        else scene::Draw(sds, n);
        scene::Present();
        plat::DisplayPump([&](const plat::DisplayEvent& e) {
            if (e.kind == plat::DisplayEvent::kQuit) quit = true;
        });
        Sleep(16);
    }
    int rc = 0;
    if (!dump.empty()) {
        std::vector<uint32_t> rgb;
        int32_t w = 0, h = 0;
        if (!plat::DisplayReadWindow(rgb, w, h) || !plat::WritePng(dump, w, h, rgb.data(), w)) rc = 1;
        else std::printf("show-frame: window %dx%d written to %s\n", w, h, dump.c_str());
    }
    if (effects) {
        DDReleaseSurface(&work);
        DDReleaseSurface(&panel);
    }
    DDRelease();
    plat::DisplayDestroy();
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(dir, ec);
    return rc;
}
