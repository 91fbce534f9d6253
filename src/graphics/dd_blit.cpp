/*
 * Copies a source rectangle onto a destination rectangle, scaling when the sizes differ, by one of
 * two paths. With a Direct3D context the draw is mirrored, redirected to the real surfaces, and
 * then either clipped and recorded or rasterised as a quad, or copied in software. With only a
 * DirectDraw context it is clipped and copied between the surfaces' pixels. The diffuse colour and
 * the colour and alpha operations are state in lpDTCon that later quads read, so a caller that
 * changes them must reset them. DDClip serves both paths and decides whether a draw happens at
 * all.
 */
#include "graphics/dd_blit.h"

#include <algorithm>

#include "graphics/dd_batch.h"
#include "graphics/dd_colour.h"
#include "graphics/dd_context.h"
#include "graphics/dd_raster.h"
#include "graphics/dd_scene.h"

void DDSetDiffuse(DWORD colour)
{
    if (lpDTCon) lpDTCon->dwDiffuse = colour;
}
// The reset calls restore fixed defaults, not the values that were set before the last change.
void DDResetDiffuse() { DDSetDiffuse(0xFFFFFFFF); }
void DDSetColorOp(int32_t op)
{
    if (lpDTCon) lpDTCon->nColorOp = op;
}
void DDResetColorOp() { DDSetColorOp(D3DTOP_MODULATE); }
void DDSetAlphaOp(int32_t op)
{
    if (lpDTCon) lpDTCon->nAlphaOp = op;
}
void DDResetAlphaOp() { DDSetAlphaOp(D3DTOP_SELECTARG1); }

// Turns a rectangle of a surface that shares another's picture into one read backwards: s becomes
// the far edge and the span negative. A mirror size of 0 leaves that axis alone, and so does a
// span larger than the mirror size.
void DDMirrorCell(DDSURFACEDATA* src, int32_t& sx, int32_t& sy, int32_t& sw, int32_t& sh)
{
    if (!lpDTCon || !src || !src->lpShareSD) return;
    auto axis = [](int32_t m, int32_t& s, int32_t& span) {
        if (m == 0) return;
        if (span == m) {
            s += m;
            span = -span;
        } else if (span < m) {
            // The piece moves to the opposite end of its cell. With m 32, s 32 and span 8 it
            // becomes s 64 and span -8, which covers columns 56 to 63 from right to left.
            s = s + m - 2 * (s % m);
            span = -span;
        }
    };
    axis(src->nMirrorW, sx, sw);
    axis(src->nMirrorH, sy, sh);
}

