#include <algorithm>
#include <type_traits>

#include "graphics/dd_context.h"
#include "graphics/dd_pixel_fx.h"
#include "graphics/dd_pixel_layer.h"

namespace {

// Writes one colour over the part of a cell that lies in the destination.
template <class Put>
void FillCell(dd::cPixelPair& pair, const dd::cSpan& cell, Put&& put)
{
    for (int32_t row = cell.r0; row < cell.r1; ++row) {
        uint32_t* d = pair.DstAt(cell.c0, row);
        for (int32_t col = cell.c0; col < cell.c1; ++col, ++d) *d = put(*d);
    }
}

// Direct3D: a cell takes its top-left source pixel.
template <class F>
void MosaicCorner(dd::cPixelPair& pair, const F& fmt, const dd::cSpan& cell, bool trans)
{
    const dd::cSpan& rd = pair.Readable();
    if (cell.c0 < rd.c0 || cell.c0 >= rd.c1 || cell.r0 < rd.r0 || cell.r0 >= rd.r1) return;
    const uint32_t p = *pair.SrcAt(cell.c0, cell.r0);
    if (trans && fmt.Transparent(p)) return;
    FillCell(pair, cell.Meet(pair.Writable()), [&](uint32_t old) { return fmt.Copy(p, old); });
}

// DirectDraw: a cell takes the average of its counted source pixels.
template <class F>
void MosaicAverage(dd::cPixelPair& pair, const F& fmt, const dd::cSpan& cell, bool trans)
{
    const dd::cSpan part = cell.Meet(pair.Readable());
    uint64_t sum[3] = {}, n = 0;
    for (int32_t row = part.r0; row < part.r1; ++row) {
        const uint32_t* s = pair.SrcAt(part.c0, row);
        for (int32_t i = 0; i < part.Cols(); ++i) {
            if (trans && fmt.Transparent(s[i])) continue;
            // 16 bits: averaged at 8 bits a channel, then narrowed again.
            dd::cRGB v = fmt.Widen(fmt.Decode(s[i]));
            sum[0] += v.r, sum[1] += v.g, sum[2] += v.b, ++n;
        }
    }
    if (n == 0) return;
    const dd::cRGB avg = fmt.Narrow(dd::cRGB{static_cast<uint32_t>(sum[0] / n), static_cast<uint32_t>(sum[1] / n),
                                             static_cast<uint32_t>(sum[2] / n)});
    if (trans && fmt.Transparent(fmt.Pack(avg))) return;
    FillCell(pair, cell.Meet(pair.Writable()), [&](uint32_t old) { return fmt.Encode(avg, old); });
}

template <class F>
void Mosaic(dd::cPixelPair& pair, const F& fmt, int32_t w, int32_t h, int32_t block, bool trans)
{
    const dd::cSpan& wr = pair.Writable();
    if (wr.Empty()) return;
    // Only the cells that reach the destination; the grid stays anchored at the
    // caller's corner.
    const int32_t i0 = wr.c0 / block, i1 = (wr.c1 - 1) / block;
    const int32_t j0 = wr.r0 / block, j1 = (wr.r1 - 1) / block;
    for (int32_t j = j0; j <= j1; ++j) {
        for (int32_t i = i0; i <= i1; ++i) {
            const int64_t c0 = int64_t{i} * block, r0 = int64_t{j} * block;
            const dd::cSpan cell{static_cast<int32_t>(c0), static_cast<int32_t>(std::min<int64_t>(c0 + block, w)),
                                 static_cast<int32_t>(r0), static_cast<int32_t>(std::min<int64_t>(r0 + block, h))};
            if (lpDTCon) MosaicCorner(pair, fmt, cell, trans);
            else MosaicAverage(pair, fmt, cell, trans);
        }
    }
}

}  // namespace

bool DDMosaic(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, int32_t block, DDSURFACEDATA* src,
              int32_t sx, int32_t sy, int32_t transFlag)
{
    // A negative block would never finish a cell: it draws nothing, as block 0.
    if (block <= 0) return true;
    dd::cPixelPair pair;
    if (!pair.Lock(dst, src)) return false;
    pair.Clip(x, y, w, h, sx, sy);
    pair.WithFormat([&](const auto& fmt) {
        using F = std::decay_t<decltype(fmt)>;
        if constexpr (F::kChannels) Mosaic(pair, fmt, w, h, block, transFlag == 1);
    });
    return true;
}
