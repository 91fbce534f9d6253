/*
 * Makes, tracks and frees the pixel storage behind DDSURFACEDATA records. DDCreateSurface picks
 * the back end by the live context: Direct3D records get a cDTData with a texture and an entry in
 * TextureList, DirectDraw ones a cDDSurface that registers itself in the live list. A sharing
 * Direct3D record owns no texture and is resolved through DDRedirectShared. The add, insert and
 * remove functions keep a container of records in step with a parallel container of definitions.
 * The records have no destructor that frees anything, so DDReleaseSurface has to be called before
 * one is dropped.
 */
#include "graphics/dd_surface.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "base/box.h"
#include "base/log.h"
#include "graphics/dd_colour.h"
#include "graphics/dd_context.h"
#include "graphics/dd_fill.h"
#include "graphics/dd_raster.h"
#include "graphics/dd_scene.h"
#include "platform/msgqueue.h"
#include "platform/text.h"

std::list<DDSURFACEDATA*> TextureList;

namespace {
// Surfaces may be made on the stage loader's thread as well.
std::mutex gLiveMutex;
// Not an owner: the cDDSurface constructor and destructor add and remove the entries, under
// gLiveMutex.
std::list<cDDSurface*> gLiveSurfaces;
}  // namespace

cDDSurface::cDDSurface()
{
    std::lock_guard<std::mutex> lock(gLiveMutex);
    gLiveSurfaces.push_back(this);
}

cDDSurface::~cDDSurface()
{
    std::lock_guard<std::mutex> lock(gLiveMutex);
    gLiveSurfaces.remove(this);
}

std::vector<cDDSurface*> DDLiveSurfaces()
{
    std::lock_guard<std::mutex> lock(gLiveMutex);
    // The copy is made under the lock, so the caller can walk it without holding the mutex. It
    // does not keep the surfaces alive.
    return {gLiveSurfaces.begin(), gLiveSurfaces.end()};
}

namespace {
// A context still allocated when the process ends is released here, before the
// texture list it refers to goes away.
struct cStaticCleanup {
    // Statics of one source file are destroyed in reverse order of definition, so this object has
    // to stay below TextureList and gLiveSurfaces.
    ~cStaticCleanup() { DDRelease(); }
} StaticCleanup;
}  // namespace

namespace dd {
void CopyName(char (&dst)[260], const char* src)
{
    // A reload names the file the record already holds.
    if (src == dst) return;
    // strncpy writes no terminator when the source fills the count, hence the explicit 0 below; a
    // name keeps at most 259 bytes.
    std::strncpy(dst, src ? src : "", sizeof dst - 1);
    dst[sizeof dst - 1] = 0;
}
}  // namespace dd

cPixelBuffer* DDSurfacePixels(DDSURFACEDATA* sd)
{
    if (!sd) return nullptr;
    // lpShareSD is not followed here, and a sharing record has no surface of its own, so callers
    // resolve sharing first. The result can also be null after a failed texture creation.
    if (sd->lpDT) return sd->lpDT->lpSurface;
    if (sd->lpDDS) return &sd->lpDDS->pixels;
    return nullptr;
}

// Data already present is kept, which lets a restore reuse it. CreateSurfaceD3D uses lpDT straight
// after this call, so bUseD3D must be set whenever lpDTCon exists.
void DDAllocSurfaceData(DDSURFACEDATA* sd)
{
    if (DDInitParams.bUseD3D) {
        if (!sd->lpDT) sd->lpDT = new cDTData();
    } else {
        if (!sd->lpDDS) sd->lpDDS = new cDDSurface();
    }
}

void DDAdjustTexSize(int32_t& width, int32_t& height)
{
    if (!lpDTCon) return;
    auto pow2 = [](int32_t v) {
        if (v <= 0) return v;
        // The 1 << 30 bound stops the shift before it overflows; zero and negative sizes were
        // returned unchanged above.
        int32_t p = 1;
        while (p < v && p < (1 << 30)) p <<= 1;
        return p;
    };
    if (lpDTCon->bPow2) {
        width = pow2(width);
        height = pow2(height);
    }
    // Done after the rounding, so the side stays a power of two: 640 x 480 becomes 1024 x 512,
    // then 1024 x 1024.
    if (lpDTCon->bSquareOnly) width = height = std::max(width, height);
}

