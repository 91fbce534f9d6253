/*
 * Starts and tears down the drawing library's back end, Direct3D or DirectDraw, and holds the
 * globals by which other code tells them apart: lpDTCon is set for the first, lpDDCon for the
 * second. DDInit stores the parameters before anything else, because the setup helpers read them,
 * then builds the context, the device objects and the screen surfaces. Only when all that has
 * worked does it mark the renderer as up and connect message boxes, frame pacing and the display
 * report. DDRelease takes the same objects down, surfaces before the device or DirectDraw object,
 * and also clears up after a start that stopped halfway.
 */
#include "graphics/dd_context.h"

#include "base/sysreport.h"
#include "base/timing.h"

#include <algorithm>
#include <memory>

#include "base/box.h"
#include "base/log.h"
#include "graphics/dd_bitmap.h"
#include "graphics/dd_blit.h"
#include "graphics/dd_font.h"
#include "graphics/dd_scene.h"
#include "platform/box.h"
#include "platform/text.h"

DDINITPARAMS DDInitParams;
// Set once a start has succeeded; a later DirectDraw start then releases the previous back end
// first.
int32_t bSetUpOnce = 0;
// Masks are held already shifted down to bit 0, so a channel is read as pixel >> nShift & dwMask
// and its mask is also its largest value.
CHANNELMASKS ChannelMasks;
CHANNELMASKS BackBufferChannels;

cDTCon* lpDTCon = nullptr;
cDDCon* lpDDCon = nullptr;
cDirect3D* lpD3D = nullptr;
cSoftDevice* lpDevice = nullptr;
cDirectDraw* lpDD = nullptr;
cDDPalette* lpDDPalette = nullptr;
cDDClipper* lpDDClipper = nullptr;
int32_t nDesktopBpp = 0;

// Both back ends fill BackBuffer. PrimarySD and DDWorkSD belong to the DirectDraw start,
// VirBackBuffer and WorkSD to the Direct3D one.
DDSURFACEDATA BackBuffer;
DDSURFACEDATA PrimarySD;
DDSURFACEDATA DDWorkSD;
DDSURFACEDATA VirBackBuffer;
DDSURFACEDATA WorkSD;

void cDDPalette::SetEntries(int32_t first, int32_t count, const PALETTEENTRY* entries)
{
    if (!entries || first < 0 || count <= 0 || first >= 256) return;
    // The check above keeps first within 0 to 255, so the room left is at least 1: first 250 with
    // count 10 copies 6 entries.
    count = std::min(count, 256 - first);
    std::copy(entries, entries + count, aEntries + first);
}

