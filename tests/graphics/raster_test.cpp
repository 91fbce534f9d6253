// The quads of the Direct3D personality against the device's rules applied
// pixel by pixel: the shortcuts for opaque, keyed and unscaled draws must give
// the same pixels as the general path.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "graphics/dd_raster.h"

namespace {

int64_t WrapTo(int64_t v, int64_t n) { return ((v % n) + n) % n; }

// Each covered pixel centre sampled by point, the stage operations, then the
// straight alpha blend.
void ReferenceQuad(cPixelBuffer& dst, int32_t x, int32_t y, int32_t w, int32_t h, const cPixelBuffer& tex, int32_t sx,
                   int32_t sy, int32_t sw, int32_t sh, DWORD diffuse, int32_t colorOp, int32_t alphaOp)
{
    for (int32_t py = 0; py < dst.nHeight; ++py) {
        for (int32_t px = 0; px < dst.nWidth; ++px) {
            int64_t i = px - int64_t{x}, j = py - int64_t{y};
            if (i < 0 || j < 0 || i >= w || j >= h) continue;
            auto tx = static_cast<int64_t>(std::floor(sx + (static_cast<double>(i) + 0.5) * sw / w));
            auto ty = static_cast<int64_t>(std::floor(sy + (static_cast<double>(j) + 0.5) * sh / h));
            DWORD t = tex.vPixels[static_cast<size_t>(WrapTo(ty, tex.nHeight) * tex.nWidth + WrapTo(tx, tex.nWidth))];
            auto channel = [](DWORD v, int sh) { return static_cast<int32_t>((v >> sh) & 0xFF); };
            DWORD out = ARGB(static_cast<DWORD>(dd::StageOp(alphaOp, channel(t, 24), channel(diffuse, 24))),
                             static_cast<DWORD>(dd::StageOp(colorOp, channel(t, 16), channel(diffuse, 16))),
                             static_cast<DWORD>(dd::StageOp(colorOp, channel(t, 8), channel(diffuse, 8))),
                             static_cast<DWORD>(dd::StageOp(colorOp, channel(t, 0), channel(diffuse, 0))));
            uint32_t& d = dst.vPixels[static_cast<size_t>(py) * dst.nWidth + px];
            d = dd::Blend(out, d);
        }
    }
}

TEST(RasterQuad, ShortcutsGiveTheDevicesPixels)
{
    std::mt19937 rng(5);
    auto range = [&](int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(rng() % static_cast<uint32_t>(hi - lo + 1)); };
    for (int32_t n = 0; n < 3000; ++n) {
        // Texels all opaque, opaque or transparent (a keyed picture), of any
        // alpha, or a keyed picture whose rows are empty or hold one opaque run.
        int32_t kind = n % 4;
        cPixelBuffer tex(range(1, 40), range(1, 24));
        for (uint32_t& t : tex.vPixels) {
            uint32_t rgb = rng() & 0xFFFFFF, a = rng() & 0xFF;
            if (kind == 0) a = 255;
            if (kind == 1) a = (rng() & 1) ? 255 : 0;
            t = a << 24 | rgb;
        }
        if (kind == 3)
            for (int32_t r = 0; r < tex.nHeight; ++r) {
                const int32_t lo = range(0, tex.nWidth), hi = rng() % 2 ? lo : range(lo, tex.nWidth);
                for (int32_t c = 0; c < tex.nWidth; ++c) tex.Row(r)[c] = (c >= lo && c < hi ? 0xFF000000u : 0) | (rng() & 0xFFFFFF);
            }
        cPixelBuffer fast(range(1, 50), range(1, 40));
        for (uint32_t& d : fast.vPixels) d = rng();
        cPixelBuffer slow = fast;
        int32_t w = range(1, 70), h = range(1, 50);
        int32_t x = range(-60, 60), y = range(-50, 50), sx = range(-50, 60), sy = range(-30, 40);
        auto span = [&](int32_t len) {
            switch (rng() % 4) {
            case 0:
            case 1: return len;
            case 2: return -len;
            default: return range(-80, 80) | 1;
            }
        };
        int32_t sw = span(w), sh = span(h);
        bool tinted = rng() % 4 == 0;
        DWORD diffuse = tinted ? rng() : 0xFFFFFFFF;
        const int32_t ops[] = {2, 4, 4, 1, range(1, 11)};
        int32_t colorOp = ops[rng() % 5], alphaOp = ops[rng() % 5];
        dd::RasterQuad(fast, x, y, w, h, tex, sx, sy, sw, sh, diffuse, colorOp, alphaOp);
        ReferenceQuad(slow, x, y, w, h, tex, sx, sy, sw, sh, diffuse, colorOp, alphaOp);
        ASSERT_TRUE(fast.vPixels == slow.vPixels)
            << "case " << n << ": quad " << x << "," << y << " " << w << "x" << h << " from " << sx << "," << sy << " "
            << sw << "x" << sh << " diffuse " << std::hex << diffuse << std::dec << " ops " << colorOp << "/" << alphaOp;
    }
}

// A quad sampling the surface it draws into reads every pixel as it was
// before the quad, whether each pixel reads itself or another one.
TEST(RasterQuad, SamplingItsOwnTargetReadsItAsItWas)
{
    std::mt19937 rng(8);
    for (int32_t n = 0; n < 400; ++n) {
        cPixelBuffer buf(40, 30);
        for (uint32_t& p : buf.vPixels) p = rng();
        const cPixelBuffer copy = buf;
        cPixelBuffer want = buf;
        const bool self = n % 2 == 0;
        const int32_t x = self ? 0 : static_cast<int32_t>(rng() % 9) - 4, y = self ? 0 : static_cast<int32_t>(rng() % 9) - 4;
        const int32_t sw = self ? 40 : (n % 4 == 1 ? -40 : 40);
        const DWORD diffuse = n % 3 == 0 ? 0xFFFFFFFF : rng();
        const int32_t op = n % 3 == 0 ? 4 : static_cast<int32_t>(rng() % 11) + 1;
        dd::RasterQuad(buf, x, y, 40, 30, buf, 0, 0, sw, 30, diffuse, op, 4);
        ReferenceQuad(want, x, y, 40, 30, copy, 0, 0, sw, 30, diffuse, op, 4);
        ASSERT_TRUE(buf.vPixels == want.vPixels) << "case " << n << " at " << x << "," << y << " span " << sw;
    }
}

// The clear before a quad may be left out exactly where the quad is said to
// replace what it covers: with a tint of partial alpha, the texels' alpha or
// the quad sampling its own target, the cleared pixels show.
TEST(RasterQuad, QuadThatReplacesCoveredNeedsNoClearUnderIt)
{
    struct cCase {
        const char* what;
        DWORD diffuse;
        int32_t colorOp, alphaOp;
        bool self, replaces;
    };
    const cCase cases[] = {
        {"alpha disabled", 0xFFFFFFFF, 4, 1, false, true},
        {"colour selected", 0xFFFFFFFF, 2, 1, false, true},
        {"tint of partial alpha", 0x80808080, 4, 1, false, false},
        {"texel alpha", 0xFFFFFFFF, 4, 2, false, false},
        {"own target", 0xFFFFFFFF, 4, 1, true, false},
    };
    std::mt19937 rng(14);
    for (const cCase& c : cases) {
        // Texels of alpha 0 and 128.
        cPixelBuffer tex(20, 12);
        for (uint32_t& t : tex.vPixels) t = rng() & 0x80FFFFFF;
        cPixelBuffer kept(24, 16);
        for (uint32_t& p : kept.vPixels) p = rng() | 0xFF000000u;
        cPixelBuffer cleared = kept;
        EXPECT_EQ(dd::QuadReplacesCovered(kept, c.self ? kept : tex, c.diffuse, c.colorOp, c.alphaOp), c.replaces)
            << c.what;
        // Scaled, mirrored and clipped on the left.
        dd::RasterClear(cleared, -3, 2, 30, 11, 0x00FF00FF);
        dd::RasterQuad(cleared, -3, 2, 30, 11, c.self ? cleared : tex, 2, 1, -14, 9, c.diffuse, c.colorOp, c.alphaOp);
        dd::RasterQuad(kept, -3, 2, 30, 11, c.self ? kept : tex, 2, 1, -14, 9, c.diffuse, c.colorOp, c.alphaOp);
        EXPECT_EQ(kept.vPixels == cleared.vPixels, c.replaces) << c.what;
    }
}

// Placed on pixel corners, the corner quad is the axis-aligned quad: its
// triangles share the diagonal without drawing a pixel twice (partial alpha
// would show it) and its edges follow the same rules.
TEST(RasterQuad, CornerQuadOnPixelCornersIsTheAxisAlignedQuad)
{
    std::mt19937 rng(9);
    auto range = [&](int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(rng() % static_cast<uint32_t>(hi - lo + 1)); };
    for (int32_t n = 0; n < 1500; ++n) {
        cPixelBuffer tex(range(1, 40), range(1, 24));
        for (uint32_t& t : tex.vPixels) t = rng();
        cPixelBuffer axis(range(1, 50), range(1, 40));
        for (uint32_t& d : axis.vPixels) d = rng();
        cPixelBuffer corner = axis;
        const int32_t w = range(1, 60), h = n % 3 == 0 ? w : range(1, 50);
        const int32_t x = range(-40, 40), y = range(-30, 30), sx = range(-20, 40), sy = range(-20, 30);
        const int32_t sw = n % 4 == 0 ? -w : w, sh = n % 5 == 0 ? -h : h;
        const float c[4][2] = {{x - 0.5f, y - 0.5f}, {x - 0.5f, y + h - 0.5f}, {x + w - 0.5f, y - 0.5f}, {x + w - 0.5f, y + h - 0.5f}};
        const DWORD diffuse = n % 2 ? 0xFFFFFFFF : rng();
        dd::RasterQuad(axis, x, y, w, h, tex, sx, sy, sw, sh, diffuse, 4, 4);
        dd::RasterCornerQuad(corner, c, tex, sx, sy, sw, sh, diffuse, 4, 4);
        ASSERT_TRUE(axis.vPixels == corner.vPixels) << "case " << n << ": " << x << "," << y << " " << w << "x" << h;
    }
}

// The blend taken four pixels at a time is the device's blend for every
// alpha, texel channel and pixel channel; the channels of a pixel do not
// carry into one another.
TEST(RasterQuad, EveryAlphaAndChannelBlendsAsThePixelBlend)
{
    // Row a, column c: alpha a over channels c, 255 - c and c ^ 0x5A.
    cPixelBuffer tex(256, 256);
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c < 256; ++c) tex.Row(static_cast<int32_t>(a))[c] = ARGB(a, c, 255 - c, c ^ 0x5A);
    for (uint32_t d = 0; d < 256; ++d) {
        const uint32_t under = ARGB(255 - d, d, d ^ 0xA5, (d * 3) & 0xFF);
        cPixelBuffer dst(256, 256, under);
        dd::RasterQuad(dst, 0, 0, 256, 256, tex, 0, 0, 256, 256, 0xFFFFFFFF, 4, 4);
        for (size_t i = 0; i < dst.vPixels.size(); ++i)
            ASSERT_EQ(dst.vPixels[i], dd::Blend(tex.vPixels[i], under)) << "pixel " << d << " texel " << std::hex << tex.vPixels[i];
    }
}

