// Surfaces of the drawing library: the record every picture lives in, its
// back-end data, the picture definitions and the operations that make, fill
// from files, copy and free surfaces.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "base/checked.h"
#include "graphics/dd_types.h"

// Direct3D memory types.
enum : int32_t { DTMEMORYTYPE_VIDEO_RT = 0, DTMEMORYTYPE_SYSTEM = 1, DTMEMORYTYPE_VIDEO_NORT = 2 };

struct D3DSURFACE_DESC {
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    int32_t Width = 0;
    int32_t Height = 0;
};

// Direct3D texture data of a surface.
struct cDTData {
    int32_t nSerial = 0;
    cPixelBuffer* lpSurface = nullptr;        // level 0; for BackBuffer the device's back buffer
    cPixelBuffer* lpSystemSurface = nullptr;  // the software renderer reads render targets directly
    void* lpVB = nullptr;                     // quads are rasterised directly, no vertex buffer
    cPixelBuffer* lpTexture = nullptr;        // owned
    D3DSURFACE_DESC desc;
    int32_t nMemType = 0;
    int32_t bTransmit = 0;
    int32_t bRenderTarget = 0;
};

// DirectDraw surface of the software renderer. bLost is the device's own
// flag (IsLost answers DDERR_SURFACELOST); Restore clears it and leaves the
// pixels as they are.
struct cDDSurface {
    cPixelBuffer pixels;
    int32_t bColorKey = 0;  // source colour key set
    DWORD dwColorKey = 0;
    int32_t bSystemMemory = 0;
    int32_t bLost = 0;

    cDDSurface();
    ~cDDSurface();
    cDDSurface(const cDDSurface&) = delete;
    cDDSurface& operator=(const cDDSurface&) = delete;
    bool IsLost() const { return bLost != 0; }
    void Restore() { bLost = 0; }
};
// Every DirectDraw surface alive now, in creation order (the display loss
// reaches them all).
std::vector<cDDSurface*> DDLiveSurfaces();

struct DDSURFACEDATA {
    cDTData* lpDT = nullptr;
    cDDSurface* lpDDS = nullptr;
    char szName[260] = {};
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nTexWidth = 0;
    int32_t nTexHeight = 0;
    char szFileName[260] = {};
    int32_t nDDMemType = 0;
    int32_t nMirrorW = 0;
    int32_t nMirrorH = 0;
    DDSURFACEDATA* lpShareSD = nullptr;
    int32_t bLost = 0;
};

struct cPictureDef {
    char szFile[260] = {};
    int32_t bTransmit = 0;
    int32_t nDDMemType = 0;
    int32_t nD3DMemType = 0;
    DDSURFACEDATA* lpShareSD = nullptr;
    int32_t bPalMap = 0;
    int32_t bOptional = 0;
    int32_t nMirrorW = 0;
    int32_t nMirrorH = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
};

// Every surface that owns a Direct3D texture, in creation order. Owners keep
// their records at stable addresses (fixed tables, lists, or vectors that do
// not grow while the surfaces live), and a release removes the entry.
extern std::list<DDSURFACEDATA*> TextureList;

// The pixels a surface draws into or from (after sharing); null when it has none.
cPixelBuffer* DDSurfacePixels(DDSURFACEDATA* sd);

void DDAllocSurfaceData(DDSURFACEDATA* sd);
bool DDCreateSurface(DDSURFACEDATA* sd, int32_t width, int32_t height, int32_t transmit, int32_t ddMem, int32_t d3dMem,
                     DDSURFACEDATA* shareSD, int32_t restore);
int32_t DDCreateSurfaceFromFile(DDSURFACEDATA* sd, const char* file, int32_t transmit, int32_t bpp, int32_t ddMem,
                                int32_t d3dMem, DDSURFACEDATA* shareSD, int32_t palMap, int32_t mirrorW, int32_t mirrorH,
                                int32_t restore);
// DDCreateSurface for a picture made late, while a frame is being drawn: the
// device's render target stays where the frame has it.
bool DDCreateSurfaceInFrame(DDSURFACEDATA* sd, int32_t width, int32_t height, int32_t transmit, int32_t ddMem,
                            int32_t d3dMem);
bool DDCheckLoadErr(int32_t code);
bool DDLoadPictures(DDSURFACEDATA* sdTable, const int32_t* indices, int32_t count);

bool DDAddSurface(cVecChk<DDSURFACEDATA>& sds, cVecChk<cPictureDef>& defs, int32_t width, int32_t height, int32_t transmit,
                  int32_t ddMem, int32_t d3dMem, DDSURFACEDATA* shareSD);
bool DDAddSurfaceList(cListChk<DDSURFACEDATA>& sds, cListChk<cPictureDef>& defs, int32_t width, int32_t height,
                      int32_t transmit, int32_t ddMem, int32_t d3dMem, DDSURFACEDATA* shareSD);
bool DDInsertSurfaceList(cListChk<DDSURFACEDATA>& sds, cListChk<cPictureDef>& defs, int32_t index, int32_t width,
                         int32_t height, int32_t transmit, int32_t ddMem, int32_t d3dMem, DDSURFACEDATA* shareSD);
bool DDRemoveSurfaceList(cListChk<DDSURFACEDATA>& sds, cListChk<cPictureDef>& defs, DDSURFACEDATA* sd);

void DDReleaseSurface(DDSURFACEDATA* sd);
void DDReleaseSurfaceVec(cVecChk<DDSURFACEDATA>& sds);
void DDReleaseSurfaceList(cListChk<DDSURFACEDATA>& sds);

bool DDReloadSurface(DDSURFACEDATA* sd, int32_t bpp);
bool CopyBitmap(DDSURFACEDATA* sd, const char* file, int32_t bpp, int32_t palMap, int32_t mirrorW, int32_t mirrorH);
bool CreateMirror(DDSURFACEDATA* target, DDSURFACEDATA* source, int32_t mirrorW, int32_t mirrorH);
bool DDCheckBmpSize(int32_t& out, const char* file, int32_t maxWidth, int32_t maxHeight);
void DDAdjustTexSize(int32_t& width, int32_t& height);
bool DDCheckTexSize(int32_t width, int32_t height);
void DDRedirectShared(DDSURFACEDATA*& sd);