// Tests both sides separately, so an image too wide and too high logs two messages. It only
// reports; the refusal itself comes from MakeTexture.
bool DDCheckTexSize(int32_t width, int32_t height)
{
    if (!lpDTCon) return true;
    bool ok = true;
    if (width > lpDTCon->d3dCaps.MaxTextureWidth) {
        RunLogErr(SJ("このビデオカードでは横幅%dを超える画像はサポートされていません！"), lpDTCon->d3dCaps.MaxTextureWidth);
        ok = false;
    }
    if (height > lpDTCon->d3dCaps.MaxTextureHeight) {
        RunLogErr(SJ("このビデオカードでは縦幅%dを超える画像はサポートされていません！"), lpDTCon->d3dCaps.MaxTextureHeight);
        ok = false;
    }
    return ok;
}

void DDRedirectShared(DDSURFACEDATA*& sd)
{
    // Follows one link, not a chain, so lpShareSD should name a record that owns its texture.
    if (lpDTCon && sd && sd->lpShareSD) sd = sd->lpShareSD;
}

namespace {

// A texture of the software device. Sizes beyond the device's limit are not
// made: the draws from such a record then draw nothing.
bool MakeTexture(cDTData* dt, int32_t texW, int32_t texH, D3DPOOL pool)
{
    // The old texture goes first and both pointers are cleared, so a refused size leaves nulls
    // rather than pointers to freed pixels.
    delete dt->lpTexture;
    dt->lpTexture = nullptr;
    dt->lpSurface = nullptr;
    if (texW <= 0 || texH <= 0 || texW > lpDTCon->d3dCaps.MaxTextureWidth || texH > lpDTCon->d3dCaps.MaxTextureHeight)
        return false;
    dt->lpTexture = new cPixelBuffer(texW, texH, 0, DDSurfaceFormat());
    dt->lpSurface = dt->lpTexture;
    dt->desc = D3DSURFACE_DESC{lpDTCon->fmtTexture, pool, texW, texH};
    return true;
}

bool CreateSurfaceD3D(DDSURFACEDATA* sd, int32_t width, int32_t height, int32_t transmit, int32_t ddMem, int32_t d3dMem,
                      DDSURFACEDATA* shareSD, int32_t restore)
{
    DDAllocSurfaceData(sd);
    cDTData* dt = sd->lpDT;
    // A restore skips this block and so keeps the record's names, memory type, transmit flag and
    // serial.
    if (!restore) {
        dd::CopyName(sd->szName, "OffScreen");
        dd::CopyName(sd->szFileName, "E");
        dt->nMemType = d3dMem;
        dt->lpSurface = dt->lpSystemSurface = nullptr;
        dt->bTransmit = transmit == 1;
        if (!shareSD) dt->nSerial = lpDTCon->nTextureSerial++;
    }
    // A sharing record only notes sizes and the link: it makes no texture and does not enter
    // TextureList.
    if (shareSD) {
        sd->lpShareSD = shareSD;
        sd->nWidth = sd->nTexWidth = width;
        sd->nHeight = sd->nTexHeight = height;
        sd->nDDMemType = ddMem;
        return true;
    }
    int32_t texW = width, texH = height;
    DDAdjustTexSize(texW, texH);
    if (!DDCheckTexSize(texW, texH)) RunLogErr("%s", SJ("上記の理由でテクスチャの描画が失敗する可能性があります。(空)"));
    // From here on both video types are one case, a render target.
    if (dt->nMemType == DTMEMORYTYPE_VIDEO_NORT) dt->nMemType = DTMEMORYTYPE_VIDEO_RT;
    bool zeroed = false;  // a new texture holds zeros already
    if (dt->nMemType == DTMEMORYTYPE_VIDEO_RT) {
        dt->bRenderTarget = 1;
        if (!MakeTexture(dt, texW, texH, D3DPOOL_DEFAULT)) return false;
        zeroed = true;
    } else if (!restore || !dt->lpTexture) {
        dt->bRenderTarget = 0;
        zeroed = true;
        if (!MakeTexture(dt, texW, texH, D3DPOOL_SYSTEMMEM)) {
            // Failure here is treated as fatal and asks the main window to close, whereas a failed
            // render target above merely returns false.
            RunLogErr("D3DXCreateTexture Err hr = %x", 0x8876017Cu);
            if (!lpDTCon->strTextureErr.empty()) ErrBoxF("%s", lpDTCon->strTextureErr.c_str());
            PostMessageA(hWndMain, WM_CLOSE, 0, 0);
            return false;
        }
    } else {
        // A restore that still has its texture keeps the pixels too: such a record is no render
        // target, so the clear below passes it by.
        dt->lpSurface = dt->lpTexture;
    }
    sd->nWidth = width;
    sd->nHeight = height;
    // The picture keeps the size asked for while the texture may be larger, such as 640 x 480
    // inside 1024 x 512.
    sd->nTexWidth = dt->lpTexture->nWidth;
    sd->nTexHeight = dt->lpTexture->nHeight;
    // Doubles as the test for a render target: other textures are refused and stay uncleared.
    if (DDSetRenderTarget(0, sd)) {
        // Writing zeros over a new texture would only bring its pages in.
        const uint32_t clear = dd::ClearValue(*dt->lpSurface, lpDTCon->dwBackTransparent);
        if (!zeroed || clear != 0) dd::RasterClear(*dt->lpSurface, 0, 0, sd->nTexWidth, sd->nTexHeight, clear);
        DDSetRenderTarget(0, lpDTCon->lpHomeTarget);
    }
    // A restored record is listed from its first creation; adding it again would make a duplicate.
    if (!restore) TextureList.push_back(sd);
    return true;
}

bool CreateSurfaceDD(DDSURFACEDATA* sd, int32_t width, int32_t height, int32_t transmit, int32_t ddMem)
{
    DDAllocSurfaceData(sd);
    cDDSurface* s = sd->lpDDS;
    // A refused size leaves lpDDS allocated, so a new record then has a surface with no pixels;
    // users have to check for an empty store.
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) {
        RunLogErr(ddMem == 1 ? "CreateSurface System Err" : "CreateSurface Video -> System Err");
        return false;
    }
    s->pixels = cPixelBuffer(width, height, 0, DDSurfaceFormat());
    s->bSystemMemory = ddMem == 1;
    s->bColorKey = transmit == 1;
    // The key value is stored even when bColorKey is 0; the flag alone tells whether it applies.
    s->dwColorKey = DDInitParams.dwTransmit;
    sd->nWidth = sd->nTexWidth = width;
    sd->nHeight = sd->nTexHeight = height;
    sd->nDDMemType = ddMem;
    DDFillRect(sd, 0, 0, width, height, 0);
    return true;
}

}  // namespace