namespace {

// The primary surface's layouts: 5-6-5 at 16 bits, 8-8-8 at 32.
constexpr DWORD kPrimaryMasks32[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
constexpr DWORD kPrimaryMasks16[3] = {0xF800, 0x07E0, 0x001F};

// A surface the device owns directly (primary, attached back buffer).
void MakeDeviceSurface(DDSURFACEDATA& sd, int32_t width, int32_t height, int32_t memType)
{
    DDAllocSurfaceData(&sd);
    // DDSurfaceFormat looks at lpDTCon and DDInitParams.nBpp, so both must be settled before a
    // device surface is made.
    sd.lpDDS->pixels = cPixelBuffer(width, height, 0, DDSurfaceFormat());
    sd.nWidth = sd.nTexWidth = width;
    sd.nHeight = sd.nTexHeight = height;
    sd.nDDMemType = memType;
}

// The driver check comes before any allocation. An unsupported depth is found only after lpD3D and
// lpDTCon exist, and those then stay set until DDRelease deletes them.
bool InitD3D()
{
    DDINITPARAMS& p = DDInitParams;
    const int32_t ddi = GetDdiVersion();
    if (ddi < 9) {
        RunLog(SJ("ビデオカードのドライバがDirectX9をサポートしていません！ %d"), ddi);
        return false;
    }
    lpD3D = new cDirect3D();
    lpDTCon = new cDTCon();
    cDTCon& c = *lpDTCon;
    if (p.nWindowMode == 1 && p.bVSync) RunLogErr("RefreshRate : %d", 60);
    c.nAdapter = 0;
    c.nDeviceType = 1;
    c.bPow2 = (c.d3dCaps.TextureCaps & 2) != 0;
    c.bSquareOnly = (c.d3dCaps.TextureCaps & 0x20) != 0;
    c.bDynamicTextures = 1;
    if (p.nBpp == 32) {
        c.fmtBackBuffer = c.fmtDisplay = D3DFMT_X8R8G8B8;
        c.fmtTexture = D3DFMT_A8R8G8B8;
        ChannelMasks = CHANNELMASKS{{16, 8, 0, 24}, {255, 255, 255, 255}};
    } else if (p.nBpp == 16) {
        // In full screen the back buffer is 5-6-5 while textures are 1-5-5-5, which is why two
        // sets of channel masks are kept; in a window both are the same.
        c.fmtBackBuffer = c.fmtDisplay = p.nWindowMode == 0 ? D3DFMT_R5G6B5 : D3DFMT_A1R5G5B5;
        c.fmtTexture = D3DFMT_A1R5G5B5;
        ChannelMasks = CHANNELMASKS{{10, 5, 0, 15}, {31, 31, 31, 1}};
        // 5-6-5 has no alpha, so its alpha mask is 0 and that channel reads as 0 for any pixel.
        BackBufferChannels =
            p.nWindowMode == 0 ? CHANNELMASKS{{11, 5, 0, 16}, {31, 63, 31, 0}} : ChannelMasks;
    } else {
        return false;
    }
    lpDevice = new cSoftDevice();
    // X8R8G8B8: the screen is opaque black until something is drawn on it.
    if (p.nBpp == 32) lpDevice->backBuffer = cPixelBuffer(p.nWidth, p.nHeight, 0xFF000000);
    else lpDevice->backBuffer = cPixelBuffer(p.nWidth, p.nHeight, 0, DDPixelFormatOf(c.fmtBackBuffer));
    lpDevice->lpRenderTarget = &lpDevice->backBuffer;
    RunLog("Device HAL-HARD");
    RunLog(c.fmtBackBuffer == D3DFMT_X8R8G8B8 ? "X8R8G8B8" : c.fmtBackBuffer == D3DFMT_R5G6B5 ? "R5G6B5" : "A1R5G5B5");
    DDSetRenderStates();
    DDResetDiffuse();
    DDResetColorOp();
    DDResetAlphaOp();

    DDAllocSurfaceData(&BackBuffer);
    BackBuffer.nWidth = BackBuffer.nTexWidth = p.nWidth;
    BackBuffer.nHeight = BackBuffer.nTexHeight = p.nHeight;
    dd::CopyName(BackBuffer.szName, "BackBuffer");
    // The back buffer has no texture of its own and only points at the pixels inside lpDevice, so
    // BackBuffer must be released before the device is deleted.
    cDTData& bd = *BackBuffer.lpDT;
    bd.lpTexture = nullptr;
    bd.bRenderTarget = 1;
    bd.bTransmit = 0;
    bd.nSerial = 0;
    bd.lpSurface = &lpDevice->backBuffer;
    bd.desc = D3DSURFACE_DESC{c.fmtBackBuffer, D3DPOOL_DEFAULT, p.nWidth, p.nHeight};
    // The back buffer took serial 0, so the counter starts past it.
    c.nTextureSerial = 1;
    c.nFontSerial = 0;

    DDSetVirBackBuffer(0);
    c.bCopyingVirBack = 0;
    DDCreateSurface(&VirBackBuffer, p.nWidth, p.nHeight, 0, 0, 0, nullptr, 0);
    dd::CopyName(VirBackBuffer.szName, "VirBackBuffer");
    DDCreateSurface(&WorkSD, p.nWidth, p.nHeight, 0, 0, 0, nullptr, 0);
    dd::CopyName(WorkSD.szName, "WorkSD");
    return true;
}

// Returns 0 or a code that DDCheckInitErr can name: 3 for an unsupported depth, 4 for a surface
// that could not be made. lpDD is created before the first failure can occur, so DDRelease takes
// its DirectDraw branch and frees whatever was built.
int32_t InitFullScreen(int32_t width, int32_t height, int32_t bpp)
{
    DDWorkSD.nDDMemType = 1;
    lpDD = new cDirectDraw();
    if (bpp != 8 && bpp != 16 && bpp != 32) {
        RunLog("SetDisplayMode Err");
        return 3;
    }
    MakeDeviceSurface(PrimarySD, width, height, 0);
    MakeDeviceSurface(BackBuffer, width, height, 0);
    if (!DDCreateSurface(&DDWorkSD, width, height, 0, 1, 0, nullptr, 0)) return 4;
    lpDDPalette = new cDDPalette();
    // Until a palette is loaded, entry 0 is pure blue and the others form a yellow ramp, such as
    // (100, 100, 0) for entry 100.
    for (int32_t i = 0; i < 256; ++i)
        lpDDPalette->aEntries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i == 0 ? 255 : 0), PC_RESERVED};
    // At 8 bits a pixel is a palette number with no channels to describe.
    if (bpp > 8) DDGetPixelFormat(ChannelMasks);
    return 0;
}