// Trims both rectangles to what can be drawn. On false nothing is left to draw and the arguments
// are unchanged, since they are written back only at the end. A mirrored source has a negative
// span, so it takes the scaled branch even at its own size.
bool DDClip(DDSURFACEDATA* dst, int32_t& x, int32_t& y, int32_t& w, int32_t& h, DDSURFACEDATA* src, int32_t& sx,
            int32_t& sy, int32_t& sw, int32_t& sh)
{
    if (!dst || !src || w <= 0 || h <= 0 || sw == 0 || sh == 0) return false;
    // Every sum is taken in 64 bits: positions and sizes may lie anywhere in
    // 32 bits, and a far edge that wrapped would clip nothing. The results
    // written back lie within the surfaces (or, for a Direct3D stretch, are
    // the caller's destination), so they fit again.
    const int64_t sw0 = sw, sh0 = sh;
    int64_t X = x, Y = y, W = w, H = h, SX = sx, SY = sy, SW = sw, SH = sh;
    if (sw == w && sh == h) {
        // Unscaled: a negative sx or sy only trims the source. The far edge is
        // clipped also after a negative position has been taken off.
        auto axis = [](int64_t& pos, int64_t& s, int64_t& span, int64_t srcSize, int64_t dstSize) {
            // With pos -10, s 0 and a span of 50, lo becomes 10 and 40 columns are drawn from pos
            // 0. If nothing is left, the span comes out zero or negative and the sign test at the
            // end rejects it.
            int64_t lo = std::max<int64_t>(s, 0), hi = std::min(s + span, srcSize);
            if (pos < 0) {
                lo -= pos;
                pos = 0;
            }
            if (pos + (hi - lo) > dstSize) hi = lo + dstSize - pos;
            s = lo;
            span = hi - lo;
        };
        axis(X, SX, SW, src->nWidth, dst->nWidth);
        axis(Y, SY, SH, src->nHeight, dst->nHeight);
        W = SW;
        H = SH;
    } else {
        bool d3d = lpDTCon != nullptr;
        auto span = [d3d](int64_t& s, int64_t& len, int64_t srcSize) {
            bool rev = d3d && len < 0;
            int64_t lo = rev ? s + len : s, n = rev ? -len : len;
            int64_t a = std::clamp<int64_t>(lo, 0, srcSize), b = std::clamp<int64_t>(lo + n, 0, srcSize);
            // The share of the source that lies inside its picture also scales the destination. A
            // span of 32 from column 48 of a 64-wide picture keeps 16, so a width of 100 becomes
            // 50 while the position stays.
            double ratio = static_cast<double>(b - a) / static_cast<double>(n);
            if (rev) {
                s = b;
                len = -(b - a);
            } else {
                s = a;
                len = b - a;
            }
            return ratio;
        };
        double rx = span(SX, SW, src->nWidth), ry = span(SY, SH, src->nHeight);
        W = static_cast<int64_t>(static_cast<double>(W) * rx);
        H = static_cast<int64_t>(static_cast<double>(H) * ry);
        if (!d3d) {
            // DirectDraw clips the destination and moves the source in proportion.
            auto axis = [](int64_t& pos, int64_t& len, int64_t& s, int64_t& slen, int64_t size) {
                if (pos < 0) {
                    if (pos + len < 0 || len == 0) return false;
                    // With pos -20, len 80 and slen 40, a quarter of the destination is cut, so d
                    // is 10. The source starts 10 later and keeps 30, and the destination keeps
                    // 60.
                    auto d = static_cast<int64_t>(static_cast<double>(-pos) / static_cast<double>(len) *
                                                  static_cast<double>(slen));
                    s += d;
                    slen -= d;
                    len += pos;
                    pos = 0;
                }
                if (pos + len > size) {
                    if (pos >= size || len == 0) return false;
                    // The source length must be worked out before len is overwritten. With pos
                    // 600, len 80, size 640 and slen 40, half remains: slen 20 and len 40.
                    slen = static_cast<int64_t>(static_cast<double>(size - pos) / static_cast<double>(len) *
                                                static_cast<double>(slen));
                    len = size - pos;
                }
                return true;
            };
            if (!axis(X, W, SX, SW, dst->nWidth) || !axis(Y, H, SY, SH, dst->nHeight)) return false;
        }
    }
    // The source span must keep the sign it came with, because a negative one is a valid mirrored
    // read. Zero or a changed sign means it was clipped away.
    bool swOk = sw0 > 0 ? SW > 0 : SW < 0;
    bool shOk = sh0 > 0 ? SH > 0 : SH < 0;
    if (!swOk || !shOk || W <= 0 || H <= 0) return false;
    x = static_cast<int32_t>(X);
    y = static_cast<int32_t>(Y);
    w = static_cast<int32_t>(W);
    h = static_cast<int32_t>(H);
    sx = static_cast<int32_t>(SX);
    sy = static_cast<int32_t>(SY);
    sw = static_cast<int32_t>(SW);
    sh = static_cast<int32_t>(SH);
    return true;
}

