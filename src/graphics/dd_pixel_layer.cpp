#include "graphics/dd_pixel_layer.h"

#include <algorithm>

#include "graphics/dd_clip.h"
#include "graphics/dd_context.h"
#include "graphics/dd_scene.h"

bool DDIsFullScreenBack(DDSURFACEDATA* sd) { return sd == &BackBuffer && DDInitParams.nWindowMode == 0; }

namespace dd {

namespace {

// The part of the caller's rectangle whose surface position lies inside a
// width x height surface, in the rectangle's own coordinates.
cSpan CoverRect(int64_t x, int64_t y, int32_t w, int32_t h, int32_t width, int32_t height)
{
    cRect covered;
    if (!DDCoverRect(x, y, w, h, width, height, covered)) return cSpan{};
    // The covered edges lie within [pos, pos + len], so the offsets fit.
    return cSpan{static_cast<int32_t>(covered.left - x), static_cast<int32_t>(covered.right - x),
                 static_cast<int32_t>(covered.top - y), static_cast<int32_t>(covered.bottom - y)};
}

// The part of a locked surface the effects may use: its own size, never more
// than the lock holds.
void Limits(const cSurfaceLock& lock, int32_t& width, int32_t& height)
{
    width = std::min(lock.m_lpSD->nWidth, lock.m_nWidth);
    height = std::min(lock.m_lpSD->nHeight, lock.m_nHeight);
}

}  // namespace

cSpan cSpan::Meet(const cSpan& o) const
{
    cSpan s{std::max(c0, o.c0), std::min(c1, o.c1), std::max(r0, o.r0), std::min(r1, o.r1)};
    if (s.Empty()) s = cSpan{};
    return s;
}

bool cPixelPair::Lock(DDSURFACEDATA* dst, DDSURFACEDATA* src)
{
    if (!m_dst.Lock(dst) || !m_src.Lock(src)) return false;
    if (lpDTCon) m_eFormat = m_dst.m_nBpp == 16 ? ePixelFormat::kD3D16 : ePixelFormat::kD3D32;
    else if (m_dst.m_nBpp == 8) m_eFormat = ePixelFormat::kDD8;
    else if (m_dst.m_nBpp == 16) m_eFormat = ePixelFormat::kDD16;
    else if (m_dst.m_nBpp == 32) m_eFormat = ePixelFormat::kDD32;
    else m_eFormat = ePixelFormat::kNone;
    m_dwTransmit = DDInitParams.dwTransmit;
    return true;
}

void cPixelPair::Clip(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy)
{
    m_nX = x;
    m_nY = y;
    m_nSX = sx;
    m_nSY = sy;
    int32_t dw = 0, dh = 0, sw = 0, sh = 0;
    Limits(m_dst, dw, dh);
    Limits(m_src, sw, sh);
    m_write = CoverRect(x, y, w, h, dw, dh);
    m_read = CoverRect(sx, sy, w, h, sw, sh);
    m_vSnapshot.clear();
    if (m_dst.m_pBits == m_src.m_pBits && !m_read.Empty() && !m_write.Empty()) {
        // One surface: every read sees the pixels as they were before the call.
        const int32_t cols = m_read.Cols();
        m_vSnapshot.resize(static_cast<size_t>(cols) * static_cast<size_t>(m_read.Rows()));
        for (int32_t row = m_read.r0; row < m_read.r1; ++row) {
            const uint32_t* s = m_src.m_pBits + static_cast<ptrdiff_t>(m_nSY + row) * m_src.m_nPitch + (m_nSX + m_read.c0);
            std::copy(s, s + cols, m_vSnapshot.begin() + static_cast<ptrdiff_t>(row - m_read.r0) * cols);
        }
    }
}

bool QuadPath(DDSURFACEDATA*& dst, DDSURFACEDATA*& src)
{
    if (!lpDTCon || !dst || !src) return false;
    DDRedirectShared(dst);
    DDRedirectShared(src);
    DDRedirectBackBuffer(dst);
    DDRedirectBackBuffer(src);
    return dst->lpDT && dst->lpDT->bRenderTarget && src->lpDT && src->lpDT->nMemType != DTMEMORYTYPE_SYSTEM;
}

bool BeginQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src)
{
    if (!dst->lpDT->lpSurface || !src->lpDT->lpSurface || src->lpDT->lpSurface->vPixels.empty()) return false;
    return DDBeginScene() && DDSetRenderTarget(0, dst);
}

void EndQuad() { DDSetRenderTarget(0, lpDTCon->lpHomeTarget); }

}  // namespace dd
