/*
 * Opens, closes and shows frames for two back ends: with lpDTCon set the Direct3D path runs,
 * otherwise the DirectDraw one. A Direct3D frame opens with DDBeginScene and ends in DDPresent,
 * which brings the virtual back buffer over, paces the frame, closes the scene and shows the
 * picture. DDFlipPrimary finishes a DirectDraw frame by copying or swapping pixel stores. Both
 * hand the picture to dd::ShowFrame unless the display is lost. cSurfaceLock gives direct access
 * to the same pixel buffers, after following shared and virtual surfaces.
 */
#include "graphics/dd_scene.h"

#include "base/timing.h"

#include <utility>

#include "base/log.h"
#include "graphics/dd_blit.h"
#include "graphics/dd_context.h"
#include "graphics/dd_display_loss.h"
#include "graphics/dd_pixel16.h"
#include "platform/box.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/text.h"

namespace {
// The second back buffer of a flip chain of three.
cPixelBuffer gSecondBack;
}  // namespace

bool DDBeginScene()
{
    if (!lpDTCon || !lpDevice) return false;
    // A scene already open is left alone, so two calls before one DDEndScene add 1 to nScenes, not
    // 2.
    if (!lpDTCon->bInScene) {
        lpDTCon->bInScene = lpDevice->bInScene = 1;
        ++lpDevice->nScenes;
    }
    return true;
}

void DDEndScene()
{
    if (!lpDTCon) return;
    lpDTCon->bInScene = 0;
    if (lpDevice) lpDevice->bInScene = 0;
}

bool DDSetRenderTarget(int32_t index, DDSURFACEDATA* sd)
{
    (void)index;
    // A refused record leaves the current target as it was. The device keeps a bare pointer, so
    // the surface has to outlive its time as target.
    if (!lpDevice || !sd || !sd->lpDT || !sd->lpDT->bRenderTarget || !sd->lpDT->lpSurface) return false;
    lpDevice->lpRenderTarget = sd->lpDT->lpSurface;
    return true;
}

bool DDRedirectBackBuffer(DDSURFACEDATA*& sd)
{
    // The comparison is by address, so a copy of the BackBuffer record is not redirected.
    if (lpDTCon && lpDTCon->bVirBackBuffer && sd == &BackBuffer) {
        sd = &VirBackBuffer;
        return true;
    }
    return false;
}

void DDCopyVirBackBuffer(DDSURFACEDATA* back, DDSURFACEDATA* vir)
{
    if (!lpDTCon || !back || !vir) return;
    lpDTCon->bCopyingVirBack = 1;
    // Switched off for this one blit and reset right after it, or later draws would inherit the
    // setting.
    DDSetAlphaOp(D3DTOP_DISABLE);
    DDBlt(back, 0, 0, vir->nWidth, vir->nHeight, vir, 0, 0, 0);
    DDResetAlphaOp();
    lpDTCon->bCopyingVirBack = 0;
}

void DDSetVirBackBuffer(int32_t bOn)
{
    if (!lpDTCon) return;
    // On leaving virtual mode the picture drawn so far is brought to the real back buffer, while
    // the old flag still stands.
    if (lpDTCon->bVirBackBuffer && !bOn && VirBackBuffer.lpDT && VirBackBuffer.lpDT->lpSurface)
        DDCopyVirBackBuffer(&BackBuffer, &VirBackBuffer);
    lpDTCon->bVirBackBuffer = bOn;
    lpDTCon->lpHomeTarget = bOn ? &BackBuffer : &VirBackBuffer;
    if (lpDTCon->lpHomeTarget->lpDT && lpDTCon->lpHomeTarget->lpDT->lpSurface) DDSetRenderTarget(0, lpDTCon->lpHomeTarget);
}

int32_t DDPresent(int32_t fps, int32_t showStats, DDSURFACEDATA* statsSurface)
{
    if (!lpDTCon || !lpDevice) return 1;
    if (lpDTCon->bVirBackBuffer) DDCopyVirBackBuffer(&BackBuffer, &VirBackBuffer);
    // There is no vertical blank to wait for: frames are paced with or without "VSync".
    PaceFrameD3D(fps, showStats, statsSurface);
    DDEndScene();
    // With a count of 99 the question is asked for frame 100, the one being finished here.
    dd::LoseDisplayIfDue(plat::DisplayFrameCount() + 1);
    if (lpDevice->bLost) {
        // The frame still counts: its logic ran, only the picture is gone.
        plat::DisplayRepeatFrame();
        dd::SendActivationAfterLoss();
        return 0;
    }
    dd::ShowFrame(lpDevice->backBuffer, nullptr);
    return 1;
}

