/*
 * Converts between bitmap files and BmpImage. Loading reads the file into memory, has HeaderSane
 * refuse implausible sizes, lets SDL decode, and unpacks the surface in FromSurface. Saving builds
 * the complete file in one buffer and writes it in a single call. A load clears its output at the
 * start and again if unpacking fails, so a caller never sees a half-filled picture.
 */
#include "platform/bmp.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace plat {

namespace {

// Assembling the bytes by hand makes the result independent of the host's byte order and
// alignment. The top byte is widened to unsigned first because 0x80 shifted left by 24 does not
// fit a signed int.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Reads the header ourselves first so that absurd sizes never reach the
// decoder, which allocates the whole picture before it reads the pixels.
bool HeaderSane(const uint8_t* d, size_t size, int32_t& bitCount)
{
    // 26 bytes are the 14-byte file header plus the shortest, 12-byte info header, whose bit count
    // ends at byte 25.
    if (size < 26 || d[0] != 'B' || d[1] != 'M') return false;
    uint32_t infoSize = Le32(d + 14);
    int64_t w, h;
    uint32_t compression = 0;
    if (infoSize == 12) {
        w = Le16(d + 18);
        h = static_cast<int16_t>(Le16(d + 20));
        bitCount = Le16(d + 24);
    } else {
        // The longer headers are read up to the compression field, which ends at byte 33.
        if (size < 34) return false;
        w = static_cast<int32_t>(Le32(d + 18));
        h = static_cast<int32_t>(Le32(d + 22));
        bitCount = Le16(d + 28);
        compression = Le32(d + 30);
    }
    // A negative height marks rows stored top-down; only its magnitude matters here. In 64 bits
    // even the smallest 32-bit value can be negated.
    if (h < 0) h = -h;
    if (w <= 0 || h <= 0 || w > kBmpMaxSide || h > kBmpMaxSide || bitCount <= 0 || bitCount > 32) return false;
    // Rows are padded to whole 4-byte units: 10 dots at 24 bits are 240 bits, which gives 8 units
    // or 32 bytes.
    uint64_t rowBytes = (static_cast<uint64_t>(w) * static_cast<uint64_t>(bitCount) + 31) / 32 * 4;
    // Run-length data packs at most 255 dots into two bytes.
    bool rle = compression == 1 || compression == 2;
    // 255 dots in two bytes is just under 128 per byte, so a 640 x 480 picture needs a file of at
    // least 2400 bytes.
    if (rle) return static_cast<uint64_t>(w) * static_cast<uint64_t>(h) <= static_cast<uint64_t>(size) * 128;
    return rowBytes * static_cast<uint64_t>(h) <= size;
}

bool FromSurface(SDL_Surface* s, int32_t bitCount, BmpImage& out)
{
    out = BmpImage{};
    out.nWidth = s->w;
    out.nHeight = s->h;
    // Taken from the header because SDL hands over 1-bit and 4-bit files as 8-bit surfaces.
    out.nBitCount = bitCount;
    size_t n = static_cast<size_t>(s->w) * static_cast<size_t>(s->h);
    out.vPixels.resize(n);
    if (s->format->BitsPerPixel == 8 && s->format->palette) {
        out.bIndexed = true;
        SDL_Palette* pal = s->format->palette;
        out.nPaletteCount = pal->ncolors > 256 ? 256 : pal->ncolors;
        for (int i = 0; i < out.nPaletteCount; ++i) {
            const SDL_Color& c = pal->colors[i];
            out.aPalette[i] = static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b;
        }
        out.vIndices.resize(n);
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            // The pitch may be larger than the width, so rows are copied one by one into the
            // tightly packed vIndices.
            const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
            std::memcpy(&out.vIndices[static_cast<size_t>(y) * s->w], row, static_cast<size_t>(s->w));
        }
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        // An index past nPaletteCount finds an entry still zeroed by the reset above and comes out
        // black.
        for (size_t i = 0; i < n; ++i) out.vPixels[i] = out.aPalette[out.vIndices[i]];
        return true;
    }
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!c) return false;
    SDL_LockSurface(c);
    for (int y = 0; y < c->h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(c->pixels) + static_cast<size_t>(y) * c->pitch);
        for (int x = 0; x < c->w; ++x) out.vPixels[static_cast<size_t>(y) * c->w + x] = row[x] & 0xFFFFFF;
    }
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return true;
}

}  // namespace

