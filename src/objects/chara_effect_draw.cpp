/*
 * Draws a character's chip through its current chara effect and moves that effect on by one frame.
 * RunCharaEffect picks a handler from the table by kind; the handler gathers screen rectangle,
 * chip and current value in a cFx, draws, and, except for the plain kind, ends with an advance
 * step whose result tells the caller whether the effect is over. Stretched chips mostly go through
 * a work picture first, so that the effect gets a ready sprite at (0, 0). The handlers share these
 * work pictures, so their contents are good only within one call.
 */
#include "objects/chara_effect_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/truncate.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/chara_base.h"
#include "objects/sprite_info.h"
#include "project/database.h"

namespace {

constexpr int32_t kPicWork67 = 67;
constexpr int32_t kPicWork68 = 68;
constexpr int32_t kPicWork69 = 69;
constexpr int32_t kWaveDegrees = 360;
constexpr int32_t kUnchangedSize = 32;
constexpr int32_t kBlurColour8 = 31;
constexpr double kSqrt2 = 1.4142135623730951;

DDSURFACEDATA* Fixed(int32_t i) { return &SysBitmapSDs[i]; }

int32_t I32(int64_t v) { return SaturateToInt32(v); }

// Everything a handler draws with, in 64 bits so that damaged sizes, scales
// and parameters cannot wrap the coordinates.
struct cFx {
    cCharaBase& c;
    DDSURFACEDATA* dst;
    cSpriteInfo& sp;
    // The rectangle is in screen terms, s is the character's size factor and z the scale of the
    // source cell. The two differ when a picture brings cells of its own scale, so z sizes the
    // source and s the effect's strength.
    int64_t L, T, W, H, BW, BH, s, z, sx, sy;
    double v;
    bool scaled;

