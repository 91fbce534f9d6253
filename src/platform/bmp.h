// Bitmap files (.bmp) for the drawing library. Indexed bitmaps keep their
// indices and colour table, as the system's bitmap loader does; every other
// depth comes as 0x00RRGGBB pixels. Rows are top-down.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_read.h"

namespace plat {

// Bitmaps larger than this on either side are refused before anything is allocated.
constexpr int32_t kBmpMaxSide = 16384;

struct BmpImage {
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nBitCount = 0;           // bits per pixel of the file: 1, 4, 8, 16, 24 or 32
    bool bIndexed = false;           // 1, 4 and 8 bits: vIndices and aPalette are set
    std::vector<uint8_t> vIndices;   // nWidth * nHeight palette indices
    uint32_t aPalette[256] = {};     // colour table as 0x00RRGGBB; unused entries 0
    int32_t nPaletteCount = 0;
    std::vector<uint32_t> vPixels;   // nWidth * nHeight colours 0x00RRGGBB (also for indexed files)
};

// The largest bitmap file read: a 640 x 480 game's widest backdrop is a few
// megabytes, a bitmap of 8192 x 8192 at 32 bits 256.
constexpr uint64_t kBmpMaxFileBytes = uint64_t{256} << 20;

// Loads a bitmap from a real path. False (and out left empty) when the file is
// missing, no regular file, damaged or too large; *why (when given) says which
// of the first (None for a damaged picture).
bool LoadBmp(const std::string& realPath, BmpImage& out, eReadRefusal* why = nullptr);
// The same from bytes in memory (fuzzing, tests).
bool LoadBmpFromMemory(const void* data, size_t size, BmpImage& out);

// Writes an uncompressed bitmap: 8 bits with a 256-entry colour table when
// palette is given (pixels are indices), else 24 bits. For tests and tools.
bool SaveBmp(const std::string& realPath, int32_t width, int32_t height, const uint32_t* pixels,
             const uint32_t* palette);

}  // namespace plat
