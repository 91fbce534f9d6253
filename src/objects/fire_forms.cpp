// The six formations. Each lays its elements out around the firing character
// (or the base object), sets position and velocity and emits them. Sizes are
// halved by arithmetic shifts, doubles become integers only through
// TruncToInt32, and SX is truncated exactly where the layout says so.
#include <cmath>

#include "base/mathconst.h"
#include "base/truncate.h"
#include "globals.h"
#include "objects/camera.h"
#include "objects/chara_base.h"
#include "objects/fire_forms.h"
#include "objects/player.h"
#include "project/sysdata.h"
#include "stage/edshot.h"

namespace {

// Scales the diagonal distances, steps and speeds below.
constexpr double k = kFireDiag;

int32_t T(double v) { return TruncToInt32(v); }

// The firing character's screen rectangle, the camera and the element's size.
struct cGeo {
    // R and B are treated as the last dots the character covers, so a shot placed to its right
    // starts at R + 1.
    int32_t L, T, R, B, W, H, hW, hH;
    // Members are initialised in the order they are declared, so SX and SY must stay above fSX and
    // fSY, which are computed from them.
    double SX, SY;
    int32_t fSX, fSY;
    int32_t w, h, hw, hh;
    int32_t n;
    int32_t ox, oy;

    cGeo(const cCharaBase& c, const cShotElement& el, const cEdShot& def)
        : L(c.m_rcScreen.left), T(c.m_rcScreen.top), R(c.m_rcScreen.right), B(c.m_rcScreen.bottom),
          W(c.m_nSprW), H(c.m_nSprH), hW(c.m_nSprW >> 1), hH(c.m_nSprH >> 1), SX(CameraX().m_dCamPos),
          SY(CameraY().m_dCamPos), fSX(TruncToInt32(SX)), fSY(TruncToInt32(SY)), w(el.m_nW), h(el.m_nH),
          hw(el.m_nW >> 1), hh(el.m_nH >> 1), n(def.m_nCount), ox(el.m_nOffsetX), oy(el.m_nOffsetY)
    {
    }
    // The diagonal start points of straight A and the spread.
    int32_t X0Left() const { return ::T(fSX + L + hW + k * (1 - hW - hw) - hw); }
    // Inside this struct T is the rectangle's top and hides the truncating function, hence the
    // leading colons.
    int32_t X0Right() const { return ::T(fSX + L + hW + k * (R + hw - hW - L + 1) - hw); }
    int32_t Y0Up() const { return ::T(fSY + T + hH - k * (hH + hh) - hh); }
    int32_t Y0Down() const { return ::T(fSY + T + hH + k * (B + hh - T - hH + 1) - hh); }
};

// The two straight forms, the spread and lightning fire nothing for other codes. Explosion and
// surround do not ask, and DirAngle gives them 0 for an unknown code.
bool KnownDir(int32_t dir) { return dir == 2 || dir == 3 || (dir >= 6 && dir <= 11); }

// True when the element has an angle of its own or the firing aims at a target.
bool Aimed(const cFiring& f, const cShotElement& el) { return el.m_nAngle != 0 || f.m_def.m_bFormAlt; }

void SetBase(cShotElement& el, int32_t x, int32_t y)
{
    el.m_nBaseX = x;
    el.m_nBaseY = y;
}

void SetStep(cShotElement& el, int32_t x, int32_t y)
{
    el.m_nStepX = x;
    el.m_nStepY = y;
}

void SetVelocity(cShotElement& el, double vx, double vy)
{
    el.m_dVX = vx;
    el.m_dVY = vy;
}

void AddOffsets(cShotElement& el, const cGeo& g)
{
    el.m_nBaseX += g.ox;
    el.m_nBaseY += g.oy;
}

// The centre angle of an aimed row: toward the aim target from the base
// point's centre, else the direction's.
int32_t RowAngle(cFiring& f, cShotElement& el, const cGeo& g)
{
    // AimAngle may also change el.m_dSpeed when it leads a scrolling target, so velocities have to
    // be set after this call. The element's own angle is not included here; callers add it.
    if (f.m_def.m_bFormAlt) return T(AimAngle(el.m_nBaseX + g.hw, el.m_nBaseY + g.hh, f, el));
    return DirAngle(el.m_nDir);
}

// The angle from the character's centre (with the offsets) for the rotated
// placements.
int32_t CentreAngle(cFiring& f, cShotElement& el, const cGeo& g)
{
    // Unlike RowAngle, this already includes the element's own angle, so callers must not add it
    // again.
    if (f.m_def.m_bFormAlt) return T(AimAngle(g.fSX + g.hW + g.ox + g.L, g.fSY + g.hH + g.oy + g.T, f, el)) + el.m_nAngle;
    return el.m_nAngle + DirAngle(el.m_nDir);
}

// A row or column: count elements from the base point along the step.
void EmitRow(cFiring& f, cShotElement& el, int32_t count)
{
    el.m_nX = el.m_nBaseX;
    el.m_nY = el.m_nBaseY;
    for (int32_t i = 0; i < count; ++i) {
        // A failed emit ends the whole row, not just this element.
        if (!EmitPatternElement(f, el)) return;
        el.m_nX += el.m_nStepX;
        el.m_nY += el.m_nStepY;
    }
}

// Lays the row across the flight direction, centred on the character. S is the gap between
// elements and e half of it.
void StraightAPlain(cShotElement& el, const cGeo& g, int32_t S, int32_t e, double v)
{
    const int32_t n = g.n;
    // Half of the row's full length is taken off the centre. Three elements 32 high with S = 16
    // and e = 8 span 128 dots; 2 * 8 + 3 * 16 = 64 puts the first one 64 above the middle, and the
    // step is 48.
    const int32_t rowY = g.fSY + g.T + g.hH - (n - 1) * e - n * g.hh;
    const int32_t rowX = g.fSX + g.L + g.hW - (n - 1) * e - n * g.hw;
    switch (el.m_nDir) {
    case 2:
        SetBase(el, T(g.L + g.SX + 1 - g.w), rowY);
        SetStep(el, 0, S + g.h);
        SetVelocity(el, -v, 0);
        break;
    case 3:
        SetBase(el, T(g.SX + g.R + 1), rowY);
        SetStep(el, 0, S + g.h);
        SetVelocity(el, v, 0);
        break;
    case 6:
        SetBase(el, rowX, g.fSY + g.T - g.h);
        SetStep(el, S + g.w, 0);
        SetVelocity(el, 0, -v);
        break;
    case 7:
        SetBase(el, rowX, g.fSY + g.B + 1);
        SetStep(el, S + g.w, 0);
        SetVelocity(el, 0, v);
        break;
    case 8:
        // The row runs at right angles to the flight, so the two step signs differ from those of
        // the velocity. The base moves back n - 1 half steps: with three elements the middle one
        // sits on the diagonal start point.
        SetBase(el, T(g.X0Left() - k * (n - 1) * (e + g.hw)), T(g.Y0Up() + k * (n - 1) * (e + g.hh)));
        SetStep(el, T(k * (S + g.w)), T(-k * (S + g.h)));
        SetVelocity(el, -k * v, -k * v);
        break;
    case 9:
        SetBase(el, T(g.X0Left() - k * (n - 1) * (e + g.hw)), T(g.Y0Down() - k * (n - 1) * (e + g.hh)));
        SetStep(el, T(k * (S + g.w)), T(k * (S + g.h)));
        SetVelocity(el, -k * v, k * v);
        break;
    case 10:
        SetBase(el, T(g.X0Right() - k * (n - 1) * (e + g.hw)), T(g.Y0Up() - k * (n - 1) * (e + g.hh)));
        SetStep(el, T(k * (S + g.w)), T(k * (S + g.h)));
        SetVelocity(el, k * v, -k * v);
        break;
    case 11:
        SetBase(el, T(g.X0Right() - k * (n - 1) * (e + g.hw)), T(g.Y0Down() + k * (n - 1) * (e + g.hh)));
        SetStep(el, T(k * (S + g.w)), T(-k * (S + g.h)));
        SetVelocity(el, k * v, k * v);
        break;
    default: break;
    }
    // Offsets go in before the caller asks for the row's angle, so aiming starts from the shifted
    // base point.
    AddOffsets(el, g);
}

// A row turned to angle q around the character.
void StraightARotated(cFiring& f, cShotElement& el, const cGeo& g, int32_t S, int32_t e)
{
    // The angle is found twice. The first, from the character's centre, decides where the row is
    // placed; when aiming, the second is taken from the placed element's centre and gives the
    // row's slant and the flight.
    int32_t q = CentreAngle(f, el, g);
    RotatePlacement(el, f.m_chara, q);
    if (f.m_def.m_bFormAlt) q = T(AimAngle(g.ox + g.hw + el.m_nBaseX, g.oy + g.hh + el.m_nBaseY, f, el)) + el.m_nAngle;
    const double s = std::sin(q * dDegToRad);
    const double cs = std::cos(q * dDegToRad);
    const int32_t m = g.n - 1;
    // Both branches put the row at right angles to the flight and move the base back by m half
    // steps; the signs choose the end it starts from. At q = 0 the sine is 0 and the cosine 1, so
    // the base moves down by (e + hh) * m and each step goes up by S + h.
    if ((s >= 0) == (cs >= 0)) {
        el.m_nBaseX = T(el.m_nBaseX - s * (e + g.hw) * m);
        el.m_nStepX = T(s * (S + g.w));
        el.m_nBaseY = T(el.m_nBaseY + cs * (e + g.hh) * m);
        el.m_nStepY = T(-cs * (S + g.h));
    } else {
        el.m_nBaseX = T(el.m_nBaseX + s * (e + g.hw) * m);
        el.m_nStepX = T(-s * (S + g.w));
        el.m_nBaseY = T(el.m_nBaseY - cs * (e + g.hh) * m);
        el.m_nStepY = T(cs * (S + g.h));
    }
    // The speed is read here rather than earlier because the aiming above may have changed it.
    SetVelocity(el, -el.m_dSpeed * cs, -el.m_dSpeed * s);
    AddOffsets(el, g);
}

// The base object of lightning and surround; null fires nothing.
const cCharaBase* BaseObject(const cFiring& f)
{
    // The target slot may be empty or out of range and then yields null, and an empty hero list
    // does the same, so callers must test the result before using it.
    switch (f.m_def.m_nFormBase) {
    case 0: return FireSlotTarget(f.m_chara, f.m_def.m_nFormSlot);
    case 1: return Heroes.empty() ? nullptr : &Heroes.front();
    case 2: return &f.m_chara;
    default: return nullptr;
    }
}

// Lightning columns: above the editor's 50 count as 50.
constexpr int32_t kMaxColumns = 50;

}  // namespace

