#include "graphics/dd_raster.h"

#include "graphics/dd_clip.h"
#include "graphics/dd_pixel16.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace dd {

namespace {

int32_t Wrap(int64_t v, int32_t n) { return n > 0 ? static_cast<int32_t>(((v % n) + n) % n) : 0; }

// Texel index of each covered pixel along one axis: the pixel centre p + 0.5
// of a quad edge placed at pos - 0.5 maps to s + (p - pos + 0.5) * span / len.
// In 64 bits: a quad may start anywhere in 32 bits.
void SampleTable(std::vector<int32_t>& out, int32_t first, int32_t count, int64_t pos, int64_t len, int64_t s, int64_t span,
                 int32_t texSize)
{
    out.resize(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        int64_t i = first + k - pos;
        int64_t t;
        if (span == len) t = s + i;
        else if (span == -len) t = s - i - 1;
        else
            t = static_cast<int64_t>(std::floor(static_cast<double>(s) + (static_cast<double>(i) + 0.5) *
                                                                             static_cast<double>(span) /
                                                                             static_cast<double>(len)));
        out[static_cast<size_t>(k)] = Wrap(t, texSize);
    }
}

// Four pixels at a time, through the compilers' vector extension.
using Pixels4 = uint32_t __attribute__((vector_size(16)));
constexpr int32_t kLanes = 4;

Pixels4 Load4(const uint32_t* p)
{
    Pixels4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The AND of the texels of a row: its alpha is 255 exactly when all are opaque.
uint32_t AndAll(const uint32_t* t, int32_t n)
{
    Pixels4 a = ~Pixels4{}, b = ~Pixels4{};
    ptrdiff_t i = 0;
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
        a &= Load4(t + i);
        b &= Load4(t + i + kLanes);
    }
    a &= b;
    uint32_t all = a[0] & a[1] & a[2] & a[3];
    for (; i < n; ++i) all &= t[i];
    return all;
}

// The alpha kinds of a row: in mixed, bit k is set where bits k and k - 1
// of some texel differ, so bits 25..31 stay clear exactly when every alpha is
// 0 or 255; any is the OR of the texels.
struct cAlphaKinds {
    uint32_t mixed, any;
};

cAlphaKinds AlphaKinds(const uint32_t* t, int32_t n)
{
    Pixels4 a = Pixels4{}, b = Pixels4{}, o = Pixels4{};
    ptrdiff_t i = 0;
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
        const Pixels4 v = Load4(t + i), w = Load4(t + i + kLanes);
        a |= v ^ (v << 1);
        b |= w ^ (w << 1);
        o |= v | w;
    }
    a |= b;
    cAlphaKinds k{a[0] | a[1] | a[2] | a[3], o[0] | o[1] | o[2] | o[3]};
    for (; i < n; ++i) {
        k.mixed |= t[i] ^ (t[i] << 1);
        k.any |= t[i];
    }
    return k;
}

void Store4(uint32_t* p, Pixels4 v) { std::memcpy(p, &v, sizeof v); }

Pixels4 Splat4(uint32_t v) { return Pixels4{} + v; }

// Where mask lanes are all ones a, elsewhere b.
Pixels4 Select4(Pixels4 mask, Pixels4 a, Pixels4 b) { return (a & mask) | (b & ~mask); }

// The top bit of each lane, lane k in bit k: one instruction where SSE2 has it.
[[gnu::always_inline]] inline uint32_t TopBits(Pixels4 v)
{
#ifdef __SSE2__
    return static_cast<uint32_t>(_mm_movemask_ps(reinterpret_cast<__m128>(v)));
#else
    return v[0] >> 31 | (v[1] >> 31) << 1 | (v[2] >> 31) << 2 | (v[3] >> 31) << 3;
#endif
}

// d = t with alpha 255; d may be t.
void SetAlphaRow(uint32_t* d, const uint32_t* t, int32_t n)
{
    ptrdiff_t i = 0;
    for (; i + kLanes <= n; i += kLanes) Store4(d + i, Load4(t + i) | 0xFF000000u);
    for (; i < n; ++i) d[i] = t[i] | 0xFF000000u;
}

void FillRow(uint32_t* d, int32_t n, uint32_t colour)
{
    const Pixels4 v = Splat4(colour);
    ptrdiff_t i = 0;
    for (; i + kLanes <= n; i += kLanes) Store4(d + i, v);
    for (; i < n; ++i) d[i] = colour;
}

// The same 16 bytes as signed lanes, whose right shift spreads the top bit.
using Signed4 = int32_t __attribute__((vector_size(16)));
// The same 16 bytes as eight 16-bit lanes: two of them per pixel.
using Halves8 = uint16_t __attribute__((vector_size(16)));

