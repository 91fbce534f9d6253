#include "graphics/dd_fill.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "graphics/dd_batch.h"
#include "graphics/dd_blit.h"
#include "graphics/dd_clip.h"
#include "graphics/dd_colour.h"
#include "graphics/dd_context.h"
#include "graphics/dd_raster.h"
#include "graphics/dd_scene.h"

namespace {

// Clips a rectangle to the surface on all four sides; false when empty.
bool ClipToSurface(const DDSURFACEDATA* sd, int32_t& x, int32_t& y, int32_t& w, int32_t& h)
{
    cRect r;
    if (!DDCoverRect(x, y, w, h, sd->nWidth, sd->nHeight, r)) return false;
    x = r.left;
    y = r.top;
    w = r.right - r.left;
    h = r.bottom - r.top;
    return true;
}

void FillDD(DDSURFACEDATA* sd, int32_t x, int32_t y, int32_t w, int32_t h, DWORD pixel)
{
    if (!sd || !sd->lpDDS || !ClipToSurface(sd, x, y, w, h)) return;
    if (DDInitParams.nBpp == 8) pixel &= 0xFF;
    dd::RasterClear(sd->lpDDS->pixels, x, y, w, h, pixel);
}

}  // namespace

void DDFillRectColor(DDSURFACEDATA* sd, int32_t x, int32_t y, int32_t w, int32_t h, DWORD colour)
{
    if (!lpDTCon) {
        FillDD(sd, x, y, w, h, colour);
        return;
    }
    if (!sd) return;
    DDRedirectShared(sd);
    DDRedirectBackBuffer(sd);
    if (!sd->lpDT || !sd->lpDT->lpSurface) return;
    if (!ClipToSurface(sd, x, y, w, h)) return;
    cPixelBuffer& px = *sd->lpDT->lpSurface;
    if (sd->lpDT->bRenderTarget) {
        DWORD transparent = sd == &BackBuffer ? lpDTCon->dwBackTransparent : lpDTCon->dwTransparent;
        if (sd->lpDT->bTransmit && (DDInitParams.nBpp == 16 || DDInitParams.nBpp == 32) && colour == transparent) {
            // Exactly transparent, not blended.
            if (!DDBeginScene() || !DDSetRenderTarget(0, sd)) return;
            dd::RasterClear(px, x, y, w, h, dd::ClearValue(px, colour));
            DDSetRenderTarget(0, lpDTCon->lpHomeTarget);
        } else if (dd::FillBatchOpen()) {
            dd::FillBatchRecord(sd, x, y, w, h, colour);
        } else {
            if (!DDBeginScene() || !DDSetRenderTarget(0, sd)) return;
            dd::RasterFill(px, x, y, w, h, colour);
            DDSetRenderTarget(0, lpDTCon->lpHomeTarget);
        }
        return;
    }
    if (px.Is16()) {
        // Each channel scaled to its width, alpha to its one bit.
        const CHANNELMASKS& c = ChannelMasks;
        DWORD p = 0;
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t from = k == CH_ALPHA ? 24 : 16 - 8 * k;
            p |= ((colour >> from & 0xFF) * c.dwMask[k] / 255) << c.nShift[k];
        }
        colour = p;
    }
    dd::RasterClear(px, x, y, w, h, colour);
}

void DDFillRect(DDSURFACEDATA* sd, int32_t x, int32_t y, int32_t w, int32_t h, DWORD palNum)
{
    DDFillRectColor(sd, x, y, w, h, PalNumToRGB(palNum));
}

void DDFillSurface(DDSURFACEDATA* sd, DWORD palNum)
{
    if (sd) DDFillRect(sd, 0, 0, sd->nWidth, sd->nHeight, palNum);
}

void DDFillSurfaceColor(DDSURFACEDATA* sd, DWORD colour)
{
    if (sd) DDFillRectColor(sd, 0, 0, sd->nWidth, sd->nHeight, colour);
}

void DDPutPixel(DDSURFACEDATA* sd, int32_t x, int32_t y, DWORD palNum)
{
    if (!sd || x < 0 || y < 0 || x >= sd->nWidth || y >= sd->nHeight) return;
    DDFillRect(sd, x, y, 1, 1, palNum);
}

void DDBox(DDSURFACEDATA* sd, int32_t x, int32_t y, int32_t w, int32_t h, int32_t t, DWORD palNum)
{
    DDBeginFillBatch();
    DDFillRect(sd, x, y, w, t, palNum);
    DDFillRect(sd, x, y + h - t, w, t, palNum);
    DDFillRect(sd, x, y, t, h, palNum);
    DDFillRect(sd, x + w - t, y, t, h, palNum);
    DDEndFillBatch();
}