// An aimed firing has two forms. With m_nOptB the whole row is turned around the character;
// without it the row stays as its direction lays it out and only the velocities are turned.
void FormStraightA(cFiring& f, cShotElement& el)
{
    const cGeo g(f.m_chara, el, f.m_def);
    if (!KnownDir(el.m_nDir) || g.n <= 0) return;
    // The gap parameter counts units of 16 dots, and e is exactly half of the gap, so centring
    // loses nothing on it.
    const int32_t S = f.m_def.m_nFormParam[0] * 16;
    const int32_t e = f.m_def.m_nFormParam[0] * 8;
    if (Aimed(f, el) && f.m_def.m_nOptB) {
        StraightARotated(f, el, g, S, e);
    } else {
        StraightAPlain(el, g, S, e, el.m_dSpeed);
        if (Aimed(f, el)) {
            const int32_t q = RowAngle(f, el, g);
            SetAngleVelocity(el, q + el.m_nAngle);
        }
    }
    EmitRow(f, el, g.n);
}

// Stacks the elements upward in one column beside the character. Directions with a sideways part
// choose the side; straight up and down use the side the character faces.
void FormStraightB(cFiring& f, cShotElement& el)
{
    const cGeo g(f.m_chara, el, f.m_def);
    if (!KnownDir(el.m_nDir) || g.n <= 0) return;
    const int32_t S = f.m_def.m_nFormParam[0] * 16;
    const double v = el.m_dSpeed;
    const int32_t leftX = T(g.L + g.SX + 1 - g.w);
    const int32_t rightX = T(g.SX + g.R + 1);
    int32_t x = 0;
    switch (el.m_nDir) {
    case 2: case 8: case 9: x = leftX; break;
    case 3: case 10: case 11: x = rightX; break;
    default: x = f.m_chara.m_bRight ? rightX : leftX; break;
    }
    // The first element stands level with the character's bottom: with B = 199 and a height of 32
    // it covers 168 to 199. The negative step puts the others above it.
    SetBase(el, x, g.fSY + g.B - g.h + 1);
    SetStep(el, 0, -S - g.h);
    switch (el.m_nDir) {
    case 2: SetVelocity(el, -v, 0); break;
    case 3: SetVelocity(el, v, 0); break;
    case 6: SetVelocity(el, 0, -v); break;
    case 7: SetVelocity(el, 0, v); break;
    case 8: SetVelocity(el, -k * v, -k * v); break;
    case 9: SetVelocity(el, -k * v, k * v); break;
    case 10: SetVelocity(el, k * v, -k * v); break;
    default: SetVelocity(el, k * v, k * v); break;
    }
    AddOffsets(el, g);
    // Turns only the flight; the column stays upright.
    if (Aimed(f, el)) {
        const int32_t q = RowAngle(f, el, g);
        SetAngleVelocity(el, q + el.m_nAngle);
    }
    EmitRow(f, el, g.n);
}

