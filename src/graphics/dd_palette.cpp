/*
 * Mixes a range of palette entries with a colour, rotates a range, fills a caller's blend table
 * from a file and packs one entry into a 16-bit pixel. The two range functions write to palOut and
 * report nothing when an argument is bad. The other two do their work only without a Direct3D
 * context; DDPalToRGB16 then needs ChannelMasks filled in beforehand.
 */
#include "graphics/dd_palette.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "base/log.h"
#include "base/outside_file.h"
#include "graphics/dd_context.h"
#include "platform/fs.h"
#include "platform/text.h"

BYTE BlendTable[kBlendTableSize];

namespace {
bool ValidRange(int32_t first, int32_t last) { return first >= 0 && first <= last && last <= 255; }
}  // namespace

void DDBlendPalette(PALETTEENTRY* palOut, int32_t first, int32_t last, int32_t level, BYTE red, BYTE green, BYTE blue,
                    const PALETTEENTRY* palSrc)
{
    if (!palOut || !palSrc || !ValidRange(first, last)) return;
    // The two weights add up to 256, which the shift divides out: 200 toward 100 at level 64 gives
    // (12800 + 19200) >> 8 = 125.
    auto mix = [level](int32_t src, int32_t to) { return static_cast<BYTE>((src * level + to * (256 - level)) >> 8); };
    for (int32_t i = first; i <= last; ++i) {
        PALETTEENTRY s = palSrc[i];
        palOut[i] = PALETTEENTRY{mix(s.peRed, red), mix(s.peGreen, green), mix(s.peBlue, blue), PC_RESERVED};
    }
}

void DDRotatePalette(PALETTEENTRY* palOut, int32_t first, int32_t last, int32_t count, int32_t direction,
                     const PALETTEENTRY* palSrc)
{
    int32_t bpp = DDInitParams.nBpp;
    if (!palOut || !palSrc || (bpp != 8 && bpp != 16 && bpp != 32)) return;
    if (palOut != palSrc) std::copy(palSrc, palSrc + 256, palOut);
    int32_t len = last - first + 1;
    // A count past the range would move entries outside it.
    if (!ValidRange(first, last) || count < 0 || count > len) return;
    PALETTEENTRY* b = palOut + first;
    // std::rotate brings its middle argument to the front, so the upward turn starts at len -
    // count: ABCD with count 1 becomes DABC here and BCDA below.
    if (direction == 0) std::rotate(b, b + (len - count), b + len);
    else if (direction == 1) std::rotate(b, b + count, b + len);
}

bool DDLoadBlendTable(BYTE* table, const char* path)
{
    if (lpDTCon) return true;
    if (!table || !path) return false;
    std::string real = plat::ResolveProjectPath(path);
    if (real.empty()) return false;
    std::FILE* f = OpenOutsideFile(real, path, kMegabyte);
    if (!f) return false;
    size_t got = std::fread(table, 1, kBlendTableSize, f);
    (void)got;
    std::fclose(f);
    return true;
}

WORD DDPalToRGB16(const PALETTEENTRY& e)
{
    if (lpDTCon) {
        ErrLogF("%s", SJ("DDPalToRGB16はDirect3Dでは未対応"));
        return 0;
    }
    const CHANNELMASKS& c = ChannelMasks;
    DWORD p = (e.peRed & c.dwMask[CH_RED]) << c.nShift[CH_RED] | (e.peGreen & c.dwMask[CH_GREEN]) << c.nShift[CH_GREEN] |
              (e.peBlue & c.dwMask[CH_BLUE]) << c.nShift[CH_BLUE];
    return static_cast<WORD>(p);
}
