// Pictures from bitmap files: file textures and surfaces, mirror cells, the
// fixed picture table.
#include <cstring>

#include "base/box.h"
#include "base/log.h"
#include "base/outside_file.h"
#include "graphics/dd_bitmap.h"
#include "graphics/dd_blit.h"
#include "graphics/dd_colour.h"
#include "graphics/dd_context.h"
#include "graphics/dd_raster.h"
#include "graphics/dd_scene.h"
#include "graphics/dd_surface.h"
#include "platform/fs.h"
#include "platform/text.h"

// The loaders below all get their pixels here. out is emptied first, so an early failure does not
// leave the caller's old image in it. A null or empty name fails without a log line; a path that
// does not resolve goes to LogReadRefusal with why still None, as LoadBmp was never called.
bool DDLoadBitmapFile(const char* file, plat::BmpImage& out)
{
    out = plat::BmpImage{};
    if (!file || !*file) return false;
    std::string real = plat::ResolveProjectPath(file);
    plat::eReadRefusal why = plat::eReadRefusal::None;
    if (!real.empty() && plat::LoadBmp(real, out, &why)) return true;
    LogReadRefusal(file, why);
    return false;
}

namespace {

// Column (or row) i of a bitmap lands at this place of a surface with mirror
// cells of w: each cell flipped in its own place.
int32_t MirrorPlace(int32_t i, int32_t w) { return w > 0 ? w * (i / w + 1) - i % w - 1 : i; }

// An opaque A1R5G5B5 texel of 0x00RRGGBB, channels scaled as value x 31 / 255.
uint32_t To1555(uint32_t rgb)
{
    // Each channel is cut to 0..31 before its shift, so the fields cannot overlap: 0xFF8000 gives
    // 31, 15 and 0, packed as 0xFDE0.
    return 0x8000u | ((rgb >> 16 & 0xFF) * 31 / 255) << 10 | ((rgb >> 8 & 0xFF) * 31 / 255) << 5 | (rgb & 0xFF) * 31 / 255;
}

// A bitmap pixel on the 16-bit display. Only true-colour bitmaps map the key
// colour to the transmit pixel; any other pixel that scales onto it is moved
// by one, so that only key-coloured pixels are transparent.
uint32_t ToDisplay16(uint32_t rgb, bool trueColour)
{
    const RGBTRIPLE& k = lpDDCon->rgbKey16;
    const DWORD transmit = DDInitParams.dwTransmit;
    // The key is compared at its full 24 bits, before scaling, so a colour that merely shares its
    // 16-bit value goes on to the check below.
    if (trueColour && rgb == (static_cast<uint32_t>(k.rgbtRed) << 16 | k.rgbtGreen << 8 | k.rgbtBlue)) return transmit;
    DWORD p = dd::ScaleToDisplay(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
    if (trueColour && p == transmit) {
        const CHANNELMASKS& c = ChannelMasks;
        // With blue in the lowest bits, adding one to a full blue field would carry into the next
        // channel, so that case steps down: 0x001F becomes 0x001E, while 0x0000 becomes 0x0001.
        p = (p >> c.nShift[CH_BLUE] & c.dwMask[CH_BLUE]) == c.dwMask[CH_BLUE] ? p - 1 : p + 1;
    }
    return p & 0xFFFF;
}

// Nearest entry of the display palette, for a true-colour bitmap shown in 8 bits.
uint32_t NearestIndex(uint32_t rgb)
{
    if (!lpDDPalette) return 0;
    int32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // The largest distance, 3 x 255 x 255 = 195075, is below 1 << 30, so entry 0 is always
    // accepted first; the strict comparison then keeps the lowest index among equally near
    // entries.
    int32_t best = 0, bestD = 1 << 30;
    for (int32_t i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = lpDDPalette->aEntries[i];
        int32_t d = (e.peRed - r) * (e.peRed - r) + (e.peGreen - g) * (e.peGreen - g) + (e.peBlue - b) * (e.peBlue - b);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return static_cast<uint32_t>(best);
}

// Loads or restores the texture behind sd; 0 means success. A first load records the names, memory
// type and serial, while a restore keeps them and renews the texture. The order matters at the
// end: sd enters TextureList only once its texture and mirror cells are done.
int32_t FromFileD3D(DDSURFACEDATA* sd, const char* file, int32_t transmit, int32_t bpp, int32_t ddMem, int32_t d3dMem,
                    DDSURFACEDATA* shareSD, int32_t mirrorW, int32_t mirrorH, int32_t restore)
{
    DDAllocSurfaceData(sd);
    cDTData* dt = sd->lpDT;
    if (!restore) {
        dd::CopyName(sd->szName, "OffScreenFromFile");
        dd::CopyName(sd->szFileName, file);
        dt->nMemType = d3dMem;
        dt->lpSurface = dt->lpSystemSurface = nullptr;
        dt->bTransmit = transmit == 1;
        if (!shareSD) dt->nSerial = lpDTCon->nTextureSerial++;
    }
    plat::BmpImage img;
    if (!DDLoadBitmapFile(file, img)) {
        if (file && *file) RunLogErr("LoadImage Err %s", file);
        return 8;
    }
    // A sharing surface gets no texture of its own here: the bitmap is decoded just for its size,
    // and sd takes neither a serial nor a place in TextureList.
    if (shareSD) {
        sd->lpShareSD = shareSD;
        sd->nWidth = sd->nTexWidth = img.nWidth;
        sd->nHeight = sd->nTexHeight = img.nHeight;
        sd->nMirrorW = mirrorW;
        sd->nMirrorH = mirrorH;
        sd->nDDMemType = ddMem;
        return 0;
    }
    int32_t texW = img.nWidth, texH = img.nHeight;
    DDAdjustTexSize(texW, texH);
    if (!DDCheckTexSize(texW, texH)) RunLogErr(SJ("上記の理由でテクスチャの描画が失敗する可能性があります。(%s)"), file);
    // File textures always carry the key: key-coloured pixels become fully transparent.
    const bool bits16 = DDInitParams.nBpp == 16;
    const RGBTRIPLE& k = bits16 ? lpDTCon->rgbKey16 : lpDTCon->rgbTransmit;
    uint32_t key = static_cast<uint32_t>(k.rgbtRed) << 16 | k.rgbtGreen << 8 | k.rgbtBlue;
    (void)bpp;
    if (dt->nMemType == DTMEMORYTYPE_VIDEO_NORT) {
        ErrLogF("%s", SJ("DDCreateSurfaceFromFile Err DTMEMORYTYPE_VIDEO_NORTの指定は未対応です。DTMEMORYTYPE_VIDEO_RTでテクスチャを作成します。"));
        dt->nMemType = DTMEMORYTYPE_VIDEO_RT;
    }
    dt->bRenderTarget = 0;
    if (restore && dt->nMemType == DTMEMORYTYPE_SYSTEM && dt->lpTexture) {
        // A system-memory texture survives the reset with its pixels.
        dt->lpSurface = dt->lpTexture;
        sd->nDDMemType = ddMem;
        return 0;
    }
    // Tested before the old texture is deleted, so a refused size leaves that one in place.
    if (texW <= 0 || texH <= 0 || texW > lpDTCon->d3dCaps.MaxTextureWidth || texH > lpDTCon->d3dCaps.MaxTextureHeight) {
        RunLogErr(SJ("テクスチャの作成に失敗。(%s)"), file);
        return -2005530516;  // the device's invalid-call result
    }
    delete dt->lpTexture;
    dt->lpTexture = new cPixelBuffer(texW, texH, 0, DDSurfaceFormat());
    dt->lpSurface = dt->lpTexture;
    dt->desc = D3DSURFACE_DESC{lpDTCon->fmtTexture, dt->nMemType == 1 ? D3DPOOL_SYSTEMMEM : D3DPOOL_MANAGED, texW, texH};
    // The new texture is zero, the transparent texel: only the others are
    // written, so wholly keyed parts of a sheet take no memory.
    for (int32_t y = 0; y < img.nHeight; ++y) {
        uint32_t* row = dt->lpTexture->Row(y);
        const uint32_t* src = &img.vPixels[static_cast<size_t>(y) * img.nWidth];
        // Both branches set alpha, so a black pixel that is not the key is stored as 0x8000 or
        // 0xFF000000 and not as the zero, transparent texel.
        if (bits16) {
            for (int32_t x = 0; x < img.nWidth; ++x)
                if (src[x] != key) row[x] = To1555(src[x]);
        } else {
            for (int32_t x = 0; x < img.nWidth; ++x)
                if (src[x] != key) row[x] = 0xFF000000u | src[x];
        }
    }
    sd->nWidth = img.nWidth;
    sd->nHeight = img.nHeight;
    sd->nTexWidth = texW;
    sd->nTexHeight = texH;
    if (mirrorW || mirrorH) {
        // The file is loaded again, unmirrored, because CreateMirror clears sd before it draws.
        // The zero mirror sizes passed here end the recursion, and sd's texture sizes must already
        // be set, as the clear uses them.
        DDSURFACEDATA temp;
        int32_t r = DDCreateSurfaceFromFile(&temp, file, transmit, bpp, ddMem, d3dMem, nullptr, 0, 0, 0, 0);
        bool ok = r == 0 && CreateMirror(sd, &temp, mirrorW, mirrorH);
        DDReleaseSurface(&temp);
        if (!ok) {
            RunLogErr("CreateMirror Err");
            return 1;
        }
    }
    // A restore adds nothing, so a surface listed at its first load is not entered twice.
    if (!restore) TextureList.push_back(sd);
    sd->nMirrorW = mirrorW;
    sd->nMirrorH = mirrorH;
    sd->nDDMemType = ddMem;
    return 0;
}

// The bitmap is decoded twice: here for the size DDCreateSurface needs, then in CopyBitmap, which
// writes the pixels. The results 4 and 8 are codes that DDCheckLoadErr names.
int32_t FromFileDD(DDSURFACEDATA* sd, const char* file, int32_t transmit, int32_t bpp, int32_t ddMem, int32_t palMap,
                   int32_t mirrorW, int32_t mirrorH)
{
    plat::BmpImage img;
    if (!DDLoadBitmapFile(file, img)) {
        ErrLogF("%s", file ? file : "");
        return 8;
    }
    if (!DDCreateSurface(sd, img.nWidth, img.nHeight, transmit, ddMem, 0, nullptr, 0)) return 4;
    if (!CopyBitmap(sd, file, bpp, palMap, mirrorW, mirrorH)) return 8;
    sd->nMirrorW = mirrorW;
    sd->nMirrorH = mirrorH;
    sd->nWidth = sd->nTexWidth = img.nWidth;
    sd->nHeight = sd->nTexHeight = img.nHeight;
    dd::CopyName(sd->szFileName, file);
    sd->nDDMemType = ddMem;
    return 0;
}

}  // namespace

// A Direct3D context takes precedence over a DirectDraw one. palMap reaches only the DirectDraw
// path; d3dMem, shareSD and restore reach only the Direct3D one.
int32_t DDCreateSurfaceFromFile(DDSURFACEDATA* sd, const char* file, int32_t transmit, int32_t bpp, int32_t ddMem,
                                int32_t d3dMem, DDSURFACEDATA* shareSD, int32_t palMap, int32_t mirrorW, int32_t mirrorH,
                                int32_t restore)
{
    if (!sd) return 4;
    if (lpDTCon) return FromFileD3D(sd, file, transmit, bpp, ddMem, d3dMem, shareSD, mirrorW, mirrorH, restore);
    if (!lpDDCon) return 4;
    return FromFileDD(sd, file, transmit, bpp, ddMem, palMap, mirrorW, mirrorH);
}

bool DDCheckLoadErr(int32_t code)
{
    switch (code) {
    case 4: ErrLogF("CREATESURFACE_ERR"); return false;
    case 8: ErrLogF("LOADIMAGE_ERR"); return false;
    case 9: ErrLogF("SETCOLORKEY_ERR"); return false;
    default: return true;
    }
}

// Rewrites an existing DirectDraw surface from a file and records the size, mirror cells and name,
// which DDReloadSurface later reads back. With Direct3D or without a file name there is nothing to
// copy, and that counts as success.
bool CopyBitmap(DDSURFACEDATA* sd, const char* file, int32_t bpp, int32_t palMap, int32_t mirrorW, int32_t mirrorH)
{
    (void)palMap;  // nothing reads what a palette map would produce
    if (lpDTCon || !file || !*file) return true;
    plat::BmpImage img;
    if (!sd || !sd->lpDDS || !DDLoadBitmapFile(file, img)) return false;
    cPixelBuffer& dst = sd->lpDDS->pixels;
    if (bpp == 8 && (img.nWidth != dst.nWidth || img.nHeight != dst.nHeight)) {
        ErrLogF("CopyBitmap Err %s Surface(%d,%d) Bmp(%d,%d)", file, dst.nWidth, dst.nHeight, img.nWidth, img.nHeight);
    } else {
        for (int32_t y = 0; y < img.nHeight; ++y) {
            int32_t ty = MirrorPlace(y, mirrorH);
            if (ty >= dst.nHeight) break;
            uint32_t* row = dst.Row(ty);
            for (int32_t x = 0; x < img.nWidth; ++x) {
                // With mirrorW 4, columns 0..3 land on 3..0 and 4..7 on 7..4; with 0 a column
                // keeps its place.
                int32_t tx = MirrorPlace(x, mirrorW);
                if (tx >= dst.nWidth) break;
                size_t at = static_cast<size_t>(y) * img.nWidth + x;
                // An indexed bitmap keeps its own indices, unmatched to the display palette; other
                // bitmaps cost a search of all 256 entries per pixel.
                if (bpp == 8) row[tx] = img.bIndexed ? img.vIndices[at] : NearestIndex(img.vPixels[at]);
                else if (bpp == 16) row[tx] = ToDisplay16(img.vPixels[at], img.nBitCount >= 24);
                else row[tx] = img.vPixels[at];
            }
        }
    }
    sd->nWidth = img.nWidth;
    sd->nHeight = img.nHeight;
    sd->nMirrorW = mirrorW;
    sd->nMirrorH = mirrorH;
    dd::CopyName(sd->szFileName, file);
    return true;
}

// Draws source into target in cells, each flipped left to right. Only Direct3D with a mirror width
// and no mirror height does any work; other cases return true with target untouched.
bool CreateMirror(DDSURFACEDATA* target, DDSURFACEDATA* source, int32_t mirrorW, int32_t mirrorH)
{
    if (!lpDTCon || mirrorW == 0 || mirrorH != 0) return true;
    if (!target || !source || !target->lpDT || !target->lpDT->lpSurface) return false;
    // Columns past the last whole cell stay empty, also on a file texture.
    cPixelBuffer& px = *target->lpDT->lpSurface;
    dd::RasterClear(px, 0, 0, target->nTexWidth, target->nTexHeight, dd::ClearValue(px, lpDTCon->dwTransparent));
    // The negative source width reads leftward from a cell's right edge. A source 10 wide with
    // mirrorW 4 gives two cells, read from 4 back to 0 and from 8 back to 4; columns 8 and 9 stay
    // cleared.
    for (int32_t k = 0; k < source->nWidth / mirrorW; ++k)
        DDDraw3D(target, k * mirrorW, 0, mirrorW, source->nHeight, source, (k + 1) * mirrorW, 0, -mirrorW, source->nHeight, 0);
    return true;
}

// Each index names both the table entry and the place in sdTable. Loading stops at the first bad
// index or failed required picture, and the pictures loaded before it stay.
bool DDLoadPictures(DDSURFACEDATA* sdTable, const int32_t* indices, int32_t count)
{
    cPictureDef* defs = DDInitParams.lpPictureTable;
    if (!sdTable || !defs || (!indices && count > 0)) return false;
    for (int32_t n = 0; n < count; ++n) {
        int32_t a = indices[n];
        if (a < 0 || a >= DDInitParams.nTableCount) {
            RunLogErr("DDLoadPictures: picture %d is not in the table", a);
            return false;
        }
        DDSURFACEDATA* sd = &sdTable[a];
        const cPictureDef& def = defs[a];
        DDReleaseSurface(sd);
        // The name "E" means no file: an undrawn surface of the table's own size is created
        // instead.
        if (std::strcmp(def.szFile, "E") != 0) {
            int32_t r = DDCreateSurfaceFromFile(sd, def.szFile, def.bTransmit, DDInitParams.nBpp, def.nDDMemType,
                                                def.nD3DMemType, def.lpShareSD, def.bPalMap, def.nMirrorW, def.nMirrorH, 0);
            // DDCheckLoadErr is called first so that the failure of an optional picture is still
            // logged.
            if (!DDCheckLoadErr(r) && !def.bOptional) {
                ErrBoxF(SJ("%s の読み込みに失敗！"), def.szFile);
                return false;
            }
        } else if (!DDCreateSurface(sd, def.nWidth, def.nHeight, def.bTransmit, def.nDDMemType, def.nD3DMemType,
                                    def.lpShareSD, 0)) {
            if (!def.bOptional) {
                OutOfMemory();
                return false;
            }
        }
    }
    return true;
}

bool DDReloadSurface(DDSURFACEDATA* sd, int32_t bpp)
{
    if (lpDTCon) return true;
    if (!sd) return false;
    return CopyBitmap(sd, sd->szFileName, bpp, 0, sd->nMirrorW, sd->nMirrorH);
}

// out becomes 1 when either side exceeds its limit; a side equal to it still fits. With Direct3D
// the call succeeds without touching out, so the caller must set it beforehand.
bool DDCheckBmpSize(int32_t& out, const char* file, int32_t maxWidth, int32_t maxHeight)
{
    if (lpDTCon) return true;
    plat::BmpImage img;
    if (!DDLoadBitmapFile(file, img)) {
        out = 0;
        return false;
    }
    out = img.nWidth > maxWidth || img.nHeight > maxHeight ? 1 : 0;
    return true;
}