// The elements share one start point and differ only in their angle.
void FormSpread(cFiring& f, cShotElement& el)
{
    const cGeo g(f.m_chara, el, f.m_def);
    if (!KnownDir(el.m_nDir) || g.n <= 0) return;
    if (Aimed(f, el) && f.m_def.m_nOptB) {
        RotatePlacement(el, f.m_chara, CentreAngle(f, el, g));
    } else {
        const int32_t midY = g.fSY + g.T + g.hH - g.hh;
        const int32_t midX = g.fSX + g.L + g.hW - g.hw;
        switch (el.m_nDir) {
        case 2: SetBase(el, g.fSX + g.L - g.w + 1, midY); break;
        case 3: SetBase(el, g.fSX + g.R + 1, midY); break;
        case 6: SetBase(el, midX, g.fSY + g.T - g.h); break;
        case 7: SetBase(el, midX, g.fSY + g.B + 1); break;
        case 8: SetBase(el, g.X0Left(), g.Y0Up()); break;
        case 9: SetBase(el, g.X0Left(), g.Y0Down()); break;
        case 10: SetBase(el, g.X0Right(), g.Y0Up()); break;
        default: SetBase(el, g.X0Right(), g.Y0Down()); break;
        }
    }
    AddOffsets(el, g);
    // Asked after the offsets are in, so an aimed fan is centred on the line from its real start
    // point to the target.
    const int32_t q = RowAngle(f, el, g);
    const int32_t p = f.m_def.m_nFormParam[0];
    const int32_t half = g.n >> 1;
    // Centres the fan on the angle. With p = 10, five elements go from -20 to 20, and four go -15,
    // -5, 5, 15, so an even count leaves the middle free.
    double a = q + el.m_nAngle - (g.n & 1 ? p * half : p * (half - 0.5));
    el.m_nX = el.m_nBaseX;
    el.m_nY = el.m_nBaseY;
    for (int32_t i = 0; i < g.n; ++i) {
        SetAngleVelocity(el, a);
        if (!EmitPatternElement(f, el)) return;
        a += p;
    }
}