bool DDCreateSurface(DDSURFACEDATA* sd, int32_t width, int32_t height, int32_t transmit, int32_t ddMem, int32_t d3dMem,
                     DDSURFACEDATA* shareSD, int32_t restore)
{
    if (!sd) return false;
    if (lpDTCon) return CreateSurfaceD3D(sd, width, height, transmit, ddMem, d3dMem, shareSD, restore);
    if (!lpDDCon) return false;
    // shareSD, d3dMem and restore have no effect under DirectDraw: each record gets pixels of its
    // own.
    return CreateSurfaceDD(sd, width, height, transmit, ddMem);
}

bool DDCreateSurfaceInFrame(DDSURFACEDATA* sd, int32_t width, int32_t height, int32_t transmit, int32_t ddMem,
                            int32_t d3dMem)
{
    // Making a texture sets the device back to its home target.
    cPixelBuffer* target = lpDevice ? lpDevice->lpRenderTarget : nullptr;
    const bool ok = DDCreateSurface(sd, width, height, transmit, ddMem, d3dMem, nullptr, 0);
    // Put back whether or not the creation succeeded.
    if (lpDevice) lpDevice->lpRenderTarget = target;
    return ok;
}

void DDReleaseSurface(DDSURFACEDATA* sd)
{
    if (!sd) return;
    if (sd->lpDT) {
        cDTData* dt = sd->lpDT;
        // A sharing record frees only its own cDTData; the texture belongs to the record it points
        // to.
        if (!sd->lpShareSD) {
            delete dt->lpTexture;
            int32_t serial = dt->nSerial;
            // Entries match by address or by serial. The walk reads through the other listed
            // records, so each of them must still be alive.
            TextureList.remove_if([&](DDSURFACEDATA* e) { return e == sd || (e->lpDT && e->lpDT->nSerial == serial); });
        }
        delete dt;
        sd->lpDT = nullptr;
    }
    if (sd->lpDDS) {
        delete sd->lpDDS;
        sd->lpDDS = nullptr;
    }
}

