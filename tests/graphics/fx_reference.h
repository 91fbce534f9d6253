// Plain per-pixel references of the raster and pixel effects: each effect's
// algorithm written out directly, in its own loops and order, with one
// bounds-checked read and write per pixel and no clipping ahead of the loops.
// The differential tests run them on copies of the same surfaces as the
// effects and compare every pixel; the benchmarks time them beside the effects.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "base/truncate.h"

#include "graphics/dd.h"

namespace fxref {

// A surface's pixels as the effects see them: the logical size and the rows.
struct cCanvas {
    int32_t nWidth = 0, nHeight = 0, nPitch = 0;
    std::vector<uint32_t> vPixels;
    bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < nWidth && y < nHeight; }
    uint32_t& At(int64_t x, int64_t y) { return vPixels[static_cast<size_t>(y * nPitch + x)]; }
    uint32_t At(int64_t x, int64_t y) const { return vPixels[static_cast<size_t>(y * nPitch + x)]; }
};

// The pixels of a surface (after redirection) and writing them back.
inline cPixelBuffer* Buffer(DDSURFACEDATA* sd)
{
    if (lpDTCon) {
        DDRedirectShared(sd);
        DDRedirectBackBuffer(sd);
        return sd && sd->lpDT ? sd->lpDT->lpSurface : nullptr;
    }
    return sd && sd->lpDDS ? &sd->lpDDS->pixels : nullptr;
}
inline cCanvas Capture(DDSURFACEDATA* sd)
{
    if (lpDTCon) {
        DDRedirectShared(sd);
        DDRedirectBackBuffer(sd);
    }
    cPixelBuffer* b = Buffer(sd);
    return cCanvas{std::min(sd->nWidth, b->nWidth), std::min(sd->nHeight, b->nHeight), b->nWidth, b->vPixels};
}
inline void Restore(DDSURFACEDATA* sd, const cCanvas& c) { Buffer(sd)->vPixels = c.vPixels; }

// How the unscaled and stretched blits of the running personality treat a
// source pixel: the key test and, under Direct3D, the clear under a keyed
// picture drawn without its key.
struct cBltRule {
    bool bD3D = false;
    bool bSrcKeyed = false;
    uint32_t dwKey = 0;    // DirectDraw colour key
    uint32_t dwClear = 0;  // Direct3D clear colour under flags 0
};
inline cBltRule RuleFor(DDSURFACEDATA* dst, DDSURFACEDATA* src)
{
    cBltRule r;
    r.bD3D = lpDTCon != nullptr;
    if (r.bD3D) {
        DDRedirectShared(src);
        DDRedirectBackBuffer(src);
        r.bSrcKeyed = src->lpDT->bTransmit != 0;
        r.dwClear = dst == &BackBuffer ? lpDTCon->dwBackTransparent : lpDTCon->dwTransparent;
    } else {
        r.bSrcKeyed = src->lpDDS->bColorKey != 0;
        r.dwKey = src->lpDDS->dwColorKey;
    }
    return r;
}

// One source pixel p drawn over d by a blit of these flags.
inline void Put(uint32_t& d, uint32_t p, const cBltRule& rule, int32_t flags)
{
    if (rule.bD3D) {
        // Textures hold alpha 0 or 255: the blend either keeps or replaces.
        if ((p >> 24) == 0) {
            if (flags == 0 && rule.bSrcKeyed) d = rule.dwClear;
            return;
        }
        d = p;
        return;
    }
    if (flags == 1 && rule.bSrcKeyed && p == rule.dwKey) return;
    d = p;
}

// One unscaled blit, pixel by pixel. Source positions left of or above the
// source are not used by the effects here (the blit trims them differently).
inline void Blt(cCanvas& dst, const cCanvas& src, const cBltRule& rule, int64_t x, int64_t y, int64_t w, int64_t h,
                int64_t sx, int64_t sy, int32_t flags)
{
    for (int64_t j = 0; j < h; ++j)
        for (int64_t i = 0; i < w; ++i)
            if (dst.Inside(x + i, y + j) && src.Inside(sx + i, sy + j))
                Put(dst.At(x + i, y + j), src.At(sx + i, sy + j), rule, flags);
}

