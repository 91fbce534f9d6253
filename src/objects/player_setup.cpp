// Setting the hero up from its definition and the stage's hero settings, its
// boxes, the camera that follows it and its screen rectangle.
#include <algorithm>

#include "base/log.h"
#include "base/truncate.h"
#include "globals.h"
#include "objects/camera.h"
#include "objects/player.h"
#include "play/scene_game.h"
#include "shell/input.h"
#include "stage/stage.h"
#include "stage/stage_load.h"

// Turns a character definition and the stage's hero settings into a playable hero, then keeps its
// boxes, camera and screen rectangle in step with its position. SetupPlayer resets the hero, has
// SetStateKind build sizes and boxes for the move mode, and applies the scale afterwards.
// AfterMoveX and AfterMoveY first centre the camera on the hero, then clamp the hero, and that
// clamp calls UpdateBoxesX or UpdateBoxesY. Sizes come from the global Stage, which must be filled
// in beforehand.
cPlayer PlayerProto;

namespace {

constexpr int32_t kCell = 32;

// Arithmetic halvings: an odd excess of one dot gives -1.
void Geometry(bool flying, int32_t& ofsX, int32_t& ofsY, int32_t& w, int32_t& h)
{
    const int32_t* g = Stage.m_anHeroGeom;
    w = flying ? g[2] : g[0];
    h = flying ? g[3] : g[1];
    const int32_t bottom = flying ? Stage.m_abHeroAlign[1] : Stage.m_abHeroAlign[0];
    // The offset runs from the sprite's corner to the hero's rectangle: a width of 24 gives 4, a
    // width of 40 gives -4.
    ofsX = (kCell - w) >> 1;
    ofsY = bottom ? kCell - h : (kCell - h) >> 1;
}

// The stage keeps the overlay settings as position, body, attack-hit,
// pick-up.
int32_t OverlaySetting(int32_t type)
{
    // Overlay types number pick-up 2 and attack 3, the stage the other way round, so a type cannot
    // index the stage's arrays directly.
    switch (type) {
    case kOverlayBody: return 1;
    case kOverlayAttack: return 2;
    case kOverlayPickUp: return 3;
    default: return 0;
    }
}

}  // namespace

void cPlayer::HeroSpriteGeometry(int32_t& ofsX, int32_t& ofsY, int32_t& w, int32_t& h) const
{
    Geometry(m_bFlying != 0, ofsX, ofsY, w, h);
}

void SetupPlayer(cPlayer& hero, int32_t id, cCharaDef& def, double x, double y)
{
    // This writes to the caller's definition, and must come before ResetForStage takes it:
    // SetStateKind multiplies sizes by this value, and 0 would collapse them.
    if (def.m_nGiant == 0) def.m_nGiant = 1;
    hero.ResetForStage(&def, x, y, 0);
    const cCharaDef& d = hero.m_Def;
    int32_t ofsX = 0, ofsY = 0, w = 0, h = 0;
    Geometry(false, ofsX, ofsY, w, h);
    hero.Setup(id, d.m_nOperator, d.m_nPlayerNo, d.m_nGroup, d.m_nChip, nullptr, 0, ofsX, ofsY, w, h, kCell, kCell,
               1, kMoveWalk, 0);
    // One input state serves every hero, as the flows' key snapshots do.
    if (d.m_nPlayerNo != 0) RunLog("hero %d: player %d reads the input of player 1", id, d.m_nPlayerNo + 1);
    hero.m_pInput = &InputStates.At(0);
    // Scale 0 keeps the base sizes, because the next line makes the change from 1 to the
    // definition's scale.
    hero.SetStateKind(d.m_nFlight, 0);
    hero.SetScale(d.m_nGiant, 1);

    hero.m_bRight = d.m_nDir;
    hero.m_nPrevFacing = d.m_nDir;
    hero.m_bHeadBlocked = hero.m_bNoJumpBlock = hero.m_nJumpHold = 0;
    hero.m_bJumpReady = 1;
    hero.m_dFloorAccelUnit = 4 / Stage.m_dSubSteps;
    hero.m_nFloorEffect = 0;
    hero.m_dFloorFactor = 0;
    hero.m_nFloorEffectSteps = 0;
    hero.m_bBlockItemLatch = 0;
    // SetStateKind built the overlays from unscaled sizes, so they are built again after SetScale.
    hero.BuildBoxOverlays();
    hero.m_lstItemContact.clear();
    // A hero runs a list of its own: its definition, flows included, is what
    // the carried values take into the next stage.
    hero.AddFlows(hero.m_Def.m_vecFlow, 0, -1);
}