// Blend on four pixels at once, one channel in each 16-bit lane (the blue
// and red bytes of a pixel, then its green and alpha bytes): s * a + d *
// (255 - a) + 127 stays below 65536, and over that range (x + 1 + (x >> 8))
// >> 8 is x / 255, so every byte is Blend's (whose alpha 0 and 255 cases the
// sum gives as well). 16-bit lanes multiply in one instruction where 32-bit
// ones do not.
[[gnu::always_inline]] inline Pixels4 Blend4(Pixels4 s, Pixels4 d)
{
    const Pixels4 alpha = s >> 24;
    const auto a = reinterpret_cast<Halves8>(alpha | (alpha << 16));
    const Halves8 ia = 255 - a;
    const auto s16 = reinterpret_cast<Halves8>(s), d16 = reinterpret_cast<Halves8>(d);
    Halves8 lo = (s16 & 0xFF) * a + (d16 & 0xFF) * ia + 127;
    Halves8 hi = (s16 >> 8) * a + (d16 >> 8) * ia + 127;
    lo = (lo + 1 + (lo >> 8)) >> 8;
    hi = (hi + 1 + (hi >> 8)) >> 8;
    return reinterpret_cast<Pixels4>(lo | (hi << 8));
}

// Lays a row of texels that need no stage operation over dst with the device's
// blend. Rows of opaque texels (pictures, backgrounds) are copied, rows of
// opaque and fully transparent ones (keyed sprites) are selected, and only
// rows with partial alpha take the blend per pixel: the same results as
// Blend on every pixel, without its cost where it changes nothing.
void BlendRow(uint32_t* d, const uint32_t* t, int32_t n)
{
    ptrdiff_t i = 0;
    // A row whose first texel is not opaque needs no opacity scan.
    if ((t[0] >> 24) == 255 && (AndAll(t, n) >> 24) == 255) {
        std::memcpy(d, t, static_cast<size_t>(n) * sizeof *d);
        return;
    }
    const cAlphaKinds kinds = AlphaKinds(t, n);
    if ((kinds.mixed & 0xFE000000u) == 0) {
        // Alphas are 0 or 255: a row without an opaque texel (the empty rows
        // of keyed pictures) changes nothing.
        if ((kinds.any >> 31) == 0) return;
        // Opaque texels replace the pixel, transparent ones keep it: the
        // top alpha bit, spread over the lane, selects.
        for (i = 0; i + kLanes <= n; i += kLanes) {
            const Pixels4 v = Load4(t + i);
            Store4(d + i, Select4(reinterpret_cast<Pixels4>(reinterpret_cast<Signed4>(v) >> 31), v, Load4(d + i)));
        }
        for (; i < n; ++i) {
            uint32_t keep = (t[i] >> 31) - 1;
            d[i] = (t[i] & ~keep) | (d[i] & keep);
        }
    } else {
        for (i = 0; i + kLanes <= n; i += kLanes) Store4(d + i, Blend4(Load4(t + i), Load4(d + i)));
        for (; i < n; ++i) d[i] = Blend(t[i], d[i]);
    }
}

// Diffuse white with the default colour operations passes each texel's colour
// through unchanged.
bool WhiteColour(DWORD diffuse, int32_t colorOp) { return diffuse == 0xFFFFFFFF && (colorOp == 4 || colorOp == 2); }

}  // namespace

bool QuadReplacesCovered(const cPixelBuffer& dst, const cPixelBuffer& tex, DWORD diffuse, int32_t colorOp,
                         int32_t alphaOp)
{
    return !tex.vPixels.empty() && &tex != &dst && WhiteColour(diffuse, colorOp) && alphaOp == 1 && !tex.Is16() &&
           !dst.Is16();
}

int32_t StageOp(int32_t op, int32_t a1, int32_t a2, int32_t f)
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
    case 14: return (a1 * f + a2 * (255 - f) + 127) / 255;
    default: return a1;
    }
}

DWORD StageTexel(DWORD v, DWORD diffuse, int32_t colorOp, int32_t alphaOp, DWORD factor)
{
    const DWORD arg2 = colorOp == D3DTOP_BLENDFACTORALPHA ? factor : diffuse;
    const auto f = static_cast<int32_t>(factor >> 24);
    auto ch = [](DWORD p, int sh) { return static_cast<int32_t>((p >> sh) & 0xFF); };
    const int32_t r = StageOp(colorOp, ch(v, 16), ch(arg2, 16), f);
    const int32_t g = StageOp(colorOp, ch(v, 8), ch(arg2, 8), f);
    const int32_t b = StageOp(colorOp, ch(v, 0), ch(arg2, 0), f);
    const int32_t a = StageOp(alphaOp, ch(v, 24), ch(diffuse, 24), f);
    return ARGB(static_cast<DWORD>(a), static_cast<DWORD>(r), static_cast<DWORD>(g), static_cast<DWORD>(b));
}

