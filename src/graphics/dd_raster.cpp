#include "graphics/dd_raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dd {

namespace {

int32_t Wrap(int32_t v, int32_t n) { return n > 0 ? ((v % n) + n) % n : 0; }

// Texel index of each covered pixel along one axis: the pixel centre p + 0.5
// of a quad edge placed at pos - 0.5 maps to s + (p - pos + 0.5) * span / len.
void SampleTable(std::vector<int32_t>& out, int32_t first, int32_t count, int32_t pos, int32_t len, int32_t s, int32_t span,
                 int32_t texSize)
{
    out.resize(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        int32_t i = first + k - pos;
        int32_t t;
        if (span == len) t = s + i;
        else if (span == -len) t = s - i - 1;
        else t = static_cast<int32_t>(std::floor(s + (i + 0.5) * static_cast<double>(span) / len));
        out[static_cast<size_t>(k)] = Wrap(t, texSize);
    }
}

// The covered pixel range [lo, hi) of a quad side, clipped to [0, limit).
bool Cover(int32_t pos, int32_t len, int32_t limit, int32_t& lo, int32_t& hi)
{
    if (len <= 0) return false;
    lo = std::max(pos, 0);
    hi = std::min(pos + len, limit);
    return lo < hi;
}

}  // namespace

int32_t StageOp(int32_t op, int32_t a1, int32_t a2)
{
    switch (op) {
    case 1: return a2;  // disabled: the stage passes the diffuse value on
    case 2: return a1;
    case 3: return a2;
    case 4: return (a1 * a2 + 127) / 255;
    case 5: return std::min(255, (a1 * a2 * 2 + 127) / 255);
    case 6: return std::min(255, (a1 * a2 * 4 + 127) / 255);
    case 7: return std::min(255, a1 + a2);
    case 8: return std::clamp(a1 + a2 - 128, 0, 255);
    case 9: return std::clamp((a1 + a2 - 128) * 2, 0, 255);
    case 10: return std::max(0, a1 - a2);
    case 11: return std::min(255, a1 + a2 - (a1 * a2 + 127) / 255);
    default: return a1;
    }
}

void RasterQuad(cPixelBuffer& dst, int32_t x, int32_t y, int32_t w, int32_t h, const cPixelBuffer& tex, int32_t sx,
                int32_t sy, int32_t sw, int32_t sh, DWORD diffuse, int32_t colorOp, int32_t alphaOp)
{
    int32_t x0, x1, y0, y1;
    if (tex.vPixels.empty() || !Cover(x, w, dst.nWidth, x0, x1) || !Cover(y, h, dst.nHeight, y0, y1)) return;
    thread_local std::vector<int32_t> cols, rows;
    SampleTable(cols, x0, x1 - x0, x, w, sx, sw, tex.nWidth);
    SampleTable(rows, y0, y1 - y0, y, h, sy, sh, tex.nHeight);
    // The usual draw passes the texel through unchanged before blending.
    bool plain = diffuse == 0xFFFFFFFF && (colorOp == 4 || colorOp == 2) && (alphaOp == 2 || alphaOp == 4);
    int32_t dA = diffuse >> 24, dR = (diffuse >> 16) & 0xFF, dG = (diffuse >> 8) & 0xFF, dB = diffuse & 0xFF;
    for (int32_t py = y0; py < y1; ++py) {
        const uint32_t* srow = tex.Row(rows[static_cast<size_t>(py - y0)]);
        uint32_t* drow = dst.Row(py);
        for (int32_t px = x0; px < x1; ++px) {
            DWORD t = srow[cols[static_cast<size_t>(px - x0)]];
            if (!plain) {
                int32_t r = StageOp(colorOp, (t >> 16) & 0xFF, dR);
                int32_t g = StageOp(colorOp, (t >> 8) & 0xFF, dG);
                int32_t b = StageOp(colorOp, t & 0xFF, dB);
                int32_t a = StageOp(alphaOp, t >> 24, dA);
                t = ARGB(static_cast<DWORD>(a), static_cast<DWORD>(r), static_cast<DWORD>(g), static_cast<DWORD>(b));
            }
            drow[px] = Blend(t, drow[px]);
        }
    }
}

