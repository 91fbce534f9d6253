// Shows moving frames of the drawing library in a real window, for a look at
// the display path: show-frame [d3d32|dd8|dd32] [--fullscreen] [--seconds N]
// [--window WxH] [--dump FILE.png] (FILE gets what the window showed at the end).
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

int main(int argc, char** argv)
{
    std::string mode = "d3d32", dump;
    bool fullScreen = false;
    int winW = 0, winH = 0;
    double seconds = 3;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--fullscreen") fullScreen = true;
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
    bool quit = false;
    DWORD start = timeGetTime();
    for (uint32_t n = 0; !quit && timeGetTime() - start < seconds * 1000; ++n) {
        scene::Draw(sds, n);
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
    DDRelease();
    plat::DisplayDestroy();
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(dir, ec);
    return rc;
}
