// The System.ini settings of one run, filled at start-up and read-only
// afterwards except where start-up itself replaces a value by its decision.
#pragma once
#include <cstdint>
#include <string>

struct cIniValues {
    int32_t Direct3D = 0;         // 0 DirectDraw, 1 Direct3D, 2 or more: ask
    int32_t WindowMode = 0;       // 0 full screen, 1 window, 2 resizable window
    int32_t Bpp = 0;              // 0 automatic, 8, 16, 32
    int32_t VSync = 0;            // 0 off, 1 on, 2 or more automatic
    int32_t D3D_FontCache = 0;
    int32_t DD_FontCache = 0;
    int32_t DD_VideoStretch = 0;
    int32_t ShowFps = 0;
    int32_t English = 0;
    std::string FreeStage;        // a stage or replay to open at start; empty = none
};

extern cIniValues IniValues;
