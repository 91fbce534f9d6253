// Limits, screen rectangle, visibility, removal and moving of every object.
#include <cmath>

#include "base/truncate.h"
#include "objects/camera.h"
#include "objects/motion.h"
#include "objects/obj.h"
#include "stage/stage_load.h"

namespace {

// The block cell of a map coordinate: truncated toward zero, then shifted.
int32_t CellOf(double v) { return TruncToInt32(v) >> 5; }

// The clamp rules of one axis on the near edge p of an object of size n.
// Codes: 0 inside, then per mode the limit met (near and far edge codes
// differ only on the vertical axis).
struct cAxisCodes {
    int32_t nLowerCam, nUpperCam;    // beyond the view's bounds
    int32_t nLowerStage, nUpperStage;  // outside the stage
    int32_t nLowerMap, nUpperMap;    // held at the map's edge
};
constexpr cAxisCodes kCodesX{1, 1, 2, 2, 3, 3};
constexpr cAxisCodes kCodesY{1, 4, 2, 5, 3, 6};

inline int32_t ClampAxis(double& p, int32_t n, const cScrollAxis& a, int32_t mode, const cAxisCodes& c)
{
    auto farEdge = [&] { return p + n - 1; };
    switch (mode) {
    case 0:
        if (p < a.m_nCamLower) p = a.m_nCamLower;
        else if (farEdge() >= a.m_nCamUpper) p = static_cast<double>(a.m_nCamUpper) - n;
        return 0;
    case 1:
        if (p < a.m_nCamBase) p = a.m_nCamBase;
        else if (farEdge() >= a.m_nCamMax) p = static_cast<double>(a.m_nCamMax) - n;
        else if (p < a.m_nCamLower) return c.nLowerCam;
        else if (farEdge() >= a.m_nCamUpper) return c.nUpperCam;
        return 0;
    case 2:
        if (p < 0) {
            p = 0;
            return c.nLowerMap;
        }
        if (farEdge() >= a.m_nCamReach) {
            p = static_cast<double>(a.m_nCamReach) - n;
            return c.nUpperMap;
        }
        if (p < a.m_nCamBase) return c.nLowerStage;
        if (farEdge() >= a.m_nCamMax) return c.nUpperStage;
        if (p < a.m_nCamLower) return c.nLowerCam;
        if (farEdge() >= a.m_nCamUpper) return c.nUpperCam;
        return 0;
    default: return 0;
    }
}

}  // namespace

double LimitSpeed(double& v)
{
    const double lim = Stage.m_dMaxSpeedStep;
    if (std::isnan(v)) v = 0;
    else if (v > lim) v = lim;
    else if (v < -lim) v = -lim;
    return v;
}

int32_t cObj::ClampX(int32_t mode)
{
    const int32_t code = ClampAxis(m_rcPos.left, m_nW, CameraX(), mode, kCodesX);
    m_rcPos.right = m_rcPos.left + m_nW - 1;
    if (m_bMoveWatched) ++s_nWatchedMoves;
    UpdateBoxesX();
    m_nCellL = CellOf(m_rcPos.left);
    m_nCellR = CellOf(m_rcPos.right);
    return code;
}

int32_t cObj::ClampY(int32_t mode)
{
    const int32_t code = ClampAxis(m_rcPos.top, m_nH, CameraY(), mode, kCodesY);
    m_rcPos.bottom = m_rcPos.top + m_nH - 1;
    if (m_bMoveWatched) ++s_nWatchedMoves;
    UpdateBoxesY();
    m_nCellT = CellOf(m_rcPos.top);
    m_nCellB = CellOf(m_rcPos.bottom);
    return code;
}

int32_t cObj::MoveX(int32_t mode)
{
    m_rcPos.left += LimitSpeed(m_dSpeedX);
    return ClampX(mode);
}

int32_t cObj::MoveY(int32_t mode)
{
    m_rcPos.top += LimitSpeed(m_dSpeedY);
    return ClampY(mode);
}

