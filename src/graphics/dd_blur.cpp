#include <algorithm>
#include <type_traits>
#include <vector>

#include "base/log.h"
#include "graphics/dd_pixel_fx.h"
#include "graphics/dd_pixel_layer.h"
#include "platform/text.h"

namespace {

// Sums of red, green, blue and the number of pixels counted.
struct cSum4 {
    int64_t v[4] = {};
};

// A box blur that costs the same at any reach: the window's rows are summed per
// column as the window slides down, and each row's column sums are made into
// prefix sums, so every window is two look-ups. The sums are exact, so the
// averages are those of adding the window up pixel by pixel.
template <class F>
void Blur(dd::cPixelPair& pair, const F& fmt, int32_t rx, int32_t ry, bool trans)
{
    const dd::cSpan rd = pair.Readable();
    // A pixel whose own source pixel is absent is not written.
    const dd::cSpan out = pair.Writable().Meet(rd);
    if (out.Empty()) return;
    const int32_t cols = rd.Cols();
    // Per column of the readable part: sums over the window's rows. A column
    // of at most 16384 pixels of 255 fits 32 bits.
    std::vector<uint32_t> colSum(static_cast<size_t>(cols) * 4, 0);
    std::vector<cSum4> prefix(static_cast<size_t>(cols) + 1);
    auto addRow = [&](int32_t row, int32_t sign) {
        const uint32_t* s = pair.SrcAt(rd.c0, row);
        uint32_t* c = colSum.data();
        for (int32_t i = 0; i < cols; ++i, c += 4) {
            uint32_t p = s[i];
            if (trans && fmt.Transparent(p)) continue;
            dd::cRGB v = fmt.Decode(p);
            if (sign > 0) {
                c[0] += v.r, c[1] += v.g, c[2] += v.b, c[3] += 1;
            } else {
                c[0] -= v.r, c[1] -= v.g, c[2] -= v.b, c[3] -= 1;
            }
        }
    };
    int32_t winLo = rd.r0, winHi = rd.r0;
    for (int32_t row = out.r0; row < out.r1; ++row) {
        const auto lo = static_cast<int32_t>(std::max<int64_t>(int64_t{row} - ry, rd.r0));
        const auto hi = static_cast<int32_t>(std::min<int64_t>(int64_t{row} + ry, rd.r1));
        if (winHi <= lo) {
            // The window left everything it held behind (only ever at the start).
            while (winLo < winHi) addRow(winLo++, -1);
            winLo = winHi = lo;
        }
        while (winHi < hi) addRow(winHi++, +1);
        while (winLo < lo) addRow(winLo++, -1);
        const uint32_t* c = colSum.data();
        for (int32_t i = 0; i < cols; ++i, c += 4)
            for (int k = 0; k < 4; ++k) prefix[i + 1].v[k] = prefix[i].v[k] + c[k];
        const uint32_t* own = pair.SrcAt(out.c0, row);
        uint32_t* d = pair.DstAt(out.c0, row);
        for (int32_t col = out.c0; col < out.c1; ++col, ++own, ++d) {
            if (trans && fmt.Transparent(*own)) continue;
            const auto a = static_cast<size_t>(std::max<int64_t>(int64_t{col} - rx, rd.c0) - rd.c0);
            const auto b = static_cast<size_t>(std::min<int64_t>(int64_t{col} + rx, rd.c1) - rd.c0);
            const int64_t n = prefix[b].v[3] - prefix[a].v[3];
            if (n <= 0) continue;
            dd::cRGB avg{static_cast<uint32_t>((prefix[b].v[0] - prefix[a].v[0]) / n),
                         static_cast<uint32_t>((prefix[b].v[1] - prefix[a].v[1]) / n),
                         static_cast<uint32_t>((prefix[b].v[2] - prefix[a].v[2]) / n)};
            *d = fmt.Encode(avg, *d);
        }
    }
}

}  // namespace

bool DDBlur(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, int32_t rx, int32_t ry, DDSURFACEDATA* src,
            int32_t sx, int32_t sy, int32_t transFlag)
{
    if (rx == 0 || ry == 0) return true;
    dd::cPixelPair pair;
    if (!pair.Lock(dst, src)) return false;
    if (pair.Format() == dd::ePixelFormat::kDD8) {
        ErrLogF("%s", SJ("8ビットぼかしは不可能！"));
        return true;
    }
    // A negative reach makes an empty window: nothing is counted or written.
    if (rx < 0 || ry < 0) return true;
    pair.Clip(x, y, w, h, sx, sy);
    pair.WithFormat([&](const auto& fmt) {
        using F = std::decay_t<decltype(fmt)>;
        if constexpr (F::kChannels) Blur(pair, fmt, rx, ry, transFlag == 1);
    });
    return true;
}
