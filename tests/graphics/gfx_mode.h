// The three personalities the drawing library is started in by the tests, and
// the frame it shows; shared with the demo's picture tests.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/dd.h"
#include "platform/display.h"

namespace gfxtest {

// The 16-bit personalities: Direct3D full screen (R5G6B5 back buffer) and in
// a window (A1R5G5B5), and DirectDraw full screen (a 5-6-5 display).
enum class Mode { kD3D32, kDD8, kDD32, kD3D16, kD3D16Window, kDD16 };

inline const char* ModeName(Mode m)
{
    switch (m) {
    case Mode::kD3D32: return "d3d32";
    case Mode::kDD8: return "dd8";
    case Mode::kD3D16: return "d3d16";
    case Mode::kD3D16Window: return "d3d16w";
    case Mode::kDD16: return "dd16";
    default: return "dd32";
    }
}

inline bool IsD3D(Mode m) { return m == Mode::kD3D32 || m == Mode::kD3D16 || m == Mode::kD3D16Window; }
inline int32_t BppOf(Mode m)
{
    switch (m) {
    case Mode::kDD8: return 8;
    case Mode::kD3D16:
    case Mode::kD3D16Window:
    case Mode::kDD16: return 16;
    default: return 32;
    }
}
// The window flag a mode starts with: the 16-bit full-screen modes force 0.
inline int32_t WindowModeOf(Mode m, int32_t windowMode)
{
    if (m == Mode::kD3D16 || m == Mode::kDD16) return 0;
    if (m == Mode::kD3D16Window) return 1;
    return windowMode;
}

// Presents the back buffer of the running personality; the frame as shown.
inline std::vector<uint32_t> PresentFrame()
{
    if (lpDTCon) DDPresent(0, 0, nullptr);
    else DDFlipPrimary(1);
    std::vector<uint32_t> rgb;
    int32_t w = 0, h = 0;
    plat::DisplayLastFrame(rgb, w, h);
    return rgb;
}

}  // namespace gfxtest
