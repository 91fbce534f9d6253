// What every pixel effect shares: the surfaces it really works on (shared and
// virtual back buffers redirected), their locks taken destination first, the
// encoding of each personality with its transparency test, and the clip of the
// effect's rectangle against both surfaces, computed once in 64 bits so that
// the loops touch only pixels that exist.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/dd_context.h"
#include "graphics/dd_scene.h"
#include "graphics/dd_surface.h"

// True exactly when sd is BackBuffer itself and the display is full screen.
bool DDIsFullScreenBack(DDSURFACEDATA* sd);

namespace dd {

// Channels of a decoded pixel, each at the width of its encoding.
struct cRGB {
    uint32_t r = 0, g = 0, b = 0;
};

// What the 8-bit-a-channel encodings share: channels of 0..255, so widening
// and narrowing change nothing, and source and destination have one layout.
struct cFmt8Bit {
    static constexpr bool kChannels = true;
    static constexpr bool kSixteen = false;
    static cRGB Decode(uint32_t p) { return cRGB{(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}; }
    static cRGB DecodeDst(uint32_t p) { return Decode(p); }
    static cRGB ToDstWidth(const cRGB& c) { return c; }
    static cRGB Widen(const cRGB& c) { return c; }
    static cRGB Narrow(const cRGB& c) { return c; }
    static uint32_t Pack(const cRGB& c) { return c.r << 16 | c.g << 8 | c.b; }
    // A source pixel exactly as it is.
    static uint32_t Keep(uint32_t p) { return p; }
};

// Direct3D at 32 bits: 0xAARRGGBB; transparent when alpha is 0; written opaque.
struct cFmtD3D32 : cFmt8Bit {
    static constexpr bool kDirectDraw = false;
    bool Transparent(uint32_t p) const { return (p >> 24) == 0; }
    static uint32_t Encode(const cRGB& c, uint32_t /*old*/) { return 0xFF000000u | Pack(c); }
    static uint32_t EncodeWide(const cRGB& c, uint32_t old) { return Encode(c, old); }
    // A source pixel written as it is (made opaque).
    static uint32_t Copy(uint32_t p, uint32_t /*old*/) { return p | 0xFF000000u; }
};

// DirectDraw at 32 bits: 0x00RRGGBB; transparent when the whole pixel is the
// transmit colour; byte 3 of the destination is left as it was.
struct cFmtDD32 : cFmt8Bit {
    static constexpr bool kDirectDraw = true;
    uint32_t dwTransmit = 0;
    bool Transparent(uint32_t p) const { return p == dwTransmit; }
    static uint32_t Encode(const cRGB& c, uint32_t old) { return (old & 0xFF000000u) | Pack(c); }
    static uint32_t EncodeWide(const cRGB& c, uint32_t old) { return Encode(c, old); }
    static uint32_t Copy(uint32_t p, uint32_t old) { return (old & 0xFF000000u) | (p & 0x00FFFFFFu); }
};

// 16 bits: channels of the widths of ChannelMasks (Direct3D A1R5G5B5
// textures, the DirectDraw display's 5-6-5). Direct3D pixels are transparent
// when bits 15 and 13 are both clear, and are written with the alpha bit.
// Written to the full-screen Direct3D back buffer (R5G6B5), pixels take its
// layout: red and blue in place, the 5-bit green doubled. Widening (value x
// 255 / mask) and narrowing (value x mask / 255) use integer division.
struct cFmt16 {
    static constexpr bool kChannels = true;
    static constexpr bool kSixteen = true;
    bool kDirectDraw = false;
    bool bFullScreenBack = false;
    uint32_t dwTransmit = 0;
    CHANNELMASKS c;

