// The three personalities the drawing library is started in by the tests, and
// the frame it shows; shared with the demo's picture tests.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/dd.h"
#include "platform/display.h"

namespace gfxtest {

enum class Mode { kD3D32, kDD8, kDD32 };

inline const char* ModeName(Mode m)
{
    switch (m) {
    case Mode::kD3D32: return "d3d32";
    case Mode::kDD8: return "dd8";
    default: return "dd32";
    }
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
