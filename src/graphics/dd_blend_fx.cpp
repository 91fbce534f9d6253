#include "graphics/dd_blend_fx.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "graphics/dd_blit.h"
#include "graphics/dd_context.h"
#include "graphics/dd_pixel_layer.h"
#include "graphics/dd_raster.h"

namespace {

// Calls fn(source, destination) for every pixel of the rectangle whose
// destination and source both lie inside their surfaces.
template <class Fn>
void EachPixel(dd::cPixelPair& pair, Fn&& fn)
{
    const dd::cSpan s = pair.Writable().Meet(pair.Readable());
    for (int32_t row = s.r0; row < s.r1; ++row) {
        const uint32_t* from = pair.SrcAt(s.c0, row);
        uint32_t* to = pair.DstAt(s.c0, row);
        for (int32_t i = 0; i < s.Cols(); ++i) fn(from[i], to[i]);
    }
}

// The source rectangle as the Direct3D paths read it: moved into a mirror
// cell where the source is one.
struct cMapped {
    int32_t sx, sy, sw, sh;
};
cMapped MapSource(DDSURFACEDATA* src, int32_t sx, int32_t sy, int32_t w, int32_t h)
{
    cMapped m{sx, sy, w, h};
    DDMirrorCell(src, m.sx, m.sy, m.sw, m.sh);
    return m;
}

// The weights of the strength table: the texture factor's alpha on the quad
// and the pixel paths' weight of the source (strength 1 is the exact average).
int32_t QuadFactor(int32_t strength)
{
    static constexpr int32_t kAlpha[5] = {0, 128, 80, 48, 16};
    return strength >= 1 && strength <= 4 ? kAlpha[strength] : 0;
}
double PixelFactor(int32_t strength)
{
    static constexpr int32_t kWeight[5] = {0, 0x80, 0x40, 0x20, 0x10};
    return strength >= 2 && strength <= 4 ? kWeight[strength] / 255.0 : 0.0;
}

// A tinted channel depends only on the source channel: one table per channel
// for the call. Direct3D weighs source and colour; DirectDraw halves toward
// the colour once per strength, and the halved value settles within nine
// halvings (the difference to the colour halves, rounding down, each time),
// so a damaged strength costs no more than that.
using cChannelMap = std::array<std::array<uint32_t, 256>, 3>;
cChannelMap TintMaps(const PALETTEENTRY& e, int32_t strength, bool d3d)
{
    const uint32_t colour[3] = {e.peRed, e.peGreen, e.peBlue};
    cChannelMap maps;
    const double f = PixelFactor(strength);
    const int32_t halvings = std::clamp(strength, 0, 9);
    for (int c = 0; c < 3; ++c)
        for (uint32_t v = 0; v < 256; ++v) {
            uint32_t out = v;
            if (d3d && strength == 1) out = (v + colour[c]) >> 1;
            else if (d3d) out = static_cast<uint32_t>(f * v + (1.0 - f) * colour[c]);
            else
                for (int32_t k = 0; k < halvings; ++k) out = (out + colour[c]) >> 1;
            maps[c][v] = out;
        }
    return maps;
}

// The 8-bit tint: s -> table[s * 256 + palNum] applied strength times, as
// one map made by squaring, whatever the strength.
std::array<BYTE, 256> TintIndexMap(const BYTE* table, int32_t palNum, int32_t strength)
{
    std::array<BYTE, 256> result, step;
    for (int32_t s = 0; s < 256; ++s) {
        result[s] = static_cast<BYTE>(s);
        step[s] = table ? table[s * 256 + palNum] : static_cast<BYTE>(s);
    }
    for (uint32_t k = static_cast<uint32_t>(std::max(strength, 0)); k != 0; k >>= 1) {
        if (k & 1)
            for (BYTE& r : result) r = step[r];
        std::array<BYTE, 256> twice;
        for (int32_t s = 0; s < 256; ++s) twice[s] = step[step[s]];
        step = twice;
    }
    return result;
}

// The 16-bit tint. Direct3D: the colour scaled to the texture's widths;
// strength 1 halves toward it (on the full-screen back buffer green is the
// plain sum, which fills its 6-bit channel), the others weigh source and
// colour. DirectDraw: the entry (at the display's widths) and the source are
// widened to 8 bits, halved toward each other strength times and narrowed.
void Tint16(dd::cPixelPair& pair, const dd::cFmt16& fmt, const PALETTEENTRY& e, int32_t strength, bool trans)
{
    const uint32_t entry[3] = {e.peRed, e.peGreen, e.peBlue};
    uint32_t colour[3];
    for (int32_t k = 0; k < 3; ++k)
        colour[k] = fmt.kDirectDraw ? entry[k] * 255 / fmt.Mask(k) : entry[k] * fmt.Mask(k) / 255;
    const double f = PixelFactor(strength);
    const int32_t halvings = std::clamp(strength, 0, 9);
    EachPixel(pair, [&](uint32_t s, uint32_t& d) {
        if (trans && fmt.Transparent(s)) return;
        const dd::cRGB v = fmt.Decode(s);
        uint32_t ch[3] = {v.r, v.g, v.b};
        if (fmt.kDirectDraw) {
            const dd::cRGB wide = fmt.Widen(v);
            ch[0] = wide.r, ch[1] = wide.g, ch[2] = wide.b;
            for (int32_t k = 0; k < 3; ++k)
                for (int32_t n = 0; n < halvings; ++n) ch[k] = (ch[k] + colour[k]) >> 1;
            d = fmt.Encode(fmt.Narrow(dd::cRGB{ch[0], ch[1], ch[2]}), d);
        } else if (strength == 1) {
            const uint32_t g = fmt.bFullScreenBack ? ch[1] + colour[1] : (ch[1] + colour[1]) >> 1;
            d = fmt.EncodeWide(dd::cRGB{(ch[0] + colour[0]) >> 1, g, (ch[2] + colour[2]) >> 1}, d);
        } else {
            for (int32_t k = 0; k < 3; ++k) ch[k] = static_cast<uint32_t>(f * ch[k] + (1.0 - f) * colour[k]);
            d = fmt.Encode(dd::cRGB{ch[0], ch[1], ch[2]}, d);
        }
    });
}

}  // namespace

