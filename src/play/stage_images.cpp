// The per-stage surfaces of the game scene: the shot sheets, the character,
// sword and effect images of the databases, the sight mask, and the release
// of picture and message-window surfaces.
#include <algorithm>
#include <cstdio>
#include <string>

#include "base/box.h"
#include "base/log.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/player.h"
#include "objects/sprite_info.h"
#include "platform/text.h"
#include "play/scene_game.h"
#include "project/database.h"

namespace {

constexpr int32_t kPicShotSrcLeft = 20;
constexpr int32_t kPicShotSrcRight = 21;
constexpr int32_t kPicShotSheetLeft = 63;
constexpr int32_t kPicShotSheetRight = 64;
constexpr int32_t kPicSightMask = 65;
constexpr int32_t kPicSightStamp = 66;
constexpr int32_t kShotRows = 30;
constexpr int32_t kShotPairs = 4;
constexpr DWORD kMaskColour = 16;
// The sight byte times 16: no definition reaches further.
constexpr int32_t kMaxSightDots = 255 * 16;

void BuildShotSheet(DDSURFACEDATA* sheet, DDSURFACEDATA* src)
{
    DDFillSurface(sheet, 0);
    for (int32_t r = 0; r < kShotRows; ++r)
        for (int32_t k = 0; k < kShotPairs; ++k) {
            DDBlt(sheet, 8 + 64 * k, 8 + 32 * r, 16, 16, src, 32 * k, 16 * r, 1);
            DDBlt(sheet, 40 + 64 * k, 8 + 32 * r, 16, 16, src, 16 + 32 * k, 16 * r, 1);
        }
}

void ReleaseAll(cVecChk<DDSURFACEDATA>& sds, cVecChk<cPictureDef>& defs, size_t reserve)
{
    DDReleaseSurfaceVec(sds);
    sds.clear();
    defs.clear();
    // Records must not move once loaded: shared surfaces point at them.
    sds.reserve(reserve);
}

// One surface from file appended; a failed load keeps its empty slot, so the
// numbering of the others holds, and play goes on.
DDSURFACEDATA* AddFromFile(cVecChk<DDSURFACEDATA>& sds, cVecChk<cPictureDef>& defs, const std::string& file,
                           int32_t ddMem, DDSURFACEDATA* share, int32_t mirrorW, const char* kind)
{
    DDSURFACEDATA* sd = &sds.emplace_back();
    cPictureDef def;
    std::snprintf(def.szFile, sizeof def.szFile, "%s", file.c_str());
    def.bTransmit = 1;
    def.nDDMemType = ddMem;
    def.lpShareSD = share;
    def.nMirrorW = mirrorW;
    defs.push_back(def);
    const int32_t r = DDCreateSurfaceFromFile(sd, file.c_str(), 1, DDInitParams.nBpp, ddMem, 0,
                                              lpDTCon ? share : nullptr, 0, mirrorW, 0, 0);
    if (r != 0) ErrLogF(SJ("%s %s 読み込み失敗！"), kind, file.c_str());
    return sd;
}

}  // namespace

void cSceneGame::BuildShotSheets()
{
    BuildShotSheet(&SysBitmapSDs[kPicShotSheetLeft], &SysBitmapSDs[kPicShotSrcLeft]);
    BuildShotSheet(&SysBitmapSDs[kPicShotSheetRight], &SysBitmapSDs[kPicShotSrcRight]);
}

void cSceneGame::LoadCharaBitmaps()
{
    const cVecChk<cBmpCharaExcRec>& recs = Database.m_vecBmpCharaExc;
    const size_t n = recs.size() > 1 ? recs.size() - 1 : 0;
    ReleaseAll(CharaSDs, CharaSDInfo, n * 4);
    const char* fail = SJ("専用bmp");
    for (size_t i = 1; i < recs.size(); ++i) {
        const cBmpCharaExcRec& rec = recs[i];
        const int32_t mirror = rec.m_bBigCell ? rec.CellDots() : 32;
        DDSURFACEDATA* plain = AddFromFile(CharaSDs, CharaSDInfo, rec.m_strFile, 0, nullptr, 0, fail);
        AddFromFile(CharaSDs, CharaSDInfo, rec.m_strFile, 0, plain, mirror, fail);
        AddFromFile(CharaSDs, CharaSDInfo, rec.m_strFile, 1, plain, 0, fail);
        AddFromFile(CharaSDs, CharaSDInfo, rec.m_strFile, 1, plain, mirror, fail);
    }
}