void DDFlipPrimary(int32_t bCopy)
{
    if (lpDTCon || !lpDDCon || !PrimarySD.lpDDS || !BackBuffer.lpDDS) return;
    dd::LoseDisplayIfDue(plat::DisplayFrameCount() + 1);
    if (PrimarySD.lpDDS->IsLost()) {
        // The flip fails; the next frame's check restores the surfaces.
        plat::DisplayRepeatFrame();
        return;
    }
    cPixelBuffer& front = PrimarySD.lpDDS->pixels;
    cPixelBuffer& back = BackBuffer.lpDDS->pixels;
    if (bCopy || DDInitParams.nWindowMode != 0) {
        DDBlt(&PrimarySD, 0, 0, BackBuffer.nWidth, BackBuffer.nHeight, &BackBuffer, 0, 0, 0);
    } else if (DDInitParams.nBackBufferMode == 1) {
        // Only the pixel stores change hands; sizes and formats stay behind, so both buffers must
        // agree in them.
        std::swap(front.vPixels, back.vPixels);
    } else {
        // Three buffers: the back buffer gets the frame before the last one.
        if (gSecondBack.nWidth != back.nWidth || gSecondBack.nHeight != back.nHeight)
            gSecondBack = cPixelBuffer(back.nWidth, back.nHeight, 0, back.nFormat);
        // With front A, back B and second C, the two swaps leave front B, back C and second A.
        std::swap(front.vPixels, back.vPixels);
        std::swap(back.vPixels, gSecondBack.vPixels);
    }
    uint32_t palette[256];
    const uint32_t* pal = nullptr;
    if (DDInitParams.nBpp == 8 && lpDDPalette) {
        for (int32_t i = 0; i < 256; ++i) {
            const PALETTEENTRY& e = lpDDPalette->aEntries[i];
            // Red 0x12, green 0x34 and blue 0x56 pack to 0x123456; peFlags is left out.
            palette[i] = static_cast<uint32_t>(e.peRed) << 16 | e.peGreen << 8 | e.peBlue;
        }
        pal = palette;
    }
    dd::ShowFrame(front, pal);
}

namespace dd {
void ShowFrame(const cPixelBuffer& px, const uint32_t* palette)
{
    if (palette || px.nFormat == PIXFMT_ARGB32) {
        plat::DisplayPresent(px.vPixels.data(), px.nWidth, px.nHeight, px.nWidth, palette);
        return;
    }
    // The buffer outlives the call, so later frames can reuse its memory.
    thread_local std::vector<uint32_t> rgb;
    WidenPixels(px, rgb);
    plat::DisplayPresent(rgb.data(), px.nWidth, px.nHeight, px.nWidth, nullptr);
}
}  // namespace dd

bool DDSetDialogMode(int32_t bOn)
{
    if (DDInitParams.nWindowMode != 0) return true;
    // Turning dialog mode off reopens nothing; the next DDBeginScene does that.
    if (lpDTCon && bOn) DDEndScene();
    return true;
}

int32_t DDMesBox(const char* text, const char* caption, UINT type, int* answer)
{
    if (!DDSetDialogMode(1)) {
        ErrLogF(SJ("DDMesBox 失敗! %s, %s"), text ? text : "", caption ? caption : "");
        return 0;
    }
    const int pressed = plat::ShowBox(text ? text : "", caption ? caption : "", type);
    if (answer) *answer = pressed;
    DDSetDialogMode(0);
    return 1;
}

bool DDLock(DDSURFACEDATA* sd, DDSURFACEDESC2* desc, uint32_t*& bits, int32_t bpp)
{
    (void)bpp;
    if (lpDTCon) {
        ErrLogF("%s", SJ("D3DではDDLockは未対応"));
        return true;
    }
    if (!sd || !sd->lpDDS || sd->lpDDS->pixels.vPixels.empty()) return false;
    cPixelBuffer& p = sd->lpDDS->pixels;
    bits = p.vPixels.data();
    // A row of 640 pixels has a pitch of 2560 here, in bytes, while cSurfaceLock reports 640, in
    // pixels.
    if (desc) *desc = DDSURFACEDESC2{p.nWidth, p.nHeight, p.nWidth * 4};
    return true;
}

bool cSurfaceLock::Lock(DDSURFACEDATA* sd)
{
    // Dropping the old lock first leaves m_pBits null on every failing path.
    Unlock();
    if (!sd) return false;
    cPixelBuffer* px = nullptr;
    if (lpDTCon) {
        // Sharing is resolved first, so a record that shares BackBuffer still ends at
        // VirBackBuffer while that is on.
        DDRedirectShared(sd);
        DDRedirectBackBuffer(sd);
        if (sd->lpDT) px = sd->lpDT->lpSurface;
        m_nBpp = px && px->Is16() ? 16 : 32;
    } else {
        DDSURFACEDESC2 desc;
        uint32_t* bits = nullptr;
        if (!DDLock(sd, &desc, bits, DDInitParams.nBpp)) return false;
        px = &sd->lpDDS->pixels;
        m_nBpp = DDInitParams.nBpp;
    }
    if (!px || px->vPixels.empty()) return false;
    m_lpSD = sd;
    m_pBits = px->vPixels.data();
    m_nBytesPerPixel = 4;
    m_nPitch = px->nWidth;
    m_nWidth = px->nWidth;
    m_nHeight = px->nHeight;
    return true;
}

void cSurfaceLock::Unlock()
{
    // The software renderer writes through; nothing is copied back.
    m_lpSD = nullptr;
    m_pBits = nullptr;
}