// A fill of partial alpha blends each pixel as the pixel blend does, rows of
// any length and start.
TEST(RasterFill, PartialAlphaBlendsEveryPixel)
{
    std::mt19937 rng(11);
    for (int32_t n = 0; n < 300; ++n) {
        cPixelBuffer dst(1 + static_cast<int32_t>(rng() % 23), 1 + static_cast<int32_t>(rng() % 9));
        for (uint32_t& p : dst.vPixels) p = rng();
        const cPixelBuffer before = dst;
        const DWORD colour = rng();
        const int32_t x = static_cast<int32_t>(rng() % 9) - 4, y = static_cast<int32_t>(rng() % 5) - 2;
        const int32_t w = static_cast<int32_t>(rng() % 30), h = static_cast<int32_t>(rng() % 12);
        dd::RasterFill(dst, x, y, w, h, colour);
        for (int32_t py = 0; py < dst.nHeight; ++py)
            for (int32_t px = 0; px < dst.nWidth; ++px) {
                const bool in = px >= x && px < x + w && py >= y && py < y + h;
                const uint32_t was = before.Row(py)[px];
                ASSERT_EQ(dst.Row(py)[px], in ? dd::Blend(colour, was) : was) << "case " << n << " at " << px << "," << py;
            }
    }
}

