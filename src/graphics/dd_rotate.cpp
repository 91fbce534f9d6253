/*
 * Draws a source rectangle turned about a pivot, by one of two routes. When lpDTCon is set and
 * QuadPath accepts the surfaces, DDRotate turns the four corners in floating point and has them
 * rasterised as a textured quad. Otherwise it locks both surfaces and RotatePixels walks the
 * destination, looking up the source pixel for each position in fixed point. Walking the
 * destination leaves no holes in the turned picture.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/dd_blit.h"
#include "graphics/dd_context.h"
#include "graphics/dd_geometry_fx.h"
#include "graphics/dd_pixel_layer.h"
#include "graphics/dd_raster.h"

namespace {

constexpr double kRadPerDeg = 0.017453292519943278;

// sin and cos of an angle in degrees in 10-bit fixed point, truncated.
struct cTurn {
    int64_t s, c;
};
// 45 degrees gives 724 for both (1024 * 0.7071 = 724.08). Truncation goes toward zero, so -45
// degrees gives exactly -724 for the sine.
cTurn Turn(double degrees)
{
    const double a = degrees * kRadPerDeg;
    return cTurn{static_cast<int64_t>(1024.0 * std::sin(a)), static_cast<int64_t>(1024.0 * std::cos(a))};
}

// The pixel path: every position of the turned rectangle's box is turned back
// into the source. All products in 64 bits; >> on a negative value rounds
// toward minus infinity.
void RotatePixels(dd::cPixelPair& pair, int64_t cx, int64_t cy, int64_t w, int64_t h, int64_t pX, int64_t pY,
                  int32_t angle, int64_t sx, int64_t sy, bool trans)
{
    // fwd only finds the box to scan; back picks the source pixel. With w = 4, h = 2, pivot (0, 0)
    // and 90 degrees, fwd takes corner (3, 1) to (-1, 3), and back takes (-1, 3) to u = 3, v = 1
    // again.
    const cTurn fwd = Turn(angle), back = Turn(-static_cast<double>(angle));
    const dd::cSpan& wr = pair.Writable();
    const dd::cSpan& rd = pair.Readable();
    int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    for (auto [ox, oy] : {std::pair{int64_t{0}, int64_t{0}}, {w - 1, int64_t{0}}, {int64_t{0}, h - 1}, {w - 1, h - 1}}) {
        const int64_t X = pX + ((fwd.c * (ox - pX) - fwd.s * (oy - pY)) >> 10);
        const int64_t Y = pY + ((fwd.s * (ox - pX) + fwd.c * (oy - pY)) >> 10);
        minX = std::min(minX, X), maxX = std::max(maxX, X);
        minY = std::min(minY, Y), maxY = std::max(maxY, Y);
    }
    // The scan box, cut to the positions whose destination pixel
    // (cx + X - pivotX, cy + Y - pivotY) exists.
    const int64_t X0 = std::max(minX - 2, pX - cx + wr.c0), X1 = std::min(maxX + 1, pX - cx + wr.c1 - 1);
    const int64_t Y0 = std::max(minY - 2, pY - cy + wr.r0), Y1 = std::min(maxY + 1, pY - cy + wr.r1 - 1);
    const uint32_t key = DDInitParams.dwTransmit;
    for (int64_t Y = Y0; Y <= Y1; ++Y) {
        uint32_t* d = pair.DstAt(static_cast<int32_t>(cx + X0 - pX), static_cast<int32_t>(cy + Y - pY));
        // The bracketed sums step by one factor per column.
        int64_t du = back.c * (X0 - pX) - back.s * (Y - pY);
        int64_t dv = back.s * (X0 - pX) + back.c * (Y - pY);
        for (int64_t X = X0; X <= X1; ++X, ++d, du += back.c, dv += back.s) {
            const int64_t u = pX + (du >> 10), v = pY + (dv >> 10);
            // The upright box around a turned rectangle also holds positions outside it; those
            // keep their destination pixel.
            if (u < 0 || u >= w || v < 0 || v >= h) continue;
            const int64_t su = sx + u, sv = sy + v;
            if (su < rd.c0 || su >= rd.c1 || sv < rd.r0 || sv >= rd.r1) continue;
            const uint32_t p = *pair.SrcAt(static_cast<int32_t>(su), static_cast<int32_t>(sv));
            if (trans && p == key) continue;
            *d = p;
        }
    }
}

}  // namespace

bool DDRotate(DDSURFACEDATA* dst, int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t pivotX, int32_t pivotY, int32_t angle,
              DDSURFACEDATA* src, int32_t sx, int32_t sy, int32_t transFlag)
{
    if (lpDTCon) {
        if (!dst || !src) return true;
        int32_t msw = w, msh = h;
        // The mirror step works on msw and msh, so w and h still give the size drawn on the
        // destination.
        DDMirrorCell(src, sx, sy, msw, msh);
        DDSURFACEDATA *qd = dst, *qs = src;
        if (dd::QuadPath(qd, qs)) {
            if (w <= 0 || h <= 0) return true;
            const double a = angle * kRadPerDeg, sinA = std::sin(a), cosA = std::cos(a);
            // The halves are integer divisions, so w = 5 gives hw = 2. At angle 0 the pivot
            // cancels out: w = 4 puts the left edge at cx - 2.5 and the right at cx + 1.5,
            // covering columns cx - 2 to cx + 1.
            const double px = pivotX, py = pivotY, hw = w / 2, hh = h / 2;
            float corner[4][2];
            // The order is top left, bottom left, top right, bottom right, which must match the
            // texel corners in RasterCornerQuad.
            const double ox[4] = {0, 0, double(w), double(w)}, oy[4] = {0, double(h), 0, double(h)};
            for (int k = 0; k < 4; ++k) {
                corner[k][0] = static_cast<float>(cx - 0.5 + (ox[k] - px) * cosA - (oy[k] - py) * sinA + (px - hw));
                corner[k][1] = static_cast<float>(cy - 0.5 + (ox[k] - px) * sinA + (oy[k] - py) * cosA + (py - hh));
            }
            dd::DrawQuad(qd, qs, [&](cPixelBuffer& target, const cPixelBuffer& tex) {
                dd::RasterCornerQuad(target, corner, tex, sx, sy, msw, msh, lpDTCon->dwDiffuse, lpDTCon->nColorOp,
                                     lpDTCon->nAlphaOp);
            });
            return true;
        }
    }
    dd::cPixelPair pair;
    if (!pair.Lock(dst, src)) return false;
    pair.ClipWhole();
    if (pair.Format() == dd::ePixelFormat::kNone || w <= 0 || h <= 0 || pair.Writable().Empty() || pair.Readable().Empty())
        return true;
    // Key-coloured pixels are skipped only when transFlag is exactly 1; other values copy them.
    RotatePixels(pair, cx, cy, w, h, pivotX, pivotY, angle, sx, sy, transFlag == 1);
    return true;
}