// A stretched blit of a rectangle inside both surfaces: Direct3D samples at
// pixel centres, DirectDraw steps by whole ratios.
inline void Stretch(cCanvas& dst, const cCanvas& src, const cBltRule& rule, int64_t x, int64_t y, int64_t w, int64_t h,
                    int64_t sx, int64_t sy, int64_t sw, int64_t sh, int32_t flags)
{
    for (int64_t j = 0; j < h; ++j)
        for (int64_t i = 0; i < w; ++i) {
            int64_t tx, ty;
            if (rule.bD3D) {
                tx = static_cast<int64_t>(std::floor(sx + (i + 0.5) * static_cast<double>(sw) / w));
                ty = static_cast<int64_t>(std::floor(sy + (j + 0.5) * static_cast<double>(sh) / h));
            } else {
                tx = sx + i * sw / w;
                ty = sy + j * sh / h;
            }
            if (dst.Inside(x + i, y + j) && src.Inside(tx, ty)) Put(dst.At(x + i, y + j), src.At(tx, ty), rule, flags);
        }
}

inline void Wave(cCanvas& dst, const cCanvas& src, const cBltRule& rule, int32_t x, int32_t y, int32_t w, int32_t h,
                 int32_t frequency, double amplitude, int32_t phase, int32_t slice, int32_t sx, int32_t sy, int32_t flags,
                 int32_t vertical)
{
    if (slice <= 0) return;
    int32_t n = vertical ? w : h;
    double inc = (360.0 / n) * slice, angle = 0;
    for (int64_t p = 0; p < n; p += slice) {
        int64_t t = p + slice > n ? n - p : slice;
        angle += inc;
        int32_t off = TruncToInt32(amplitude * std::sin((phase + angle) * frequency * (3.14159265358979323846 / 180.0)));
        if (vertical) Blt(dst, src, rule, x + p, int64_t{y} + off, t, h, sx + p, sy, flags);
        else Blt(dst, src, rule, int64_t{x} + off, y + p, w, t, sx, sy + p, flags);
    }
}

inline void Split(cCanvas& dst, const cCanvas& src, const cBltRule& rule, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t strip, int32_t offset, int32_t sx, int32_t sy, int32_t flags, int32_t vertical)
{
    if (strip == 0) {
        Blt(dst, src, rule, x, y, w, h, sx, sy, flags);
        return;
    }
    int64_t count = strip > 0 ? (vertical ? w : h) / strip : 0;
    for (int64_t k = 1; count > 1 && k < count; k += 2) {
        int64_t p = k * strip;
        if (vertical) Blt(dst, src, rule, x + p, int64_t{y} - offset, strip, h, sx + p, sy, flags);
        else Blt(dst, src, rule, int64_t{x} - offset, y + p, w, strip, sx, sy + p, flags);
    }
    for (int64_t k = 0; count > 0 && k < count; k += 2) {
        int64_t p = k * strip;
        if (vertical) Blt(dst, src, rule, x + p, int64_t{y} + offset, strip, h, sx + p, sy, flags);
        else Blt(dst, src, rule, int64_t{x} + offset, y + p, w, strip, sx, sy + p, flags);
    }
}

inline void RotateDepth(cCanvas& dst, const cCanvas& front, const cCanvas& back, const cBltRule& rule, int32_t x,
                        int32_t y, int32_t w, int32_t h, int32_t fx, int32_t fy, int32_t bx, int32_t by, int32_t sw,
                        int32_t sh, int32_t flags, int32_t phase, int32_t vertical)
{
    if (vertical != 0 && vertical != 1) return;
    int64_t len = vertical ? h : w;
    if (len <= 0) return;
    int64_t v = 0;
    bool showBack = false;
    if (len >= 2) {
        int64_t half = len >> 1, step = phase % half;
        v = (phase / half) % 2 == 0 ? step : half - step - 1;
        showBack = ((phase + half) / len) % 2 != 0;
    }
    const cCanvas& s = showBack ? back : front;
    int64_t srcX = showBack ? bx : fx, srcY = showBack ? by : fy;
    if (vertical) Stretch(dst, s, rule, x, y + v, w, h - 2 * v, srcX, srcY, sw, sh, flags);
    else Stretch(dst, s, rule, x + v, y, w - 2 * v, h, srcX, srcY, sw, sh, flags);
}

inline void Burst(cCanvas& dst, const cCanvas& src, const cBltRule& rule, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t sx, int32_t sy, int32_t distance, int32_t flags)
{
    int64_t hw = w >> 1, hh = h >> 1, d = distance;
    Blt(dst, src, rule, x - d, y - d, hw, hh, sx, sy, flags);
    Blt(dst, src, rule, x + hw + d, y - d, hw, hh, sx + hw, sy, flags);
    Blt(dst, src, rule, x - d, y + hh + d, hw, hh, sx, sy + hh, flags);
    Blt(dst, src, rule, x + hw + d, y + hh + d, hw, hh, sx + hw, sy + hh, flags);
}