// Differs from full screen in that BackBuffer is an ordinary created surface, a clipper is made,
// and an unsupported depth is reported as 4, because the primary surface is what fails here.
int32_t InitWindow(int32_t width, int32_t height, int32_t bpp)
{
    // Our window shows frames of any depth, so the "desktop" has the game's depth.
    nDesktopBpp = bpp;
    lpDD = new cDirectDraw();
    if (bpp != 8 && bpp != 16 && bpp != 32) {
        RunLog("Primary CreateSurface Err");
        return 4;
    }
    MakeDeviceSurface(PrimarySD, width, height, 0);
    if (!DDCreateSurface(&BackBuffer, width, height, 0, 0, 0, nullptr, 0)) return 4;
    if (!DDCreateSurface(&DDWorkSD, width, height, 0, 1, 0, nullptr, 0)) return 4;
    lpDDPalette = new cDDPalette();
    for (int32_t i = 0; i < 256; ++i) {
        bool sys = i < 10 || i >= 246;
        // In a PC_EXPLICIT entry the red and green bytes together form a hardware palette index,
        // so red carries i and green must stay 0.
        lpDDPalette->aEntries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(sys ? 0 : i), 0,
                                                sys ? PC_EXPLICIT : PC_RESERVED};
    }
    if (nDesktopBpp > 8) DDGetPixelFormat(ChannelMasks);
    lpDDClipper = new cDDClipper();
    return 0;
}

// Boxes over a full-screen frame: dialog mode around the box, and the answer
// goes back to the caller.
bool FullScreenBox(const char* text, const char* caption, UINT type, int* answer)
{
    // On false the answer is left unwritten, so the caller must look at the result before using
    // it.
    if (!DDInitParams.bRendererUp || DDInitParams.nWindowMode != 0) return false;
    *answer = 0;  // when no box could be shown
    DDMesBox(text, caption, type, answer);
    return true;
}

// The pacing statistics, drawn with the bitmap font the pacer was given.
void PacingText(DDSURFACEDATA* font, int x, int y, int cellW, int cellH, const std::string& text)
{
    // The text goes through "%s" so that a percent sign in it is not taken as a format.
    DDTextF(&BackBuffer, x, y, cellW, cellH, font, "%s", text.c_str());
}

}  // namespace

void DDSetRenderStates()
{
    // The software device always culls nothing, blends straight alpha and
    // samples points with wrapping; there is no state to set.
}

// Codes without a case here, 0 among them, count as success, so a new failure code needs its own
// case or DDInit will carry on.
bool DDCheckInitErr(int32_t code)
{
    const char* name = nullptr;
    switch (code) {
    case 1: name = "CREATEEX_ERR"; break;
    case 2: name = "SETCOOPLEVEL_ERR"; break;
    case 3: name = "SETDISPLAYMODE_ERR"; break;
    case 4: name = "CREATESURFACE_ERR"; break;
    case 5: name = "GETATTACHEDSURFACE_ERR"; break;
    case 6: name = "CREATEPALETTE_ERR"; break;
    case 7: name = "SETPALETTE_ERR"; break;
    case 10: name = "CLIPPER_ERR"; break;
    case 11: name = "SETHWND_ERR"; break;
    case 12: name = "SETCLIPPER_ERR"; break;
    default: return true;
    }
    ErrLogF("%s", name);
    return false;
}

void DDGetPixelFormat(CHANNELMASKS& channels)
{
    // InitD3D sets the Direct3D masks itself, and they must not be replaced by the primary
    // surface's layout.
    if (lpDTCon) return;
    // A window takes its depth from nDesktopBpp, which InitWindow therefore sets before it asks
    // for the masks.
    const bool bits16 = (DDInitParams.nWindowMode == 0 ? DDInitParams.nBpp : nDesktopBpp) == 16;
    const DWORD* masks = bits16 ? kPrimaryMasks16 : kPrimaryMasks32;
    const int32_t bitCount = bits16 ? 16 : 32;
    // Only red, green and blue are written; the alpha slot keeps what the reset in DDInit gave it.
    for (int32_t c = 0; c < 3; ++c) {
        DWORD mask = masks[c];
        // For 0x07E0 the search stops at shift 5 and leaves a mask of 63. The bitCount limit ends
        // it for a mask with no bits set, which then yields 0 for both values.
        int32_t shift = 0;
        while (shift < bitCount && !(mask >> shift & 1)) ++shift;
        channels.nShift[c] = shift < bitCount ? shift : 0;
        channels.dwMask[c] = shift < bitCount ? mask >> shift : 0;
    }
}

int32_t DDPixelFormatOf(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A1R5G5B5: return PIXFMT_A1R5G5B5;
    case D3DFMT_R5G6B5: return PIXFMT_R5G6B5;
    // Both 32-bit formats, with and without alpha, share this layout.
    default: return PIXFMT_ARGB32;
    }
}