namespace {

bool IsRenderTarget(DDSURFACEDATA* sd) { return sd && sd->lpDT && sd->lpDT->bRenderTarget; }

void Draw3DD3D(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx, int32_t sy,
               int32_t sw, int32_t sh, int32_t flags)
{
    // Uses the mirror sizes of the surface the caller named, so it has to run before src can be
    // replaced below.
    DDMirrorCell(src, sx, sy, sw, sh);
    if (!dst || !src) return;
    DDRedirectShared(dst);
    DDRedirectShared(src);
    if (lpDTCon->bCopyingVirBack) {
        dst = &BackBuffer;
        src = &VirBackBuffer;
    } else {
        DDRedirectBackBuffer(dst);
        DDRedirectBackBuffer(src);
    }
    if (!dst->lpDT || !src->lpDT || !dst->lpDT->lpSurface || !src->lpDT->lpSurface) return;
    if (IsRenderTarget(dst) && src->lpDT->nMemType != DTMEMORYTYPE_SYSTEM) {
        if (!DDClip(dst, x, y, w, h, src, sx, sy, sw, sh)) return;
        // The record is taken after redirection and clipping, so closing the batch can draw it
        // without repeating either.
        if (dd::SpriteBatchOpen()) {
            dd::SpriteBatchRecord(dst, x, y, w, h, src, sx, sy, sw, sh, flags);
            return;
        }
        if (!DDBeginScene() || !DDSetRenderTarget(0, dst)) return;
        cPixelBuffer& target = *dst->lpDT->lpSurface;
        // The clear under a quad that replaces every pixel it covers is left out.
        if (flags == 0 && src->lpDT->bTransmit &&
            !dd::QuadReplacesCovered(target, *src->lpDT->lpSurface, lpDTCon->dwDiffuse, lpDTCon->nColorOp,
                                     lpDTCon->nAlphaOp))
            dd::RasterClear(target, x, y, w, h,
                            dd::ClearValue(target, dst == &BackBuffer ? lpDTCon->dwBackTransparent : lpDTCon->dwTransparent));
        dd::RasterQuad(target, x, y, w, h, *src->lpDT->lpSurface, sx, sy, sw, sh, lpDTCon->dwDiffuse, lpDTCon->nColorOp,
                       lpDTCon->nAlphaOp);
        DDSetRenderTarget(0, lpDTCon->lpHomeTarget);
        return;
    }
    // Reached when the destination is no render target or the source is in system memory. This
    // copy takes no diffuse colour or operations, and it happens at once even while a sprite batch
    // is open, so it lands before the quads already recorded.
    dd::SoftCopy32(*dst->lpDT->lpSurface, dst->nWidth, dst->nHeight, x, y, w, h, *src->lpDT->lpSurface, src->nWidth,
                   src->nHeight, sx, sy, sw, sh, flags == 1);
}

void BltDD(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx, int32_t sy,
           int32_t sw, int32_t sh, int32_t flags)
{
    if (!dst || !src || !dst->lpDDS || !src->lpDDS) return;
    if (!DDClip(dst, x, y, w, h, src, sx, sy, sw, sh)) return;
    const cDDSurface& s = *src->lpDDS;
    // The colour key applies only when flags is 1 and the source has one.
    dd::BltRect(dst->lpDDS->pixels, x, y, w, h, s.pixels, sx, sy, sw, sh, flags == 1 && s.bColorKey, s.dwColorKey);
}

}  // namespace

void DDDraw3D(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx, int32_t sy,
              int32_t sw, int32_t sh, int32_t flags)
{
    if (lpDTCon) Draw3DD3D(dst, x, y, w, h, src, sx, sy, sw, sh, flags);
    else if (lpDDCon) BltDD(dst, x, y, w, h, src, sx, sy, sw, sh, flags);
}

void DDBlt(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx, int32_t sy,
           int32_t flags)
{
    DDDraw3D(dst, x, y, w, h, src, sx, sy, w, h, flags);
}

void DDBltStretchBlend(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx,
                       int32_t sy, int32_t sw, int32_t sh, int32_t flags, const DDBLENDSETTINGS* settings)
{
    if (lpDTCon && settings) {
        // The settings hold for this one draw. An open sprite batch copies them into its record,
        // so resetting them straight afterwards is fine, but a diffuse colour or colour operation
        // the caller had set earlier is lost.
        DDSetDiffuse(settings->dwDiffuse);
        DDSetColorOp(settings->nColorOp);
        DDDraw3D(dst, x, y, w, h, src, sx, sy, sw, sh, flags);
        DDResetDiffuse();
        DDResetColorOp();
        return;
    }
    DDDraw3D(dst, x, y, w, h, src, sx, sy, sw, sh, flags);
}

void DDBltBlend(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx, int32_t sy,
                int32_t flags, const DDBLENDSETTINGS* settings)
{
    if (lpDTCon) DDBltStretchBlend(dst, x, y, w, h, src, sx, sy, w, h, flags, settings);
    else DDBlt(dst, x, y, w, h, src, sx, sy, flags);
}
