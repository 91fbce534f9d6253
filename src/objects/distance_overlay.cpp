// The overlay that shows the areas of distance conditions over characters.
#include <cmath>
#include <cstdlib>

#include "globals.h"
#include "graphics/dd.h"
#include "objects/camera.h"
#include "objects/chara_base.h"
#include "objects/sprite_info.h"
#include "play/scene_game.h"
#include "shell/shell_state.h"
#include "stage/cond.h"

namespace {

constexpr int8_t kCondDistance = 7;
constexpr int32_t kOverlayColour = 208;
constexpr int32_t kCycleLength = 32;
// Under DirectDraw a large circle is drawn once at this radius and stretched.
constexpr int32_t kStampRadius = 64;
// 64 dots on either side of the centre dot, 129 in all.
constexpr int32_t kStampSize = 2 * kStampRadius + 1;

enum : int32_t { kShapeX = 0, kShapeFront = 1, kShapeBack = 2, kShapeY = 3, kShapeFrontY = 4, kShapeBackY = 5,
                 kShapeCircle = 6 };

// The counter lasts from frame to frame and runs from 0 to 31. DrawDistanceCondAreas reads and
// advances it.
int32_t& Cycle()
{
    static int32_t n = 0;
    return n;
}

// The position stays 64 bits wide until it is known to lie in the view, so a far-off line is
// dropped instead of wrapping when narrowed.
void VLine(DDSURFACEDATA* dst, int64_t x, DWORD colour)
{
    if (x >= 0 && x < kViewW) DDFillRect(dst, static_cast<int32_t>(x), 0, 1, kViewH, colour);
}

void HLine(DDSURFACEDATA* dst, int64_t y, DWORD colour)
{
    if (y >= 0 && y < kViewH) DDFillRect(dst, 0, static_cast<int32_t>(y), kViewW, 1, colour);
}

// Whether the ring of radius r around (cx, cy) crosses the view: it is not
// wholly beside it and does not wholly enclose it.
bool RingInView(int64_t cx, int64_t cy, int64_t r)
{
    // Distance from c to the dots 0 to hi - 1: -5 gives 5, hi gives 1, and a point inside gives 0.
    auto nearest = [](int64_t c, int64_t hi) { return c < 0 ? -c : c >= hi ? c - hi + 1 : 0; };
    auto farthest = [](int64_t c, int64_t hi) { return std::max(std::llabs(c), std::llabs(hi - 1 - c)); };
    const double nx = static_cast<double>(nearest(cx, kViewW)), ny = static_cast<double>(nearest(cy, kViewH));
    const double fx = static_cast<double>(farthest(cx, kViewW)), fy = static_cast<double>(farthest(cy, kViewH));
    // Distances can pass 30 billion dots, whose squares do not fit 64-bit integers, so the
    // comparison is done in doubles.
    const double rr = static_cast<double>(r);
    return nx * nx + ny * ny <= rr * rr && fx * fx + fy * fy >= rr * rr;
}

void Circle(DDSURFACEDATA* dst, int64_t cx, int64_t cy, int64_t d, DWORD colour)
{
    if (d < 1 || !RingInView(cx, cy, d)) return;
    const int32_t x = static_cast<int32_t>(cx), y = static_cast<int32_t>(cy), r = static_cast<int32_t>(d);
    if (lpDTCon || d <= kStampRadius) {
        DDCircle(dst, x, y, r, colour);
        return;
    }
    // DirectDraw: a circle stamped on a cleared work picture, then stretched.
    DDSURFACEDATA* work = UseStretchPath() ? &SysBitmapSDs[67] : &SysBitmapSDs[68];
    if (!work->lpDDS) return;
    // The same picture serves one circle after another, so its square is reset to the colour key
    // before the next is drawn.
    DDFillRectColor(work, 0, 0, kStampSize, kStampSize, work->lpDDS->dwColorKey);
    DDCircle(work, kStampRadius, kStampRadius, kStampRadius, colour);
    // The 129-dot square is stretched to twice the radius, with its corner one radius up and left
    // of the centre: radius 100 fills a 200-dot square.
    DDDraw3D(dst, x - r, y - r, 2 * r, 2 * r, work, 0, 0, kStampSize, kStampSize, 1);
}

template <class F>
void ForEachShownChara(F f)
{
    cSceneGame* scene = GameScene();
    if (!scene) return;
    for (auto& group : scene->m_vGroupList)
        for (cCharaBase* c : group)
            if (c && !c->m_bDying && c->IsOnScreen()) f(*c);
}

}  // namespace

