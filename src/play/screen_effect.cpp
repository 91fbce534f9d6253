// The running screen effect reworks the finished stage picture once per drawn
// frame: one routine per ScrEffect.dat kind, each copying the back buffer into
// a work picture, drawing it back changed and stepping the effect's value.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/truncate.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/player.h"
#include "objects/sprite_info.h"
#include "play/scene_game.h"
#include "project/chara_effect_records.h"

namespace {

constexpr int32_t kScreenW = 640;
constexpr int32_t kScreenH = 480;
constexpr DWORD kUncovered = 16;
constexpr int32_t kPicWork67 = 67;
constexpr int32_t kPicWork68 = 68;
constexpr int32_t kFullCircle = 360;
const double kSqrt2 = std::sqrt(2.0);

DDSURFACEDATA* Fixed(int32_t i) { return &SysBitmapSDs[i]; }

struct cScrFx {
    cSceneGame& scene;
    cScrEffectObj& e;
    const int32_t* p;  // P1..P5 as p[0]..p[4]
    int32_t cx, cy;    // the first hero's screen centre
};

// Record times below 1 would divide by zero; they count as 1.
int32_t Time(const cScrFx& f) { return std::max(f.p[0], 1); }

void CopyScreen(DDSURFACEDATA* work) { DDBlt(work, 0, 0, kScreenW, kScreenH, &BackBuffer, 0, 0, 0); }
void FillScreen() { DDFillRect(&BackBuffer, 0, 0, kScreenW, kScreenH, kUncovered); }

// Drawing the work picture back must copy every pixel, alpha included.
class cAlphaOpDisabled {
public:
    cAlphaOpDisabled() { DDSetAlphaOp(D3DTOP_DISABLE); }
    ~cAlphaOpDisabled() { DDResetAlphaOp(); }
    cAlphaOpDisabled(const cAlphaOpDisabled&) = delete;
    cAlphaOpDisabled& operator=(const cAlphaOpDisabled&) = delete;
};

// Steps 4 and 5 of the common frame for the kinds that only ramp their value
// from P2 to P3.
int32_t StepRamp(cScrFx& f, int32_t frozen)
{
    if (frozen) return 0;
    return f.e.Step(f.p[1], f.p[2], f.e.m_dStep);
}

int32_t ScrEffectNone(cScrFx&, int32_t)
{
    if (lpDTCon && lpDTCon->bVirBackBuffer) DDSetVirBackBuffer(0);
    return 0;
}

int32_t ScrEffectMove(cScrFx& f, int32_t frozen)
{
    DDSURFACEDATA* work = Fixed(kPicWork67);
    CopyScreen(work);
    FillScreen();
    {
        cAlphaOpDisabled op;
        DDBlt(&BackBuffer, f.e.m_nStart, f.e.m_nEnd, kScreenW, kScreenH, work, 0, 0, 0);
    }
    if (frozen) return 0;
    const double t = Time(f), v = f.e.m_dValue;
    f.e.m_nStart = TruncToInt32(static_cast<double>(int64_t{f.p[3]} - f.p[1]) / t * v + f.p[1]);
    f.e.m_nEnd = TruncToInt32(v * static_cast<double>(int64_t{f.p[4]} - f.p[2]) / t + f.p[2]);
    return f.e.Step(0, Time(f), f.e.m_dStep);
}

// The shake offset swings between -P2 and +P2, P3 full swings over the time.
void SwingOffset(cScrFx& f)
{
    // 64-bit products: a damaged record must not wrap them.
    const double c = static_cast<double>(int64_t{4} * f.p[2] * f.p[1]) / static_cast<double>(int64_t{6} * Time(f));
    double& d = f.e.m_dValue2;
    if (f.e.m_nStart == 0) {
        d += c;
        if (d >= f.p[1]) {
            d = f.p[1];
            f.e.m_nStart = 1;
        }
    } else {
        d -= c;
        if (d <= -static_cast<double>(f.p[1])) {
            d = -static_cast<double>(f.p[1]);
            f.e.m_nStart = 0;
        }
    }
}

int32_t Shake(cScrFx& f, int32_t frozen, bool across)
{
    DDSURFACEDATA* work = Fixed(kPicWork67);
    CopyScreen(work);
    const double d = f.e.m_dValue2;
    if (!across) FillScreen();
    else if (d > 0) DDFillRect(&BackBuffer, 0, 0, TruncToInt32(d + 1), kScreenH, kUncovered);
    else if (d < 0) DDFillRect(&BackBuffer, TruncToInt32(d + kScreenW), 0, TruncToInt32(1 - d), kScreenH, kUncovered);
    {
        cAlphaOpDisabled op;
        if (across) DDBlt(&BackBuffer, TruncToInt32(d), 0, kScreenW, kScreenH, work, 0, 0, 0);
        else DDBlt(&BackBuffer, 0, TruncToInt32(d), kScreenW, kScreenH, work, 0, 0, 0);
    }
    if (frozen) return 0;
    SwingOffset(f);
    return f.e.Step(0, Time(f), f.e.m_dStep);
}

int32_t ScrEffectShakeX(cScrFx& f, int32_t frozen) { return Shake(f, frozen, true); }
int32_t ScrEffectShakeY(cScrFx& f, int32_t frozen) { return Shake(f, frozen, false); }

int32_t Split(cScrFx& f, int32_t frozen, int32_t vertical)
{
    DDSURFACEDATA* work = Fixed(kPicWork67);
    CopyScreen(work);
    FillScreen();
    // A count below 1 gives strip 0, one plain blit.
    const int32_t n = f.p[3], extent = vertical ? kScreenW : kScreenH;
    const int32_t strip = n >= 1 ? (extent + n - 1) / n : 0;
    {
        cAlphaOpDisabled op;
        DDSplit(&BackBuffer, 0, 0, kScreenW, kScreenH, strip, TruncToInt32(f.e.m_dValue), work, 0, 0, 0, vertical);
    }
    return StepRamp(f, frozen);
}

int32_t ScrEffectSplitX(cScrFx& f, int32_t frozen) { return Split(f, frozen, 0); }
int32_t ScrEffectSplitY(cScrFx& f, int32_t frozen) { return Split(f, frozen, 1); }

int32_t Wave(cScrFx& f, int32_t frozen, int32_t vertical)
{
    DDSURFACEDATA* work = Fixed(kPicWork67);
    CopyScreen(work);
    FillScreen();
    {
        cAlphaOpDisabled op;
        DDWave(&BackBuffer, 0, 0, kScreenW, kScreenH, f.p[3], f.e.m_dValue, f.e.m_nStart, f.p[4], work, 0, 0, 0,
               vertical);
    }
    if (frozen) return 0;
    if (++f.e.m_nStart >= kFullCircle) f.e.m_nStart = 0;
    return f.e.Step(f.p[1], f.p[2], f.e.m_dStep);
}

int32_t ScrEffectWaveX(cScrFx& f, int32_t frozen) { return Wave(f, frozen, 0); }
int32_t ScrEffectWaveY(cScrFx& f, int32_t frozen) { return Wave(f, frozen, 1); }

// Covered frames show only the backgrounds; the flip of the phase runs even
// in frozen frames, so a paused blink can still turn.
int32_t ScrEffectBlink(cScrFx& f, int32_t frozen)
{
    if (f.e.m_nEnd == 0) {
        f.scene.DrawBgLayers(&BackBuffer, 0);
        f.scene.DrawBgLayers(&BackBuffer, 1);
    }
    if (f.e.m_nStart >= f.p[1]) {
        f.e.m_nStart = 0;
        f.e.m_nEnd = !f.e.m_nEnd;
    }
    if (frozen) return 0;
    ++f.e.m_nStart;
    return f.e.Step(0, f.p[0], f.e.m_dStep);
}

int32_t ScrEffectRotate(cScrFx& f, int32_t frozen)
{
    DDSURFACEDATA* work = Fixed(kPicWork68);
    CopyScreen(work);
    FillScreen();
    {
        cAlphaOpDisabled op;
        DDRotate(&BackBuffer, 320, 240, kScreenW, kScreenH, 320, 240, TruncToInt32(f.e.m_dValue), work, 0, 0, 0);
    }
    return StepRamp(f, frozen);
}

int32_t ScrEffectCircle(cScrFx& f, int32_t frozen)
{
    DDSURFACEDATA* work = Fixed(kPicWork67);
    CopyScreen(work);
    FillScreen();
    const int32_t halfW = f.cx >= 320 ? f.cx : kScreenW - f.cx;
    const int32_t halfH = f.cy >= 240 ? f.cy : kScreenH - f.cy;
    {
        cAlphaOpDisabled op;
        DDCircleCopy(&BackBuffer, f.cx, f.cy, halfW, halfH, TruncToInt32(f.e.m_dValue), f.p[3], work, f.cx, f.cy, 0);
    }
    return StepRamp(f, frozen);
}

// Kept inside the screen: the window's corner on one axis.
int32_t WindowCorner(int32_t centre, double size, int32_t extent)
{
    int32_t c = TruncToInt32(centre - size * 0.5);
    if (static_cast<int64_t>(c) + TruncToInt32(size) >= extent) c = TruncToInt32(extent - size);
    else if (c < 0) c = 0;
    return c;
}

int32_t ScrEffectZoom(cScrFx& f, int32_t frozen)
{
    // Before stage drawing has chosen the work surfaces, the same choice here.
    DDSURFACEDATA* work = lpEffectWorkSD ? lpEffectWorkSD : Fixed(UseStretchPath() ? kPicWork67 : kPicWork68);
    CopyScreen(work);
    // value is a width in dots, 640 the normal size; a damaged negative one shows nothing.
    const double a = std::max(f.e.m_dValue * 0.0015625, 0.0);
    if (a >= 1) {
        const double w = kScreenW / a, h = kScreenH / a;
        const int32_t x0 = WindowCorner(f.cx, w, kScreenW), y0 = WindowCorner(f.cy, h, kScreenH);
        cAlphaOpDisabled op;
        DDDraw3D(&BackBuffer, 0, 0, kScreenW, kScreenH, work, x0, y0, TruncToInt32(w), TruncToInt32(h), 1);
    } else {
        FillScreen();
        cAlphaOpDisabled op;
        DDDraw3D(&BackBuffer, TruncToInt32((kScreenW - kScreenW * a) * 0.5), TruncToInt32((kScreenH - kScreenH * a) * 0.5),
                 TruncToInt32(kScreenW * a), TruncToInt32(kScreenH * a), work, 0, 0, kScreenW, kScreenH, 1);
    }
    return StepRamp(f, frozen);
}

int32_t ScrEffectLens(cScrFx& f, int32_t frozen)
{
    // 64 bits and doubles: the radius grows with the offsets, which a damaged
    // record can make as large as it likes.
    const int64_t lx = int64_t{f.cx} + f.p[3], ly = int64_t{f.cy} + f.p[4];
    const int64_t fx = lx >= 320 ? lx : kScreenW - lx;
    const int64_t fy = ly >= 240 ? ly : kScreenH - ly;
    const double r = kSqrt2 * static_cast<double>(std::max(fx, fy));
    const int32_t radius = TruncToInt32(r);
    const int64_t n = int64_t{radius} * (DDInitParams.nBpp == 16 ? 4 : 2);
    DDSURFACEDATA* work = Fixed(kPicWork68);
    DDFillRect(work, 0, 0, SaturateToInt32(n), SaturateToInt32(n), 0);
    CopyScreen(work);
    FillScreen();
    {
        cAlphaOpDisabled op;
        DDLens(&BackBuffer, SaturateToInt32(lx), SaturateToInt32(ly), radius, TruncToInt32(f.e.m_dValue), work,
               SaturateToInt32(lx), SaturateToInt32(ly), 0, 0);
    }
    return StepRamp(f, frozen);
}

int32_t ScrEffectMosaic(cScrFx& f, int32_t frozen)
{
    DDSURFACEDATA* work = Fixed(kPicWork68);
    CopyScreen(work);
    FillScreen();
    {
        cAlphaOpDisabled op;
        DDMosaic(&BackBuffer, 0, 0, kScreenW, kScreenH, TruncToInt32(f.e.m_dValue), work, 0, 0, 0);
    }
    return StepRamp(f, frozen);
}

using ScrEffectHandler = int32_t (*)(cScrFx& f, int32_t frozen);
constexpr ScrEffectHandler ScrEffectHandlerTable[kScrEffKinds] = {
    ScrEffectNone,  ScrEffectMove,   ScrEffectShakeX, ScrEffectShakeY, ScrEffectSplitX,
    ScrEffectSplitY, ScrEffectWaveX, ScrEffectWaveY,  ScrEffectBlink,  ScrEffectRotate,
    ScrEffectCircle, ScrEffectZoom,  ScrEffectLens,   ScrEffectMosaic,
};

}  // namespace