bool LoadBmpFromMemory(const void* data, size_t size, BmpImage& out)
{
    out = BmpImage{};
    int32_t bitCount = 0;
    if (!data || !HeaderSane(static_cast<const uint8_t*>(data), size, bitCount)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return false;
    // The 1 makes SDL close rw itself, also when decoding fails.
    SDL_Surface* s = SDL_LoadBMP_RW(rw, 1);
    if (!s) return false;
    bool ok = false;
    // Caught here rather than by the caller so that the surface is still freed below.
    try {
        ok = FromSurface(s, bitCount, out);
    } catch (const std::bad_alloc&) {
        ok = false;  // no memory for the pixels: the picture counts as unreadable
    }
    SDL_FreeSurface(s);
    if (!ok) out = BmpImage{};
    return ok;
}

bool LoadBmp(const std::string& realPath, BmpImage& out, eReadRefusal* why)
{
    out = BmpImage{};
    std::string bytes;
    if (!ReadFileWhole(realPath, kBmpMaxFileBytes, bytes, why)) return false;
    return LoadBmpFromMemory(bytes.data(), bytes.size(), out);
}

bool SaveBmp(const std::string& realPath, int32_t width, int32_t height, const uint32_t* pixels, const uint32_t* palette)
{
    if (width <= 0 || height <= 0 || width > kBmpMaxSide || height > kBmpMaxSide || !pixels) return false;
    int bpp = palette ? 8 : 24;
    // Rounds each row up to a multiple of four: 5 dots at 24 bits take 15 bytes, stored as 16.
    uint32_t rowBytes = (static_cast<uint32_t>(width) * (bpp / 8) + 3) & ~3u;
    uint32_t tableBytes = palette ? 1024 : 0;
    uint32_t offBits = 14 + 40 + tableBytes;
    // Fits 32 bits at the side limit: 16384 x 16384 x 3 is 805306368 bytes plus the headers.
    uint32_t fileSize = offBits + rowBytes * static_cast<uint32_t>(height);
    // The zero fill supplies everything not written below: the compression and reserved fields,
    // the row padding and the fourth byte of each colour entry.
    std::vector<uint8_t> f(fileSize, 0);
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i)); };
    auto put16 = [&](size_t at, uint16_t v) { f[at] = static_cast<uint8_t>(v); f[at + 1] = static_cast<uint8_t>(v >> 8); };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, fileSize);
    put32(10, offBits);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    put16(26, 1);
    put16(28, static_cast<uint16_t>(bpp));
    put32(34, rowBytes * static_cast<uint32_t>(height));
    if (palette) {
        put32(46, 256);
        for (int i = 0; i < 256; ++i) {
            f[54 + i * 4] = static_cast<uint8_t>(palette[i]);
            f[54 + i * 4 + 1] = static_cast<uint8_t>(palette[i] >> 8);
            f[54 + i * 4 + 2] = static_cast<uint8_t>(palette[i] >> 16);
        }
    }
    for (int32_t y = 0; y < height; ++y) {
        // The height is stored as positive, which means bottom-up, so picture row 0 lands last in
        // the file.
        uint8_t* row = &f[offBits + rowBytes * static_cast<uint32_t>(height - 1 - y)];  // bottom-up
        const uint32_t* src = pixels + static_cast<size_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            if (palette) {
                row[x] = static_cast<uint8_t>(src[x]);
            } else {
                // Dots are stored blue first, then green, then red.
                row[x * 3] = static_cast<uint8_t>(src[x]);
                row[x * 3 + 1] = static_cast<uint8_t>(src[x] >> 8);
                row[x * 3 + 2] = static_cast<uint8_t>(src[x] >> 16);
            }
        }
    }
    FILE* out = std::fopen(realPath.c_str(), "wb");
    if (!out) return false;
    bool ok = std::fwrite(f.data(), 1, f.size(), out) == f.size();
    // fclose comes first in the condition so that the file is closed even after a short write; its
    // own result counts because buffered data may fail only then.
    return std::fclose(out) == 0 && ok;
}

}  // namespace plat
