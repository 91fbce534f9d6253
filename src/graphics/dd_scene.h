// Frame-level machinery: the scene bracket and render targets of the Direct3D
// personality, the virtual back buffer, present (the finished frame goes to the
// display), dialog mode and pixel locks.
#pragma once
#include <cstdint>

#include "graphics/dd_surface.h"

bool DDBeginScene();
void DDEndScene();
bool DDSetRenderTarget(int32_t index, DDSURFACEDATA* sd);
void DDSetVirBackBuffer(int32_t bOn);
bool DDRedirectBackBuffer(DDSURFACEDATA*& sd);
void DDCopyVirBackBuffer(DDSURFACEDATA* back, DDSURFACEDATA* vir);

// Ends a Direct3D frame: paces it, closes the scene and hands the back buffer
// to the display. 0 when the device is lost (never, in software), else 1; also
// 1 under DirectDraw, where it does nothing.
int32_t DDPresent(int32_t fps, int32_t showStats, DDSURFACEDATA* statsSurface);
// The DirectDraw present: a flip of the primary surface, or, with bCopy (or in
// a window), a copy of the back buffer to it; then the primary goes to the
// display, in 8-bit colour with the display palette as it is now.
void DDFlipPrimary(int32_t bCopy);
namespace dd {
// Hands a finished frame to the display, 16-bit pixels widened to 8 bits a
// channel; with palette, 8-bit indices.
void ShowFrame(const cPixelBuffer& px, const uint32_t* palette);
}  // namespace dd

bool DDSetDialogMode(int32_t bOn);
// 1 when the box was shown; answer, when given, gets the button pressed.
int32_t DDMesBox(const char* text, const char* caption, UINT type, int* answer = nullptr);

struct DDSURFACEDESC2 {
    int32_t dwWidth = 0;
    int32_t dwHeight = 0;
    int32_t lPitch = 0;  // bytes
};
bool DDLock(DDSURFACEDATA* sd, DDSURFACEDESC2* desc, uint32_t*& bits, int32_t bpp);

// Pixels of a surface for the length of a scope. Every pixel is one uint32_t in
// the personality's encoding; pitch in pixels.
class cSurfaceLock {
public:
    cSurfaceLock() = default;
    cSurfaceLock(const cSurfaceLock&) = delete;
    cSurfaceLock& operator=(const cSurfaceLock&) = delete;
    ~cSurfaceLock() { Unlock(); }
    bool Lock(DDSURFACEDATA* sd);
    void Unlock();

    DDSURFACEDATA* m_lpSD = nullptr;
    uint32_t* m_pBits = nullptr;
    int32_t m_nBpp = 32;
    int32_t m_nBytesPerPixel = 4;
    int32_t m_nPitch = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};