// Starts the shots at the edge of the 640 by 480 view they fly away from, on the line through the
// base object. Rows follow each other along the flight and columns stand side by side across it,
// so up to n times m elements are emitted.
void FormLightning(cFiring& f, cShotElement& el)
{
    const cEdShot& def = f.m_def;
    const cGeo g(f.m_chara, el, def);
    const cCharaBase* base = BaseObject(f);
    if (!base || !KnownDir(el.m_nDir) || g.n <= 0) return;
    const int32_t m = def.m_nFormParam[1] > kMaxColumns ? kMaxColumns : def.m_nFormParam[1];
    if (m <= 0) return;
    const int32_t pL = base->m_rcScreen.left, pT = base->m_rcScreen.top;
    const int32_t hpW = base->m_nSprW >> 1, hpH = base->m_nSprH >> 1;
    // With the compatibility setting on, the gap between rows is ignored and they touch.
    const int32_t S = SysData.m_nCompat555 ? 0 : def.m_nFormParam[0] * 16;
    const int32_t Cs = def.m_nFormParam[2] * 16;
    // F is the distance from the middle to the first column. Spacing parameter 2 makes Cs 32: five
    // columns give F = 64, four give 32 + 16 = 48 and stand at -48, -16, 16 and 48.
    const int32_t E = ((m - 1) >> 1) * Cs;
    const int32_t F = m & 1 ? E : E + def.m_nFormParam[2] * 8;
    const bool columns = m >= 2;
    const int32_t kF = T(k * F);
    const double v = el.m_dSpeed;
    const int32_t w = g.w, h = g.h;
    // Cleared first, because the straight directions set only one of the two and a single column
    // sets neither.
    el.m_nColStepX = el.m_nColStepY = 0;
    switch (el.m_nDir) {
    case 2:
    case 3: {
        const int32_t y = g.fSY + pT + hpH - g.hh;
        if (el.m_nDir == 2) {
            SetBase(el, T(g.SX + 640 - w), y);
            SetStep(el, -(w + S), 0);
            SetVelocity(el, -v, 0);
        } else {
            SetBase(el, T(g.SX), y);
            SetStep(el, w + S, 0);
            SetVelocity(el, v, 0);
        }
        if (columns) {
            el.m_nColStepY = Cs;
            el.m_nBaseY -= F;
        }
        break;
    }
    case 6:
    case 7: {
        const int32_t x = g.fSX + pL + hpW - g.hw;
        if (el.m_nDir == 6) {
            SetBase(el, x, T(g.SY + 480 - h));
            SetStep(el, 0, -(h + S));
            SetVelocity(el, 0, -v);
        } else {
            SetBase(el, x, T(g.SY));
            SetStep(el, 0, h + S);
            SetVelocity(el, 0, v);
        }
        if (columns) {
            el.m_nColStepX = Cs;
            el.m_nBaseX -= F;
        }
        break;
    }
    case 8: {
        // Flying up and left, the shot must come from the lower right. f1 and g1 are the distances
        // from the base object's centre to the right and bottom edges, and the nearer edge is met
        // first: a centre at 500, 200 gives 140 and 280, so the line starts on the right edge at
        // height 340.
        const int32_t f1 = 640 - pL - hpW, g1 = 480 - hpH - pT;
        if (f1 < g1) SetBase(el, T(g.SX + 640 - w), T(g.SY + pT + hpH + f1 - h));
        else SetBase(el, T(g.SX + pL + hpW + g1 - w), T(g.SY + 480 - h));
        SetStep(el, T(-k * (w + S)), T(-k * (h + S)));
        SetVelocity(el, -k * v, -k * v);
        // Columns are spread at right angles to the diagonal, so their two step signs are opposite
        // here, and the base moves back along the same line by the diagonal share of F.
        if (columns) {
            el.m_nColStepX = T(Cs * k), el.m_nColStepY = T(-Cs * k);
            el.m_nBaseX -= kF, el.m_nBaseY += kF;
        }
        break;
    }
    case 9: {
        // Flying down and left, the line is traced back to the upper right, so g1 is the distance
        // to the top edge.
        const int32_t f1 = 640 - pL - hpW, g1 = hpH + pT;
        if (f1 < g1) SetBase(el, T(g.SX + 640 - w), T(g.SY + pT + hpH - f1));
        else SetBase(el, T(g.SX + pL + hpW + g1 - w), T(g.SY));
        SetStep(el, T(-k * (w + S)), T(k * (h + S)));
        SetVelocity(el, -k * v, k * v);
        if (columns) {
            el.m_nColStepX = T(Cs * k), el.m_nColStepY = T(Cs * k);
            el.m_nBaseX -= kF, el.m_nBaseY -= kF;
        }
        break;
    }
    case 10: {
        // Flying up and right, the line is traced back to the left or bottom edge, whichever is
        // nearer.
        const int32_t f1 = pL + hpW, g1 = 480 - hpH - pT;
        if (f1 < g1) SetBase(el, T(g.SX), T(g.SY + pT + hpH + f1 - h));
        else SetBase(el, T(g.SX + f1 - g1), T(g.SY + 480 - h));
        SetStep(el, T(k * (w + S)), T(-k * (h + S)));
        SetVelocity(el, k * v, -k * v);
        if (columns) {
            el.m_nColStepX = T(Cs * k), el.m_nColStepY = T(Cs * k);
            el.m_nBaseX -= kF, el.m_nBaseY -= kF;
        }
        break;
    }
    default: {
        // Flying down and right, the line is traced back to the left or top edge. A centre at 300,
        // 100 is nearer the top, so the start is at 200, 0.
        const int32_t f1 = pL + hpW, g1 = hpH + pT;
        if (f1 < g1) SetBase(el, T(g.SX), T(g.SY + pT + hpH - f1));
        else SetBase(el, T(g.SX + f1 - g1), T(g.SY));
        SetStep(el, T(k * (w + S)), T(k * (h + S)));
        SetVelocity(el, k * v, k * v);
        if (columns) {
            el.m_nColStepX = T(Cs * k), el.m_nColStepY = T(-Cs * k);
            el.m_nBaseX -= kF, el.m_nBaseY += kF;
        }
        break;
    }
    }
    AddOffsets(el, g);
    // An angle turns the flight only; the rows and columns keep the places worked out for the
    // direction.
    if (el.m_nAngle != 0) SetAngleVelocity(el, el.m_nAngle + DirAngle(el.m_nDir));
    for (int32_t i = 0; i < g.n; ++i) {
        // Places are computed from the indices and the base is left alone, so the steps do not
        // pile up between columns and rows. A row's columns are emitted before the next row, and a
        // failed emit ends both loops.
        const int32_t rowX = el.m_nBaseX + i * el.m_nStepX;
        const int32_t rowY = el.m_nBaseY + i * el.m_nStepY;
        for (int32_t j = 0; j < m; ++j) {
            el.m_nX = rowX + j * el.m_nColStepX;
            el.m_nY = rowY + j * el.m_nColStepY;
            if (!EmitPatternElement(f, el)) return;
        }
    }
}

