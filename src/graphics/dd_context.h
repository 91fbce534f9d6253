// The drawing library's global state: settings of DDInit, the context of the
// active back-end personality (Direct3D or DirectDraw rules over one software
// renderer), channel tables and the global surfaces every frame draws to.
#pragma once
#include <cstdint>
#include <string>

#include "graphics/dd_surface.h"
#include "graphics/dd_types.h"

struct DDINITPARAMS {
    int32_t bUseD3D = 0;
    int32_t bRendererUp = 0;
    HWND hWnd = nullptr;
    int32_t nWidth = 0, nHeight = 0;
    int32_t nBpp = 0;  // 8, 16 or 32
    int32_t nBytesPerPixel = 0;
    int32_t nWindowMode = 0;
    int32_t nBackBufferMode = 0;
    int32_t bVSync = 0;
    DWORD dwTransmit = 0;
    int32_t nRefreshRate = 0;
    int32_t bSetRefresh = 0;
    DDSURFACEDATA* lpSDTable = nullptr;
    cPictureDef* lpPictureTable = nullptr;
    int32_t nTableCount = 0;
};
extern DDINITPARAMS DDInitParams;
extern int32_t bSetUpOnce;

// Shift of each channel's lowest bit and its mask shifted down to bit 0, in the
// order red, green, blue, alpha.
struct CHANNELMASKS {
    int32_t nShift[4] = {};
    DWORD dwMask[4] = {};
};
enum { CH_RED = 0, CH_GREEN = 1, CH_BLUE = 2, CH_ALPHA = 3 };
extern CHANNELMASKS ChannelMasks;
extern CHANNELMASKS BackBufferChannels;

// Capabilities of the software device.
struct D3DCAPS9 {
    int32_t MaxTextureWidth = 8192;
    int32_t MaxTextureHeight = 8192;
    DWORD TextureCaps = 0;  // no power-of-two or square-only rule
};

// Results of the device's cooperative-level test.
constexpr int32_t D3D_OK = 0;
constexpr int32_t D3DERR_DEVICELOST = static_cast<int32_t>(0x88760868u);
constexpr int32_t D3DERR_DEVICENOTRESET = static_cast<int32_t>(0x88760869u);

// The software device behind the Direct3D personality. It is lost only when
// the display-loss aid says so; its cooperative-level test then answers
// "lost, not resettable yet" nResetRefusals times before a reset may succeed.
struct cSoftDevice {
    cPixelBuffer backBuffer;
    cPixelBuffer* lpRenderTarget = nullptr;
    int32_t bInScene = 0;
    uint32_t nScenes = 0;  // BeginScene calls so far
    int32_t bLost = 0;
    int32_t nResetRefusals = 0;
    uint32_t nResets = 0;

    int32_t TestCooperativeLevel()
    {
        if (!bLost) return D3D_OK;
        if (nResetRefusals > 0) {
            --nResetRefusals;
            return D3DERR_DEVICELOST;
        }
        return D3DERR_DEVICENOTRESET;
    }
    bool Reset()
    {
        if (!bLost || nResetRefusals > 0) return !bLost;
        bLost = 0;
        bInScene = 0;
        lpRenderTarget = &backBuffer;
        ++nResets;
        return true;
    }
};

struct cDTCon {
    D3DFORMAT fmtBackBuffer = D3DFMT_UNKNOWN;
    D3DFORMAT fmtTexture = D3DFMT_UNKNOWN;
    int32_t nAdapter = 0;
    int32_t nDeviceType = 0;
    D3DFORMAT fmtDisplay = D3DFMT_UNKNOWN;
    D3DCAPS9 d3dCaps;
    int32_t bPow2 = 0, bSquareOnly = 0, bDynamicTextures = 0;
    int32_t bVirBackBuffer = 0;
    DDSURFACEDATA* lpHomeTarget = nullptr;
    int32_t bCopyingVirBack = 0;
    RGBTRIPLE rgbTransmit;
    RGBTRIPLE rgbKey16;
    DWORD dwTransparent = 0;
    DWORD dwBackTransparent = 0;
    WORD wTransmit_16 = 0;
    int32_t bInScene = 0;
    DWORD dwDiffuse = 0xFFFFFFFF;
    int32_t nColorOp = 4;
    int32_t nAlphaOp = 4;
    int32_t nTextureSerial = 0;
    int32_t nFontSerial = 0;
    std::string strTextureErr;
};

struct cDDCon {
    RGBTRIPLE rgbTransmit;
    RGBTRIPLE rgbKey16;
    int32_t nFontSerial = 0;
};

extern cDTCon* lpDTCon;
extern cDDCon* lpDDCon;

// The device objects of the two personalities (null when not in use).
struct cDirect3D {};
struct cDirectDraw {};
struct cDDPalette {
    PALETTEENTRY aEntries[256];
    void SetEntries(int32_t first, int32_t count, const PALETTEENTRY* entries);
};
struct cDDClipper {};
extern cDirect3D* lpD3D;
extern cSoftDevice* lpDevice;
extern cDirectDraw* lpDD;
extern cDDPalette* lpDDPalette;
extern cDDClipper* lpDDClipper;
extern int32_t nDesktopBpp;

extern DDSURFACEDATA BackBuffer;
extern DDSURFACEDATA PrimarySD;
extern DDSURFACEDATA DDWorkSD;
extern DDSURFACEDATA VirBackBuffer;
extern DDSURFACEDATA WorkSD;

bool DDInit(int32_t useD3D, HWND hWnd, int32_t width, int32_t height, int32_t bpp, int32_t vsync, int32_t windowMode,
            int32_t backBufferMode, int32_t refreshRate, int32_t setRefresh, DDSURFACEDATA* sdTable,
            cPictureDef* pictureTable, int32_t tableCount, int32_t reserved);
void DDRelease();
void DDEnd();
void DDSetRenderStates();
bool DDCheckInitErr(int32_t code);
void DDGetPixelFormat(CHANNELMASKS& channels);
// The buffer layout of a Direct3D format, and of the surfaces the library
// makes now (textures under Direct3D, every surface under DirectDraw).
int32_t DDPixelFormatOf(D3DFORMAT format);
int32_t DDSurfaceFormat();

// True while the Direct3D personality is active.
inline bool DDIsD3D() { return lpDTCon != nullptr; }