cStageTable::cStageTable(DWORD diffuse, int32_t colorOp, int32_t alphaOp, DWORD factor)
{
    for (DWORD v = 0; v < 256; ++v) {
        const DWORD out = StageTexel(v * 0x01010101u, diffuse, colorOp, alphaOp, factor);
        m_a[v] = static_cast<uint8_t>(out >> 24);
        m_r[v] = static_cast<uint8_t>(out >> 16);
        m_g[v] = static_cast<uint8_t>(out >> 8);
        m_b[v] = static_cast<uint8_t>(out);
    }
}

void RasterQuad(cPixelBuffer& dst, int32_t x, int32_t y, int32_t w, int32_t h, const cPixelBuffer& texIn, int32_t sx,
                int32_t sy, int32_t sw, int32_t sh, DWORD diffuse, int32_t colorOp, int32_t alphaOp, DWORD factor,
                bool texOpaque)
{
    int32_t x0, x1, y0, y1;
    if (texIn.vPixels.empty() || !DDCoverSpan(x, w, dst.nWidth, x0, x1) || !DDCoverSpan(y, h, dst.nHeight, y0, y1)) return;
    const int32_t n = x1 - x0;
    thread_local std::vector<int32_t> cols, rows;
    thread_local std::vector<uint32_t> texels;
    thread_local cPixelBuffer snapshot;
    // An unscaled, unmirrored quad whose columns lie inside the texture reads
    // each row in one piece; any other reads through the sample table.
    const int64_t first = static_cast<int64_t>(sx) + (x0 - static_cast<int64_t>(x));
    const bool straight = sw == w && first >= 0 && first + n <= texIn.nWidth;
    const int64_t top = static_cast<int64_t>(sy) + (y0 - static_cast<int64_t>(y));
    const bool straightRows = sh == h && top >= 0 && top + (y1 - y0) <= texIn.nHeight;
    // A quad sampling its own target: where each pixel reads itself, the row
    // is read out before it is written; any other mapping reads a copy.
    const bool alias = &texIn == &dst;
    const bool inPlace = alias && straight && straightRows && first == x0 && top == y0;
    if (alias && !inPlace) snapshot = texIn;
    const cPixelBuffer& tex = alias && !inPlace ? snapshot : texIn;
    if (!straight) SampleTable(cols, x0, n, x, w, sx, sw, tex.nWidth);
    if (!straightRows) SampleTable(rows, y0, y1 - y0, y, h, sy, sh, tex.nHeight);
    texels.resize(static_cast<size_t>(n));
    // 16-bit surfaces are read and written through the device's conversions.
    const bool tex16 = tex.Is16(), dst16 = dst.Is16();
    const bool noAlpha = texOpaque && !tex16;
    thread_local std::vector<uint32_t> under;
    if (dst16) under.resize(static_cast<size_t>(n));
    // With the default alpha operations each texel passes unchanged; without
    // alpha (the opaque copy) it only sets alpha.
    const bool whiteColour = WhiteColour(diffuse, colorOp);
    const bool plain = whiteColour && (alphaOp == 2 || alphaOp == 4);
    const bool opaque = whiteColour && alphaOp == 1;
    // Large quads look their stage results up; small ones compute them.
    std::optional<cStageTable> stages;
    if (!plain && !opaque && int64_t{n} * (y1 - y0) > 4096) stages.emplace(diffuse, colorOp, alphaOp, factor);
    for (int32_t py = y0; py < y1; ++py) {
        const uint32_t* srow =
            tex.Row(straightRows ? static_cast<int32_t>(top + (py - y0)) : rows[static_cast<size_t>(py - y0)]);
        const uint32_t* t = srow + first;
        if (plain && dst16 && tex.nFormat == PIXFMT_A1R5G5B5) {
            // Texels pass unchanged and their alpha is one bit: each is laid
            // over the target or left out, with no blend to compute.
            uint32_t* d = dst.Row(py) + x0;
            const uint32_t* raw = t;
            if (!straight || inPlace) {
                uint32_t* out = texels.data();
                for (int32_t k = 0; k < n; ++k) out[k] = straight ? t[k] : srow[cols[static_cast<size_t>(k)]];
                raw = out;
            }
            if (dst.nFormat == PIXFMT_R5G6B5) {
                const uint16_t* to565 = Texel1555To565Table().data();
                for (int32_t k = 0; k < n; ++k)
                    if (raw[k] & 0x8000) d[k] = to565[raw[k] & 0x7FFF];
            } else {
                for (int32_t k = 0; k < n; ++k)
                    if (raw[k] & 0x8000) d[k] = raw[k];
            }
            continue;
        }
        if (opaque && !tex16 && !dst16) {
            // Opaque texels replace the pixels (QuadReplacesCovered): no blend
            // to decide. In place each pixel reads itself first.
            uint32_t* d = dst.Row(py) + x0;
            if (straight) SetAlphaRow(d, t, n);
            else
                for (int32_t k = 0; k < n; ++k) d[k] = srow[cols[static_cast<size_t>(k)]] | 0xFF000000u;
            continue;
        }
        if (!straight || !plain || inPlace || tex16 || noAlpha) {
            uint32_t* out = texels.data();
            if (straight) std::memcpy(out, t, static_cast<size_t>(n) * sizeof *out);
            else
                for (int32_t k = 0; k < n; ++k) out[k] = srow[cols[static_cast<size_t>(k)]];
            if (tex16)
                for (int32_t k = 0; k < n; ++k) out[k] = DeviceRead(tex.nFormat, out[k]);
            if (noAlpha)
                for (int32_t k = 0; k < n; ++k) out[k] |= 0xFF000000u;
            if (opaque) {
                SetAlphaRow(out, out, n);
            } else if (!plain && stages) {
                // Neighbouring texels are often equal (fills, flat areas).
                uint32_t last = ~out[0], result = 0;
                for (int32_t k = 0; k < n; ++k) {
                    if (out[k] != last) {
                        last = out[k];
                        result = (*stages)(last);
                    }
                    out[k] = result;
                }
            } else if (!plain) {
                for (int32_t k = 0; k < n; ++k) out[k] = StageTexel(out[k], diffuse, colorOp, alphaOp, factor);
            }
            t = out;
        }
        if (!dst16) {
            BlendRow(dst.Row(py) + x0, t, n);
            continue;
        }
        uint32_t* d = dst.Row(py) + x0;
        for (int32_t k = 0; k < n; ++k) under[k] = DeviceRead(dst.nFormat, d[k]);
        BlendRow(under.data(), t, n);
        for (int32_t k = 0; k < n; ++k) d[k] = DeviceWrite(dst.nFormat, under[k]);
    }
}

