#include "shell/app_icon.h"

#include <cstddef>

namespace {

constexpr int32_t N = kAppIconSize;
constexpr int32_t kCorner = 6;  // radius of the rounded corners
constexpr uint32_t kOpaque = 0xFF000000u;

uint32_t Rgb(int32_t r, int32_t g, int32_t b) { return kOpaque | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Inside the square with rounded corners, shrunk by inset dots.
bool Inside(int32_t x, int32_t y, int32_t inset)
{
    int32_t lo = inset, hi = N - 1 - inset, r = kCorner - inset;
    int32_t cx = x < lo + r ? lo + r : x > hi - r ? hi - r : x;
    int32_t cy = y < lo + r ? lo + r : y > hi - r ? hi - r : y;
    int32_t dx = x - cx, dy = y - cy;
    return x >= lo && x <= hi && y >= lo && y <= hi && dx * dx + dy * dy <= r * r;
}

void Fill(std::vector<uint32_t>& px, int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t c)
{
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x)
            if (Inside(x, y, 1)) px[static_cast<std::size_t>(y) * N + x] = c;
}

}  // namespace

std::vector<uint32_t> DrawAppIcon()
{
    std::vector<uint32_t> px(static_cast<std::size_t>(N) * N, 0);
    for (int32_t y = 0; y < N; ++y) {
        for (int32_t x = 0; x < N; ++x) {
            if (!Inside(x, y, 0)) continue;
            // Sky from deep to light blue, then the frame's dark edge.
            px[static_cast<std::size_t>(y) * N + x] = Inside(x, y, 1) ? Rgb(40 + 4 * y, 90 + 4 * y, 220) : Rgb(20, 24, 48);
        }
    }
    Fill(px, 0, 24, N, 8, Rgb(70, 160, 60));    // ground
    Fill(px, 0, 24, N, 2, Rgb(120, 210, 90));   // its grassy top
    Fill(px, 18, 18, 10, 6, Rgb(150, 100, 50));  // a brick block
    Fill(px, 19, 19, 3, 2, Rgb(190, 140, 80));
    Fill(px, 8, 12, 7, 12, Rgb(220, 50, 50));    // the hero
    Fill(px, 11, 14, 2, 2, Rgb(255, 255, 255));  // its eye
    Fill(px, 23, 7, 4, 6, Rgb(250, 210, 40));    // a coin
    Fill(px, 24, 8, 1, 4, Rgb(255, 245, 160));
    return px;
}
