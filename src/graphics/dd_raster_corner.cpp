// Quads of any shape (the rotated picture): two triangles of the strip, each
// covered by exact edge functions on corners snapped to 1/256 dot, so that the
// top-left rule gives every pixel on a shared or outer edge to one triangle
// only, and an axis-aligned quad covers exactly the pixels RasterQuad covers.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/dd_pixel16.h"
#include "graphics/dd_raster.h"

namespace dd {

namespace {

constexpr int64_t kSub = 256;  // sub-pixel steps per dot

int32_t Wrap(int64_t v, int32_t n) { return n > 0 ? static_cast<int32_t>(((v % n) + n) % n) : 0; }

// One triangle with its edges set up for rows of pixel centres. I is the
// integer type of the edge values: 64 bits when the corners lie near the
// surface, 128 when they lie far out in 32 bits.
template <class I>
struct cTriangle {
    int64_t vx[3], vy[3];  // corners in sub-pixel steps
    double u[3], v[3];     // texel coordinates at the corners
    I area = 0;            // twice the signed area, made positive
    // Edge k runs from corner k + 1 to corner k + 2 (the one facing corner k).
    I dx[3], dy[3];
    I bias[3];  // 1 on a top or left edge: a centre exactly on it is inside

    bool Setup(const int64_t (&x)[3], const int64_t (&y)[3], const double (&tu)[3], const double (&tv)[3])
    {
        int order[3] = {0, 1, 2};
        I a = static_cast<I>(x[1] - x[0]) * (y[2] - y[0]) - static_cast<I>(y[1] - y[0]) * (x[2] - x[0]);
        if (a == 0) return false;
        if (a < 0) {
            std::swap(order[1], order[2]);
            a = -a;
        }
        area = a;
        for (int k = 0; k < 3; ++k) {
            vx[k] = x[order[k]];
            vy[k] = y[order[k]];
            u[k] = tu[order[k]];
            v[k] = tv[order[k]];
        }
        for (int k = 0; k < 3; ++k) {
            const int b = (k + 1) % 3, c = (k + 2) % 3;
            dx[k] = static_cast<I>(vx[c] - vx[b]);
            dy[k] = static_cast<I>(vy[c] - vy[b]);
            // With y pointing down: a top edge is flat and runs rightward, a left
            // edge runs upward.
            bias[k] = (dy[k] == 0 && dx[k] > 0) || dy[k] < 0 ? 1 : 0;
        }
        return true;
    }
    // The edge value of corner k's facing edge at sub-pixel point (px, py).
    I Edge(int k, int64_t px, int64_t py) const
    {
        const int b = (k + 1) % 3;
        return dx[k] * static_cast<I>(py - vy[b]) - dy[k] * static_cast<I>(px - vx[b]);
    }
};

template <class I>
void Draw(cPixelBuffer& dst, const int64_t (&cx)[4], const int64_t (&cy)[4], const double (&tu)[4], const double (&tv)[4],
          const cPixelBuffer& tex, const cStageTable& stages, int32_t px0, int32_t px1, int32_t py0, int32_t py1)
{
    // The strip's triangles: (0, 1, 2) and (2, 1, 3).
    static constexpr int kTri[2][3] = {{0, 1, 2}, {2, 1, 3}};
    cTriangle<I> tri[2];
    bool live[2];
    for (int t = 0; t < 2; ++t) {
        const int64_t x[3] = {cx[kTri[t][0]], cx[kTri[t][1]], cx[kTri[t][2]]};
        const int64_t y[3] = {cy[kTri[t][0]], cy[kTri[t][1]], cy[kTri[t][2]]};
        const double u[3] = {tu[kTri[t][0]], tu[kTri[t][1]], tu[kTri[t][2]]};
        const double v[3] = {tv[kTri[t][0]], tv[kTri[t][1]], tv[kTri[t][2]]};
        live[t] = tri[t].Setup(x, y, u, v);
    }
    for (int32_t py = py0; py < py1; ++py) {
        uint32_t* row = dst.Row(py);
        for (int t = 0; t < 2; ++t) {
            if (!live[t]) continue;
            const cTriangle<I>& T = tri[t];
            I e[3], step[3];
            for (int k = 0; k < 3; ++k) {
                e[k] = T.Edge(k, int64_t{px0} * kSub, int64_t{py} * kSub) + T.bias[k];
                step[k] = -T.dy[k] * kSub;
            }
            for (int32_t px = px0; px < px1; ++px) {
                if (e[0] > 0 && e[1] > 0 && e[2] > 0) {
                    // Barycentric weights from the exact edge values (bias taken off).
                    const double w0 = static_cast<double>(e[0] - T.bias[0]), w1 = static_cast<double>(e[1] - T.bias[1]),
                                 w2 = static_cast<double>(e[2] - T.bias[2]), a = static_cast<double>(T.area);
                    const double u = (w0 * T.u[0] + w1 * T.u[1] + w2 * T.u[2]) / a;
                    const double v = (w0 * T.v[0] + w1 * T.v[1] + w2 * T.v[2]) / a;
                    const DWORD texel = tex.Row(Wrap(static_cast<int64_t>(std::floor(v)), tex.nHeight))[Wrap(
                        static_cast<int64_t>(std::floor(u)), tex.nWidth)];
                    if (dst.Is16() || tex.Is16())
                        row[px] = DeviceWrite(dst.nFormat, Blend(stages(DeviceRead(tex.nFormat, texel)),
                                                                 DeviceRead(dst.nFormat, row[px])));
                    else
                        row[px] = Blend(stages(texel), row[px]);
                }
                for (int k = 0; k < 3; ++k) e[k] += step[k];
            }
        }
    }
}

}  // namespace

void RasterCornerQuad(cPixelBuffer& dst, const float (&corner)[4][2], const cPixelBuffer& tex, int32_t sx, int32_t sy,
                      int32_t sw, int32_t sh, DWORD diffuse, int32_t colorOp, int32_t alphaOp)
{
    if (tex.vPixels.empty() || dst.vPixels.empty()) return;
    int64_t cx[4], cy[4];
    int64_t lo = 0, hi = 0;
    for (int k = 0; k < 4; ++k) {
        const double x = corner[k][0], y = corner[k][1];
        // A float holds at most about 2^128; the quads of 32-bit callers stay far below.
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e15 || std::fabs(y) > 1e15) return;
        cx[k] = std::llround(x * kSub);
        cy[k] = std::llround(y * kSub);
        lo = std::min({lo, cx[k], cy[k]});
        hi = std::max({hi, cx[k], cy[k]});
    }
    // The pixel centres inside the corners' bounding box and the surface.
    const int64_t minX = std::min({cx[0], cx[1], cx[2], cx[3]}), maxX = std::max({cx[0], cx[1], cx[2], cx[3]});
    const int64_t minY = std::min({cy[0], cy[1], cy[2], cy[3]}), maxY = std::max({cy[0], cy[1], cy[2], cy[3]});
    auto ceilDiv = [](int64_t a) { return a >= 0 ? (a + kSub - 1) / kSub : -((-a) / kSub); };
    auto floorDiv = [](int64_t a) { return a >= 0 ? a / kSub : -((-a + kSub - 1) / kSub); };
    const int64_t px0 = std::max<int64_t>(ceilDiv(minX), 0), px1 = std::min<int64_t>(floorDiv(maxX) + 1, dst.nWidth);
    const int64_t py0 = std::max<int64_t>(ceilDiv(minY), 0), py1 = std::min<int64_t>(floorDiv(maxY) + 1, dst.nHeight);
    if (px0 >= px1 || py0 >= py1) return;
    const double tu[4] = {double(sx), double(sx), double(sx) + sw, double(sx) + sw};
    const double tv[4] = {double(sy), double(sy) + sh, double(sy), double(sy) + sh};
    // Edge values are products of two differences of sub-pixel positions:
    // 64 bits hold them while every position stays within 2^29.
    const auto x0 = static_cast<int32_t>(px0), x1 = static_cast<int32_t>(px1);
    const auto y0 = static_cast<int32_t>(py0), y1 = static_cast<int32_t>(py1);
    const cStageTable stages(diffuse, colorOp, alphaOp, 0);
    if (lo > -(int64_t{1} << 29) && hi < (int64_t{1} << 29))
        Draw<int64_t>(dst, cx, cy, tu, tv, tex, stages, x0, x1, y0, y1);
    else
        Draw<__int128>(dst, cx, cy, tu, tv, tex, stages, x0, x1, y0, y1);
}

}  // namespace dd
