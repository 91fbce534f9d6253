#include "graphics/dd_raster_fx.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/isqrt.h"
#include "base/truncate.h"
#include "graphics/dd_batch.h"
#include "graphics/dd_blit.h"
#include "graphics/dd_context.h"
#include "graphics/dd_scene.h"

namespace {

constexpr double kRadPerDeg = 3.14159265358979323846 / 180.0;

bool Fits(int64_t v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

// The pieces' positions are sums of caller values, taken in 64 bits. A piece
// whose edges leave 32 bits, or that lies wholly off the destination, would
// draw nothing: it is not issued at all.
bool Issuable(DDSURFACEDATA* dst, int64_t x, int64_t y, int64_t w, int64_t h, DDSURFACEDATA* src, int64_t sx,
              int64_t sy, int64_t sw, int64_t sh)
{
    if (!dst || !src || w <= 0 || h <= 0) return false;
    if (!Fits(x) || !Fits(y) || !Fits(x + w) || !Fits(y + h) || !Fits(w) || !Fits(h)) return false;
    // The source's far edges, also as a mirror cell would move them.
    const int64_t rw = std::max<int64_t>(std::abs(sw), src->nMirrorW), rh = std::max<int64_t>(std::abs(sh), src->nMirrorH);
    if (!Fits(sx) || !Fits(sy) || !Fits(sx + rw) || !Fits(sy + rh)) return false;
    DDSURFACEDATA* d = dst;
    DDRedirectShared(d);
    DDRedirectBackBuffer(d);
    return x < d->nWidth && y < d->nHeight && x + w > 0 && y + h > 0;
}

void Piece(DDSURFACEDATA* dst, int64_t x, int64_t y, int64_t w, int64_t h, DDSURFACEDATA* src, int64_t sx, int64_t sy,
           int32_t flags)
{
    if (!Issuable(dst, x, y, w, h, src, sx, sy, w, h)) return;
    DDBlt(dst, static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w), static_cast<int32_t>(h), src,
          static_cast<int32_t>(sx), static_cast<int32_t>(sy), flags);
}

}  // namespace

void DDWave(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, int32_t frequency, double amplitude,
            int32_t phase, int32_t slice, DDSURFACEDATA* src, int32_t sx, int32_t sy, int32_t flags, int32_t vertical)
{
    if (slice <= 0) return;
    DDBeginBatch(0);
    const int32_t n = vertical ? w : h;
    if (n > 0) {
        // The increment is added before each strip, so strip k takes (k + 1) steps.
        const double inc = (360.0 / n) * slice;
        double angle = 0.0;
        for (int64_t p = 0; p < n; p += slice) {
            const int64_t t = std::min<int64_t>(slice, n - p);
            angle += inc;
            const int32_t off = TruncToInt32(amplitude * std::sin((phase + angle) * frequency * kRadPerDeg));
            if (vertical) Piece(dst, x + p, int64_t{y} + off, t, h, src, sx + p, sy, flags);
            else Piece(dst, int64_t{x} + off, y + p, w, t, src, sx, sy + p, flags);
        }
    }
    DDEndBatch();
}

int32_t DDSplit(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, int32_t strip, int32_t offset,
                DDSURFACEDATA* src, int32_t sx, int32_t sy, int32_t flags, int32_t vertical)
{
    if (strip == 0) {
        Piece(dst, x, y, w, h, src, sx, sy, flags);
        return 1;
    }
    DDBeginBatch(0);
    // Strips of negative thickness draw nothing (and INT_MIN / -1 has no int32).
    const int64_t count = strip > 0 ? (vertical ? w : h) / strip : 0;
    // Odd strips first, then even ones; a remainder short of a strip is left out.
    for (int32_t first : {1, 0}) {
        const int64_t shift = first ? -int64_t{offset} : int64_t{offset};
        for (int64_t k = first; k < count; k += 2) {
            const int64_t p = k * strip;
            if (vertical) Piece(dst, x + p, y + shift, strip, h, src, sx + p, sy, flags);
            else Piece(dst, x + shift, y + p, w, strip, src, sx, sy + p, flags);
        }
    }
    DDEndBatch();
    return 1;
}

int32_t DDRotateDepth(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* srcFront, int32_t fx,
                      int32_t fy, DDSURFACEDATA* srcBack, int32_t bx, int32_t by, int32_t sw, int32_t sh, int32_t flags,
                      int32_t phase, int32_t vertical)
{
    if (vertical != 0 && vertical != 1) return 0;
    const int64_t len = vertical ? h : w;
    if (len <= 0) return 0;
    int64_t v = 0;
    bool back = false;
    // A side of one dot has no half to turn through: the front is drawn whole.
    if (len >= 2) {
        const int64_t half = len >> 1;
        const int64_t step = phase % half;
        v = (phase / half) % 2 == 0 ? step : half - step - 1;
        back = ((phase + half) / len) % 2 != 0;
    }
    DDSURFACEDATA* src = back ? srcBack : srcFront;
    const int64_t srcX = back ? bx : fx, srcY = back ? by : fy;
    const int64_t dx = vertical ? x : x + v, dy = vertical ? y + v : y;
    const int64_t dw = vertical ? w : w - 2 * v, dh = vertical ? h - 2 * v : h;
    if (!Issuable(dst, dx, dy, dw, dh, src, srcX, srcY, sw, sh)) return 1;
    DDDraw3D(dst, static_cast<int32_t>(dx), static_cast<int32_t>(dy), static_cast<int32_t>(dw), static_cast<int32_t>(dh),
             src, static_cast<int32_t>(srcX), static_cast<int32_t>(srcY), sw, sh, flags);
    return 1;
}

