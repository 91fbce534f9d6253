#include "base/log.h"
#include "graphics/dd_blend_fx.h"
#include "graphics/dd_context.h"
#include "graphics/dd_pixel_layer.h"
#include "graphics/dd_raster.h"
#include "platform/text.h"

int32_t DDChangeColor(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, int32_t nAlpha,
                      BYTE bRed, BYTE bGreen, BYTE bBlue)
{
    return DDChangeColorEx(lpDstSD, x, y, nWidth, nHeight, lpDstSD, nAlpha, bRed, bGreen, bBlue);
}

int32_t DDChangeColorEx(DDSURFACEDATA* dst, int32_t /*x*/, int32_t /*y*/, int32_t /*w*/, int32_t /*h*/, DDSURFACEDATA* src,
                        int32_t nAlpha, BYTE red, BYTE green, BYTE blue)
{
    if (!lpDTCon) {
        ErrLogF("%s", SJ("DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,int nAlpha,"
                         "BYTE bRed,BYTE bGreen,BYTE bBlue) は未対応"));
        return 1;
    }
    // Only a render target can be drawn into, and a system-memory texture
    // cannot be sampled: there is nothing to draw then.
    if (!dd::QuadPath(dst, src)) return 1;
    const DWORD diffuse = ARGB(255u - static_cast<DWORD>(nAlpha), red, green, blue);
    // The back buffer has no alpha: half-transparent draws lower its byte 3
    // here, but sampled it is opaque.
    const bool opaque = src == &BackBuffer;
    dd::DrawQuad(dst, src, [&](cPixelBuffer& target, const cPixelBuffer& tex) {
        // The whole destination, texel for pixel; with the destination as its
        // own source every pixel is read before it is written.
        dd::RasterQuad(target, 0, 0, dst->nWidth, dst->nHeight, tex, 0, 0, dst->nWidth, dst->nHeight, diffuse,
                       D3DTOP_MODULATE, D3DTOP_MODULATE, 0, opaque);
    });
    return 1;
}
