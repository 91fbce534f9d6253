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

#include "base/isqrt.h"
#include "base/truncate.h"

#include "graphics/dd.h"
#include "graphics/dd_raster.h"

namespace fxref {

// A surface's pixels as the effects see them: the logical size and the rows.
struct cCanvas {
    // nPitch is the width of the buffer and may exceed nWidth, so rows are stepped by the pitch
    // while bounds are tested against the logical size.
    int32_t nWidth = 0, nHeight = 0, nPitch = 0;
    std::vector<uint32_t> vPixels;
    // Coordinates are 64-bit, so sums of 32-bit positions and offsets are tested without overflow.
    bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < nWidth && y < nHeight; }
    // There is no bounds check here; callers must have had a true answer from Inside for the same
    // position.
    uint32_t& At(int64_t x, int64_t y) { return vPixels[static_cast<size_t>(y * nPitch + x)]; }
    uint32_t At(int64_t x, int64_t y) const { return vPixels[static_cast<size_t>(y * nPitch + x)]; }
};

// The pixels of a surface (after redirection) and writing them back.
inline cPixelBuffer* Buffer(DDSURFACEDATA* sd)
{
    // The result is null for a null surface or one without a pixel store. Capture and Restore use
    // it unchecked, so they need a surface that was created.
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
    // The size is the smaller of surface and buffer, but the pixels are copied whole, including
    // those beyond the logical size. The canvas is detached: drawing on it leaves the surface
    // alone until Restore.
    return cCanvas{std::min(sd->nWidth, b->nWidth), std::min(sd->nHeight, b->nHeight), b->nWidth, b->vPixels};
}
// Replaces the whole buffer, so the canvas must come from a surface whose buffer has the same
// dimensions.
inline void Restore(DDSURFACEDATA* sd, const cCanvas& c) { Buffer(sd)->vPixels = c.vPixels; }

// How the unscaled and stretched blits of the running personality treat a
// source pixel: the key test and, under Direct3D, the clear under a keyed
// picture drawn without its key.
struct cBltRule {
    // bD3D decides which field counts: dwClear is filled and read only under Direct3D, dwKey only
    // under DirectDraw.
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
        // The clear colour follows the destination, told apart by its address: BackBuffer has one
        // of its own and other surfaces share the second.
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
            // With flags 0 a transparent texel of a keyed picture overwrites the destination with
            // the clear colour; with other flags, or an unkeyed picture, the destination stays.
            if (flags == 0 && rule.bSrcKeyed) d = rule.dwClear;
            return;
        }
        d = p;
        return;
    }
    // The key counts only when the flag asks for it and the source has one; otherwise a
    // key-coloured pixel is copied like the rest.
    if (flags == 1 && rule.bSrcKeyed && p == rule.dwKey) return;
    d = p;
}

