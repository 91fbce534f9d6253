/*
 * Moves a fade one step per call. DDFadeOut and DDFadeIn both run FadeStep, which draws at the
 * current angle, with the angle's sine as brightness, and only then advances it; the caller
 * repeats the call until it returns true. DDFadeAngles carries the progress between calls, so a
 * fade left unfinished goes on from where it stopped. In DirectDraw high colour DDWorkSD holds the
 * picture being faded and must stay untouched until the fade ends.
 */
#include "graphics/dd_fade.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "graphics/dd_blit.h"
#include "graphics/dd_colour.h"
#include "graphics/dd_context.h"
#include "graphics/dd_palette.h"
#include "graphics/dd_raster.h"
#include "graphics/dd_scene.h"
#include "platform/text.h"

DDFADEANGLES DDFadeAngles;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The black quad over the whole target, alpha 255 - level. False when the
// scene or the render target cannot be had.
bool DrawFadeQuad(int32_t level)
{
    DDSURFACEDATA* target = lpDTCon->bVirBackBuffer ? &VirBackBuffer : &BackBuffer;
    if (!DDBeginScene()) return false;
    if (!DDSetRenderTarget(0, target)) return false;
    // Level 255 gives alpha 0, which leaves the frame as it is; level 0 gives opaque black.
    dd::RasterFill(*target->lpDT->lpSurface, 0, 0, target->nWidth, target->nHeight, ARGB(255 - level, 0, 0, 0));
    return DDSetRenderTarget(0, lpDTCon->lpHomeTarget);
}

// One fade step: the drawing of this personality at the angle, then the angle
// moves by step toward end; reaching it completes the fade and rewinds it.
bool FadeStep(bool out, PALETTEENTRY* palOut, int32_t first, int32_t last, BYTE red, BYTE green, BYTE blue, double step,
              const PALETTEENTRY* palSrc, bool finishNow)
{
    const double start = out ? 90.0 : 0.0, end = out ? 0.0 : 90.0;
    bool d3d = lpDTCon != nullptr;
    double& angle = d3d ? (out ? DDFadeAngles.dFadeOutD3D : DDFadeAngles.dFadeInD3D)
                        : (out ? DDFadeAngles.dFadeOutDD : DDFadeAngles.dFadeInDD);
    if (d3d) {
        if (finishNow) angle = end;
        // A Direct3D fade always goes to black.
        if (!DrawFadeQuad(DDFadeLevel(angle, true))) return false;
    } else {
        int32_t bpp = DDInitParams.nBpp;
        // The copy is taken before finishNow can move the angle, so a fade finished on its first
        // call still has a picture to work from.
        if (angle == start && bpp != 8) DDBlt(&DDWorkSD, 0, 0, DDWorkSD.nWidth, DDWorkSD.nHeight, &BackBuffer, 0, 0, 0);
        if (finishNow) angle = end;
        int32_t level = DDFadeLevel(angle, false);
        if (bpp == 8) {
            DDBlendPalette(palOut, first, last, level, red, green, blue, palSrc);
            if (palOut && first >= 0 && first <= last && last <= 255) DDSetDisplayPalette(first, last - first + 1, palOut + first);
        } else if (bpp == 16 || bpp == 24 || bpp == 32) {
            // Mixes from the copy, not from the back buffer, so that steps do not darken an
            // already faded picture.
            DDFade_UnPal(&BackBuffer, level, red, green, blue, &DDWorkSD);
        }
    }
    // Tests the angle just drawn, so the end state is drawn before true is returned. Fading out
    // with step 40 draws at 90, 50, 10 and 0, and the fourth call completes.
    if (out ? angle <= 0.0 : angle >= 90.0) {
        angle = start;
        return true;
    }
    angle = out ? std::max(angle - step, 0.0) : std::min(angle + step, 90.0);
    return false;
}

}  // namespace

// Truncated: at 45 degrees the sine is 0.7071, giving 180 under Direct3D and 181 under DirectDraw.
int32_t DDFadeLevel(double angle, bool d3d) { return static_cast<int32_t>((d3d ? 255.0 : 256.0) * std::sin(angle * kPi / 180.0)); }

bool DDFadeOut(PALETTEENTRY* palOut, int32_t first, int32_t last, BYTE red, BYTE green, BYTE blue, double step,
               const PALETTEENTRY* palSrc, bool finishNow)
{
    return FadeStep(true, palOut, first, last, red, green, blue, step, palSrc, finishNow);
}

bool DDFadeIn(PALETTEENTRY* palOut, int32_t first, int32_t last, BYTE red, BYTE green, BYTE blue, double step,
              const PALETTEENTRY* palSrc, bool finishNow)
{
    return FadeStep(false, palOut, first, last, red, green, blue, step, palSrc, finishNow);
}

int32_t DDFade_UnPal(DDSURFACEDATA* dst, int32_t level, BYTE red, BYTE green, BYTE blue, DDSURFACEDATA* src)
{
    if (lpDTCon) {
        ErrLogF("%s", SJ("D3DではDDFade_UnPalは未対応"));
        return 1;
    }
    cSurfaceLock d, s;
    if (!d.Lock(dst) || !s.Lock(src)) return 0;
    // Only the part both surfaces have is read and written.
    int32_t w = std::min({dst->nWidth, d.m_nWidth, s.m_nWidth}), h = std::min({dst->nHeight, d.m_nHeight, s.m_nHeight});
    // The weights add up to 256, so level must stay within 0..256; 200 mixed toward 0 at level 128
    // gives 100.
    auto mix = [level](uint32_t v, uint32_t to) { return (v * static_cast<uint32_t>(level) + to * static_cast<uint32_t>(256 - level)) >> 8; };
    if (d.m_nBpp == 32) {
        for (int32_t y = 0; y < h; ++y) {
            uint32_t* dr = d.m_pBits + static_cast<size_t>(y) * static_cast<size_t>(d.m_nPitch);
            const uint32_t* sr = s.m_pBits + static_cast<size_t>(y) * static_cast<size_t>(s.m_nPitch);
            for (int32_t x = 0; x < w; ++x) {
                uint32_t p = sr[x];
                // The destination's top byte is kept; the source's is not copied.
                dr[x] = (dr[x] & 0xFF000000u) | mix(p >> 16 & 0xFF, red) << 16 | mix(p >> 8 & 0xFF, green) << 8 |
                        mix(p & 0xFF, blue);
            }
        }
    } else if (d.m_nBpp == 16) {
        const CHANNELMASKS& c = ChannelMasks;
        const BYTE to[3] = {red, green, blue};
        for (int32_t y = 0; y < h; ++y) {
            uint32_t* dr = d.m_pBits + static_cast<size_t>(y) * static_cast<size_t>(d.m_nPitch);
            const uint32_t* sr = s.m_pBits + static_cast<size_t>(y) * static_cast<size_t>(s.m_nPitch);
            for (int32_t x = 0; x < w; ++x) {
                uint32_t out = 0;
                for (int32_t ch = 0; ch < 3; ++ch) {
                    uint32_t mask = c.dwMask[ch];
                    // A channel without bits would divide by zero below.
                    if (!mask) continue;
                    // The channel is widened to 8 bits to meet the 8-bit target colour, then
                    // narrowed again: 31 of 31 becomes 255, at level 128 toward 0 it is 127,
                    // stored as 15.
                    uint32_t wide = (sr[x] >> c.nShift[ch] & mask) * 255 / mask;
                    out |= (mix(wide, to[ch]) * mask / 255) << c.nShift[ch];
                }
                dr[x] = out;
            }
        }
    }
    return 1;
}
