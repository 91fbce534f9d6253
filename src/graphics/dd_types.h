// Plain types of the drawing library: pixel buffers of the software renderer,
// palette entries and the numbers the two back-end personalities use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/dd_pixel_store.h"
#include "platform/wintypes.h"

// Largest side of a surface the software renderer makes.
constexpr int32_t kMaxSurfaceSide = 16384;

// A palette entry: red, green, blue, flags.
struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};
constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;

// Blue, green, red bytes.
struct RGBTRIPLE {
    BYTE rgbtBlue = 0;
    BYTE rgbtGreen = 0;
    BYTE rgbtRed = 0;
};

// A width and height.
struct SIZE {
    int32_t cx = 0;
    int32_t cy = 0;
};

constexpr DWORD ARGB(DWORD a, DWORD r, DWORD g, DWORD b) { return (a & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF); }

// Pixel formats of the Direct3D personality.
enum D3DFORMAT : int32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_A1R5G5B5 = 25,
};
enum D3DPOOL : int32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };

// Texture-stage operations (colour and alpha).
enum : int32_t {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
    D3DTOP_ADDSIGNED = 8,
    D3DTOP_ADDSIGNED2X = 9,
    D3DTOP_SUBTRACT = 10,
    D3DTOP_ADDSMOOTH = 11,
    D3DTOP_BLENDFACTORALPHA = 14,
};

// How the pixels of a buffer are laid out: 0xAARRGGBB (also DirectDraw 32 with
// byte 3 unused, and palette indices at 8 bits), or one 16-bit value each.
enum : int32_t { PIXFMT_ARGB32 = 0, PIXFMT_A1R5G5B5 = 1, PIXFMT_R5G6B5 = 2 };

// One surface of the software renderer: pixels in the personality's encoding
// (Direct3D 32: 0xAARRGGBB; Direct3D 16: A1R5G5B5 textures, the back buffer
// R5G6B5 in full screen; DirectDraw 8: palette index; DirectDraw 16: the
// display's 5-6-5 value; DirectDraw 32: 0x00RRGGBB), rows of nWidth pixels.
struct cPixelBuffer {
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    cPixelStore vPixels;
    int32_t nFormat = PIXFMT_ARGB32;

    cPixelBuffer() = default;
    cPixelBuffer(int32_t w, int32_t h, uint32_t fill = 0, int32_t format = PIXFMT_ARGB32)
        : nWidth(w), nHeight(h), vPixels(static_cast<size_t>(w > 0 ? w : 0) * static_cast<size_t>(h > 0 ? h : 0), fill),
          nFormat(format) {}
    bool Is16() const { return nFormat != PIXFMT_ARGB32; }
    uint32_t* Row(int32_t y) { return vPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(nWidth); }
    const uint32_t* Row(int32_t y) const { return vPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(nWidth); }
    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < nWidth && y < nHeight; }
};