void cPlayer::SetStateKind(int32_t mode, int32_t scale)
{
    // Kept from before SetMoveMode, so that the tests below see a real change of flight and not
    // just a new mode number.
    const int32_t wasFlying = m_bFlying;
    m_Def.m_nFlight = static_cast<uint8_t>(mode);
    SetMoveMode(mode);
    if (m_bFlying != wasFlying) m_nFlightSwitchSteps = 2;
    if (wasFlying && !m_bFlying) m_dSpeedX = m_dSpeedY = m_dAccelX = m_dAccelY = 0;

    int32_t ofsX = 0, ofsY = 0, w = 0, h = 0;
    HeroSpriteGeometry(ofsX, ofsY, w, h);
    // Base and current sizes both restart unscaled, which drops any earlier scale; with scale 0
    // the caller has to apply it.
    m_nW = m_nBaseW = w;
    m_nH = m_nBaseH = h;
    m_nOfsX = m_nBaseOfsX = ofsX;
    m_nOfsY = m_nBaseOfsY = ofsY;
    m_nSprW = m_nBaseSprW = kCell;
    m_nSprH = m_nBaseSprH = kCell;

    const int32_t* g = Stage.m_anHeroGeom;
    switch (m_Def.m_nBoxKind) {
    case 0:
        if (m_bFlying) SetBoxOffsets(Stage.m_abHeroAlign[3], g[6], g[7]);
        else SetBoxOffsets(Stage.m_abHeroAlign[2], g[4], g[5]);
        break;
    case 1: SetBoxOffsets(0, g[8], g[9]); break;
    case 2: SetBoxOffsets(0, g[10], g[11]); break;
    case 3: SetBoxOffsets(0, kCell, kCell); break;
    default: break;
    }
    // Centres the box in the 32-dot cell, then makes it relative to the hero's position: width 20
    // with ofsX 4 gives 16 - 10 - 4 = 2.
    m_boxAttack.SetBase(16 - g[8] / 2 - ofsX, 16 - g[9] / 2 - ofsY, g[8], g[9]);
    const int32_t* pick = Stage.m_anHeroExtraBox;
    m_boxPickUp.SetBase(16 - pick[0] / 2 - ofsX, 16 - pick[1] / 2 - ofsY, pick[0], pick[1]);

    if (scale) {
        const int32_t s = m_Def.m_nGiant;
        m_nW *= s;
        m_nH *= s;
        m_nOfsX *= s;
        m_nOfsY *= s;
        m_nSprW *= s;
        m_nSprH *= s;
        ScaleBoxes(s);
    }
    BuildBoxOverlays();
}

void cPlayer::BuildBoxOverlays()
{
    // The overlays hold copies of the box sizes, so each change of size needs a rebuild, which
    // also restarts their colour cycles.
    m_vBoxOverlay.clear();
    const struct {
        int32_t type, w, h;
    } boxes[] = {{kOverlayPos, m_nW, m_nH},
                 {kOverlayPickUp, m_boxPickUp.nW, m_boxPickUp.nH},
                 {kOverlayBody, m_boxBody.nW, m_boxBody.nH},
                 {kOverlayAttack, m_boxAttack.nW, m_boxAttack.nH}};
    for (const auto& b : boxes) {
        cBoxOverlay& o = m_vBoxOverlay.emplace_back();
        o.nType = b.type;
        o.nMode = Stage.m_anBoxShow[OverlaySetting(b.type)];
        o.nPalette = 208 + 4 * Stage.m_anBoxColour[OverlaySetting(b.type)];
        o.w = b.w;
        o.h = b.h;
    }
    // Smaller rectangles are drawn over larger ones.
    std::stable_sort(m_vBoxOverlay.begin(), m_vBoxOverlay.end(), [](const cBoxOverlay& a, const cBoxOverlay& b) {
        // The areas are multiplied in 64 bits so that large sides cannot overflow. Equal areas
        // keep the table's order.
        return int64_t{a.w} * a.h > int64_t{b.w} * b.h;
    });
}