void DDReleaseSurfaceVec(cVecChk<DDSURFACEDATA>& sds)
{
    for (auto& sd : sds) DDReleaseSurface(&sd);
}

void DDReleaseSurfaceList(cListChk<DDSURFACEDATA>& sds)
{
    for (auto& sd : sds) DDReleaseSurface(&sd);
}

namespace {
cPictureDef MakeDef(int32_t transmit, int32_t ddMem, int32_t d3dMem, DDSURFACEDATA* shareSD)
{
    cPictureDef def;
    def.bTransmit = transmit;
    def.nDDMemType = ddMem;
    def.nD3DMemType = d3dMem;
    def.lpShareSD = shareSD;
    return def;
}
}  // namespace

bool DDAddSurface(cVecChk<DDSURFACEDATA>& sds, cVecChk<cPictureDef>& defs, int32_t width, int32_t height, int32_t transmit,
                  int32_t ddMem, int32_t d3dMem, DDSURFACEDATA* shareSD)
{
    // Growing the vector moves its records: the texture list follows them.
    std::vector<std::pair<DDSURFACEDATA*, size_t>> listed;
    // Remembers the index of each listed record before the vector grows. Afterwards the old
    // addresses are only compared, not read through: an entry for the old &sds[2] becomes the new
    // &sds[2].
    for (size_t i = 0; i < sds.size(); ++i)
        for (auto& e : TextureList)
            if (e == &sds[i]) listed.emplace_back(e, i);
    sds.emplace_back();
    for (auto& [old, index] : listed)
        for (auto& e : TextureList)
            if (e == old) e = &sds[index];
    defs.push_back(MakeDef(transmit, ddMem, d3dMem, shareSD));
    // If the creation fails, the record and its definition both stay, so the two containers keep
    // matching indices.
    return DDCreateSurface(&sds.back(), width, height, transmit, ddMem, d3dMem, shareSD, 0);
}

bool DDAddSurfaceList(cListChk<DDSURFACEDATA>& sds, cListChk<cPictureDef>& defs, int32_t width, int32_t height,
                      int32_t transmit, int32_t ddMem, int32_t d3dMem, DDSURFACEDATA* shareSD)
{
    sds.emplace_back();
    defs.push_back(MakeDef(transmit, ddMem, d3dMem, shareSD));
    return DDCreateSurface(&sds.back(), width, height, transmit, ddMem, d3dMem, shareSD, 0);
}

bool DDInsertSurfaceList(cListChk<DDSURFACEDATA>& sds, cListChk<cPictureDef>& defs, int32_t index, int32_t width,
                         int32_t height, int32_t transmit, int32_t ddMem, int32_t d3dMem, DDSURFACEDATA* shareSD)
{
    if (index < 0) index = 0;
    // With 4 records, index 4 or more appends and a negative index inserts at the front.
    if (index >= sds.Count()) return DDAddSurfaceList(sds, defs, width, height, transmit, ddMem, d3dMem, shareSD);
    auto it = sds.InsertAt(index, DDSURFACEDATA{});
    defs.InsertAt(index, MakeDef(transmit, ddMem, d3dMem, shareSD));
    return DDCreateSurface(&*it, width, height, transmit, ddMem, d3dMem, shareSD, 0);
}

bool DDRemoveSurfaceList(cListChk<DDSURFACEDATA>& sds, cListChk<cPictureDef>& defs, DDSURFACEDATA* sd)
{
    int32_t pos = 0;
    for (auto it = sds.begin(); it != sds.end(); ++it, ++pos) {
        // Matches by address, so sd must point into this list; pos counts along to find the
        // definition at the same place.
        if (&*it != sd) continue;
        // Must come before the erase, which destroys the record sd points to; the caller's pointer
        // is dead afterwards.
        DDReleaseSurface(sd);
        sds.erase(it);
        if (pos < static_cast<int32_t>(defs.size())) defs.EraseAt(pos);
        return true;
    }
    return false;
}