void cObj::UpdateScreenRect() { UpdateScreenRectAt(CameraAxes()); }

void cObj::UpdateScreenRectAt(const cCameraAxes& cam)
{
    const cScrollAxis& ax = *cam.pX;
    const cScrollAxis& ay = *cam.pY;
    const double camX = ax.m_dCamPos;
    const double camY = ay.m_dCamPos;
    // A flying object rides an auto-scrolling camera: synced ones follow its
    // fractions. The vertical rule is one dot lower and has no sync test.
    if (!m_bFlying || (AutoScrolls(ax) && !m_bScrollSync))
        m_rcScreen.left = TruncToInt32(m_rcPos.left - m_nOfsX - TruncToInt32(camX));
    else if (AutoScrolls(ax)) m_rcScreen.left = TruncToInt32(m_rcPos.left - camX) - m_nOfsX;
    else m_rcScreen.left = TruncToInt32(m_rcPos.left) - TruncToInt32(camX) - m_nOfsX;
    m_rcScreen.right = m_rcScreen.left + m_nSprW - 1;

    if (!m_bFlying) m_rcScreen.top = TruncToInt32(m_rcPos.top - m_nOfsY - TruncToInt32(camY));
    else if (AutoScrolls(ay)) m_rcScreen.top = TruncToInt32(m_rcPos.top - camY) - m_nOfsY + 1;
    else m_rcScreen.top = TruncToInt32(m_rcPos.top) - TruncToInt32(camY) - m_nOfsY;
    m_rcScreen.bottom = m_rcScreen.top + m_nSprH - 1;
}

bool cObj::InViewArea(int32_t freeX, int32_t freeY) const
{
    const cCameraAxes cam = CameraAxes();
    return InViewAreaAt(freeX, freeY, cam.pX->m_dCamPos, cam.pY->m_dCamPos);
}

bool cObj::IsOnScreen() const { return InViewArea(0, 0); }

bool cObj::IsInsideStage(int32_t wholeMap) const
{
    const cScrollAxis& ax = CameraX();
    const cScrollAxis& ay = CameraY();
    if (wholeMap)
        return m_rcPos.left >= 0 && m_rcPos.right < ax.m_nCamReach && m_rcPos.top >= 0 &&
               m_rcPos.bottom < ay.m_nCamReach;
    return m_rcPos.left >= ax.m_nCamBase && m_rcPos.right < ax.m_nCamMax && m_rcPos.top >= ay.m_nCamBase &&
           m_rcPos.bottom < ay.m_nCamMax;
}

bool cObj::IsOutOfRange(const cObjRule& rule) const
{
    if (m_bOnScreen) return false;
    const cScrollAxis& ax = CameraX();
    const cScrollAxis& ay = CameraY();
    const double camX = ax.m_dCamPos;
    const double camY = ay.m_dCamPos;
    // The lines are formed and truncated in double: a file's distance can be
    // any int32, and 32 of it passes the int32 range.
    auto beyond = [](double v) { return std::trunc(v); };
    if (rule.m_bLeft && m_rcPos.right <= beyond(camX - 32.0 * rule.m_nLeft)) return true;
    if (rule.m_bRight && m_rcPos.left >= beyond(camX + kViewW + 32.0 * rule.m_nRight)) return true;
    if (rule.m_bBottom && m_rcPos.top >= beyond(camY + kViewH + 32.0 * rule.m_nBottom)) return true;
    if (rule.m_bTop && m_rcPos.bottom <= beyond(camY - 32.0 * rule.m_nTop)) return true;
    return m_rcPos.left <= 0 || m_rcPos.right >= ax.m_nCamReach - 1 || m_rcPos.top <= 0 ||
           m_rcPos.bottom >= ay.m_nCamReach - 1;
}

void cObj::Decelerate(double& a, int32_t enabled) const
{
    if (!enabled) return;
    if (a > 0) {
        a -= m_dDecel;
        if (a < 0) a = 0;
    } else if (a < 0) {
        a += m_dDecel;
        if (a > 0) a = 0;
    }
}
