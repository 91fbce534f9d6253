/*
 * Keeps the 256-entry palettes and the transmit colour in the form the active back end needs,
 * chosen by whether lpDTCon is set and by DDInitParams.nBpp. A palette comes from an indexed
 * bitmap's own table, from a block of pixels in a picture, or from both in turn, and PalNumToRGB
 * turns its entries back into pixels. For 16-bit DirectDraw, DDSetPalette_UnPal stores bare
 * channel values such as 0 to 31, and PalNumToRGB relies on that. Likewise the 16-bit Direct3D
 * transmit colour travels as 5-bit channels from DDSetTransmitFromFile through DDSetTransmit to
 * ClearValue, so these must change together.
 */
#include "graphics/dd_colour.h"

#include "base/log.h"
#include "platform/bmp.h"
#include "graphics/dd_bitmap.h"
#include "graphics/dd_context.h"
#include "graphics/dd_pixel16.h"
#include "graphics/dd_scene.h"
#include "platform/text.h"

PALETTEENTRY PaletteFile[256];
PALETTEENTRY PaletteCur[256];

namespace {
// Windows keeps ten system colours at each end of an 8-bit palette: entries 9 and 246 are
// explicit, 10 and 245 reserved.
BYTE FlagsOf8Bit(int32_t i) { return (i < 10 || i >= 246) ? PC_EXPLICIT : PC_RESERVED; }
}  // namespace

void DDSetDisplayPalette(int32_t first, int32_t count, const PALETTEENTRY* entries)
{
    if (lpDDPalette) lpDDPalette->SetEntries(first, count, entries);
}

void DDFileDlgPalette(bool bOpen)
{
    if (!lpDD || lpDTCon || !lpDDPalette || DDInitParams.nBpp != 8) return;
    // Only a copy is blackened; PaletteCur keeps the real colour, which the closing call puts
    // back.
    PALETTEENTRY e = PaletteCur[0];
    if (bOpen) e.peRed = e.peGreen = e.peBlue = 0;
    DDSetDisplayPalette(0, 1, &e);
}

bool DDLoadPaletteFromFile(PALETTEENTRY* palette, const char* file, int32_t reserved)
{
    (void)reserved;
    plat::BmpImage img;
    // A file that cannot be loaded leaves the caller's palette untouched.
    if (!palette || !DDLoadBitmapFile(file, img)) return false;
    bool indexed = img.bIndexed && img.nBitCount == 8;
    if (lpDTCon && indexed) {
        for (int32_t i = 0; i < 256; ++i) {
            uint32_t c = img.aPalette[i];
            palette[i] = PALETTEENTRY{static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c), 255};
        }
    } else if (DDInitParams.nBpp == 8 && indexed) {
        for (int32_t i = 0; i < 256; ++i) {
            uint32_t c = img.aPalette[i];
            palette[i] = PALETTEENTRY{static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c), FlagsOf8Bit(i)};
        }
        if (!lpDTCon) DDSetDisplayPalette(0, 256, palette);
    }
    // This runs after the table copy above, so under Direct3D the picture's pixel block overrides
    // the bitmap's own entries wherever it has a usable pixel. If the surface cannot be made, the
    // table's colours stand and the result is still true.
    if (DDInitParams.nBpp == 16 || DDInitParams.nBpp == 24 || DDInitParams.nBpp == 32) {
        DDSURFACEDATA temp;
        if (DDCreateSurfaceFromFile(&temp, file, 0, DDInitParams.nBpp, 1, 1, nullptr, 0, 0, 0, 0) == 0)
            DDSetPalette_UnPal(palette, &temp);
        DDReleaseSurface(&temp);
    }
    return true;
}

