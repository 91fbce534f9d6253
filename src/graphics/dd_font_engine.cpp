#include "graphics/dd_font_engine.h"

#include <algorithm>

#include "graphics/dd_clip.h"
#include "graphics/dd_context.h"
#include "graphics/dd_pixel16.h"
#include "graphics/dd_raster.h"
#include "graphics/dd_scene.h"
#include "platform/font.h"

namespace dd {

namespace {

// The glyph's colour at coverage a laid over a pixel. Over the screen, and
// over any opaque pixel, this is the device's blend. Over a transparent pixel
// of a texture (a glyph cache, the work surface) the glyph keeps its colour
// and takes alpha a, so text drawn from a cache is as strong as text drawn
// directly. The screen has no alpha of its own: what its alpha channel holds
// never makes it a transparent surface.
uint32_t Over(uint32_t a, uint32_t colour, uint32_t dst, bool screen)
{
    uint32_t da = dst >> 24;
    if (a == 0) return dst;
    if (screen || a == 255 || da == 255) return Blend(a << 24 | (colour & 0xFFFFFF), dst);
    uint32_t keep = da * (255 - a) / 255, oa = a + keep;
    uint32_t out = oa << 24;
    for (int sh = 0; sh < 24; sh += 8) {
        uint32_t c = (colour >> sh) & 0xFF, d = (dst >> sh) & 0xFF;
        out |= ((c * a + d * keep + oa / 2) / oa) << sh;
    }
    return out;
}

}  // namespace

void EngineDrawChar(plat::cFontFace& face, DDSURFACEDATA* sd, int32_t x, int32_t y, const char* ch, int32_t n,
                    DWORD pixel)
{
    if (!sd || !ch) return;
    bool d3d = lpDTCon != nullptr;
    if (d3d) {
        DDRedirectShared(sd);
        DDRedirectBackBuffer(sd);
    }
    cPixelBuffer* px = DDSurfacePixels(sd);
    if (!px || px->vPixels.empty()) return;
    plat::GlyphImage g;
    if (!face.Render(ch, n, d3d, g)) return;
    // The surface's own size bounds the drawing (a texture may be larger).
    int32_t clipW = std::min(sd->nWidth, px->nWidth), clipH = std::min(sd->nHeight, px->nHeight);
    const int64_t x0 = int64_t{x} + g.nLeft, y0 = int64_t{y} + g.nTop;
    cRect c;
    if (!DDCoverRect(x0, y0, g.nWidth, g.nHeight, clipW, clipH, c)) return;
    // The screen and its stand-in, the virtual back buffer.
    const bool screen = sd == &BackBuffer || sd == &VirBackBuffer;
    if (d3d) DDBeginScene();
    uint32_t alpha = pixel >> 24;
    const bool bits16 = px->Is16();
    for (int32_t py = c.top; py < c.bottom; ++py) {
        const uint8_t* cov = g.vCoverage.data() + static_cast<size_t>(py - y0) * static_cast<size_t>(g.nWidth) +
                             static_cast<size_t>(c.left - x0);
        uint32_t* row = px->Row(py) + c.left;
        for (int32_t i = 0; i < c.right - c.left; ++i) {
            if (!cov[i]) continue;
            if (!d3d) row[i] = pixel;
            else if (bits16)
                row[i] = DeviceWrite(px->nFormat, Over((alpha * cov[i] + 127) / 255, pixel,
                                                       DeviceRead(px->nFormat, row[i]), screen));
            else row[i] = Over((alpha * cov[i] + 127) / 255, pixel, row[i], screen);
        }
    }
}

SIZE EngineMeasureChar(plat::cFontFace& face, const char* ch, int32_t n)
{
    return SIZE{face.Advance(ch, n), face.CellHeight()};
}

}  // namespace dd