    bool Transparent(uint32_t p) const { return kDirectDraw ? p == dwTransmit : (p & 0xA000) == 0; }
    uint32_t Mask(int32_t k) const { return c.dwMask[k]; }
    cRGB Decode(uint32_t p) const
    {
        return cRGB{p >> c.nShift[0] & c.dwMask[0], p >> c.nShift[1] & c.dwMask[1], p >> c.nShift[2] & c.dwMask[2]};
    }
    // The destination at its own widths (the full-screen back buffer's 5-6-5).
    cRGB DecodeDst(uint32_t p) const
    {
        if (!bFullScreenBack) return Decode(p);
        return cRGB{p >> 11 & 31, p >> 5 & 63, p & 31};
    }
    // Source channels at the destination's widths.
    cRGB ToDstWidth(const cRGB& v) const { return bFullScreenBack ? cRGB{v.r, v.g * 2, v.b} : v; }
    uint32_t Encode(const cRGB& v, uint32_t old) const { return EncodeWide(ToDstWidth(v), old); }
    // Channels already at the destination's widths.
    uint32_t EncodeWide(const cRGB& v, uint32_t /*old*/) const
    {
        if (bFullScreenBack) return (v.r & 31) << 11 | (v.g & 63) << 5 | (v.b & 31);
        return (v.r & c.dwMask[0]) << c.nShift[0] | (v.g & c.dwMask[1]) << c.nShift[1] |
               (v.b & c.dwMask[2]) << c.nShift[2] | (c.dwMask[3] & 1) << c.nShift[3];
    }
    uint32_t Pack(const cRGB& v) const { return Encode(v, 0); }
    // A source pixel unchanged, or laid out for the full-screen back buffer.
    uint32_t Copy(uint32_t p, uint32_t old) const { return bFullScreenBack ? Encode(Decode(p), old) : p; }
    uint32_t Keep(uint32_t p) const { return Copy(p, 0); }
    cRGB Widen(const cRGB& v) const
    {
        return cRGB{v.r * 255 / Mask(0), v.g * 255 / Mask(1), v.b * 255 / Mask(2)};
    }
    cRGB Narrow(const cRGB& v) const { return cRGB{v.r * Mask(0) / 255, v.g * Mask(1) / 255, v.b * Mask(2) / 255}; }
};

// DirectDraw at 8 bits: a palette index with no channels to mix.
struct cFmtDD8 {
    static constexpr bool kChannels = false;
    static constexpr bool kSixteen = false;
    static constexpr bool kDirectDraw = true;
    uint32_t dwTransmit = 0;
    bool Transparent(uint32_t p) const { return p == dwTransmit; }
    static uint32_t Copy(uint32_t p, uint32_t /*old*/) { return p; }
    static uint32_t Keep(uint32_t p) { return p; }
};

enum class ePixelFormat { kNone, kD3D32, kDD8, kDD32, kD3D16, kDD16 };

// A rectangle in the effect's own coordinates (column, row from the caller's
// corner), [c0, c1) x [r0, r1).
struct cSpan {
    int32_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    bool Empty() const { return c0 >= c1 || r0 >= r1; }
    int32_t Cols() const { return c1 - c0; }
    int32_t Rows() const { return r1 - r0; }
    cSpan Meet(const cSpan& o) const;
};

// The destination and source of one pixel effect, locked for its length.
class cPixelPair {
public:
    // Redirects both surfaces (Direct3D), then locks the destination and the
    // source; false when a lock failed.
    bool Lock(DDSURFACEDATA* dst, DDSURFACEDATA* src);
    ePixelFormat Format() const { return m_eFormat; }
    // The destination after redirection, for the full-screen back-buffer rule.
    DDSURFACEDATA* Dst() const { return m_dst.m_lpSD; }
    DDSURFACEDATA* Src() const { return m_src.m_lpSD; }

    // Computes, once per call, the parts of the caller's w x h rectangle whose
    // destination pixel (x + col, y + row) and whose source pixel (sx + col,
    // sy + row) lie inside their surfaces (nWidth x nHeight, within the lock).
    // When both are one surface, the source is kept as it was before the call.
    void Clip(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy);
    // Both whole surfaces, in surface coordinates, for the effects that move
    // pixels geometrically.
    void ClipWhole() { Clip(0, 0, INT32_MAX, INT32_MAX, 0, 0); }
    const cSpan& Writable() const { return m_write; }
    const cSpan& Readable() const { return m_read; }

    // The destination pixel (x + col, y + row), for (col, row) in Writable.
    uint32_t* DstAt(int32_t col, int32_t row)
    {
        return m_dst.m_pBits + static_cast<ptrdiff_t>(m_nY + row) * m_dst.m_nPitch + (m_nX + col);
    }
    // The source pixel (sx + col, sy + row), for (col, row) in Readable.
    const uint32_t* SrcAt(int32_t col, int32_t row) const
    {
        if (!m_vSnapshot.empty())
            return m_vSnapshot.data() + static_cast<ptrdiff_t>(row - m_read.r0) * m_read.Cols() + (col - m_read.c0);
        return m_src.m_pBits + static_cast<ptrdiff_t>(m_nSY + row) * m_src.m_nPitch + (m_nSX + col);
    }

    // Calls fn with the encoding of the locked surfaces; false without one.
    template <class Fn>
    bool WithFormat(Fn&& fn) const
    {
        switch (m_eFormat) {
        case ePixelFormat::kD3D32: fn(cFmtD3D32{}); return true;
        case ePixelFormat::kDD32: fn(cFmtDD32{{}, m_dwTransmit}); return true;
        case ePixelFormat::kDD8: fn(cFmtDD8{m_dwTransmit}); return true;
        case ePixelFormat::kD3D16:
        case ePixelFormat::kDD16: {
            cFmt16 f;
            f.kDirectDraw = m_eFormat == ePixelFormat::kDD16;
            f.bFullScreenBack = !f.kDirectDraw && DDIsFullScreenBack(m_dst.m_lpSD);
            f.dwTransmit = m_dwTransmit;
            f.c = ChannelMasks;
            fn(f);
            return true;
        }
        default: return false;
        }
    }

private:
    cSurfaceLock m_dst, m_src;  // declared in lock order; released source first
    ePixelFormat m_eFormat = ePixelFormat::kNone;
    uint32_t m_dwTransmit = 0;
    cSpan m_write, m_read;
    // Offsets that turn effect coordinates into surface coordinates; they are
    // only used for pixels inside the spans, where the sums fit.
    int64_t m_nX = 0, m_nY = 0, m_nSX = 0, m_nSY = 0;
    std::vector<uint32_t> m_vSnapshot;
};

// The Direct3D quad of an effect: redirects both surfaces and says whether
// the quad runs, which is when the destination is a render target and the
// source is not a system-memory texture. Elsewhere the pixel paths run.
bool QuadPath(DDSURFACEDATA*& dst, DDSURFACEDATA*& src);
// Opens the scene, makes dst the render target, calls draw(target, texture)
// and makes the home target current again; nothing when the target cannot be
// set. Every quad carries its own stage operations, so nothing is left set.
bool BeginQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src);
void EndQuad();
template <class Fn>
void DrawQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src, Fn&& draw)
{
    if (!BeginQuad(dst, src)) return;
    std::forward<Fn>(draw)(*dst->lpDT->lpSurface, *src->lpDT->lpSurface);
    EndQuad();
}

}  // namespace dd