int32_t DDSetPalette_UnPal(PALETTEENTRY* palOut, DDSURFACEDATA* sd)
{
    cSurfaceLock lock;
    // A failed lock returns 1 just as success does, so callers cannot tell from the result that
    // the palette was left alone.
    if (!palOut || !lock.Lock(sd)) {
        if (lpDTCon) ErrLogF("DDSetPalette_UnPal Lock Err");
        return 1;
    }
    const CHANNELMASKS& c = ChannelMasks;
    auto channel = [&c](DWORD p, int32_t k) { return p >> c.nShift[k] & c.dwMask[k]; };
    for (int32_t n = 0; n < 256; ++n) {
        // Entry 37 is read from column 5, row 10.
        int32_t x = n % 16, y = 8 + n / 16;
        if (x >= lock.m_nWidth || y >= lock.m_nHeight) continue;
        DWORD p = lock.m_pBits[static_cast<size_t>(y) * lock.m_nPitch + x];
        PALETTEENTRY& e = palOut[n];
        if (lock.m_nBpp == 16) {
            if (lpDTCon) {
                // A clear alpha bit marks a transparent pixel, which carries no colour, so the
                // entry keeps its earlier value.
                if (!channel(p, CH_ALPHA)) continue;
                // Stretches a channel to the full byte range: with mask 31, 31 becomes 255 and 16
                // becomes 131.
                auto widen = [&](int32_t k) { return static_cast<BYTE>(channel(p, k) * 255 / c.dwMask[k]); };
                e = PALETTEENTRY{widen(CH_RED), widen(CH_GREEN), widen(CH_BLUE), e.peFlags};
            } else {
                // The display's own channel widths, as the 16-bit conversions take them back.
                e = PALETTEENTRY{static_cast<BYTE>(channel(p, CH_RED)), static_cast<BYTE>(channel(p, CH_GREEN)),
                                 static_cast<BYTE>(channel(p, CH_BLUE)), e.peFlags};
            }
            continue;
        }
        if (lock.m_nBpp != 32) continue;
        if (lpDTCon && (p >> 24) == 0) continue;
        // The pixel's top byte ends up in peFlags here, whereas the 16-bit branches keep the flags
        // the entry had.
        e = PALETTEENTRY{static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p), static_cast<BYTE>(p >> 24)};
    }
    return 1;
}

void DDSetTransmit(BYTE red, BYTE green, BYTE blue)
{
    if (lpDTCon) {
        lpDTCon->rgbTransmit = RGBTRIPLE{blue, green, red};
        ErrLogF("SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = %d,lpDTCon->rgbTransmit.rgbtBlue = %d",
                red, green, blue);
        // Textures mark transparency with a pixel of all zeros, alpha included, whatever the
        // colour; the back buffer instead gets the colour itself, made opaque.
        lpDTCon->dwTransparent = 0;
        lpDTCon->dwBackTransparent = ARGB(255, red, green, blue);
        lpDTCon->wTransmit_16 = 0;
        // At 16 bits dwTransmit is not touched, so the raw pixel that DDSetTransmitFromFile stored
        // just before this call survives.
        if (DDInitParams.nBpp == 32) DDInitParams.dwTransmit = lpDTCon->dwTransparent;
        return;
    }
    if (!lpDDCon) return;
    if (DDInitParams.nBpp == 32) {
        DDInitParams.dwTransmit = static_cast<DWORD>(red) << 16 | green << 8 | blue;
        lpDDCon->rgbTransmit = RGBTRIPLE{blue, green, red};
    } else if (DDInitParams.nBpp == 16) {
        DDInitParams.dwTransmit = dd::ScaleToDisplay(red, green, blue);
        ErrLogF("%s", SJ("※16bit色で　DDSetTransmit(BYTE cbRed,BYTE cbGreen,BYTE cbBlue)　は未対応！"));
    }
    // 8 bits: the transparent index stays as DDSetTransmitFromFile set it.
}

