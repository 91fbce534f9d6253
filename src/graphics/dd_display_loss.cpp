/*
 * Overwrites the picture memory a lost display would take and then raises the loss flags, once on
 * the device under Direct3D and surface by surface under DirectDraw, leaving system-memory
 * surfaces alone.
 */
#include "graphics/dd_display_loss.h"

#include <algorithm>

#include "base/box.h"
#include "graphics/dd_context.h"
#include "graphics/dd_surface.h"
#include "platform/msgqueue.h"
#include "platform/options.h"

namespace {

void Poison(cPixelBuffer& px)
{
    // Stripes, so that a surface nobody redrew is plain to see.
    const uint32_t p = DDPoisonPixel();
    // Rows 0 to 3 become 0, rows 4 to 7 the poison pixel, and so on down.
    for (int32_t y = 0; y < px.nHeight; ++y)
        std::fill(px.Row(y), px.Row(y) + px.nWidth, (y / 4) % 2 ? p : 0);
}

}  // namespace

uint32_t DDPoisonPixel()
{
    switch (DDInitParams.nBpp) {
    case 8: return 0xFD;
    // Magenta in both layouts: 0xFC1F is 1-5-5-5 with the top bit set, 0xF81F is 5-6-5.
    case 16: return lpDTCon ? 0xFC1Fu : 0xF81Fu;
    default: return 0xFFFF00FFu;
    }
}

void DDLoseDisplay(int32_t resetRefusals)
{
    if (lpDTCon) {
        if (!lpDevice) return;
        for (DDSURFACEDATA* sd : TextureList)
            if (sd->lpDT && sd->lpDT->nMemType != DTMEMORYTYPE_SYSTEM && sd->lpDT->lpTexture) Poison(*sd->lpDT->lpTexture);
        Poison(lpDevice->backBuffer);
        lpDevice->bLost = 1;
        lpDevice->nResetRefusals = std::max(resetRefusals, 0);
        return;
    }
    if (!lpDDCon) return;
    for (cDDSurface* s : DDLiveSurfaces()) {
        if (s->bSystemMemory) continue;
        Poison(s->pixels);
        s->bLost = 1;
    }
}

namespace dd {

void LoseDisplayIfDue(uint64_t frame)
{
    const int64_t at = plat::RunOptions().nLoseDisplayFrame;
    // Frames count from 1, so a setting of 0 or less never matches and no loss is played.
    if (at > 0 && frame == static_cast<uint64_t>(at)) DDLoseDisplay(0);
}

void SendActivationAfterLoss()
{
    if (!lpDTCon || DDInitParams.nWindowMode != 0 || !hWndMain) return;
    SendMessageA(hWndMain, WM_ACTIVATEAPP, 0, 0);
    SendMessageA(hWndMain, WM_ACTIVATEAPP, 1, 0);
}

}  // namespace dd
