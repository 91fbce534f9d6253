// Drawing pieces of items, carried items, the hero's box overlays and its
// sight mask.
#include <algorithm>

#include "globals.h"
#include "graphics/dd_fill.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/player.h"
#include "objects/sprite_info.h"

DDSURFACEDATA* lpSightMaskSD = nullptr;

namespace {

constexpr int32_t kPicMarkStretch = 43;
constexpr int32_t kMarksPerColumn = 15;
constexpr int32_t kBalloonShow = 64;
constexpr int32_t kBalloonCycle = 96;
constexpr int32_t kOverlayCycle = 32;

}  // namespace

void cItem::Draw(DDSURFACEDATA* dst, int32_t frozen)
{
    if (m_Def.m_bInvisible) return;
    const int32_t a = frozen ? m_anime.Frame() : m_anime.Tick();
    cSpriteInfo s;
    s.SelectChip(kChipTypeItemFrame, m_Def.m_nSheet, m_nChip, m_Def.m_nCell, this, a);
    const int32_t scale = m_Def.m_nScale;
    const int32_t x = m_rcScreen.left;
    const int32_t y = m_rcScreen.top;
    const bool scaled = s.bOwnCell ? scale != s.nCellScale : scale > 1;
    if (scaled) {
        DDDraw3D(dst, x, y, m_nSprW, m_nSprH, s.pSrc, s.nSrcX, s.nSrcY, m_nBaseSprW * s.nCellScale,
                 m_nBaseSprH * s.nCellScale, 1);
    } else {
        // Always the stretch-path picture, whichever path is in use.
        DDBlt(dst, x, y, m_nSprW, m_nSprH, s.pOwnStretch, s.nSrcX, s.nSrcY, 1);
    }
    if (m_Def.m_nMarkShow != 1) return;
    const int32_t sx = m_Def.m_nMark / kMarksPerColumn * 32;
    const int32_t sy = m_Def.m_nMark % kMarksPerColumn * 32;
    if (scale > 1) DDDraw3D(dst, x, y, m_nSprW, m_nSprH, lpMarkSD, sx, sy, m_nBaseSprW, m_nBaseSprH, 1);
    else DDBlt(dst, x, y, 32, 32, &SysBitmapSDs[kPicMarkStretch], sx, sy, 1);
}

void cChara::DrawBalloon(DDSURFACEDATA* dst)
{
    // The screen test first: it reads the character's first lines, the held
    // item's flag a line of its own, and most characters are off the screen.
    if (!IsOnScreen() || !m_Held.m_bCarried || m_Def.m_bTransparent || m_Held.m_Def.m_bInvisible) return;
    // Shown in 32 of every 96 frames.
    if (++m_nBalloonFrames >= kBalloonCycle) m_nBalloonFrames = 0;
    if (m_nBalloonFrames < kBalloonShow) return;
    DrawChip(dst, m_rcScreen.left + m_nSprW / 2 - m_Held.m_nSprW / 4, m_rcScreen.top - m_Held.m_nSprH / 2,
             m_Held.m_Def.m_nSheet, m_Held.m_Def.m_nChip, m_Held.m_Def.m_nCell);
}

void cPlayer::Draw(DDSURFACEDATA* dst, int32_t frozen)
{
    cCharaBase::Draw(dst, frozen);
    DrawBoxOverlays(dst);
}

void cPlayer::DrawBoxOverlays(DDSURFACEDATA* dst)
{
    const bool still = OverlayCycleStill();
    for (cBoxOverlay& o : m_vBoxOverlay) {
        if (o.nMode != kOverlayFilled && o.nMode != kOverlayOutline) continue;
        const cHitBox* box = o.nType == kOverlayBody     ? &m_boxBody
                             : o.nType == kOverlayPickUp ? &m_boxPickUp
                             : o.nType == kOverlayAttack ? &m_boxAttack
                                                         : nullptr;
        o.x = m_rcScreen.left + m_nOfsX + (box ? box->nOfsX : 0);
        o.y = m_rcScreen.top + m_nOfsY + (box ? box->nOfsY : 0);
        const DWORD colour = static_cast<DWORD>(o.nPalette + (still ? 0 : o.nCycle / 8));
        if (o.nMode == kOverlayFilled) DDFillRect(dst, o.x, o.y, o.w, o.h, colour);
        else DDBox(dst, o.x, o.y, o.w, o.h, 1, colour);
        if (++o.nCycle >= kOverlayCycle) o.nCycle = 0;
    }
}

void cPlayer::DrawSightMask(DDSURFACEDATA* dst)
{
    const int32_t mode = m_Def.m_nSightShape;
    if (!dst || mode == 0) return;
    DDSURFACEDATA* mask = SightMask();
    if (!mask) return;
    const int32_t w = mask->nWidth;
    const int32_t h = mask->nHeight;
    int32_t sx = w / 2 - m_nSprW / 2 - m_rcScreen.left;
    int32_t sy = h / 2 - m_nSprH / 2 - m_rcScreen.top;
    // Ahead of the hero in the forward shapes.
    if (mode == 2 || mode == 4) {
        const int32_t s = FacingSign();
        sx += s * (m_nSprW / 2) - s * m_nSightDots;
    }
    // The upper limit first: a mask narrower than the view starts at 0.
    sx = std::max(std::min(sx, w - 640), 0);
    sy = std::max(std::min(sy, h - 480), 0);
    DDBlt(dst, 0, 0, 640, 480, mask, sx, sy, 1);
}
