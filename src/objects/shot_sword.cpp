// A sword swing following its owner through the frames of its type, and the
// drawing of shots and swords.
#include <cstdint>

#include "globals.h"
#include "graphics/dd_blit.h"
#include "objects/camera.h"
#include "objects/chara_base.h"
#include "objects/motion.h"
#include "objects/shot.h"
#include "objects/sprite_info.h"
#include "stage/stage_load.h"

namespace {

enum : int32_t { kPlaceFront = 0, kPlaceBehind = 1, kPlaceAbove = 2, kPlaceBelow = 3 };

constexpr int32_t kShotSheetLeft = 20;
constexpr int32_t kShotCell = 16;
constexpr int32_t kShotsPerRow = 30;

}  // namespace

// The place is worked out afresh from the owner on each step, so a swing has no path of its own. A
// return of 1 passes through StepMove and ends the swing.
int32_t cShot::StepSword()
{
    // Looked up by id, not through m_pOwner: a character already marked for removal is not found,
    // which ends its swing too.
    cCharaBase* owner = FindCharaRecord(m_nOwnerId);
    if (!owner) return 1;
    owner->UpdateScreenRect();
    m_bRight = owner->m_bRight;
    const cSwordTypeRec& type = Database.m_vecSwordType.At(m_Def.m_nMove);
    if (type.m_vecFrame.empty()) return 1;
    const cSwordTypeSubRec& frame = type.m_vecFrame.At(m_nSwordFrame);
    const int32_t s = m_Def.m_nSize;

    // Runs on the first step of each frame, since the count returns to 0 at a frame change. Base
    // sizes stay unscaled: a 24 by 16 frame at size 2 gives a 48 by 32 sprite and hit box.
    if (m_nStepCt == 0) {
        m_nBaseSprW = m_nBaseW = m_boxHit.nBaseW = frame.m_nWidth;
        m_nBaseSprH = m_nBaseH = m_boxHit.nBaseH = frame.m_nHeight;
        m_nSprW = m_nW = m_boxHit.nW = s * frame.m_nWidth;
        m_nSprH = m_nH = m_boxHit.nH = s * frame.m_nHeight;
    }

    // The owner's rectangle is in screen dots; adding the camera position turns it into map dots.
    const cRect& r = owner->m_rcScreen;
    const double sx = CameraX().m_dCamPos;
    const double sy = CameraY().m_dCamPos;
    const int32_t ownerW = owner->m_nSprW, ownerH = owner->m_nSprH;
    const double besideY = r.top + ownerH / 2 + sy - m_nH / 2;
    const double centreX = r.left + ownerW / 2 + sx - m_nW / 2;
    double x = 0, y = besideY;
    switch (frame.m_nPlace) {
    case kPlaceBehind:
        m_bRight = owner->m_bRight ? 0 : 1;
        // The edges are inclusive, hence the + 1 on the right; on the left, subtracting the width
        // makes the sword end one dot before the owner.
        x = owner->m_bRight ? r.left + sx - m_nW : r.right + sx + 1;
        break;
    case kPlaceAbove:
        x = centreX;
        y = r.top + sy - m_nH;
        break;
    case kPlaceBelow:
        x = centreX;
        y = r.bottom + sy + 1;
        break;
    default:
        // An anchor outside the four counts as in front.
        x = owner->m_bRight ? r.right + sx + 1 : r.left + sx - m_nW;
        break;
    }
    const double ox = static_cast<double>(s) * frame.m_nOffsetX;
    const double oy = static_cast<double>(s) * frame.m_nOffsetY;
    // Offsets apply as stored while the owner faces left; the flip flags count only when it faces
    // right.
    if (!owner->m_bRight) {
        x += ox;
        y += oy;
    } else {
        x += frame.m_bFlipX ? -ox : ox;
        y += frame.m_bFlipY ? -oy : oy;
    }
    m_rcPos.left = x;
    m_rcPos.top = y;
    // The position was written directly, so the clamps must follow: they keep the swing on the map
    // and ClampX also renews the right edge, hit box and cells.
    ClampX();
    ClampY(2);

    ++m_nStepCt;
    // Counted before the test, so a frame of time 2 with 4 sub-steps changes on step 49, after 48
    // full ones.
    if (m_nStepCt > int64_t{frame.m_nTime} * Stage.m_nSubSteps * 6) {
        m_nStepCt = 0;
        if (++m_nSwordFrame >= type.m_vecFrame.Count()) return 1;
    }
    return 0;
}

void cShot::Draw(DDSURFACEDATA* dst, int32_t frozen)
{
    if (m_Def.m_bInvisible) return;
    const int32_t f = frozen ? m_anime.Frame() : m_anime.Tick();
    const int32_t x = m_rcScreen.left, y = m_rcScreen.top;
    const bool big = m_Def.m_nSize > 1;
    if (m_bIsShot) {
        const int32_t g = m_Def.m_nGraphic;
        const int32_t srcX = g % kShotsPerRow * kShotCell;
        // Each row of 30 graphics takes two cell rows, one per animation frame: graphic 31 in
        // frame 1 is read from (16, 48).
        const int32_t srcY = (f + 2 * (g / kShotsPerRow)) * kShotCell;
        const int32_t alternative = big && !UseStretchPath() ? 1 : 0;
        DDSURFACEDATA* sheet = &SysBitmapSDs[ShotSheetIndex(kShotSheetLeft + (m_bRight ? 1 : 0), alternative)];
        if (big) DDDraw3D(dst, x, y, m_nSprW, m_nSprH, sheet, srcX, srcY, kShotCell, kShotCell, 1);
        else DDBlt(dst, x, y, m_nSprW, m_nSprH, sheet, srcX, srcY, 1);
        return;
    }
    const int32_t typeIndex = m_Def.m_nMove;
    const cSwordTypeRec& type = Database.m_vecSwordType.At(typeIndex);
    // The frame number equals the count once the last frame has run out.
    if (!type.m_vecFrame.InRange(m_nSwordFrame)) return;
    const cSwordTypeSubRec& frame = type.m_vecFrame.At(m_nSwordFrame);
    // Four pictures per type: type 3 facing right uses 13, or 15 when enlarged without the stretch
    // path.
    const int32_t pic = 4 * typeIndex + (m_bRight ? 1 : 0);
    if (!big) {
        DDBlt(dst, x, y, m_nSprW, m_nSprH, &SwordSDs.At(pic), frame.m_nSrcX, frame.m_nSrcY, 1);
        return;
    }
    DDDraw3D(dst, x, y, m_nSprW, m_nSprH, &SwordSDs.At(UseStretchPath() ? pic : pic + 2), frame.m_nSrcX,
             frame.m_nSrcY, frame.m_nWidth, frame.m_nHeight, 1);
}
