// Directions, aiming and the rotated placement of the firings.
#include <cmath>

#include "base/mathconst.h"
#include "base/truncate.h"
#include "objects/camera.h"
#include "objects/chara_base.h"
#include "objects/fire_forms.h"
#include "objects/homing.h"
#include "objects/shot.h"
#include "stage/edshot.h"
#include "stage/stage_load.h"

namespace {

// Radians to degrees for the aim; the charge command keeps its own constant.
constexpr double kAimDegrees = 57.29577951308232;

}  // namespace

int32_t ResolveFireDir(const cCharaBase& chara, int32_t code)
{
    // The stored key snapshot, diagonals kept; no running flow reads key 0.
    return chara.ResolveDirCode(code, 0, 0, 1);
}

int32_t DirAngle(int32_t dir)
{
    switch (dir) {
    case 3: return 180;
    case 6: return 90;
    case 7: return 270;
    case 8: return 45;
    case 9: return 315;
    case 10: return 135;
    case 11: return 225;
    default: return 0;
    }
}

void SetAngleVelocity(cShotElement& el, double deg)
{
    const double a = deg * dDegToRad;
    el.m_dVX = -el.m_dSpeed * std::cos(a);
    el.m_dVY = -el.m_dSpeed * std::sin(a);
}

cCharaBase* FireSlotTarget(const cCharaBase& chara, int32_t slot)
{
    if (slot < 0 || slot >= kTargetSlots) return nullptr;
    return chara.m_vTarget.At(slot);
}

double AimAngle(double x, double y, cFiring& f, cShotElement& el)
{
    const cEdShot& def = f.m_def;
    const cCharaBase* target = FireSlotTarget(f.m_chara, def.m_nFormSlot);
    if (!target) return f.m_chara.m_bRight ? 180 : 0;

    const double fsx = TruncToInt32(CameraX().m_dCamPos);
    const double fsy = TruncToInt32(CameraY().m_dCamPos);
    const double tx = target->ScreenCenterX();
    const double ty = target->ScreenCenterY();
    const bool scrolls = AutoScrolls(CameraX()) || AutoScrolls(CameraY());
    if (scrolls && !def.m_bScrollSync && target->m_bScrollSync) {
        // Lead the target: the velocity of a shot with this element that
        // meets it while the camera carries it. The trial shot stays out of
        // every list and back-reference.
        cShot trial;
        trial.Setup(0, &f.m_chara, f.m_nKind, def, el);
        trial.m_bScrollSync = 0;
        trial.m_pTarget = nullptr;
        trial.m_pOwner = nullptr;
        const double n = Stage.m_dSubSteps;
        const double speed = (def.m_nSpeed + static_cast<double>(def.m_nSpeedStep) * el.m_sClone) * 0.1 / n;
        double vx = 0, vy = 0;
        int32_t side = kSideNone;
        HomingStep(vx, vy, side, target, x - fsx, y - fsy, tx, ty, speed, trial.m_bScrollSync, 1, 0);
        el.m_dSpeed = std::sqrt(vx * vx + vy * vy) * n;
        return std::atan2(vy, vx) * kAimDegrees + 180;
    }
    return std::atan2(fsy + ty - y, fsx + tx - x) * kAimDegrees + 180 + 0.5;
}

void RotatePlacement(cShotElement& el, const cCharaBase& chara, int32_t a)
{
    const cRect& rc = chara.m_rcScreen;
    const int32_t W = chara.m_nSprW, H = chara.m_nSprH;
    const int32_t w = el.m_nW, h = el.m_nH;
    const double t = kFireDiag * (rc.right - rc.left - (W >> 1) + (w >> 1) + 1);
    const double r = kFireDiag * (rc.bottom - rc.top - (H >> 1) + (h >> 1) + 1);
    const double phi = (a + 225.0) * dDegToRad;
    const double sx = CameraX().m_dCamPos, sy = CameraY().m_dCamPos;
    el.m_nBaseX = TruncToInt32(rc.left + (W >> 1) + sx + r * std::sin(phi) + t * std::cos(phi) - (w >> 1));
    el.m_nBaseY = TruncToInt32(rc.top + (H >> 1) + sy + t * std::sin(phi) - r * std::cos(phi) - (h >> 1));
}