// A keyed blit leaves the pixels under key texels, between two surfaces and
// within one whose rows overlap (each pixel read as it was before).
TEST(BltRect, KeyedCopyLeavesTheKeyOut)
{
    std::mt19937 rng(12);
    const DWORD key = 0x00FF00FF;
    for (int32_t n = 0; n < 300; ++n) {
        // Rows of scattered keys, or the long key runs of a keyed picture's
        // empty parts around a run of picture.
        cPixelBuffer src(48, 8);
        for (int32_t r = 0; r < src.nHeight; ++r) {
            const bool runs = rng() % 2 != 0;
            const auto lo = static_cast<int32_t>(rng() % 49), hi = lo + static_cast<int32_t>(rng() % 8);
            for (int32_t c = 0; c < src.nWidth; ++c)
                src.Row(r)[c] = (runs ? c < lo || c >= hi : rng() % 3 == 0) ? key : rng();
        }
        const bool self = n % 3 == 0;
        cPixelBuffer dst = self ? src : cPixelBuffer(48, 8);
        if (!self)
            for (uint32_t& p : dst.vPixels) p = rng();
        const cPixelBuffer before = dst;
        const cPixelBuffer& from = self ? dst : src;
        const int32_t w = 1 + static_cast<int32_t>(rng() % 44), h = 1 + static_cast<int32_t>(rng() % 8);
        const int32_t x = static_cast<int32_t>(rng() % static_cast<uint32_t>(49 - w)), y = static_cast<int32_t>(rng() % static_cast<uint32_t>(9 - h));
        const int32_t sx = static_cast<int32_t>(rng() % static_cast<uint32_t>(49 - w)), sy = 0;
        // Within one surface the copy runs row by row from the top, pixel by pixel from the left.
        cPixelBuffer want = before;
        const cPixelBuffer& read = self ? want : src;
        for (int32_t j = 0; j < h; ++j)
            for (int32_t i = 0; i < w; ++i) {
                const uint32_t p = read.Row(sy + j)[sx + i];
                if (p != key) want.Row(y + j)[x + i] = p;
            }
        dd::BltRect(dst, x, y, w, h, from, sx, sy, w, h, true, key);
        ASSERT_TRUE(dst.vPixels == want.vPixels) << "case " << n << (self ? " (one surface)" : "");
    }
}

}  // namespace