void RasterFill(cPixelBuffer& dst, int32_t x, int32_t y, int32_t w, int32_t h, DWORD colour)
{
    int32_t x0, x1, y0, y1;
    if ((colour >> 24) == 0 || !DDCoverSpan(x, w, dst.nWidth, x0, x1) || !DDCoverSpan(y, h, dst.nHeight, y0, y1)) return;
    for (int32_t py = y0; py < y1; ++py) {
        uint32_t* row = dst.Row(py);
        if (dst.Is16()) {
            for (int32_t px = x0; px < x1; ++px)
                row[px] = DeviceWrite(dst.nFormat, Blend(colour, DeviceRead(dst.nFormat, row[px])));
        } else if ((colour >> 24) == 255) {
            FillRow(row + x0, x1 - x0, colour);
        } else {
            ptrdiff_t px = x0;
            const Pixels4 c = Splat4(colour);
            for (; px + kLanes <= x1; px += kLanes) Store4(row + px, Blend4(c, Load4(row + px)));
            for (; px < x1; ++px) row[px] = Blend(colour, row[px]);
        }
    }
}

void RasterClear(cPixelBuffer& dst, int32_t x, int32_t y, int32_t w, int32_t h, DWORD colour)
{
    int32_t x0, x1, y0, y1;
    if (!DDCoverSpan(x, w, dst.nWidth, x0, x1) || !DDCoverSpan(y, h, dst.nHeight, y0, y1)) return;
    for (int32_t py = y0; py < y1; ++py) FillRow(dst.Row(py) + x0, x1 - x0, colour);
}