// Returns 0 when the condition is hidden or its shape is unknown, and 1 otherwise, even if the
// lines fall outside the view.
int32_t cCharaBase::DrawDistanceArea(DDSURFACEDATA* dst, const cCond& cond, int32_t cycle)
{
    // Display mode, colour and the two flags live in fields the distance
    // test does not read.
    const int8_t mode = cond.m_nLeftKind;
    const int8_t colourIndex = cond.m_nLeftVarKind;
    const int8_t showInactive = cond.m_nRightKind;
    const int8_t showInvisible = cond.m_nRightObject;
    // Mode 0 hides the area, mode 2 shows it only when bLaunchedByEditor is set, and other values
    // show it.
    if (mode == 0 || (mode == 2 && !bLaunchedByEditor)) return 0;
    if (!showInactive && !m_bActive) return 0;
    if (!showInvisible && m_Def.m_bTransparent) return 0;

    // The distance is stored as units of 16 dots plus single dots: 3 and 5 give 53.
    const int64_t d = int64_t{cond.m_nValue} * 16 + cond.m_nRightVarIdx;
    // Each colour index owns four neighbouring palette entries. Index 2 starts at 216, and the
    // cycle moves it through 216 to 219, eight counts on each.
    DWORD colour = static_cast<DWORD>(kOverlayColour + 4 * colourIndex);
    if (!OverlayCycleStill()) colour += static_cast<DWORD>(cycle / 8);

    const int64_t l = m_rcScreen.left, t = m_rcScreen.top;
    const int64_t w = m_nSprW, h = m_nSprH;
    // Halves are rounded down and the far edge is built from two of them, so a width of 33 puts it
    // at l + 32, just as a width of 32 does.
    const int64_t hx = w / 2, hy = h / 2;
    const int64_t mx = l + hx, my = t + hy;
    const bool right = m_bRight != 0;
    switch (cond.m_nShape) {
    case kShapeX: VLine(dst, l - d, colour), VLine(dst, l + 2 * hx + d, colour); break;
    case kShapeFront:
    case kShapeBack:
        // Front while facing right and back while facing left both mean the right half, from the
        // middle to the far edge plus d. The other two pairs mean the left half.
        if (right == (cond.m_nShape == kShapeFront)) VLine(dst, mx, colour), VLine(dst, l + 2 * hx + d, colour);
        else VLine(dst, l - d, colour), VLine(dst, mx, colour);
        break;
    case kShapeY: HLine(dst, t - d, colour), HLine(dst, t + 2 * hy + d, colour); break;
    case kShapeFrontY:
    case kShapeBackY:
        // The same pairing on the vertical axis: front while facing right is the lower half, front
        // while facing left the upper.
        if (right == (cond.m_nShape == kShapeFrontY)) HLine(dst, my, colour), HLine(dst, t + 2 * hy + d, colour);
        else HLine(dst, t - d, colour), HLine(dst, my, colour);
        break;
    // Here d is a radius from the sprite's centre, whereas the line shapes add it outside the
    // sprite's edges.
    case kShapeCircle: Circle(dst, l + w / 2, t + h / 2, d, colour); break;
    default: return 0;
    }
    return 1;
}

void DrawDistanceCondAreas(DDSURFACEDATA* dst)
{
    // Read once, so both passes below use the same shade. The counter moves on only after they are
    // done.
    const int32_t cycle = Cycle();
    DDBeginFillBatch();
    ForEachShownChara([&](cCharaBase& c) {
        if (c.m_Def.m_bCondOnce && c.m_cAppearLatched) return;
        for (const cCond& cond : c.m_Def.m_vecCond)
            if (cond.m_nKind == kCondDistance) c.DrawDistanceArea(dst, cond, cycle);
    });
    DDEndFillBatch();
    DDBeginFillBatch();
    ForEachShownChara([&](cCharaBase& c) {
        for (const cFlow& flow : c.m_Def.Flows()) {
            if (flow.m_bCondOnce && c.m_cAppearLatched) continue;
            for (const cCond& cond : flow.m_vecCond)
                if (cond.m_nKind == kCondDistance) c.DrawDistanceArea(dst, cond, cycle);
        }
    });
    DDEndFillBatch();
    if (!OverlayCycleStill()) Cycle() = (Cycle() + 1) % kCycleLength;
}

bool OverlayCycleStill() { return DDInitParams.nBpp == 8 && SysData.m_bPaletteCycle; }
