// The warp (command kind 20): the character moves at once, by a direction
// and distance, next to a target, or to coordinates, unless it would land in
// a wall or outside the stage.
#include "flow/cmd_handlers.h"
#include "globals.h"
#include "objects/chara_base.h"
#include "play/scene_game.h"
#include "project/sysdata.h"
#include "stage/edmove.h"

namespace {

// The resolved direction codes that MoveInDir acts on; any other code moves nothing.
enum : int32_t { kDirLeft = 2, kDirRight = 3, kDirUp = 6, kDirDown = 7, kDirUpLeft = 8, kDirDownLeft = 9,
                 kDirUpRight = 10, kDirDownRight = 11 };
// The modes between these two, 1 to 4, warp to the target in slot 0 to 3.
enum : int32_t { kWarpByDir = 0, kWarpByCoords = 5 };
enum : int32_t { kCoordRelative = 0, kCoordBlock = 1, kCoordScreen = 2 };

// Both edges move by the same amount, so the width is kept. AfterMoveX must follow each change of
// the x position, as AfterMoveY must for y.
void ShiftX(cCharaBase& c, double dx)
{
    c.m_rcPos.left += dx;
    c.m_rcPos.right += dx;
    c.AfterMoveX();
}

void ShiftY(cCharaBase& c, double dy)
{
    c.m_rcPos.top += dy;
    c.m_rcPos.bottom += dy;
    c.AfterMoveY();
}

// d dots in the resolved direction; a diagonal moves d x DiagonalFactor on each axis.
void MoveInDir(cCharaBase& c, int32_t code, double d)
{
    double dx = 0, dy = 0;
    switch (code) {
    case kDirLeft: dx = -d; break;
    case kDirRight: dx = d; break;
    case kDirUp: dy = -d; break;
    case kDirDown: dy = d; break;
    case kDirUpLeft: dx = dy = -d * DiagonalFactor; break;
    case kDirDownLeft: dx = -d * DiagonalFactor, dy = d * DiagonalFactor; break;
    case kDirUpRight: dx = d * DiagonalFactor, dy = -d * DiagonalFactor; break;
    case kDirDownRight: dx = dy = d * DiagonalFactor; break;
    default: break;
    }
    if (dx != 0) ShiftX(c, dx);
    if (dy != 0) ShiftY(c, dy);
}

// The sprite's left edge is the rectangle's left less m_nOfsX. Matching these centres lines up the
// pictures of two characters even when their rectangles differ.
double SpriteCentreX(const cObj& o) { return o.m_rcPos.left - o.m_nOfsX + o.m_nSprW / 2; }
double SpriteCentreY(const cObj& o) { return o.m_rcPos.top - o.m_nOfsY + o.m_nSprH / 2; }

}  // namespace

// Moves first and checks afterwards: the old rectangle is kept and put back when the new place is
// refused. The result is 0 either way.
int32_t CmdWarp(cCharaBase& chara, const cFlowCmd& cmd)
{
    cSceneGame* scene = GameScene();
    if (!scene || !cmd.m_spMove) return 0;
    const cEdMove& m = *cmd.m_spMove.get();
    // A new warp ends an earlier hold on the screen, even if it then finds no target; the screen
    // case sets the hold again at the end.
    chara.m_bPinX = chara.m_bPinY = 0;
    const cRectD old = chara.m_rcPos;
    // The range counts in units of 16 dots and grows with the clone number: range 4, step 1 and
    // clone 2 give (4 + 1 * 2) * 16 = 96 dots.
    const double d = (static_cast<double>(m.m_nRange) + static_cast<double>(m.m_nRangeStep) * chara.m_sClone) * 16;
    const int32_t keepDiagonals = !(SysData.m_nCompat721 && !chara.m_bFlying);
    const int32_t mode = m.m_nCoordMode;

    if (mode == kWarpByDir) {
        MoveInDir(chara, chara.ResolveDirCode(m.m_nDir, 1, 0, keepDiagonals), d);
    } else if (mode >= 1 && mode <= 4) {
        const int32_t slot = mode - 1;
        cCharaBase* t = chara.m_vTarget.InRange(slot) ? chara.m_vTarget[static_cast<size_t>(slot)] : nullptr;
        if (!t) return 0;
        // The centres are brought together first, then the character is moved d dots away. The
        // direction is resolved by the target, not by the character that warps.
        ShiftX(chara, SpriteCentreX(*t) - SpriteCentreX(chara));
        ShiftY(chara, SpriteCentreY(*t) - SpriteCentreY(chara));
        MoveInDir(chara, t->ResolveDirCode(m.m_nDir, 1, 0, keepDiagonals), d);
    } else if (mode == kWarpByCoords) {
        // A block is 32 dots, so 3 blocks and 5 dots make 101.
        int32_t tx = m.m_nTargetX * 32 + m.m_nTargetDotX;
        int32_t ty = m.m_nTargetY * 32 + m.m_nTargetDotY;
        // Both mirrors depend on facing right. The block case reads the fields directly, so it is
        // not mirrored.
        if (chara.m_bRight && m.m_bMirrorX) tx = -tx;
        if (chara.m_bRight && m.m_bMirrorY) ty = -ty;
        switch (m.m_nTargetBase) {
        case kCoordRelative:
            ShiftX(chara, tx);
            ShiftY(chara, ty);
            break;
        case kCoordBlock:
            chara.PlaceAtBlockX(m.m_nTargetX);
            chara.PlaceAtBlockY(m.m_nTargetY);
            ShiftX(chara, m.m_nTargetDotX);
            ShiftY(chara, m.m_nTargetDotY);
            break;
        case kCoordScreen:
            // The shift is the wanted left edge less the present one. With camera 640, offset 8
            // and tx 100 the left edge becomes 748, which puts the sprite at 740, 100 dots into
            // the view.
            ShiftX(chara, chara.m_nOfsX + scene->m_scrollX.m_dCamPos + tx - chara.m_rcPos.left);
            ShiftY(chara, chara.m_nOfsY + scene->m_scrollY.m_dCamPos + ty - chara.m_rcPos.top);
            break;
        default: break;
        }
    }

    chara.UpdateScreenRect();
    if (!chara.IsInsideStage(0) || scene->BlockedAtPoint(chara)) {
        // Putting back the rectangle alone is not enough: what AfterMoveX, AfterMoveY and
        // UpdateScreenRect derived from the refused place must be derived again.
        chara.m_rcPos = old;
        chara.AfterMoveX();
        chara.AfterMoveY();
        chara.UpdateScreenRect();
    } else if (!chara.m_bFlying) {
        // Fall or jump speed ends only when the warp succeeded; a refused one leaves it.
        chara.m_dSpeedY = 0;
    }
    // Runs after the check, so the pin takes the final screen position, which is the old one if
    // the move was undone.
    if (mode == kWarpByCoords && m.m_nTargetBase == kCoordScreen) {
        // Held at that place on the screen from now on.
        chara.m_nPinX = chara.m_rcScreen.left;
        chara.m_nPinY = chara.m_rcScreen.top;
        chara.m_bPinX = chara.m_bPinY = 1;
    }
    return 0;
}