bool DDBltAlpha(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx, int32_t sy,
                int32_t transFlag, const BYTE* blendTable, int32_t alpha)
{
    const cMapped m = MapSource(src, sx, sy, w, h);
    DDSURFACEDATA *qd = dst, *qs = src;
    if (dd::QuadPath(qd, qs)) {
        // The texture's own alpha, scaled by the diffuse alpha, decides.
        const DWORD diffuse = ARGB(255u - static_cast<DWORD>(alpha), 255, 255, 255);
        dd::DrawQuad(qd, qs, [&](cPixelBuffer& target, const cPixelBuffer& tex) {
            dd::RasterQuad(target, x, y, w, h, tex, m.sx, m.sy, m.sw, m.sh, diffuse, D3DTOP_MODULATE, D3DTOP_MODULATE);
        });
        return true;
    }
    dd::cPixelPair pair;
    if (!pair.Lock(dst, src)) return false;
    pair.Clip(x, y, w, h, m.sx, m.sy);
    const bool trans = transFlag == 1;
    pair.WithFormat([&](const auto& fmt) {
        using F = std::decay_t<decltype(fmt)>;
        if constexpr (F::kChannels) {
            EachPixel(pair, [&](uint32_t s, uint32_t& d) {
                if (trans && fmt.Transparent(s)) return;
                if (fmt.kDirectDraw) {
                    // A pixel of the transmit colour below takes the source;
                    // others mix at 8 bits a channel.
                    if (fmt.Transparent(d)) {
                        d = fmt.Copy(s, d);
                        return;
                    }
                    const dd::cRGB a = fmt.Widen(fmt.Decode(s)), b = fmt.Widen(fmt.Decode(d));
                    d = fmt.Encode(fmt.Narrow(dd::cRGB{(a.r + b.r) >> 1, (a.g + b.g) >> 1, (a.b + b.b) >> 1}), d);
                    return;
                }
                // Direct3D mixes at the destination's own channel widths.
                const dd::cRGB a = fmt.ToDstWidth(fmt.Decode(s)), b = fmt.DecodeDst(d);
                d = fmt.EncodeWide(dd::cRGB{(a.r + b.r) >> 1, (a.g + b.g) >> 1, (a.b + b.b) >> 1}, d);
            });
        } else if (blendTable) {
            EachPixel(pair, [&](uint32_t s, uint32_t& d) {
                if (trans && s == 0) return;
                d = d == 0 ? s : blendTable[(d & 0xFF) * 256 + (s & 0xFF)];
            });
        }
    });
    return true;
}

bool DDBltHalf(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx, int32_t sy,
               int32_t transFlag, const BYTE* blendTable)
{
    return DDBltAlpha(dst, x, y, w, h, src, sx, sy, transFlag, blendTable, 128);
}

bool DDBlendColor(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* src, int32_t sx,
                  int32_t sy, int32_t transFlag, const PALETTEENTRY* palette, const BYTE* blendTable, int32_t palNum,
                  int32_t strength)
{
    if (strength == 0 || (lpDTCon && strength < 0)) return true;
    // An entry outside the palette comes from a damaged record: nothing to tint with.
    if (palNum < 0 || palNum > 255) return true;
    const cMapped m = MapSource(src, sx, sy, w, h);
    DDSURFACEDATA *qd = dst, *qs = src;
    if (dd::QuadPath(qd, qs)) {
        if (!palette) return true;
        const PALETTEENTRY& e = palette[palNum];
        const DWORD factor = ARGB(static_cast<DWORD>(QuadFactor(strength)), e.peRed, e.peGreen, e.peBlue);
        dd::DrawQuad(qd, qs, [&](cPixelBuffer& target, const cPixelBuffer& tex) {
            dd::RasterQuad(target, x, y, w, h, tex, m.sx, m.sy, m.sw, m.sh, 0xFFFFFFFF, D3DTOP_BLENDFACTORALPHA,
                           D3DTOP_SELECTARG1, factor);
        });
        return true;
    }
    dd::cPixelPair pair;
    if (!pair.Lock(dst, src)) return false;
    pair.Clip(x, y, w, h, m.sx, m.sy);
    const bool trans = transFlag == 1;
    pair.WithFormat([&](const auto& fmt) {
        using F = std::decay_t<decltype(fmt)>;
        if constexpr (F::kChannels) {
            if (!palette) return;
            if constexpr (F::kSixteen) {
                Tint16(pair, fmt, palette[palNum], strength, trans);
                return;
            }
            const cChannelMap maps = TintMaps(palette[palNum], strength, lpDTCon != nullptr);
            EachPixel(pair, [&](uint32_t s, uint32_t& d) {
                if (trans && fmt.Transparent(s)) return;
                const dd::cRGB c = fmt.Decode(s);
                d = fmt.Encode(dd::cRGB{maps[0][c.r], maps[1][c.g], maps[2][c.b]}, d);
            });
        } else {
            if (!blendTable && strength > 0) return;
            const std::array<BYTE, 256> map = TintIndexMap(blendTable, palNum, strength);
            EachPixel(pair, [&](uint32_t s, uint32_t& d) {
                if (trans && fmt.Transparent(s)) return;
                d = map[s & 0xFF];
            });
        }
    });
    return true;
}