    cFx(cCharaBase& chara, DDSURFACEDATA* d, cSpriteInfo& sprite)
        : c(chara), dst(d), sp(sprite), L(chara.m_rcScreen.left), T(chara.m_rcScreen.top), W(chara.m_nSprW),
          H(chara.m_nSprH), BW(chara.m_nBaseSprW), BH(chara.m_nBaseSprH), s(chara.m_Def.m_nGiant),
          z(sprite.nCellScale), sx(sprite.nSrcX), sy(sprite.nSrcY), v(chara.m_CharaEffect.m_dCur),
          scaled(chara.IsScaled(sprite))
    {
    }
    const DDBLENDSETTINGS* Blend() const { return &sp.blend; }
    // The size to read from the source: cell scale 2 on a base width of 32 reads 64 dots.
    int32_t CellW() const { return I32(z * BW); }
    int32_t CellH() const { return I32(z * BH); }
};

// The record's fourth and fifth parameters; those of the database record
// when the effect holds no record.
int32_t Param(const cCharaBase& c, int32_t n)
{
    const cCharaEffectRec* rec = c.m_CharaEffect.m_pRec;
    if (!rec) rec = &Database.m_vecCharaEffect.At(c.m_CharaEffect.m_nIndex);
    // n counts from 1, so Param(c, 4) reads m_nParam[3].
    return rec->m_nParam[n - 1];
}

// The highlight pair around a drawing, when the chip has one.
class cWithPair {
public:
    // Sets drawing state that later calls share, for drawing functions that take no blend
    // settings. The object must live just as long as the drawing it is meant for.
    explicit cWithPair(const cSpriteInfo& sp) : m_bOn(sp.bBlend == 1)
    {
        if (!m_bOn) return;
        DDSetDiffuse(sp.blend.dwDiffuse);
        DDSetColorOp(sp.blend.nColorOp);
    }
    ~cWithPair()
    {
        // Resets instead of restoring an earlier value, so two pairs must not nest.
        if (!m_bOn) return;
        DDResetDiffuse();
        DDResetColorOp();
    }
    cWithPair(const cWithPair&) = delete;
    cWithPair& operator=(const cWithPair&) = delete;

private:
    bool m_bOn;
};

int32_t Advance(cCharaBase& c, int32_t frozen) { return frozen ? 0 : c.m_CharaEffect.Step(); }

// The blink and half-transparency interval: the toggle flips, frozen or not.
int32_t AdvanceBlink(cCharaBase& c, int32_t frozen)
{
    cCharaEffectObj& e = c.m_CharaEffect;
    // Handlers draw before calling this, so a flip shows from the next frame. With interval 3 and
    // a counter starting at 0, the fourth unfrozen call flips and then each third one; an interval
    // of 0 flips on every call.
    if (e.m_nCounter >= Database.m_vecCharaEffect.At(e.m_nIndex).m_nParam[1]) {
        e.m_nCounter = 0;
        e.m_nToggle = !e.m_nToggle;
    }
    if (frozen) return 0;
    ++e.m_nCounter;
    return e.Step();
}

// Stretched chips are read from pSrc at the cell's size, unstretched ones from pOwnStretch at the
// size they are drawn. The blend variants carry the highlight in their settings, so no cWithPair
// is needed.
void Plain(cFx& f)
{
    if (f.scaled) {
        if (f.sp.bBlend)
            DDBltStretchBlend(f.dst, I32(f.L), I32(f.T), I32(f.W), I32(f.H), f.sp.pSrc, I32(f.sx), I32(f.sy), f.CellW(),
                              f.CellH(), 1, f.Blend());
        else
            DDDraw3D(f.dst, I32(f.L), I32(f.T), I32(f.W), I32(f.H), f.sp.pSrc, I32(f.sx), I32(f.sy), f.CellW(), f.CellH(),
                     1);
    } else if (f.sp.bBlend) {
        DDBltBlend(f.dst, I32(f.L), I32(f.T), I32(f.W), I32(f.H), f.sp.pOwnStretch, I32(f.sx), I32(f.sy), 1, f.Blend());
    } else {
        DDBlt(f.dst, I32(f.L), I32(f.T), I32(f.W), I32(f.H), f.sp.pOwnStretch, I32(f.sx), I32(f.sy), 1);
    }
}

int32_t DrawCharaBurst(cCharaBase& c, DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t frozen, int32_t draw)
{
    if (draw) {
        cFx f(c, dst, *sprite);
        if (f.scaled) {
            c.RenderSpriteToWork(lpEffectWorkSD, f.sp);
            // The strength grows with the character and is truncated after scaling: value 10.5 at
            // size 2 gives 21, not 20.
            DDBurst(dst, I32(f.L), I32(f.T), I32(f.W), I32(f.H), lpEffectWorkSD, 0, 0, TruncToInt32(f.s * f.v), 1);
        } else {
            cWithPair pair(f.sp);
            DDBurst(dst, I32(f.L), I32(f.T), I32(f.W), I32(f.H), f.sp.pOwnStretch, I32(f.sx), I32(f.sy),
                    TruncToInt32(f.v), 1);
        }
    }
    return Advance(c, frozen);
}

// Strips of size / count, one more when that leaves a remainder; a count
// below 1 gives strip 0, which draws as one plain blit.
int32_t SplitStrip(int64_t size, int64_t count)
{
    if (count < 1) return 0;
    // Rounding up makes the requested count cover the whole side: 32 over 5 gives strips of 7, as
    // five of 6 would reach only 30.
    return I32(size / count + (size % count != 0 ? 1 : 0));
}

int32_t DrawCharaSplit(cCharaBase& c, DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t frozen, int32_t draw,
                       int32_t vertical)
{
    if (draw) {
        cFx f(c, dst, *sprite);
        // The strip comes from the size on screen, so a larger character has as many strips, each
        // one larger; only the shift below needs the factor s.
        const int32_t n = SplitStrip(vertical ? f.W : f.H, Param(c, 4));
        if (f.scaled) {
            c.RenderSpriteToWork(lpEffectWorkSD, f.sp);
            DDSplit(dst, I32(f.L), I32(f.T), I32(f.W), I32(f.H), n, TruncToInt32(f.s * f.v), lpEffectWorkSD, 0, 0, 1,
                    vertical);
        } else {
            cWithPair pair(f.sp);
            DDSplit(dst, I32(f.L), I32(f.T), I32(f.W), I32(f.H), n, TruncToInt32(f.v), f.sp.pOwnStretch, I32(f.sx),
                    I32(f.sy), 1, vertical);
        }
    }
    return Advance(c, frozen);
}

int32_t DrawCharaSplitH(cCharaBase& c, DDSURFACEDATA* d, cSpriteInfo* s, int32_t frozen, int32_t draw)
{
    return DrawCharaSplit(c, d, s, frozen, draw, 0);
}

int32_t DrawCharaSplitV(cCharaBase& c, DDSURFACEDATA* d, cSpriteInfo* s, int32_t frozen, int32_t draw)
{
    return DrawCharaSplit(c, d, s, frozen, draw, 1);
}

int32_t DrawCharaWave(cCharaBase& c, DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t frozen, int32_t draw,
                      int32_t vertical)
{
    cCharaEffectObj& e = c.m_CharaEffect;
    if (draw) {
        cFx f(c, dst, *sprite);
        const int32_t p4 = Param(c, 4), p5 = Param(c, 5);
        if (f.scaled) {
            c.RenderSpriteToWork(lpEffectWorkSD, f.sp);
            // The value and the fifth parameter grow with the character, the fourth stays as it
            // is, and the counter is passed on as the wave's position.
            DDWave(dst, I32(f.L), I32(f.T), I32(f.W), I32(f.H), p4, static_cast<double>(f.s) * f.v, e.m_nCounter,
                   I32(f.s * p5), lpEffectWorkSD, 0, 0, 1, vertical);
        } else {
            cWithPair pair(f.sp);
            DDWave(dst, I32(f.L), I32(f.T), I32(f.W), I32(f.H), p4, f.v, e.m_nCounter, p5, f.sp.pOwnStretch,
                   I32(f.sx), I32(f.sy), 1, vertical);
        }
    }
    if (frozen) return 0;
    // The counter cycles through 0 to 359, one step per unfrozen frame; a negative one from the
    // table is brought back to 0.
    if (++e.m_nCounter >= kWaveDegrees || e.m_nCounter < 0) e.m_nCounter = 0;
    return e.Step();
}

int32_t DrawCharaWaveH(cCharaBase& c, DDSURFACEDATA* d, cSpriteInfo* s, int32_t frozen, int32_t draw)
{
    return DrawCharaWave(c, d, s, frozen, draw, 0);
}

int32_t DrawCharaWaveV(cCharaBase& c, DDSURFACEDATA* d, cSpriteInfo* s, int32_t frozen, int32_t draw)
{
    return DrawCharaWave(c, d, s, frozen, draw, 1);
}

int32_t DrawCharaBlink(cCharaBase& c, DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t frozen, int32_t draw)
{
    // Shown while the toggle is 1, whereas DrawCharaHalf draws while it is 0. The interval runs on
    // either way, or the character would never come back.
    if (draw && c.m_CharaEffect.m_nToggle == 1) {
        cFx f(c, dst, *sprite);
        Plain(f);
    }
    return AdvanceBlink(c, frozen);
}

// The rotation that keeps to the sprite rectangle.
int32_t DrawCharaRotateB(cCharaBase& c, DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t frozen, int32_t draw)
{
    if (draw) {
        cFx f(c, dst, *sprite);
        const int32_t cx = I32(f.L + (f.W >> 1)), cy = I32(f.T + (f.H >> 1));
        const int32_t angle = TruncToInt32(f.v);
        if (f.scaled) {
            // The chip is brought to full size first, as DDRotate gets one size for source and
            // target.
            DDSURFACEDATA* work = Fixed(DDIsD3D() ? kPicWork67 : kPicWork68);
            c.RenderSpriteToWork(work, f.sp);
            DDRotate(dst, cx, cy, I32(f.W), I32(f.H), I32(f.W >> 1), I32(f.H >> 1), angle, work, 0, 0, 1);
        } else if (DDIsD3D()) {
            cWithPair pair(f.sp);
            DDRotate(dst, cx, cy, I32(f.W), I32(f.H), I32(f.W >> 1), I32(f.H >> 1), angle, f.sp.pOwnOther, I32(f.sx),
                     I32(f.sy), 1);
        } else {
            // No pair here: GetGraphicIndex sets bBlend only under Direct3D.
            DDRotate(dst, cx, cy, I32(f.W), I32(f.H), I32(f.W >> 1), I32(f.H >> 1), angle, f.sp.pOwnOther, I32(f.sx),
                     I32(f.sy), 1);
        }
    }
    return Advance(c, frozen);
}

// Under DirectDraw the scaled picture turns in a square work area large
// enough that its corners are not cut off.
int32_t DrawCharaRotateA(cCharaBase& c, DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t frozen, int32_t draw)
{
    if (DDIsD3D()) return DrawCharaRotateB(c, dst, sprite, frozen, draw);
    if (draw) {
        cFx f(c, dst, *sprite);
        const int32_t angle = TruncToInt32(f.v);
        if (f.scaled) {
            const int64_t cw = f.z * f.BW, ch = f.z * f.BH;
            // Both squares take the diagonal of a square of the given width as their side: width
            // 64 gives d = 90, a cell of 32 gives e = 45, so the copy below doubles the size while
            // keeping the centre.
            const int64_t d = TruncToInt32(static_cast<double>(f.W) * kSqrt2);
            const int64_t e = TruncToInt32(static_cast<double>(cw) * kSqrt2);
            // The turned picture does not fill the square, so what an earlier effect left there
            // would show at the corners.
            DDFillRect(lpEffectWorkSD, 0, 0, I32(e), I32(e), 0);
            DDRotate(lpEffectWorkSD, I32(e >> 1), I32(e >> 1), I32(cw), I32(ch), I32(cw >> 1), I32(ch >> 1), angle,
                     f.sp.pOwnOther, I32(f.sx), I32(f.sy), 0);
            DDDraw3D(dst, I32(f.L + (f.W >> 1) - (d >> 1)), I32(f.T + (f.H >> 1) - (d >> 1)), I32(d), I32(d),
                     lpEffectWorkSD, 0, 0, I32(e), I32(e), 1);
        } else {
            DDRotate(dst, I32(f.L + (f.W >> 1)), I32(f.T + (f.H >> 1)), I32(f.W), I32(f.H), I32(f.W >> 1),
                     I32(f.H >> 1), angle, f.sp.pOwnOther, I32(f.sx), I32(f.sy), 1);
        }
    }
    return Advance(c, frozen);
}

// The back of the turning character is its opposite-facing picture.
int32_t DrawCharaRotateDepth(cCharaBase& c, DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t frozen, int32_t draw)
{
    if (draw) {
        cFx f(c, dst, *sprite);
        cWithPair pair(f.sp);
        // Front and back are read from the same cell position in two pictures. The call takes
        // source and target sizes separately, so a stretched chip needs no work picture.
        DDRotateDepth(dst, I32(f.L), I32(f.T), I32(f.W), I32(f.H), f.sp.pSrc, I32(f.sx), I32(f.sy), f.sp.pSrcOther,
                      I32(f.sx), I32(f.sy), f.CellW(), f.CellH(), 1, TruncToInt32(f.v), 0);
    }
    return Advance(c, frozen);
}

int32_t DrawCharaCircle(cCharaBase& c, DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t frozen, int32_t draw)
{
    if (draw) {
        cFx f(c, dst, *sprite);
        const int64_t hw = f.W >> 1, hh = f.H >> 1;
        const int32_t cx = I32(f.L + hw), cy = I32(f.T + hh);
        // Only an unstretched chip under DirectDraw is read from its sheet, where the centre is
        // offset by sx and sy. Otherwise the chip sits at (0, 0) of the work picture and the
        // centre is just half its size.
        if (!f.scaled && !DDIsD3D()) {
            DDCircleCopy(dst, cx, cy, I32(hw), I32(hh), TruncToInt32(f.v), Param(c, 4), f.sp.pOwnStretch,
                         I32(f.sx + hw), I32(f.sy + hh), 1);
        } else {
            c.RenderSpriteToWork(lpEffectWorkSD, f.sp);
            DDCircleCopy(dst, cx, cy, I32(hw), I32(hh), TruncToInt32(static_cast<double>(f.s) * f.v),
                         I32(f.s * Param(c, 4)), lpEffectWorkSD, I32(hw), I32(hh), 1);
        }
    }
    return Advance(c, frozen);
}

int32_t DrawCharaZoom(cCharaBase& c, DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t frozen, int32_t draw)
{
    if (draw) {
        cFx f(c, dst, *sprite);
        if (f.scaled) {
            const int64_t e = int64_t{TruncToInt32((f.v - kUnchangedSize) * static_cast<double>(f.s))} >> 1;
            c.RenderSpriteToWork(lpEffectWorkSD, f.sp);
            DDDraw3D(dst, I32(f.L - (e >> 1)), I32(f.T - (e >> 1)), I32(f.W + e), I32(f.H + e), lpEffectWorkSD, 0, 0,
                     I32(f.W), I32(f.H), 1);
        } else {
            // Size 32 means no change. Value 48 gives e = 16: the sprite moves 8 dots left and up
            // and becomes 16 larger, so it grows about its centre; value 16 gives -16 and shrinks
            // it the same way.
            const int64_t e = TruncToInt32(f.v - kUnchangedSize);
            cWithPair pair(f.sp);
            DDDraw3D(dst, I32(f.L - (e >> 1)), I32(f.T - (e >> 1)), I32(f.W + e), I32(f.H + e), f.sp.pOwnOther,
                     I32(f.sx), I32(f.sy), I32(f.W), I32(f.H), 1);
        }
    }
    return Advance(c, frozen);
}

int32_t DrawCharaLens(cCharaBase& c, DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t frozen, int32_t draw)
{
    if (draw) {
        cFx f(c, dst, *sprite);
        DDSURFACEDATA* work2 = lpEffectWork2SD;
        // Offsets and radius in 64 bits and doubles: a damaged offset cannot wrap them.
        const int64_t ox = int64_t{Param(c, 4)} * f.s, oy = int64_t{Param(c, 5)} * f.s;
        // The radius is about the distance to the corners of a square sprite, with room for a
        // moved centre: width 32 without offset gives 22, with an offset of 8 it gives 33.
        const int64_t r = TruncToInt32(kSqrt2 * static_cast<double>((f.W >> 1) + std::max(std::llabs(ox), std::llabs(oy))));
        const bool d3d = DDIsD3D();
        // The lens takes in more than the sprite's rectangle, so leftovers around it are wiped
        // before the sprite is drawn in.
        DDFillRect(work2, 0, 0, I32((!d3d && DDInitParams.nBpp != 16 ? 2 : 4) * r),
                   I32((!d3d && DDInitParams.nBpp != 16 ? 2 : 4) * r), 0);
        int32_t o;
        if (f.scaled) {
            c.RenderSpriteToWork(work2, f.sp);
            o = I32(f.s * TruncToInt32(f.v));
        } else {
            {
                cWithPair pair(f.sp);
                DDBlt(work2, 0, 0, I32(f.W), I32(f.H), f.sp.pOwnStretch, I32(f.sx), I32(f.sy), 0);
            }
            o = TruncToInt32(f.v);
        }
        const int64_t cx = (f.W >> 1) + ox, cy = (f.H >> 1) + oy;
        const bool virBack = d3d && lpDTCon->bVirBackBuffer;
        // Under Direct3D a highlight or a virtual back buffer sends the lens through picture 69,
        // which is then copied out. Other cases let DDLens write straight to dst.
        if (d3d && (f.sp.bBlend == 1 || virBack)) {
            DDSURFACEDATA* pic = Fixed(kPicWork69);
            DDFillRect(pic, 0, 0, I32(4 * r), I32(4 * r), 0);
            const int32_t clear = f.sp.bBlend == 1 ? 1 : (DDInitParams.nWindowMode != 0 && DDInitParams.nBpp == 32);
            DDLens(pic, I32(r), I32(r), I32(r), o, work2, I32(cx), I32(cy), 1, clear);
            const int32_t x = I32(f.L + cx - r), y = I32(f.T + cy - r);
            if (f.sp.bBlend == 1) DDBltBlend(dst, x, y, I32(2 * r), I32(2 * r), pic, 0, 0, 1, f.Blend());
            else DDBlt(dst, x, y, I32(2 * r), I32(2 * r), pic, 0, 0, 1);
        } else {
            DDLens(dst, I32(f.L + cx), I32(f.T + cy), I32(r), o, work2, I32(cx), I32(cy), 1, 0);
        }
    }
    return Advance(c, frozen);
}

int32_t DrawCharaColor(cCharaBase& c, DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t frozen, int32_t draw)
{
    if (draw) {
        cFx f(c, dst, *sprite);
        DDSURFACEDATA* src = f.sp.pOwnOther;
        int64_t x = f.sx, y = f.sy;
        // DDBlendColor takes no blend settings, so a highlight has to be put into the picture
        // beforehand; the source position then becomes (0, 0).
        if (f.scaled || f.sp.bBlend == 1) {
            src = Fixed(kPicWork68), x = y = 0;
            if (f.scaled) c.RenderSpriteToWork(src, f.sp);
            else c.CopySpriteToWork(src, f.sp);
        }
        // The mask keeps the colour number within 0 to 255, so a parameter of 256 means 0; the
        // current value is the strength.
        DDBlendColor(dst, I32(f.L), I32(f.T), I32(f.W), I32(f.H), src, I32(x), I32(y), 1, PaletteCur, BlendTable,
                     Param(c, 4) & 0xFF, TruncToInt32(f.v));
    }
    return Advance(c, frozen);
}

int32_t DrawCharaHalf(cCharaBase& c, DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t frozen, int32_t draw)
{
    if (draw && c.m_CharaEffect.m_nToggle == 0) {
        cFx f(c, dst, *sprite);
        DDSURFACEDATA* src = f.sp.pOwnOther;
        int64_t x = f.sx, y = f.sy;
        if (f.scaled || (DDIsD3D() && f.sp.bBlend == 1)) {
            src = Fixed(kPicWork68), x = y = 0;
            if (f.scaled) c.RenderSpriteToWork(src, f.sp);
            else c.CopySpriteToWork(src, f.sp);
        }
        DDBltHalf(dst, I32(f.L), I32(f.T), I32(f.W), I32(f.H), src, I32(x), I32(y), 1, BlendTable);
    }
    return AdvanceBlink(c, frozen);
}

// Mosaic or blur of strength b from src into dst at (x, y).
void PixelFx(bool blur, DDSURFACEDATA* dst, int32_t x, int32_t y, const cFx& f, int32_t b, DDSURFACEDATA* src,
             int32_t sx, int32_t sy)
{
    // f supplies only the size here; the position is separate since the target may be a work
    // picture drawn at (0, 0).
    if (blur) DDBlur(dst, x, y, I32(f.W), I32(f.H), b, b, src, sx, sy, 1);
    else DDMosaic(dst, x, y, I32(f.W), I32(f.H), b, src, sx, sy, 1);
}

// The effect drawn into picture 69 and copied out, so that it never reads
// the back buffer back.
void PixelFxThrough69(bool blur, const cFx& f, int32_t b, DDSURFACEDATA* src)
{
    DDSURFACEDATA* pic = Fixed(kPicWork69);
    DDFillRect(pic, 0, 0, I32(2 * f.W), I32(2 * f.H), 0);
    PixelFx(blur, pic, 0, 0, f, b, src, 0, 0);
    if (f.sp.bBlend == 1) DDBltBlend(f.dst, I32(f.L), I32(f.T), I32(f.W), I32(f.H), pic, 0, 0, 1, f.Blend());
    else DDBlt(f.dst, I32(f.L), I32(f.T), I32(f.W), I32(f.H), pic, 0, 0, 1);
}

// Outside the 8-bit blur, an unstretched chip is read straight from its sheet under DirectDraw,
// but under Direct3D it is first copied to the work picture and then goes through picture 69. A
// stretched one takes that detour only with a Direct3D highlight or a virtual back buffer.
int32_t DrawCharaPixelFx(cCharaBase& c, DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t frozen, int32_t draw, bool blur)
{
    if (draw) {
        cFx f(c, dst, *sprite);
        const int32_t b = TruncToInt32(f.v);
        DDSURFACEDATA* work2 = lpEffectWork2SD;
        const bool d3d = DDIsD3D();
        const bool virBack = d3d && lpDTCon->bVirBackBuffer;
        if (blur && DDInitParams.nBpp == 8) {
            // No blur in 8-bit colour: a tint toward colour 31 stands in.
            DDSURFACEDATA* src = f.sp.pOwnOther;
            int64_t x = f.sx, y = f.sy;
            if (f.scaled) c.RenderSpriteToWork(work2, f.sp), src = work2, x = y = 0;
            DDBlendColor(dst, I32(f.L), I32(f.T), I32(f.W), I32(f.H), src, I32(x), I32(y), 1, PaletteCur, BlendTable,
                         kBlurColour8, b);
        } else if (f.scaled) {
            c.RenderSpriteToWork(work2, f.sp);
            if ((d3d && f.sp.bBlend == 1) || virBack) PixelFxThrough69(blur, f, b, work2);
            else PixelFx(blur, dst, I32(f.L), I32(f.T), f, b, work2, 0, 0);
        } else if (!d3d) {
            PixelFx(blur, dst, I32(f.L), I32(f.T), f, b, f.sp.pOwnOther, I32(f.sx), I32(f.sy));
        } else {
            if (f.sp.bBlend == 1) c.CopySpriteToWork(work2, f.sp);
            else DDBlt(work2, 0, 0, I32(f.W), I32(f.H), f.sp.pOwnStretch, I32(f.sx), I32(f.sy), 0);
            PixelFxThrough69(blur, f, b, work2);
        }
    }
    return Advance(c, frozen);
}

int32_t DrawCharaMosaic(cCharaBase& c, DDSURFACEDATA* d, cSpriteInfo* s, int32_t frozen, int32_t draw)
{
    return DrawCharaPixelFx(c, d, s, frozen, draw, false);
}

int32_t DrawCharaBlur(cCharaBase& c, DDSURFACEDATA* d, cSpriteInfo* s, int32_t frozen, int32_t draw)
{
    return DrawCharaPixelFx(c, d, s, frozen, draw, true);
}

}  // namespace

int32_t DrawCharaPlain(cCharaBase& c, DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t, int32_t draw)
{
    if (draw) {
        cFx f(c, dst, *sprite);
        Plain(f);
    }
    return 0;
}

// Indexed by the effect's kind, so the order is part of the data: kind 0 is plain, kind 7 is
// DrawCharaRotateA. RunCharaEffect checks the range but not the pointer, so a kind added without a
// handler would call null.
const CharaEffectDraw CharaEffectDrawTable[kCharaEffKinds] = {
    DrawCharaPlain,  DrawCharaBurst,   DrawCharaSplitH,      DrawCharaSplitV, DrawCharaWaveH, DrawCharaWaveV,
    DrawCharaBlink,  DrawCharaRotateA, DrawCharaRotateB,     DrawCharaRotateDepth, DrawCharaCircle, DrawCharaZoom,
    DrawCharaLens,   DrawCharaColor,   DrawCharaHalf,        DrawCharaMosaic, DrawCharaBlur,
};