// Sends the elements from the character's centre in equal parts of a full circle, beginning at the
// direction's angle: eight elements are 45 degrees apart.
void FormExplosion(cFiring& f, cShotElement& el)
{
    const cGeo g(f.m_chara, el, f.m_def);
    if (g.n <= 0) return;
    SetBase(el, T(g.L + g.hW + g.SX - g.hw), T(g.T + g.hH + g.SY - g.hh));
    AddOffsets(el, g);
    double a = DirAngle(el.m_nDir) + el.m_nAngle;
    const double step = 360.0 / g.n;
    el.m_nX = el.m_nBaseX;
    el.m_nY = el.m_nBaseY;
    for (int32_t i = 0; i < g.n; ++i) {
        SetAngleVelocity(el, a);
        if (!EmitPatternElement(f, el)) return;
        a += step;
    }
}

// Places the elements on a circle around the base object. SetAngleVelocity points against the
// angle, so with a positive speed each one flies from its place toward the centre.
void FormSurround(cFiring& f, cShotElement& el)
{
    const cGeo g(f.m_chara, el, f.m_def);
    const cCharaBase* base = BaseObject(f);
    if (!base || g.n <= 0) return;
    const cRect& p = base->m_rcScreen;
    // The offsets are already part of this base point, so AddOffsets must not be called as well.
    SetBase(el, T(p.left + (base->m_nSprW >> 1) + g.SX - g.hw + g.ox),
            T(p.top + (base->m_nSprH >> 1) + g.SY - g.hh + g.oy));
    // The radius counts units of 16 dots: parameter 2 gives 32.
    const double rho = f.m_def.m_nFormParam[0] * 16.0;
    double a = DirAngle(el.m_nDir) + el.m_nAngle;
    const double step = 360.0 / g.n;
    for (int32_t i = 0; i < g.n; ++i) {
        // The added half rounds positive distances to the nearest dot: radius 32 at 45 degrees is
        // about 22.63 and becomes 23.
        el.m_nX = el.m_nBaseX + T(rho * std::cos(a * dDegToRad) + 0.5);
        el.m_nY = el.m_nBaseY + T(rho * std::sin(a * dDegToRad) + 0.5);
        SetAngleVelocity(el, a);
        if (!EmitPatternElement(f, el)) return;
        a += step;
    }
}

const FormRoutine ShotPatternTable[6] = {FormStraightA, FormStraightB, FormSpread,
                                         FormLightning, FormExplosion, FormSurround};
