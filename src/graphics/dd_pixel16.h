// 16-bit pixels. The device side (sampling a 16-bit texture, writing a 16-bit
// render target) widens by repeating the top bits and narrows to the nearest
// value, so that a copy through the device keeps every colour. The library's
// own conversions (present, fades, effects) follow their rules with integer
// division instead, written where they are used.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/dd_types.h"

namespace dd {

inline uint32_t Expand5(uint32_t v) { return v << 3 | v >> 2; }
inline uint32_t Expand6(uint32_t v) { return v << 2 | v >> 4; }
inline uint32_t Nearest(uint32_t x, uint32_t mask) { return (x * mask + 127) / 255; }

// A pixel of the buffer's layout as the device reads it (0xAARRGGBB).
inline DWORD DeviceRead(int32_t format, uint32_t p)
{
    switch (format) {
    case PIXFMT_A1R5G5B5:
        return (p & 0x8000 ? 0xFF000000u : 0) | Expand5(p >> 10 & 31) << 16 | Expand5(p >> 5 & 31) << 8 | Expand5(p & 31);
    case PIXFMT_R5G6B5:
        return 0xFF000000u | Expand5(p >> 11 & 31) << 16 | Expand6(p >> 5 & 63) << 8 | Expand5(p & 31);
    default: return p;
    }
}

// 0xAARRGGBB as the device writes it into the buffer's layout.
inline uint32_t DeviceWrite(int32_t format, DWORD c)
{
    const uint32_t r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
    switch (format) {
    case PIXFMT_A1R5G5B5:
        return ((c >> 24) >= 128 ? 0x8000u : 0) | Nearest(r, 31) << 10 | Nearest(g, 31) << 5 | Nearest(b, 31);
    case PIXFMT_R5G6B5: return Nearest(r, 31) << 11 | Nearest(g, 63) << 5 | Nearest(b, 31);
    default: return c;
    }
}

// 0x00RRGGBB of a 16-bit pixel, each channel widened as value x 255 / mask.
inline uint32_t Widen16(int32_t format, uint32_t p)
{
    if (format == PIXFMT_A1R5G5B5)
        return (p >> 10 & 31) * 255 / 31 << 16 | (p >> 5 & 31) * 255 / 31 << 8 | (p & 31) * 255 / 31;
    return (p >> 11 & 31) * 255 / 31 << 16 | (p >> 5 & 63) * 255 / 63 << 8 | (p & 31) * 255 / 31;
}

// The colours of a 16-bit buffer, for the display.
inline void WidenPixels(const cPixelBuffer& px, std::vector<uint32_t>& rgb)
{
    rgb.resize(px.vPixels.size());
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = Widen16(px.nFormat, px.vPixels[i]);
}

}  // namespace dd
