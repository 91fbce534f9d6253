// The software renderer under both personalities: the Direct3D rules for
// textured and solid quads (positions offset by -0.5, point sampling with
// wrapping, texture-stage operations, straight alpha blending that applies to
// the alpha channel too), clears, and the DirectDraw copies with a colour key.
#pragma once
#include <cstdint>

#include "graphics/dd_types.h"

namespace dd {

// A quad at (x, y, w, h) sampling (sx, sy, sw, sh) of tex (texture size texW x
// texH), blended onto dst; the device clips to dst. factor is the texture
// factor, the second argument of D3DTOP_BLENDFACTORALPHA. tex may be dst
// itself: every pixel reads as it was before the quad. texOpaque: tex is a
// 32-bit surface without alpha (the back buffer), whose byte 3 reads as 255.
void RasterQuad(cPixelBuffer& dst, int32_t x, int32_t y, int32_t w, int32_t h, const cPixelBuffer& tex, int32_t sx,
                int32_t sy, int32_t sw, int32_t sh, DWORD diffuse, int32_t colorOp, int32_t alphaOp, DWORD factor = 0,
                bool texOpaque = false);
// Whether RasterQuad with these arguments sets every pixel it covers from the
// texture alone (white diffuse, alpha disabled, 32-bit surfaces, tex apart
// from dst): a clear of the same rectangle just before it is overwritten.
bool QuadReplacesCovered(const cPixelBuffer& dst, const cPixelBuffer& tex, DWORD diffuse, int32_t colorOp,
                         int32_t alphaOp);
// A quad of any shape given by its corners in strip order (top-left, bottom-
// left, top-right, bottom-right of the texture rectangle (sx, sy, sw, sh)), as
// two triangles. Corners snap to 1/256 dot; pixel centres and the top-left
// rule as for the axis-aligned quad; point sampling with wrapping.
void RasterCornerQuad(cPixelBuffer& dst, const float (&corner)[4][2], const cPixelBuffer& tex, int32_t sx, int32_t sy,
                      int32_t sw, int32_t sh, DWORD diffuse, int32_t colorOp, int32_t alphaOp);
// An untextured quad of one colour (its alpha blends), clipped to dst.
void RasterFill(cPixelBuffer& dst, int32_t x, int32_t y, int32_t w, int32_t h, DWORD colour);
// Writes colour to every pixel of the rectangle that lies inside dst.
void RasterClear(cPixelBuffer& dst, int32_t x, int32_t y, int32_t w, int32_t h, DWORD colour);

// The software copy of the Direct3D personality: no blending; with keyed set
// texels of alpha 0 are skipped (16 bits: texels without bit 15 or 13); an
// A1R5G5B5 texel written to an R5G6B5 target is moved into its layout. dstW/dstH and srcW/srcH bound the
// pixels that take part.
void SoftCopy32(cPixelBuffer& dst, int32_t dstW, int32_t dstH, int32_t x, int32_t y, int32_t w, int32_t h,
                const cPixelBuffer& src, int32_t srcW, int32_t srcH, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                bool keyed);

// A DirectDraw blit of clipped rectangles; keyed skips source pixels equal to key.
// A source rectangle of negative width or height is refused, as the device does.
void BltRect(cPixelBuffer& dst, int32_t x, int32_t y, int32_t w, int32_t h, const cPixelBuffer& src, int32_t sx,
             int32_t sy, int32_t sw, int32_t sh, bool keyed, DWORD key);

// One texture-stage operation on one channel (arguments 0..255); f is the
// texture factor's alpha, the weight of a1 in D3DTOP_BLENDFACTORALPHA.
int32_t StageOp(int32_t op, int32_t a1, int32_t a2, int32_t f = 0);
// The stage operations on one texel: colour with arg2 the diffuse colour (the
// texture factor for D3DTOP_BLENDFACTORALPHA), alpha with the diffuse alpha.
DWORD StageTexel(DWORD texel, DWORD diffuse, int32_t colorOp, int32_t alphaOp, DWORD factor);
// The stage operations of one quad as tables: the second argument is the same
// for every texel, so each channel's result depends on the texel's channel
// only. Gives StageTexel's results.
class cStageTable {
public:
    cStageTable(DWORD diffuse, int32_t colorOp, int32_t alphaOp, DWORD factor);
    DWORD operator()(DWORD t) const
    {
        return static_cast<DWORD>(m_a[t >> 24]) << 24 | static_cast<DWORD>(m_r[(t >> 16) & 0xFF]) << 16 |
               static_cast<DWORD>(m_g[(t >> 8) & 0xFF]) << 8 | m_b[t & 0xFF];
    }

private:
    uint8_t m_r[256], m_g[256], m_b[256], m_a[256];
};

// Straight alpha blend of src over dst, all four channels.
inline DWORD Blend(DWORD src, DWORD dst)
{
    uint32_t a = src >> 24;
    if (a == 255) return src;
    if (a == 0) return dst;
    uint32_t ia = 255 - a;
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        uint32_t s = (src >> sh) & 0xFF, d = (dst >> sh) & 0xFF;
        out |= ((s * a + d * ia + 127) / 255) << sh;
    }
    return out;
}

}  // namespace dd