int32_t DDSurfaceFormat()
{
    if (lpDTCon) return DDPixelFormatOf(lpDTCon->fmtTexture);
    // 8-bit DirectDraw also gets 32-bit cells; each then holds a palette number rather than a
    // colour.
    return DDInitParams.nBpp == 16 ? PIXFMT_R5G6B5 : PIXFMT_ARGB32;
}

bool DDInit(int32_t useD3D, HWND hWnd, int32_t width, int32_t height, int32_t bpp, int32_t vsync, int32_t windowMode,
            int32_t backBufferMode, int32_t refreshRate, int32_t setRefresh, DDSURFACEDATA* sdTable,
            cPictureDef* pictureTable, int32_t tableCount, int32_t reserved)
{
    (void)reserved;
    DDINITPARAMS& p = DDInitParams;
    // A failed Direct3D start must not leave its alpha channel to DirectDraw.
    ChannelMasks = BackBufferChannels = CHANNELMASKS{};
    p.bUseD3D = useD3D ? 1 : 0;
    p.hWnd = hWnd;
    p.nWidth = width;
    p.nHeight = height;
    p.nBpp = bpp;
    p.nBytesPerPixel = bpp / 8;
    p.nWindowMode = windowMode;
    p.nBackBufferMode = backBufferMode;
    p.bVSync = vsync;
    p.nRefreshRate = refreshRate;
    p.bSetRefresh = setRefresh;
    p.lpSDTable = sdTable;
    p.lpPictureTable = pictureTable;
    p.nTableCount = tableCount;
    RunLogErr("VSync : %d", vsync);
    // Sizes are refused before anything is allocated or released, though DDInitParams already
    // holds the rejected values.
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return false;

    if (p.bUseD3D) {
        if (!InitD3D()) return false;
    } else {
        int32_t code;
        if (windowMode == 0) {
            if (bSetUpOnce) DDEnd();
            // The context has to be made after the release above, since DDRelease deletes lpDDCon.
            lpDDCon = new cDDCon();
            code = InitFullScreen(width, height, bpp);
        } else {
            if (bSetUpOnce) DDRelease();
            lpDDCon = new cDDCon();
            code = InitWindow(width, height, bpp);
        }
        if (!DDCheckInitErr(code)) return false;
    }
    // Set only now because FullScreenBox tests it: until every surface exists, no box may be drawn
    // through the renderer.
    p.bRendererUp = 1;
    bSetUpOnce = 1;
    SetFullScreenBoxHook(&FullScreenBox);
    // Frame pacing and the display report follow the back end that came up.
    SetPacingD3D(p.bUseD3D != 0);
    SetPacingTextFunc(&PacingText);
    cDisplayState state;
    state.bWindowed = windowMode != 0;
    state.nBpp = bpp;
    state.bDirectDraw = p.bUseD3D ? 0 : 1;
    state.bDirect3D = p.bUseD3D ? 1 : 0;
    state.nRefreshRate = static_cast<uint32_t>(refreshRate);
    SetDisplayState(state);
    return true;
}

// Each branch runs only if its main object exists, and every pointer is set to null after its
// delete. The deletes after both branches therefore do nothing following a complete release, and a
// second call finds no back end to take down.
void DDRelease()
{
    ClearDisplayState();
    auto releaseTable = []() {
        // A null table is allowed; the loop then ends at once.
        for (int32_t i = 0; DDInitParams.lpSDTable && i < DDInitParams.nTableCount; ++i)
            DDReleaseSurface(&DDInitParams.lpSDTable[i]);
    };
    if (lpDD) {
        releaseTable();
        delete lpDDClipper;
        lpDDClipper = nullptr;
        delete lpDDPalette;
        // DDSetDisplayPalette and DDFileDlgPalette test this pointer, so clearing it turns them
        // into no-ops.
        lpDDPalette = nullptr;
        DDReleaseSurface(&BackBuffer);
        DDReleaseSurface(&PrimarySD);
        DDReleaseSurface(&DDWorkSD);
        delete lpDD;
        lpDD = nullptr;
        delete lpDDCon;
        lpDDCon = nullptr;
    }
    if (lpD3D) {
        releaseTable();
        DDReleaseSurface(&WorkSD);
        DDReleaseSurface(&VirBackBuffer);
        // The surfaces go while lpDevice and lpDTCon are still set: BackBuffer refers to pixels
        // inside the device, and code that tests lpDTCon must still see Direct3D.
        DDReleaseSurface(&BackBuffer);
        delete lpDevice;
        lpDevice = nullptr;
        delete lpD3D;
        lpD3D = nullptr;
        delete lpDTCon;
        lpDTCon = nullptr;
        TextureList.clear();
    }
    // A context made by a start-up that failed before its device.
    delete lpDTCon;
    lpDTCon = nullptr;
    delete lpDDCon;
    lpDDCon = nullptr;
    DDInitParams.bRendererUp = 0;
}

void DDEnd() { DDRelease(); }