void DDWindow(DDSURFACEDATA* sd, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* backSD, int32_t t, DWORD palNum)
{
    DDBlt(sd, x, y, w, h, backSD, 0, 0, 0);
    DDBox(sd, x - t, y - t, w + 2 * t, h + 2 * t, t, palNum);
}

namespace {

// The y of the midpoint walk below at step k, found without walking there:
// the walk keeps y as the largest value with y^2 + (y - 1)^2 < 2r^2 - 2k^2.
int64_t CircleY(int64_t r, int64_t k)
{
    using i128 = __int128;
    const i128 limit = i128{2} * r * r - i128{2} * k * k;
    if (limit <= 1) return 0;  // past the end of the walk
    auto below = [&](int64_t y) { return i128{2} * y * y - i128{2} * y + 1 < limit; };
    auto y = static_cast<int64_t>((1.0L + std::sqrt(static_cast<long double>(2 * limit - 1))) / 2.0L);
    while (y > 0 && !below(y)) --y;
    while (below(y + 1)) ++y;
    return y;
}

}  // namespace

void DDCircle(DDSURFACEDATA* sd, int32_t cx, int32_t cy, int32_t r, DWORD palNum)
{
    if (r < 1 || !sd) return;
    // The surface the points land on (a shared or redirected one under Direct3D).
    DDSURFACEDATA* bounds = sd;
    if (lpDTCon) {
        DDRedirectShared(bounds);
        DDRedirectBackBuffer(bounds);
    }
    const int64_t width = bounds->nWidth, height = bounds->nHeight;
    if (width <= 0 || height <= 0) return;
    auto plot = [&](int64_t px, int64_t py) {
        if (px < 0 || py < 0 || px >= width || py >= height) return;
        auto x = static_cast<int32_t>(px), y = static_cast<int32_t>(py);
        if (lpDTCon) DDFillRect(sd, x, y, 1, 1, palNum);
        else FillDD(sd, x, y, 1, 1, PalNumToRGB(palNum));
    };
    // The midpoint walk in 64 bits, over the steps k whose points can land on
    // the surface only: x = cx +- k or y = cy +- k must lie on it, so a radius
    // of any size costs at most a few walks of the surface's sides.
    std::vector<std::pair<int64_t, int64_t>> steps;
    auto reach = [&](int64_t c, int64_t size) {
        steps.emplace_back(-c, size - 1 - c);  // c + k on the surface
        steps.emplace_back(c - size + 1, c);   // c - k on the surface
    };
    reach(cx, width);
    reach(cy, height);
    std::sort(steps.begin(), steps.end());
    int64_t next = 0;  // the first step not walked yet
    for (auto [lo, hi] : steps) {
        lo = std::max(lo, next);
        if (hi < lo) continue;
        next = hi + 1;
        int64_t k = lo, y = CircleY(r, k);
        // The walk's decision value at (k, y).
        auto d = static_cast<int64_t>(__int128{2} * (k + 1) * (k + 1) + __int128{y} * y + __int128{y - 1} * (y - 1) -
                                      __int128{2} * r * r);
        for (; y >= k && k <= hi; ++k) {
            plot(cx + k, cy + y);
            plot(cx - k, cy + y);
            plot(cx + k, cy - y);
            plot(cx - k, cy - y);
            plot(cx + y, cy + k);
            plot(cx - y, cy + k);
            plot(cx + y, cy - k);
            plot(cx - y, cy - k);
            if (d < 0) {
                d += 4 * k + 6;
            } else {
                d += 4 * (k - y) + 10;
                y -= 1;
            }
        }
        if (y < k) break;
    }
}

void DDNumber(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t cellW, int32_t cellH, DDSURFACEDATA* src, int32_t sx,
              int32_t sy, int32_t flags, DWORD value, int32_t minDigits, int32_t centre, int32_t reserved)
{
    (void)reserved;
    int32_t digits[10];
    int32_t n = 0;
    do {
        digits[n++] = static_cast<int32_t>(value % 10);
        value /= 10;
    } while (value && n < 10);
    if (n < minDigits) x += centre ? cellW * (minDigits - n) / 2 : cellW * (minDigits - n);
    for (int32_t i = n - 1; i >= 0; --i) {
        DDBlt(dst, x, y, cellW, cellH, src, sx + cellW * digits[i], sy, flags);
        x += cellW;
    }
}