void cSceneGame::LoadSwordImages()
{
    const cVecChk<cSwordTypeRec>& recs = Database.m_vecSwordType;
    ReleaseAll(SwordSDs, SwordSDInfo, recs.size() * 4);
    const char* fail = SJ("ソード");
    for (const cSwordTypeRec& rec : recs) {
        DDSURFACEDATA* first = AddFromFile(SwordSDs, SwordSDInfo, rec.m_strFile0, 0, nullptr, 0, fail);
        DDSURFACEDATA* second = AddFromFile(SwordSDs, SwordSDInfo, rec.m_strFile1, 0, nullptr, 0, fail);
        AddFromFile(SwordSDs, SwordSDInfo, rec.m_strFile0, 1, first, 0, fail);
        AddFromFile(SwordSDs, SwordSDInfo, rec.m_strFile1, 1, second, 0, fail);
    }
}

void cSceneGame::LoadEffectImages()
{
    const cVecChk<cEffectRec>& recs = Database.m_vecEffect;
    const size_t n = recs.size() > 1 ? recs.size() - 1 : 0;
    ReleaseAll(EffectSDs, EffectSDInfo, n * 2);
    const char* fail = SJ("エフェクト");
    for (size_t i = 1; i < recs.size(); ++i) {
        DDSURFACEDATA* plain = AddFromFile(EffectSDs, EffectSDInfo, recs[i].m_strFile, 0, nullptr, 0, fail);
        AddFromFile(EffectSDs, EffectSDInfo, recs[i].m_strFile, 1, plain, 0, fail);
    }
}

void cSceneGame::ClearPictures()
{
    DDReleaseSurfaceList(PictureSDs);
    PictureSDs.clear();
    PictureSDInfo.clear();
    m_lstPicture.clear();
}

void cSceneGame::ClearMessageWindows()
{
    DDReleaseSurfaceList(Off_Msg);
    Off_Msg.clear();
    Off_MsgInfo.clear();
}

namespace {
// A mask without a hole is all one colour, taken when the mask is asked for.
// Such a mask is made when first drawn: most heroes never show one, and it is
// four times the screen.
bool bSightMaskDue = false;
DWORD dwSightMaskColour = 0;
}  // namespace

DDSURFACEDATA* SightMask()
{
    if (bSightMaskDue) {
        bSightMaskDue = false;
        DDSURFACEDATA* mask = &SysBitmapSDs[kPicSightMask];
        if (!DDCreateSurfaceInFrame(mask, 1280, 960, 1, 0, 0)) {
            OutOfMemory();
            return nullptr;
        }
        DDFillSurfaceColor(mask, dwSightMaskColour);
        lpSightMaskSD = mask;
    }
    return lpSightMaskSD;
}

void cSceneGame::RedrawLostSightMask()
{
    DDSURFACEDATA& mask = SysBitmapSDs[kPicSightMask];
    DDSURFACEDATA& stamp = SysBitmapSDs[kPicSightStamp];
    if (!mask.bLost && !stamp.bLost) return;
    mask.bLost = stamp.bLost = 0;
    // Only the sight rebuild draws them: nothing else would before the next stage.
    if (!Heroes.empty()) RebuildSightMask(Heroes.front());
}

void cSceneGame::RebuildSightMask(cPlayer& hero)
{
    DDSURFACEDATA* mask = &SysBitmapSDs[kPicSightMask];
    DDSURFACEDATA* stamp = &SysBitmapSDs[kPicSightStamp];
    lpSightMaskSD = nullptr;
    bSightMaskDue = false;
    DDReleaseSurface(mask);
    DDReleaseSurface(stamp);
    // Nothing to draw into before the drawing library has started.
    if (!DDInitParams.bRendererUp) return;
    // A negative radius would make the mask smaller than the view.
    const int32_t r = std::clamp(hero.m_nSightDots, 0, kMaxSightDots);
    if (r == 0) {
        dwSightMaskColour = PalNumToRGB(kMaskColour);
        bSightMaskDue = true;
        return;
    }
    const int32_t w = 2 * r + 1280, h = 2 * r + 960;
    if (!DDCreateSurface(mask, w, h, 1, 0, 0, nullptr, 0)) {
        OutOfMemory();
        return;
    }
    DDFillSurface(mask, kMaskColour);
    lpSightMaskSD = mask;
    const int32_t shape = hero.m_Def.m_nSightShape;
    if (shape != 1 && shape != 2) {
        DDFillRect(mask, w / 2 - r, h / 2 - r, 2 * r, 2 * r, 0);
        return;
    }
    if (!DDCreateSurface(stamp, 2 * r, 2 * r, 1, 0, 0, nullptr, 0)) {
        OutOfMemory();
        return;
    }
    if (SysData.m_bTransmit) DDFillSurfaceColor(stamp, lpDTCon ? lpDTCon->dwTransparent : DDInitParams.dwTransmit);
    else DDFillSurface(stamp, 0);
    DDCircleCopy(mask, w / 2, h / 2, r, r, r, 1, stamp, r, r, 0);
}
