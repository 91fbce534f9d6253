// The bitmap reader of the drawing library's pictures: any bytes are refused
// or read within bounds.
#include <cstddef>
#include <cstdint>

#include "platform/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::BmpImage img;
    if (plat::LoadBmpFromMemory(data, size, img)) {
        size_t n = static_cast<size_t>(img.nWidth) * static_cast<size_t>(img.nHeight);
        if (img.vPixels.size() != n || (img.bIndexed && img.vIndices.size() != n)) __builtin_trap();
    }
    return 0;
}