// The encoding of the running personality, for the pixel effects.
template <class Fn>
void WithFormat(Fn&& fn)
{
    if (lpDTCon) fn(dd::cFmtD3D32{});
    else if (DDInitParams.nBpp == 32) fn(dd::cFmtDD32{DDInitParams.dwTransmit});
}

inline void Blur(cCanvas& dst, const cCanvas& src0, int32_t x, int32_t y, int32_t w, int32_t h, int32_t rx, int32_t ry,
                 int32_t sx, int32_t sy, int32_t transFlag)
{
    if (rx == 0 || ry == 0) return;
    const cCanvas src = src0;  // the source as it was, should both be one surface
    WithFormat([&](const auto& fmt) {
        using F = std::decay_t<decltype(fmt)>;
        for (int64_t row = 0; row < h; ++row)
            for (int64_t col = 0; col < w; ++col) {
                if (!src.Inside(sx + col, sy + row)) continue;
                if (transFlag == 1 && fmt.Transparent(src.At(sx + col, sy + row))) continue;
                uint64_t r = 0, g = 0, b = 0, n = 0;
                for (int64_t dy = -int64_t{ry}; dy <= int64_t{ry} - 1; ++dy)
                    for (int64_t dx = -int64_t{rx}; dx <= int64_t{rx} - 1; ++dx) {
                        if (col + dx < 0 || col + dx >= w || row + dy < 0 || row + dy >= h) continue;
                        if (!src.Inside(sx + col + dx, sy + row + dy)) continue;
                        uint32_t p = src.At(sx + col + dx, sy + row + dy);
                        if (transFlag == 1 && fmt.Transparent(p)) continue;
                        dd::cRGB c = F::Decode(p);
                        r += c.r, g += c.g, b += c.b, ++n;
                    }
                if (n == 0 || !dst.Inside(x + col, y + row)) continue;
                uint32_t& d = dst.At(x + col, y + row);
                d = F::Encode(dd::cRGB{static_cast<uint32_t>(r / n), static_cast<uint32_t>(g / n), static_cast<uint32_t>(b / n)},
                              d);
            }
    });
}

inline void Mosaic(cCanvas& dst, const cCanvas& src0, int32_t x, int32_t y, int32_t w, int32_t h, int32_t block,
                   int32_t sx, int32_t sy, int32_t transFlag)
{
    if (block <= 0) return;
    const cCanvas src = src0;
    WithFormat([&](const auto& fmt) {
        using F = std::decay_t<decltype(fmt)>;
        for (int64_t cy = 0; cy < h; cy += block)
            for (int64_t cx = 0; cx < w; cx += block) {
                int64_t ex = std::min<int64_t>(cx + block, w), ey = std::min<int64_t>(cy + block, h);
                uint32_t colour = 0;
                bool opaque = false;
                if (lpDTCon) {
                    if (!src.Inside(sx + cx, sy + cy)) continue;
                    uint32_t p = src.At(sx + cx, sy + cy);
                    if (transFlag == 1 && fmt.Transparent(p)) continue;
                    colour = p;
                    opaque = true;
                } else {
                    uint64_t r = 0, g = 0, b = 0, n = 0;
                    for (int64_t py = cy; py < ey; ++py)
                        for (int64_t px = cx; px < ex; ++px) {
                            if (!src.Inside(sx + px, sy + py)) continue;
                            uint32_t p = src.At(sx + px, sy + py);
                            if (transFlag == 1 && fmt.Transparent(p)) continue;
                            dd::cRGB c = F::Decode(p);
                            r += c.r, g += c.g, b += c.b, ++n;
                        }
                    if (n == 0) continue;
                    colour = F::Pack(dd::cRGB{static_cast<uint32_t>(r / n), static_cast<uint32_t>(g / n),
                                              static_cast<uint32_t>(b / n)});
                    if (transFlag == 1 && colour == DDInitParams.dwTransmit) continue;
                }
                for (int64_t py = cy; py < ey; ++py)
                    for (int64_t px = cx; px < ex; ++px) {
                        if (!dst.Inside(x + px, y + py)) continue;
                        uint32_t& d = dst.At(x + px, y + py);
                        d = opaque ? F::Copy(colour, d) : F::Encode(F::Decode(colour), d);
                    }
            }
    });
}

}  // namespace fxref
