#include "graphics/dd_fill.h"

#include <algorithm>

#include "graphics/dd_batch.h"
#include "graphics/dd_blit.h"
#include "graphics/dd_colour.h"
#include "graphics/dd_context.h"
#include "graphics/dd_raster.h"
#include "graphics/dd_scene.h"

namespace {

// Clips a rectangle to the surface on all four sides; false when empty.
bool ClipToSurface(const DDSURFACEDATA* sd, int32_t& x, int32_t& y, int32_t& w, int32_t& h)
{
    int32_t x1 = std::min(x + w, sd->nWidth), y1 = std::min(y + h, sd->nHeight);
    x = std::max(x, 0);
    y = std::max(y, 0);
    w = x1 - x;
    h = y1 - y;
    return w > 0 && h > 0;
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
        if (sd->lpDT->bTransmit && DDInitParams.nBpp == 32 && colour == transparent) {
            // Exactly transparent, not blended.
            if (!DDBeginScene() || !DDSetRenderTarget(0, sd)) return;
            dd::RasterClear(px, x, y, w, h, colour);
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

void DDCircle(DDSURFACEDATA* sd, int32_t cx, int32_t cy, int32_t r, DWORD palNum)
{
    if (r < 1 || !sd) return;
    auto plot = [&](int32_t px, int32_t py) {
        if (lpDTCon) DDFillRect(sd, px, py, 1, 1, palNum);
        else if (px >= 0 && py >= 0 && px < sd->nWidth && py < sd->nHeight) FillDD(sd, px, py, 1, 1, PalNumToRGB(palNum));
    };
    int32_t k = 0, y = r, d = 3 - 2 * r;
    while (y >= k) {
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
        k += 1;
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
