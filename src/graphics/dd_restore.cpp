/*
 * Brings surfaces back after the display was lost, by one of two routes chosen by lpDTCon. With it
 * set, DDRestoreSurface drops the textures outside system memory, resets the device and rebuilds
 * each listed surface that has texture data, from its file or as an empty one. Without it,
 * DDRestore restores the DirectDraw surfaces in place and reloads pictures from their files. Both
 * routes end with the fonts, and flag surfaces without a file as bLost, since nothing here can
 * refill them.
 */
#include "graphics/dd_restore.h"

#include <cstring>

#include "base/log.h"
#include "graphics/dd_colour.h"
#include "graphics/dd_context.h"
#include "graphics/dd_font.h"
#include "graphics/dd_scene.h"
#include "graphics/dd_surface.h"
#include "platform/display.h"
#include "platform/msgqueue.h"
#include "platform/text.h"

namespace {

// An empty name or "E" means there is no file to read the picture from.
bool MadeEmpty(const DDSURFACEDATA& sd) { return sd.szFileName[0] == 0 || std::strcmp(sd.szFileName, "E") == 0; }

// A Direct3D reset fails while default-pool resources are still held, so they go first. Nulling
// the pointers keeps a repeat call after a failed reset from deleting a texture twice.
void ReleaseDefaultPool()
{
    for (DDSURFACEDATA* sd : TextureList) {
        cDTData* dt = sd->lpDT;
        if (!dt || dt->nMemType == DTMEMORYTYPE_SYSTEM) continue;
        delete dt->lpTexture;
        dt->lpTexture = nullptr;
        dt->lpSurface = nullptr;
    }
    // Our fonts draw through the library's own surfaces: their lost-device
    // step has nothing of the device to let go.
    if (BackBuffer.lpDT) BackBuffer.lpDT->lpSurface = nullptr;
    if (lpDevice) lpDevice->lpRenderTarget = nullptr;
}

void RecreateTextures()
{
    const int32_t bpp = DDInitParams.nBpp;
    // A copy: a mirrored file texture loads a temporary twin that joins and
    // leaves the list.
    std::list<DDSURFACEDATA*> list = TextureList;
    for (DDSURFACEDATA* sd : list) {
        cDTData* dt = sd->lpDT;
        if (!dt) continue;
        if (!MadeEmpty(*sd)) {
            char file[sizeof sd->szFileName];
            // The name is passed from a local copy, because the same call also receives sd, which
            // owns the original.
            std::memcpy(file, sd->szFileName, sizeof file);
            if (DDCreateSurfaceFromFile(sd, file, dt->bTransmit, bpp, sd->nDDMemType, dt->nMemType, sd->lpShareSD, 0,
                                        sd->nMirrorW, sd->nMirrorH, 1) != 0)
                ErrLogF("Err");
        } else {
            if (!DDCreateSurface(sd, sd->nWidth, sd->nHeight, dt->bTransmit, sd->nDDMemType, dt->nMemType, sd->lpShareSD, 1))
                ErrLogF("Err");
            sd->bLost = 1;
        }
    }
}

}  // namespace

int32_t DDRestoreSurface()
{
    ErrLogF("Restore In");
    if (!lpDTCon) {
        ErrLogF("%s", SJ("DDではDDRestoreSurfaceは未対応"));
        return 1;
    }
    if (!lpDevice) return 0;
    // A request while the device works (an activation with nothing lost)
    // would release every texture and then find nothing to reset.
    if (!lpDevice->bLost) return 1;
    ReleaseDefaultPool();
    if (lpDevice->TestCooperativeLevel() != D3DERR_DEVICENOTRESET) {
        ErrLogF("%s", SJ("復旧失敗…リセット可能な状態ではありません…"));
        return 0;
    }
    if (!lpDevice->Reset()) return 0;
    DDSetRenderStates();
    // ReleaseDefaultPool cleared this link, so it is set again before the render target is chosen.
    BackBuffer.lpDT->lpSurface = &lpDevice->backBuffer;
    DDSetRenderTarget(0, lpDTCon->lpHomeTarget);
    RecreateTextures();
    DDSetRenderTarget(0, lpDTCon->lpHomeTarget);
    for (Font* f : FontList) f->Restore();
    if (DDInitParams.nWindowMode == 0) plat::DisplayShow(true);
    ErrLogF("Restore Out");
    return 1;
}

bool DDPrimaryLost() { return !lpDTCon && PrimarySD.lpDDS && PrimarySD.lpDDS->IsLost(); }

bool DDRestore()
{
    if (lpDTCon) {
        ErrLogF("%s", SJ("D3DではDDRestoreは未対応"));
        return true;
    }
    if (!DDPrimaryLost()) return true;
    PrimarySD.lpDDS->Restore();
    if (BackBuffer.lpDDS && BackBuffer.lpDDS->IsLost()) BackBuffer.lpDDS->Restore();
    for (int32_t i = 0; DDInitParams.lpSDTable && i < DDInitParams.nTableCount; ++i) {
        DDSURFACEDATA& sd = DDInitParams.lpSDTable[i];
        if (sd.lpDDS && sd.lpDDS->IsLost()) sd.lpDDS->Restore();
        // Other memory types are only restored; type 0 also gets its picture reloaded, even if
        // this surface itself reported no loss.
        if (sd.nDDMemType != 0) continue;
        if (!MadeEmpty(sd)) DDReloadSurface(&sd, DDInitParams.nBpp);
        else sd.bLost = 1;
    }
    if (DDInitParams.nBpp == 8 && lpDDPalette) lpDDPalette->SetEntries(0, 256, PaletteCur);
    for (Font* f : FontList) f->Restore();
    return true;
}
