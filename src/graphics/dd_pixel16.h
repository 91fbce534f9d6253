// 16-bit pixels. The device side (sampling a 16-bit texture, writing a 16-bit
// render target) widens by repeating the top bits and narrows to the nearest
// value, so that a copy through the device keeps every colour. The library's
// own conversions (present, fades, effects) follow their rules with integer
// division instead, written where they are used.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/dd_types.h"

namespace dd {

constexpr uint32_t Expand5(uint32_t v) { return v << 3 | v >> 2; }
constexpr uint32_t Expand6(uint32_t v) { return v << 2 | v >> 4; }

// The nearest 5- and 6-bit value of each 8-bit one, looked up: the device
// narrows every pixel it writes.
constexpr std::array<uint8_t, 256> NearestTable(uint32_t mask)
{
    std::array<uint8_t, 256> t{};
    for (uint32_t x = 0; x < 256; ++x) t[x] = static_cast<uint8_t>((x * mask + 127) / 255);
    return t;
}
inline constexpr std::array<uint8_t, 256> kNearest5 = NearestTable(31), kNearest6 = NearestTable(63);
constexpr bool RoundTrips()
{
    for (uint32_t v = 0; v < 32; ++v)
        if (kNearest5[Expand5(v)] != v) return false;
    for (uint32_t v = 0; v < 64; ++v)
        if (kNearest6[Expand6(v)] != v) return false;
    return true;
}
static_assert(RoundTrips(), "a copy through the device keeps every 16-bit colour");

inline uint32_t Nearest(uint32_t x, uint32_t mask) { return mask == 63 ? kNearest6[x & 0xFF] : kNearest5[x & 0xFF]; }

// An A1R5G5B5 texel as the device writes it into an R5G6B5 target.
constexpr uint32_t Texel1555To565(uint32_t t)
{
    return (t >> 10 & 31) << 11 | static_cast<uint32_t>(kNearest6[Expand5(t >> 5 & 31)]) << 5 | (t & 31);
}
// The same for the 15 colour bits at once.
inline const std::array<uint16_t, 32768>& Texel1555To565Table()
{
    static const std::array<uint16_t, 32768> table = [] {
        std::array<uint16_t, 32768> t{};
        for (uint32_t v = 0; v < 32768; ++v) t[v] = static_cast<uint16_t>(Texel1555To565(v));
        return t;
    }();
    return table;
}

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

// value x 255 / mask of every 5- and 6-bit value.
constexpr std::array<uint8_t, 64> WideTable(uint32_t mask)
{
    std::array<uint8_t, 64> t{};
    for (uint32_t v = 0; v <= mask; ++v) t[v] = static_cast<uint8_t>(v * 255 / mask);
    return t;
}
inline constexpr std::array<uint8_t, 64> kWide5 = WideTable(31), kWide6 = WideTable(63);

// 0x00RRGGBB of a 16-bit pixel, each channel widened as value x 255 / mask.
inline uint32_t Widen16(int32_t format, uint32_t p)
{
    if (format == PIXFMT_A1R5G5B5)
        return uint32_t{kWide5[p >> 10 & 31]} << 16 | uint32_t{kWide5[p >> 5 & 31]} << 8 | kWide5[p & 31];
    return uint32_t{kWide5[p >> 11 & 31]} << 16 | uint32_t{kWide6[p >> 5 & 63]} << 8 | kWide5[p & 31];
}

// The colours of a 16-bit buffer, for the display.
inline void WidenPixels(const cPixelBuffer& px, std::vector<uint32_t>& rgb)
{
    rgb.resize(px.vPixels.size());
    const uint32_t* p = px.vPixels.data();
    if (px.nFormat == PIXFMT_A1R5G5B5)
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = Widen16(PIXFMT_A1R5G5B5, p[i]);
    else
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = Widen16(PIXFMT_R5G6B5, p[i]);
}

}  // namespace dd
