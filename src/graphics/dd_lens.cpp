#include <algorithm>
#include <cmath>
#include <type_traits>

#include "base/isqrt.h"
#include "graphics/dd_context.h"
#include "graphics/dd_geometry_fx.h"
#include "graphics/dd_pixel_layer.h"

namespace {

template <class F>
void Lens(dd::cPixelPair& pair, const F& fmt, int64_t cx, int64_t cy, int64_t radius, int64_t strength, uint64_t sphere,
          int64_t scx, int64_t scy, bool trans, bool clear)
{
    const dd::cSpan& wr = pair.Writable();
    const dd::cSpan& rd = pair.Readable();
    // Only the part of the lens square on the destination: the cost is
    // bounded by the surface whatever the radius.
    const int64_t dx0 = std::max(-radius, wr.c0 - cx), dx1 = std::min(radius, wr.c1 - 1 - cx);
    const int64_t dy0 = std::max(-radius, wr.r0 - cy), dy1 = std::min(radius, wr.r1 - 1 - cy);
    const uint64_t r2max = static_cast<uint64_t>(radius) * static_cast<uint64_t>(radius);
    const uint64_t d2 = sphere * sphere;
    // Only the Direct3D 32-bit lens writes 0 where it has nothing to show.
    const bool clearD3D = clear && lpDTCon != nullptr && !F::kSixteen;
    // Only the Direct3D 16-bit lens asks the flag; the others always skip.
    const bool skipAll = !(F::kSixteen && !fmt.kDirectDraw);
    const auto s = static_cast<double>(strength);
    for (int64_t dy = dy0; dy <= dy1; ++dy) {
        uint32_t* d = pair.DstAt(static_cast<int32_t>(cx + dx0), static_cast<int32_t>(cy + dy));
        for (int64_t dx = dx0; dx <= dx1; ++dx, ++d) {
            const uint64_t r2 = static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy);
            if (r2 > r2max) {
                if (clearD3D) *d = 0;
                continue;
            }
            // z is at least 1 wherever it is not 0, so the offsets stay
            // within strength times the radius.
            const double z = std::sqrt(static_cast<double>(d2 - r2));
            int64_t ox = dx, oy = dy;
            if (z != 0) {
                ox = static_cast<int64_t>(static_cast<double>(dx) * s / z + 0.5);
                oy = static_cast<int64_t>(static_cast<double>(dy) * s / z + 0.5);
            }
            const int64_t u = scx + ox, v = scy + oy;
            if (u < rd.c0 || u >= rd.c1 || v < rd.r0 || v >= rd.r1) {
                if (clearD3D) *d = 0;
                continue;
            }
            const uint32_t p = *pair.SrcAt(static_cast<int32_t>(u), static_cast<int32_t>(v));
            if (!(skipAll || trans) || !fmt.Transparent(p)) *d = fmt.Keep(p);
            else if (clearD3D) *d = 0;
        }
    }
}

}  // namespace

bool DDLens(DDSURFACEDATA* dst, int32_t cx, int32_t cy, int32_t radius, int32_t strength, DDSURFACEDATA* src, int32_t scx,
            int32_t scy, int32_t transFlag, int32_t clearFlag)
{
    if (strength < 0 || radius < 0) return false;
    // In 64 bits: radius^2 + strength^2 needs up to 63.
    const auto r = static_cast<uint64_t>(radius), s = static_cast<uint64_t>(strength);
    const uint64_t sphere = ISqrt(r * r + s * s);
    if (sphere <= s) return false;
    dd::cPixelPair pair;
    if (!pair.Lock(dst, src)) return false;
    pair.ClipWhole();
    if (pair.Writable().Empty() || pair.Readable().Empty()) return true;
    pair.WithFormat([&](const auto& fmt) { Lens(pair, fmt, cx, cy, radius, strength, sphere, scx, scy, transFlag == 1, clearFlag == 1);
    });
    return true;
}