void SoftCopy32(cPixelBuffer& dst, int32_t dstW, int32_t dstH, int32_t x, int32_t y, int32_t w, int32_t h,
                const cPixelBuffer& src, int32_t srcW, int32_t srcH, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                bool keyed)
{
    dstW = std::min(dstW, dst.nWidth);
    dstH = std::min(dstH, dst.nHeight);
    srcW = std::min(srcW, src.nWidth);
    srcH = std::min(srcH, src.nHeight);
    // Only the rows and columns that land inside the destination are walked,
    // so the cost is bounded by the pixels the copy can write.
    int32_t x0, x1, y0, y1;
    if (!DDCoverSpan(x, w, dstW, x0, x1) || !DDCoverSpan(y, h, dstH, y0, y1)) return;
    const bool unscaled = sw == w && sh == h;
    const double rx = static_cast<double>(sw) / w, ry = static_cast<double>(sh) / h;
    // The source index of destination offset i of a side of len, or -1 when
    // the offset falls outside the source span or the source.
    auto source = [unscaled](int64_t i, double ratio, int32_t s, int32_t span, int32_t size) -> int64_t {
        int64_t t;
        if (unscaled) {
            t = s + i;
        } else {
            auto o = static_cast<int64_t>(static_cast<double>(i) * ratio);
            if (span > 0) {
                if (o < 0 || o >= span) return -1;
                t = s + o;
            } else {
                if (o <= span || o > 0) return -1;
                t = s + o - 1;
            }
        }
        return t >= 0 && t < size ? t : -1;
    };
    thread_local std::vector<int32_t> cols;
    cols.resize(static_cast<size_t>(x1 - x0));
    const bool src16 = src.Is16();
    const bool to565 = src16 && src.nFormat == PIXFMT_A1R5G5B5 && dst.nFormat == PIXFMT_R5G6B5;
    for (int32_t dx = x0; dx < x1; ++dx)
        cols[static_cast<size_t>(dx - x0)] = static_cast<int32_t>(source(static_cast<int64_t>(dx) - x, rx, sx, sw, srcW));
    for (int32_t dy = y0; dy < y1; ++dy) {
        int64_t ty = source(static_cast<int64_t>(dy) - y, ry, sy, sh, srcH);
        if (ty < 0) continue;
        const uint32_t* srow = src.Row(static_cast<int32_t>(ty));
        uint32_t* drow = dst.Row(dy);
        for (int32_t dx = x0; dx < x1; ++dx) {
            int32_t tx = cols[static_cast<size_t>(dx - x0)];
            if (tx < 0) continue;
            DWORD t = srow[tx];
            if (src16) {
                // Bit 13 counts as well: the test the library has always made.
                if (keyed && !(t & 0xA000)) continue;
                if (to565) t = (t >> 10 & 31) << 11 | (t >> 5 & 31) << 6 | (t & 31);
            } else if (keyed && (t >> 24) == 0) {
                continue;
            }
            drow[dx] = t;
        }
    }
}

void BltRect(cPixelBuffer& dst, int32_t x, int32_t y, int32_t w, int32_t h, const cPixelBuffer& src, int32_t sx,
             int32_t sy, int32_t sw, int32_t sh, bool keyed, DWORD key)
{
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
    // The far edges in 64 bits, where they cannot wrap.
    if (x < 0 || y < 0 || int64_t{x} + w > dst.nWidth || int64_t{y} + h > dst.nHeight) return;
    if (sx < 0 || sy < 0 || int64_t{sx} + sw > src.nWidth || int64_t{sy} + sh > src.nHeight) return;
    if (sw == w && sh == h) {
        for (int32_t j = 0; j < h; ++j) {
            const uint32_t* s = src.Row(sy + j) + sx;
            uint32_t* d = dst.Row(y + j) + x;
            if (!keyed) {
                std::copy(s, s + w, d);
            } else {
                ptrdiff_t i = 0;
                // Several at a time only between different surfaces: within
                // one the rows may overlap, and each pixel must read as it was.
                if (&dst != &src) {
                    const Pixels4 k = Splat4(key);
                    // Sixteen key pixels in a row (the empty parts of keyed
                    // pictures) are passed over without touching the target.
                    constexpr int32_t kGroup = 4;
                    for (; i + kGroup * kLanes <= w; i += kGroup * kLanes) {
                        Pixels4 v[kGroup], m[kGroup];
                        Pixels4 all = ~Pixels4{};
#pragma GCC unroll 4
                        for (int32_t g = 0; g < kGroup; ++g) {
                            v[g] = Load4(s + i + g * kLanes);
                            m[g] = reinterpret_cast<Pixels4>(v[g] == k);
                            all &= m[g];
                        }
                        if (TopBits(all) == 0xF) continue;
#pragma GCC unroll 4
                        for (int32_t g = 0; g < kGroup; ++g)
                            Store4(d + i + g * kLanes, Select4(m[g], Load4(d + i + g * kLanes), v[g]));
                    }
                    for (; i + kLanes <= w; i += kLanes) {
                        const Pixels4 v = Load4(s + i);
                        Store4(d + i, Select4(reinterpret_cast<Pixels4>(v == k), Load4(d + i), v));
                    }
                }
                for (; i < w; ++i)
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