void cPlayer::ScaleBoxes(int32_t scale)
{
    for (cHitBox* b : {&m_boxBody, &m_boxAttack, &m_boxPickUp}) b->ScaleBase(scale);
}

void cPlayer::UpdateBoxesX()
{
    ++s_nBoxMoves;
    // Truncated once for all three boxes, so they stay whole dots apart: left 100.7 and offset 2
    // put a box at 102.
    const int32_t x0 = TruncToInt32(m_rcPos.left);
    for (cHitBox* b : {&m_boxBody, &m_boxAttack, &m_boxPickUp}) {
        b->left = x0 + b->nOfsX;
        b->right = b->left + b->nW - 1;
    }
}

void cPlayer::UpdateBoxesY()
{
    ++s_nBoxMoves;
    const int32_t y0 = TruncToInt32(m_rcPos.top);
    for (cHitBox* b : {&m_boxBody, &m_boxAttack, &m_boxPickUp}) {
        b->top = y0 + b->nOfsY;
        b->bottom = b->top + b->nH - 1;
    }
}

int32_t cPlayer::AfterMoveX()
{
    if (cSceneGame* scene = GameScene(); scene && !scene->m_scrollX.m_bCamAuto) {
        cScrollAxis& a = scene->m_scrollX;
        // Puts the hero's centre at the middle of the 640-dot view: left 1000 and width 24 give
        // 1000 - 308 = 692.
        a.m_dCamPos = m_rcPos.left - (320 - m_nW / 2);
        a.Clamp();
    }
    // Flying always returns 0 here. Walking returns a code only when the hero is beyond the view's
    // bounds; being held at the stage's edge also gives 0.
    return ClampX(m_bFlying ? 0 : 1);
}

int32_t cPlayer::AfterMoveY()
{
    if (cSceneGame* scene = GameScene(); scene && !scene->m_scrollY.m_bCamAuto) {
        cScrollAxis& a = scene->m_scrollY;
        a.m_dCamPos = m_rcPos.top - (240 - m_nH / 2);
        a.Clamp();
    }
    return ClampY(m_bFlying ? 0 : 1);
}

void cPlayer::UpdateScreenRect()
{
    const cScrollAxis& ax = CameraX();
    const cScrollAxis& ay = CameraY();
    // Position 100.2 and camera 50.9 give 50 when truncated apart, but 49 when subtracted first.
    if (ax.m_bCamAuto) m_rcScreen.left = TruncToInt32(m_rcPos.left) - TruncToInt32(ax.m_dCamPos) - m_nOfsX;
    else m_rcScreen.left = TruncToInt32(m_rcPos.left - ax.m_dCamPos - m_nOfsX);
    m_rcScreen.right = m_rcScreen.left + m_nSprW - 1;
    if (ay.m_bCamAuto) m_rcScreen.top = TruncToInt32(m_rcPos.top) - TruncToInt32(ay.m_dCamPos) - m_nOfsY;
    else m_rcScreen.top = TruncToInt32(m_rcPos.top - ay.m_dCamPos - m_nOfsY);
    m_rcScreen.bottom = m_rcScreen.top + m_nSprH - 1;
}

bool cPlayer::IsNewItemContact(const cItem* item) const
{
    // A null item counts as new.
    return !item || std::none_of(m_lstItemContact.begin(), m_lstItemContact.end(),
                                 [&](const cSeenRef<cItem>& r) { return r.Is(*item); });
}

// Adds without looking for an earlier entry. The id goes with the address because pooled list
// nodes can be reused for another item.
void cPlayer::AddItemContact(const cItem& item) { m_lstItemContact.push_back({&item, item.m_nId}); }

void cPlayer::ForgetItemContact(const cItem* item)
{
    if (item) m_lstItemContact.remove_if([&](const cSeenRef<cItem>& r) { return r.Is(*item); });
}