void cSceneGame::DrawScreenEffect(int32_t frozen)
{
    if (static_cast<int16_t>(m_scrEffect.m_nEffect) == 0) return;
    const cScrEffectRec* rec = m_scrEffect.m_pRec;
    int32_t done = 1;
    // A kind this program does not know ends at once and leaves the picture.
    if (rec && rec->m_nKind >= 0 && rec->m_nKind < kScrEffKinds) {
        int32_t cx = 320, cy = 240;
        if (!Heroes.empty()) {
            const cPlayer& hero = Heroes.front();
            cx = hero.m_rcScreen.left + (hero.m_nSprW >> 1);
            cy = hero.m_rcScreen.top + (hero.m_nSprH >> 1);
        }
        cScrFx f{*this, m_scrEffect, rec->m_nParam, cx, cy};
        done = ScrEffectHandlerTable[rec->m_nKind](f, frozen);
    }
    if (!done) return;
    m_scrEffect.m_nEffect = 0;
    DDSetVirBackBuffer(0);
}

void cSceneGame::ResetScreenEffect()
{
    // An effect cut short by a new set-up must not leave the frames drawn
    // through the virtual back buffer (the screen colour draws differently there).
    DDSetVirBackBuffer(0);
    m_scrEffect.m_nEffect = 0;
    m_scrEffect.m_pRec = nullptr;
    m_scrEffect.m_bRepeat = 0;
    m_scrEffect.m_bReversed = 0;
    m_scrEffect.m_bTimerMode = 0;
}