void RasterFill(cPixelBuffer& dst, int32_t x, int32_t y, int32_t w, int32_t h, DWORD colour)
{
    int32_t x0, x1, y0, y1;
    if ((colour >> 24) == 0 || !Cover(x, w, dst.nWidth, x0, x1) || !Cover(y, h, dst.nHeight, y0, y1)) return;
    for (int32_t py = y0; py < y1; ++py) {
        uint32_t* row = dst.Row(py);
        if ((colour >> 24) == 255) std::fill(row + x0, row + x1, colour);
        else
            for (int32_t px = x0; px < x1; ++px) row[px] = Blend(colour, row[px]);
    }
}

void RasterClear(cPixelBuffer& dst, int32_t x, int32_t y, int32_t w, int32_t h, DWORD colour)
{
    int32_t x0, x1, y0, y1;
    if (!Cover(x, w, dst.nWidth, x0, x1) || !Cover(y, h, dst.nHeight, y0, y1)) return;
    for (int32_t py = y0; py < y1; ++py) std::fill(dst.Row(py) + x0, dst.Row(py) + x1, colour);
}

void SoftCopy32(cPixelBuffer& dst, int32_t dstW, int32_t dstH, int32_t x, int32_t y, int32_t w, int32_t h,
                const cPixelBuffer& src, int32_t srcW, int32_t srcH, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                bool keyed)
{
    dstW = std::min(dstW, dst.nWidth);
    dstH = std::min(dstH, dst.nHeight);
    srcW = std::min(srcW, src.nWidth);
    srcH = std::min(srcH, src.nHeight);
    if (w <= 0 || h <= 0) return;
    bool unscaled = sw == w && sh == h;
    double rx = static_cast<double>(sw) / w, ry = static_cast<double>(sh) / h;
    for (int32_t j = 0; j < h; ++j) {
        int32_t dy = y + j;
        if (dy < 0 || dy >= dstH) continue;
        int32_t ty;
        if (unscaled) {
            ty = sy + j;
        } else {
            int32_t o = static_cast<int32_t>(j * ry);
            if (sh > 0) {
                if (o < 0 || o >= sh) continue;
                ty = sy + o;
            } else {
                if (o <= sh || o > 0) continue;
                ty = sy + o - 1;
            }
        }
        if (ty < 0 || ty >= srcH) continue;
        const uint32_t* srow = src.Row(ty);
        uint32_t* drow = dst.Row(dy);
        for (int32_t i = 0; i < w; ++i) {
            int32_t dx = x + i;
            if (dx < 0 || dx >= dstW) continue;
            int32_t tx;
            if (unscaled) {
                tx = sx + i;
            } else {
                int32_t o = static_cast<int32_t>(i * rx);
                if (sw > 0) {
                    if (o < 0 || o >= sw) continue;
                    tx = sx + o;
                } else {
                    if (o <= sw || o > 0) continue;
                    tx = sx + o - 1;
                }
            }
            if (tx < 0 || tx >= srcW) continue;
            DWORD t = srow[tx];
            if (keyed && (t >> 24) == 0) continue;
            drow[dx] = t;
        }
    }
}

void BltRect(cPixelBuffer& dst, int32_t x, int32_t y, int32_t w, int32_t h, const cPixelBuffer& src, int32_t sx,
             int32_t sy, int32_t sw, int32_t sh, bool keyed, DWORD key)
{
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
    if (x < 0 || y < 0 || x + w > dst.nWidth || y + h > dst.nHeight) return;
    if (sx < 0 || sy < 0 || sx + sw > src.nWidth || sy + sh > src.nHeight) return;
    if (sw == w && sh == h) {
        for (int32_t j = 0; j < h; ++j) {
            const uint32_t* s = src.Row(sy + j) + sx;
            uint32_t* d = dst.Row(y + j) + x;
            if (!keyed) {
                std::copy(s, s + w, d);
            } else {
                for (int32_t i = 0; i < w; ++i)
                    if (s[i] != key) d[i] = s[i];
            }
        }
        return;
    }
    for (int32_t j = 0; j < h; ++j) {
        const uint32_t* s = src.Row(sy + static_cast<int32_t>(static_cast<int64_t>(j) * sh / h)) + sx;
        uint32_t* d = dst.Row(y + j) + x;
        for (int32_t i = 0; i < w; ++i) {
            uint32_t p = s[static_cast<int64_t>(i) * sw / w];
            if (!keyed || p != key) d[i] = p;
        }
    }
}

}  // namespace dd