bool DDSetTransmitFromFile(const char* file)
{
    DDSURFACEDATA temp;
    if (DDCreateSurfaceFromFile(&temp, file, 0, DDInitParams.nBpp, 1, 1, nullptr, 0, 0, 0, 0) != 0) {
        ErrLogF(SJ("%s 作成失敗！"), file ? file : "");
        DDReleaseSurface(&temp);
        return false;
    }
    {
        cSurfaceLock lock;
        if (!lock.Lock(&temp)) {
            ErrLogF("%s", SJ("Lock 失敗！"));
            // The lock object is still in scope on this path, so it is let go by hand before the
            // surface under it is released.
            lock.Unlock();
            DDReleaseSurface(&temp);
            return false;
        }
        // The top-left pixel of the picture names the transmit colour.
        DWORD p = lock.m_pBits[0];
        if (lpDTCon && lock.m_nBpp == 16) {
            DDInitParams.dwTransmit = p;
            // The surface pixel has only 5 bits a channel, so the file is read again to keep the
            // key colour in full 8-bit channels. For a picture that is not 8-bit indexed, rgbKey16
            // stays as it was.
            plat::BmpImage img;
            if (DDLoadBitmapFile(file, img) && img.bIndexed && img.nBitCount == 8) {
                const uint32_t e = img.aPalette[0];
                lpDTCon->rgbKey16 = RGBTRIPLE{static_cast<BYTE>(e), static_cast<BYTE>(e >> 8), static_cast<BYTE>(e >> 16)};
            }
            // The channels are passed on as 0 to 31, not widened; ClearValue depends on this when
            // it lays out dwBackTransparent.
            DDSetTransmit(static_cast<BYTE>(p >> 10 & 31), static_cast<BYTE>(p >> 5 & 31), static_cast<BYTE>(p & 31));
            ErrLogF("SetTrans(filename) lpDTCon->wTransmit_16 = (%x)", lpDTCon->wTransmit_16);
        } else if (lpDTCon) {
            DDSetTransmit(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
        } else if (DDInitParams.nBpp == 8) {
            DDInitParams.dwTransmit = p & 0xFF;
        } else if (DDInitParams.nBpp == 16) {
            DDInitParams.dwTransmit = p & 0xFFFF;
        } else {
            DDInitParams.dwTransmit = p;
            lpDDCon->rgbTransmit = RGBTRIPLE{static_cast<BYTE>(p), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p >> 16)};
        }
    }
    DDReleaseSurface(&temp);
    return true;
}

DWORD PalNumToRGB(DWORD palNum)
{
    // Here the palette number is itself the pixel, so it passes through without the range check
    // below.
    if (!lpDTCon && DDInitParams.nBpp == 8) return palNum;
    // Both personalities refuse numbers past the palette the same way.
    if (palNum > 255) {
        ErrLogF("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %u", palNum);
        return 0;
    }
    const PALETTEENTRY& e = PaletteFile[palNum];
    // Number 0 stands for the transparent colour, so PaletteFile[0] is not consulted under
    // Direct3D.
    if (lpDTCon) return palNum == 0 ? lpDTCon->dwTransparent : ARGB(255, e.peRed, e.peGreen, e.peBlue);
    if (DDInitParams.nBpp == 16) {
        // The entry holds the display's channel widths already.
        const CHANNELMASKS& c = ChannelMasks;
        return (e.peRed & c.dwMask[CH_RED]) << c.nShift[CH_RED] | (e.peGreen & c.dwMask[CH_GREEN]) << c.nShift[CH_GREEN] |
               (e.peBlue & c.dwMask[CH_BLUE]) << c.nShift[CH_BLUE];
    }
    return static_cast<DWORD>(e.peRed) << 16 | e.peGreen << 8 | e.peBlue;
}

namespace dd {

DWORD ScaleToDisplay(DWORD red, DWORD green, DWORD blue)
{
    const CHANNELMASKS& c = ChannelMasks;
    // On a 5-6-5 display (255, 128, 0) gives 31, 31 and 0, which pack to 0xFBE0.
    return (red * c.dwMask[CH_RED] / 255) << c.nShift[CH_RED] | (green * c.dwMask[CH_GREEN] / 255) << c.nShift[CH_GREEN] |
           (blue * c.dwMask[CH_BLUE] / 255) << c.nShift[CH_BLUE];
}

uint32_t ClearValue(const cPixelBuffer& target, DWORD colour)
{
    if (!target.Is16()) return colour;
    // The match is by value, so colour must be exactly what DDSetTransmit stored. With 0xFF001F00
    // green is 31: doubled to 62 it gives 0x07C0 in 5-6-5. DeviceWrite would take the same 31 as
    // an 8-bit level.
    if (lpDTCon && colour == lpDTCon->dwBackTransparent) {
        // The transmit colour is held as 5-bit channels: laid out as they are,
        // green doubled for the 6-bit channel of 5-6-5.
        const DWORD r = colour >> 16 & 31, g = colour >> 8 & 31, b = colour & 31;
        if (target.nFormat == PIXFMT_R5G6B5) return r << 11 | (g * 2) << 5 | b;
        return 0x8000u | r << 10 | g << 5 | b;
    }
    return DeviceWrite(target.nFormat, colour);
}

}  // namespace dd