// One unscaled blit, pixel by pixel. Source positions left of or above the
// source are not used by the effects here (the blit trims them differently).
inline void Blt(cCanvas& dst, const cCanvas& src, const cBltRule& rule, int64_t x, int64_t y, int64_t w, int64_t h,
                int64_t sx, int64_t sy, int32_t flags)
{
    // A position outside either surface is passed over and leaves the destination as it was. A
    // zero or negative size runs no iteration.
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
                // Halving 64 texels to 32 pixels, pixel 0 samples at 0.5 * 64 / 32 = 1.0 and takes
                // texel 1, where the whole-number step below takes texel 0. The two formulas
                // cannot be exchanged.
                tx = static_cast<int64_t>(std::floor(sx + (i + 0.5) * static_cast<double>(sw) / w));
                ty = static_cast<int64_t>(std::floor(sy + (j + 0.5) * static_cast<double>(sh) / h));
            } else {
                // Multiplying before dividing keeps the fraction: with sw = 64 and w = 48, pixel 3
                // reads texel 4, whereas a ratio rounded first would give 3.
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
    // A slice of zero or less would keep the loop below from ever advancing to its end.
    if (slice <= 0) return;
    int32_t n = vertical ? w : h;
    // The slices together span 360 degrees before the frequency is applied: 32 rows in slices of 1
    // advance 11.25 degrees each.
    double inc = (360.0 / n) * slice, angle = 0;
    for (int64_t p = 0; p < n; p += slice) {
        // The last slice is cut to what is left: 32 rows in slices of 5 end with one of 2 rows at
        // row 30.
        int64_t t = p + slice > n ? n - p : slice;
        // The angle moves on before it is used, so the first slice is already displaced. Stepping
        // afterwards would shift the whole wave by one slice.
        angle += inc;
        // The frequency multiplies the phase as well as the angle. With 32 rows, slice 1,
        // frequency 2, amplitude 6 and phase 0, the first row gets 6 * sin(22.5°), about 2.3,
        // before conversion to a whole number.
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
    // Only whole strips are drawn: 32 rows in strips of 5 give 6 strips and leave the last 2 rows
    // untouched. A negative strip gives no strips at all.
    int64_t count = strip > 0 ? (vertical ? w : h) / strip : 0;
    // Odd strips go first, moved by -offset; the second loop moves the even ones by +offset.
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
    // Any value other than 0 or 1 draws nothing, rather than counting as true.
    if (vertical != 0 && vertical != 1) return;
    int64_t len = vertical ? h : w;
    if (len <= 0) return;
    int64_t v = 0;
    bool showBack = false;
    // A length of 1 has a half of 0, which would be divided by below; it keeps the full size and
    // the front picture.
    if (len >= 2) {
        int64_t half = len >> 1, step = phase % half;
        // The inset grows over one half and shrinks over the next. For length 32, phase 6 gives
        // inset 6, phase 15 gives 15, phase 16 gives 15 again and phase 26 gives 16 - 10 - 1 = 5.
        v = (phase / half) % 2 == 0 ? step : half - step - 1;
        // The picture changes when it is narrowest: for length 32, phase 15 gives 31 / 32 = 0, the
        // front, and phase 16 gives 32 / 32 = 1, the back. The front returns at phase 48.
        showBack = ((phase + half) / len) % 2 != 0;
    }
    const cCanvas& s = showBack ? back : front;
    int64_t srcX = showBack ? bx : fx, srcY = showBack ? by : fy;
    // The inset is taken from both ends, so the picture shrinks about its middle. For phases from
    // 0 up it stays below half the length, which leaves at least 2 pixels.
    if (vertical) Stretch(dst, s, rule, x, y + v, w, h - 2 * v, srcX, srcY, sw, sh, flags);
    else Stretch(dst, s, rule, x + v, y, w - 2 * v, h, srcX, srcY, sw, sh, flags);
}

inline void Burst(cCanvas& dst, const cCanvas& src, const cBltRule& rule, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t sx, int32_t sy, int32_t distance, int32_t flags)
{
    // The halves are rounded down, so an odd width of 33 gives two quarters of 16 and its last
    // column is not drawn.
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
    // In other encodings, such as 8-bit, fn is not called, so Blur and Mosaic leave the
    // destination unchanged there.
    if (lpDTCon) fn(dd::cFmtD3D32{});
    else if (DDInitParams.nBpp == 32) fn(dd::cFmtDD32{{}, DDInitParams.dwTransmit});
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
                // The pixel itself must be present and opaque before its neighbours matter, so the
                // blur does not spread into the holes of a keyed picture.
                if (!src.Inside(sx + col, sy + row)) continue;
                if (transFlag == 1 && fmt.Transparent(src.At(sx + col, sy + row))) continue;
                uint64_t r = 0, g = 0, b = 0, n = 0;
                // The window is even-sized and leans up and to the left: a reach of 3 covers -3 to
                // +2. A negative reach runs no iteration and ends with n = 0.
                for (int64_t dy = -int64_t{ry}; dy <= int64_t{ry} - 1; ++dy)
                    for (int64_t dx = -int64_t{rx}; dx <= int64_t{rx} - 1; ++dx) {
                        // Neighbours outside the w x h rectangle are left out even where the
                        // source has pixels. With both reaches 1, the top left pixel averages only
                        // itself.
                        if (col + dx < 0 || col + dx >= w || row + dy < 0 || row + dy >= h) continue;
                        if (!src.Inside(sx + col + dx, sy + row + dy)) continue;
                        uint32_t p = src.At(sx + col + dx, sy + row + dy);
                        if (transFlag == 1 && fmt.Transparent(p)) continue;
                        dd::cRGB c = F::Decode(p);
                        r += c.r, g += c.g, b += c.b, ++n;
                    }
                // Dividing by the number of pixels actually added keeps edges and holes from
                // darkening the mean.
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
    // A block of zero or less would never move the loops forward.
    if (block <= 0) return;
    const cCanvas src = src0;
    WithFormat([&](const auto& fmt) {
        using F = std::decay_t<decltype(fmt)>;
        for (int64_t cy = 0; cy < h; cy += block)
            for (int64_t cx = 0; cx < w; cx += block) {
                // Blocks at the right and bottom are cut to the rectangle: width 64 in blocks of 5
                // ends with one 4 wide at column 60.
                int64_t ex = std::min<int64_t>(cx + block, w), ey = std::min<int64_t>(cy + block, h);
                uint32_t colour = 0;
                bool opaque = false;
                if (lpDTCon) {
                    // Under Direct3D the block's top left texel stands for all of it. If that
                    // texel is outside the source or transparent, the whole block is left alone,
                    // whatever else it holds.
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
                    // No usable pixel means no mean, and the block stays as it was.
                    if (n == 0) continue;
                    colour = F::Pack(dd::cRGB{static_cast<uint32_t>(r / n), static_cast<uint32_t>(g / n),
                                              static_cast<uint32_t>(b / n)});
                    // A mean that happens to equal the key colour counts as transparent, so the
                    // block is skipped as a key pixel would be.
                    if (transFlag == 1 && colour == DDInitParams.dwTransmit) continue;
                }
                for (int64_t py = cy; py < ey; ++py)
                    for (int64_t px = cx; px < ex; ++px) {
                        // The whole block is painted, including positions whose own source pixel
                        // was transparent.
                        if (!dst.Inside(x + px, y + py)) continue;
                        uint32_t& d = dst.At(x + px, y + py);
                        d = opaque ? F::Copy(colour, d) : F::Encode(F::Decode(colour), d);
                    }
            }
    });
}

// Bytes 0..2 of a 32-bit pixel, one at a time.
inline uint32_t Byte(uint32_t p, int k) { return (p >> (8 * k)) & 0xFF; }

// The Direct3D quad, pixel by pixel over the whole destination: each pixel
// centre inside the quad samples the wrapped texel at its centre, which goes
// through the stage operations and the device's blend.
inline void Quad(cCanvas& dst, const cPixelBuffer& tex, int64_t x, int64_t y, int64_t w, int64_t h, int64_t sx, int64_t sy,
                 int64_t sw, int64_t sh, DWORD diffuse, int32_t colorOp, int32_t alphaOp, DWORD factor = 0)
{
    const cPixelBuffer t = tex;  // a quad sampling its own target reads it as it was
    // The remainder of a negative number is negative or zero in C++, so n is added and the
    // remainder taken again: -1 with 64 gives 63.
    auto wrap = [](int64_t v, int64_t n) { return ((v % n) + n) % n; };
    for (int64_t py = 0; py < dst.nHeight; ++py)
        for (int64_t px = 0; px < dst.nWidth; ++px) {
            const int64_t i = px - x, j = py - y;
            // This also rejects every pixel when w or h is zero or less, so the divisions below
            // have a positive divisor.
            if (i < 0 || j < 0 || i >= w || j >= h) continue;
            auto tx = static_cast<int64_t>(std::floor(sx + (i + 0.5) * static_cast<double>(sw) / w));
            auto ty = static_cast<int64_t>(std::floor(sy + (j + 0.5) * static_cast<double>(sh) / h));
            const DWORD texel = t.vPixels[static_cast<size_t>(wrap(ty, t.nHeight) * t.nWidth + wrap(tx, t.nWidth))];
            uint32_t& d = dst.At(px, py);
            // The destination goes through the blend for each covered pixel; transparent texels
            // are not tested for separately.
            d = dd::Blend(dd::StageTexel(texel, diffuse, colorOp, alphaOp, factor), d);
        }
}

// A quad given by its four corners in strip order, pixel by pixel over the
// whole destination: corners snapped to 1/256, the two triangles' edge
// functions evaluated directly at each centre with the top-left rule, the
// texel from the barycentric weights.
inline void CornerQuad(cCanvas& dst, const cPixelBuffer& tex, const float (&corner)[4][2], int64_t sx, int64_t sy,
                       int64_t sw, int64_t sh, DWORD diffuse, int32_t colorOp, int32_t alphaOp)
{
    const cPixelBuffer t = tex;
    int64_t X[4], Y[4];
    for (int k = 0; k < 4; ++k) {
        // Whole units of 1/256 make the edge tests exact: 47.5 becomes 12160. Pixel centres lie at
        // whole coordinates, so pixel 48 is 12288 and is inside that edge.
        X[k] = std::llround(static_cast<double>(corner[k][0]) * 256);
        Y[k] = std::llround(static_cast<double>(corner[k][1]) * 256);
    }
    const double U[4] = {double(sx), double(sx), double(sx + sw), double(sx + sw)};
    const double V[4] = {double(sy), double(sy + sh), double(sy), double(sy + sh)};
    auto wrap = [](int64_t v, int64_t n) { return ((v % n) + n) % n; };
    // The triangles share the edge between corners 1 and 2, which makes the tie rule below matter
    // inside the quad as well as on its outline.
    const int tri[2][3] = {{0, 1, 2}, {2, 1, 3}};
    for (int64_t py = 0; py < dst.nHeight; ++py)
        for (int64_t px = 0; px < dst.nWidth; ++px)
            for (const auto& c : tri) {
                int a = c[0], b = c[1], e = c[2];
                // A product of two 64-bit differences can exceed 64 bits, so the sum is formed in
                // 128.
                auto cross = [&](int p, int q, __int128 qx, __int128 qy) {
                    return static_cast<__int128>(X[q] - X[p]) * (qy - Y[p]) - static_cast<__int128>(Y[q] - Y[p]) * (qx - X[p]);
                };
                __int128 area = cross(a, b, X[e], Y[e]);
                if (area == 0) continue;
                // Swapping two vertices turns a negative area positive, so quads of either winding
                // are drawn. The indices go on into v, which keeps the texture coordinates with
                // their corners.
                if (area < 0) {
                    std::swap(b, e);
                    area = -area;
                }
                const int v[3] = {a, b, e};
                __int128 w[3];
                bool inside = true;
                for (int k = 0; k < 3; ++k) {
                    const int p = v[(k + 1) % 3], q = v[(k + 2) % 3];
                    // The weight of a vertex comes from the edge opposite it, and the three
                    // weights add up to the area.
                    w[k] = cross(p, q, px * 256, py * 256);
                    const int64_t ex = X[q] - X[p], ey = Y[q] - Y[p];
                    // With y downward and a positive area, a top edge runs to the right and a left
                    // edge runs upward. Centres exactly on those edges belong to the triangle and
                    // those on the others do not, so two triangles sharing an edge do not both
                    // claim them.
                    const bool topLeft = (ey == 0 && ex > 0) || ey < 0;
                    if (!(w[k] > 0 || (w[k] == 0 && topLeft))) inside = false;
                }
                if (!inside) continue;
                const double w0 = static_cast<double>(w[0]), w1 = static_cast<double>(w[1]), w2 = static_cast<double>(w[2]);
                const double ar = static_cast<double>(area);
                const double u = (w0 * U[v[0]] + w1 * U[v[1]] + w2 * U[v[2]]) / ar;
                const double vv = (w0 * V[v[0]] + w1 * V[v[1]] + w2 * V[v[2]]) / ar;
                // Rounding down comes before wrapping: -0.5 must become -1 and then the last
                // texel, while a plain cast would give texel 0.
                const DWORD texel = t.vPixels[static_cast<size_t>(wrap(static_cast<int64_t>(std::floor(vv)), t.nHeight) * t.nWidth +
                                                                  wrap(static_cast<int64_t>(std::floor(u)), t.nWidth))];
                uint32_t& d = dst.At(px, py);
                d = dd::Blend(dd::StageTexel(texel, diffuse, colorOp, alphaOp, 0), d);
                // A pixel is blended at most once, even when the second triangle would cover it
                // too.
                break;
            }
}

// The half mix of the pixel paths.
inline void BltAlphaPixels(cCanvas& dst, const cCanvas& src0, int64_t x, int64_t y, int64_t w, int64_t h, int64_t sx,
                           int64_t sy, int32_t transFlag, const BYTE* table)
{
    const cCanvas src = src0;
    const uint32_t key = DDInitParams.dwTransmit;
    for (int64_t i = 0; i < h; ++i)
        for (int64_t j = 0; j < w; ++j) {
            if (!dst.Inside(x + j, y + i) || !src.Inside(sx + j, sy + i)) continue;
            const uint32_t s = src.At(sx + j, sy + i);
            uint32_t& d = dst.At(x + j, y + i);
            if (lpDTCon) {
                if (transFlag == 1 && (s >> 24) == 0) continue;
                // The halves are rounded down, so 255 over 100 gives 177, and the result is always
                // opaque.
                d = 0xFF000000u | ((Byte(s, 2) + Byte(d, 2)) >> 1) << 16 | ((Byte(s, 1) + Byte(d, 1)) >> 1) << 8 |
                    ((Byte(s, 0) + Byte(d, 0)) >> 1);
            } else if (DDInitParams.nBpp == 8) {
                // In 8 bits index 0 is the transparent value on both sides, tested as a literal
                // and not through key. A destination of 0 takes the source unmixed; otherwise the
                // destination picks the row of 256 and the source the column.
                if (transFlag == 1 && s == 0) continue;
                d = d == 0 ? s : table[d * 256 + s];
            } else {
                if (transFlag == 1 && s == key) continue;
                // A key-coloured destination counts as empty and takes the source colour without
                // mixing. Its top byte is kept, as it is in the mixed case.
                if (d == key) d = (d & 0xFF000000u) | (s & 0xFFFFFF);
                else
                    d = (d & 0xFF000000u) | ((Byte(s, 2) + Byte(d, 2)) >> 1) << 16 | ((Byte(s, 1) + Byte(d, 1)) >> 1) << 8 |
                        ((Byte(s, 0) + Byte(d, 0)) >> 1);
            }
        }
}

// The tint of the pixel paths, the halvings and table steps taken one by one.
inline void BlendColorPixels(cCanvas& dst, const cCanvas& src0, int64_t x, int64_t y, int64_t w, int64_t h, int64_t sx,
                             int64_t sy, int32_t transFlag, const PALETTEENTRY* palette, const BYTE* table, int32_t palNum,
                             int32_t strength)
{
    // A negative strength ends here only under Direct3D. In the other encodings the mixing loops
    // then run zero times and the source is copied untinted.
    if (strength == 0 || (lpDTCon && strength < 0) || palNum < 0 || palNum > 255) return;
    const cCanvas src = src0;
    const PALETTEENTRY& e = palette[palNum];
    // Blue, green, red matches Byte 0, 1 and 2, so the loop over k can index both alike.
    const uint32_t colour[3] = {e.peBlue, e.peGreen, e.peRed};
    // Indexed by strength, this is the share kept from the source. Entries 0 and 1 are not read,
    // because strength 0 has returned and strength 1 uses the integer halving.
    const double weight[5] = {0, 0, 0x40 / 255.0, 0x20 / 255.0, 0x10 / 255.0};
    for (int64_t i = 0; i < h; ++i)
        for (int64_t j = 0; j < w; ++j) {
            if (!dst.Inside(x + j, y + i) || !src.Inside(sx + j, sy + i)) continue;
            uint32_t s = src.At(sx + j, sy + i);
            uint32_t& d = dst.At(x + j, y + i);
            if (DDInitParams.nBpp == 8 && !lpDTCon) {
                if (transFlag == 1 && s == DDInitParams.dwTransmit) continue;
                // Each step looks up the previous result again, so strength 2 is two mixes with
                // the same palette entry. The key test comes before the first step and is not
                // repeated on the results.
                for (int32_t k = 0; k < strength; ++k) s = table[s * 256 + palNum];
                d = s;
                continue;
            }
            if (transFlag == 1 && (lpDTCon ? (s >> 24) == 0 : s == DDInitParams.dwTransmit)) continue;
            uint32_t out = lpDTCon ? 0xFF000000u : (d & 0xFF000000u);
            for (int k = 0; k < 3; ++k) {
                uint32_t v = Byte(s, k);
                // For a source byte of 200 and a tint of 0, strength 1 gives 100. Strength 2 under
                // Direct3D gives 200 * 64 / 255, cut to 50; DirectDraw halves twice, 200 to 100 to
                // 50. Above 4 the Direct3D share is 0 and only the tint remains.
                if (lpDTCon && strength == 1) v = (v + colour[k]) >> 1;
                else if (lpDTCon) {
                    const double f = strength <= 4 ? weight[strength] : 0.0;
                    v = static_cast<uint32_t>(f * v + (1 - f) * colour[k]);
                } else
                    for (int32_t n = 0; n < strength; ++n) v = (v + colour[k]) >> 1;
                out |= v << (8 * k);
            }
            d = out;
        }
}

// The lens, over its whole square.
inline void Lens(cCanvas& dst, const cCanvas& src0, int64_t cx, int64_t cy, int64_t radius, int64_t strength, int64_t scx,
                 int64_t scy, int32_t clearFlag)
{
    if (strength < 0 || radius < 0) return;
    const uint64_t D = ISqrt(static_cast<uint64_t>(radius * radius + strength * strength));
    // The rounded-down sphere must exceed the strength. Radius 1 with strength 10 gives isqrt(101)
    // = 10 and draws nothing, and radius 0 ends here too.
    if (D <= static_cast<uint64_t>(strength)) return;
    const cCanvas src = src0;
    const bool clear = lpDTCon && clearFlag == 1;
    for (int64_t dy = -radius; dy <= radius; ++dy)
        for (int64_t dx = -radius; dx <= radius; ++dx) {
            if (!dst.Inside(cx + dx, cy + dy)) continue;
            uint32_t& d = dst.At(cx + dx, cy + dy);
            const int64_t r2 = dx * dx + dy * dy;
            // The corners of the square outside the disc are set to 0 when clearing applies and
            // are otherwise left alone.
            if (r2 > radius * radius) {
                if (clear) d = 0;
                continue;
            }
            // D is at least the radius and r2 at most its square, so the unsigned difference
            // cannot wrap below zero.
            const double z = std::sqrt(static_cast<double>(D * D - static_cast<uint64_t>(r2)));
            int64_t ox = dx, oy = dy;
            // The depth is 0 on the rim when D equals the radius, as with strength 0. The offset
            // then stays as it is instead of being divided by zero.
            if (z != 0) {
                // Adding 0.5 and cutting toward zero treats the sides differently: 3.7 becomes 4,
                // but -3.7 becomes -3. Symmetric rounding would change the pixels left of and
                // above the centre.
                ox = static_cast<int64_t>(dx * static_cast<double>(strength) / z + 0.5);
                oy = static_cast<int64_t>(dy * static_cast<double>(strength) / z + 0.5);
            }
            if (!src.Inside(scx + ox, scy + oy)) {
                if (clear) d = 0;
                continue;
            }
            const uint32_t p = src.At(scx + ox, scy + oy);
            // Transparency is tested without regard to a flag or to whether the source is keyed;
            // such a pixel is cleared or left, never copied.
            const bool transparent = lpDTCon ? (p >> 24) == 0 : p == DDInitParams.dwTransmit;
            if (!transparent) d = p;
            else if (clear) d = 0;
        }
}

// The rotation's pixel path, over its whole scan box.
inline void RotatePixels(cCanvas& dst, const cCanvas& src0, int64_t cx, int64_t cy, int64_t w, int64_t h, int64_t pX,
                         int64_t pY, int32_t angle, int64_t sx, int64_t sy, int32_t transFlag)
{
    const cCanvas src = src0;
    const double k = 0.017453292519943278;
    // Fixed point with 1024 as one, cut toward zero: 45 degrees gives 724 for both. This pair
    // turns the corners forward to find the box to scan.
    const auto sinQ = static_cast<int64_t>(1024 * std::sin(angle * k)), cosQ = static_cast<int64_t>(1024 * std::cos(angle * k));
    // The pair for the opposite angle leads from a destination pixel back to its source pixel.
    const auto sinB = static_cast<int64_t>(1024 * std::sin(-angle * k)), cosB = static_cast<int64_t>(1024 * std::cos(-angle * k));
    int64_t x0 = INT64_MAX, x1 = INT64_MIN, y0 = INT64_MAX, y1 = INT64_MIN;
    const int64_t cornerX[4] = {0, w - 1, 0, w - 1}, cornerY[4] = {0, 0, h - 1, h - 1};
    for (int c = 0; c < 4; ++c) {
        // The shift rounds down for negative values too, unlike a division by 1024, which would
        // round them toward zero.
        const int64_t X = pX + ((cosQ * (cornerX[c] - pX) - sinQ * (cornerY[c] - pY)) >> 10);
        const int64_t Y = pY + ((sinQ * (cornerX[c] - pX) + cosQ * (cornerY[c] - pY)) >> 10);
        x0 = std::min(x0, X), x1 = std::max(x1, X), y0 = std::min(y0, Y), y1 = std::max(y1, Y);
    }
    // The margin of two before and one after makes up for the rounding of the corners; pixels in
    // it that map outside the picture are rejected below.
    for (int64_t Y = y0 - 2; Y <= y1 + 1; ++Y)
        for (int64_t X = x0 - 2; X <= x1 + 1; ++X) {
            if (!dst.Inside(cx + X - pX, cy + Y - pY)) continue;
            // Going backward gives every destination pixel at most one source pixel, so the turned
            // picture has no gaps from rounding.
            const int64_t u = pX + ((cosB * (X - pX) - sinB * (Y - pY)) >> 10);
            const int64_t v = pY + ((sinB * (X - pX) + cosB * (Y - pY)) >> 10);
            if (u < 0 || u >= w || v < 0 || v >= h || !src.Inside(sx + u, sy + v)) continue;
            const uint32_t p = src.At(sx + u, sy + v);
            // The comparison is with the transmit value in every personality; alpha is not
            // consulted, under Direct3D either.
            if (transFlag == 1 && p == DDInitParams.dwTransmit) continue;
            dst.At(cx + X - pX, cy + Y - pY) = p;
        }
}

// The circle copy strip by strip, each an unscaled blit whose source rows
// above the source only trim it (the blit's own clip).
inline void CircleCopy(cCanvas& dst, const cCanvas& src, const cBltRule& rule, int64_t cx, int64_t cy, int64_t halfW,
                       int64_t halfH, int64_t radius, int64_t stripH, int64_t scx, int64_t scy, int32_t flags)
{
    if (radius <= 0 || stripH <= 0) return;
    // The source columns allowed: halfW to each side of the centre, cut to the source. If the
    // centre is far outside, right falls to left or below it and no strip gets a width.
    const int64_t left = std::max<int64_t>(scx - halfW, 0), right = std::min<int64_t>(scx + halfW, src.nWidth);
    auto strip = [&](int64_t top, int64_t height, int64_t m) {
        if (radius * radius - m * m < 0) return;
        int64_t half = static_cast<int64_t>(ISqrt(static_cast<uint64_t>(radius * radius - m * m)));
        // The widest rows are one pixel shorter on each side: at radius 5 the centre row is 8 wide
        // like its neighbours, not 10.
        if (half == radius) --half;
        int64_t start = scx - half, width = 2 * half, x = cx - half;
        // Trimming on the left moves the destination by the same amount, so the remaining columns
        // keep their place in the circle.
        if (start < left) {
            width -= left - start;
            start = left;
            x = left + cx - scx;
        }
        // The new width may be zero or negative when the run begins beyond the right limit; the
        // next test drops it.
        if (start + width >= right) width = right - start;
        if (width <= 0) return;
        int64_t sy = scy + top;
        // Only the height shrinks and the destination row stays. With scy = 3, a strip of 3 rows
        // at -4 starts at source row -1, so source rows 0 and 1 are drawn at cy - 4 and cy - 3.
        if (sy < 0) {
            height += sy;
            sy = 0;
        }
        Blt(dst, src, rule, x, cy + top, width, height, start, sy, flags);
    };
    if (stripH == 1) {
        // Rows run from radius - 1 up the screen to -radius, where the width is 0. The skip and
        // the stop below keep them from -halfH to halfH - 1.
        for (int64_t m = radius - 1; m >= -radius; --m) {
            if (m >= halfH) continue;
            if (m < -halfH) break;
            strip(m, 1, m);
        }
        return;
    }
    for (int64_t t = radius - stripH; t >= -radius; t -= stripH) {
        if (t >= halfH) continue;
        if (t + stripH <= -halfH) break;
        // A strip over the lower bound is moved, not trimmed, and since t is the loop variable the
        // later strips follow from there. Radius 20, strips of 4 and halfH 9 give starts 5, 1, -3,
        // -7 and -9, the last overlapping the one before.
        if (t + stripH > halfH) t = halfH - stripH;
        // This comes second so that a strip taller than the bounds starts at -halfH: with halfH 5
        // and strips of 30, -10 becomes -25 and then -5.
        if (t < -halfH) t = -halfH;
        // The whole strip takes the width of its middle row: at radius 20 a strip of 3 starting at
        // 17 uses offset 18, so isqrt(400 - 324) = 8 and it is 16 wide.
        strip(t, stripH, t + (stripH >> 1));
    }
}

}  // namespace fxref