void DDBurst(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx, int32_t sy,
             int32_t distance, int32_t flags)
{
    const int64_t hw = w >> 1, hh = h >> 1, d = distance;
    DDBeginBatch(0);
    Piece(dst, x - d, y - d, hw, hh, src, sx, sy, flags);
    Piece(dst, x + hw + d, y - d, hw, hh, src, sx + hw, sy, flags);
    Piece(dst, x - d, y + hh + d, hw, hh, src, sx, sy + hh, flags);
    Piece(dst, x + hw + d, y + hh + d, hw, hh, src, sx + hw, sy + hh, flags);
    DDEndBatch();
}

int32_t DDCircleCopy(DDSURFACEDATA* dst, int32_t cx, int32_t cy, int32_t halfW, int32_t halfH, int32_t radius,
                     int32_t stripH, DDSURFACEDATA* src, int32_t scx, int32_t scy, int32_t flags)
{
    if (radius <= 0 || stripH <= 0) return 0;
    if (lpDTCon) {
        DDRedirectShared(dst);
        DDRedirectShared(src);
    }
    if (!dst || !src) return 1;
    DDSURFACEDATA* target = dst;
    DDRedirectBackBuffer(target);
    const int64_t R = radius, S = stripH, H = halfH;
    const int64_t left = std::max<int64_t>(int64_t{scx} - halfW, 0);
    const int64_t right = std::min<int64_t>(int64_t{scx} + halfW, src->nWidth);
    // Strip offsets whose rows exist both in the destination and in the source.
    const int64_t rowLo = std::max<int64_t>(-int64_t{cy}, -int64_t{scy});
    const int64_t rowHi = std::min<int64_t>(int64_t{target->nHeight} - cy, int64_t{src->nHeight} - scy);
    // One strip of rows [t, t + S) with its chord at row m. The copy's own
    // clip is applied here in 64 bits (a source row above the source only
    // trims the strip, the destination row stays), then the strip is cut to
    // the destination: the same pixels, with every value inside 32 bits.
    auto strip = [&](int64_t t) {
        if (t + S <= rowLo || t >= rowHi) return;
        const int64_t m = t + (S >> 1);
        const int64_t rest = R * R - m * m;
        if (rest < 0) return;
        auto half = static_cast<int64_t>(ISqrt(static_cast<uint64_t>(rest)));
        if (half == R) --half;
        int64_t start = scx - half, width = 2 * half, x = cx - half;
        if (start < left) {
            width -= left - start;
            start = left;
            x = left + cx - scx;
        }
        if (start + width >= right) width = right - start;
        // A source centre outside the source leaves no width: nothing, never a mirror.
        if (width <= 0) return;
        int64_t sy = scy + t, y = cy + t, n = S;
        if (sy < 0) {
            n += sy;
            sy = 0;
        }
        n = std::min<int64_t>(n, src->nHeight - sy);
        if (y < 0) {
            sy -= y;
            n += y;
            y = 0;
        }
        n = std::min<int64_t>(n, target->nHeight - y);
        const int64_t a = std::max<int64_t>(0, -x), b = std::min<int64_t>(width, target->nWidth - x);
        if (n <= 0 || a >= b) return;
        DDBlt(dst, static_cast<int32_t>(x + a), static_cast<int32_t>(y), static_cast<int32_t>(b - a), static_cast<int32_t>(n),
              src, static_cast<int32_t>(start + a), static_cast<int32_t>(sy), flags);
    };
    DDBeginBatch(0);
    // Strip tops from radius - S downward; those at or below halfH are skipped.
    int64_t t = R - S;
    if (t >= H) t -= ((t - H) / S + 1) * S;
    while (t >= -R) {
        if (t + S <= -H) break;
        // Only the first strip can reach below halfH, only the last above -halfH.
        if (t + S > H) t = H - S;
        if (t < -H) t = -H;
        strip(t);
        t -= S;
        // The strips between are evenly spaced: those that cannot reach the
        // surfaces are stepped over by arithmetic.
        if (t >= rowHi) {
            t -= ((t - rowHi) / S + 1) * S;
        } else if (t + S <= rowLo) {
            const int64_t lower = std::max(-R, -H - S + 1);
            if (t >= lower) t -= (t - lower) / S * S;
        }
    }
    DDEndBatch();
    return 1;
}
