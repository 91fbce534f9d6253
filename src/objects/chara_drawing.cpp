// A character's frame: its animations, the chip to show, the chara effect it
// is drawn through, its mark and its gauges.
#include <algorithm>
#include <climits>
#include <iterator>

#include "base/truncate.h"
#include "globals.h"
#include "graphics/dd_blit.h"
#include "graphics/dd_context.h"
#include "objects/chara_base.h"
#include "objects/chara_effect_draw.h"
#include "objects/sprite_info.h"
#include "project/database.h"
#include "project/systext.h"
#include "shell/palette_anim.h"
#include "shell/scene_manager.h"

namespace {

constexpr int32_t kPicMarkStretch = 43;
constexpr int32_t kPicAccessory = 49;
constexpr int32_t kMarksPerColumn = 15;
constexpr int32_t kAnimeErased = -4;
constexpr int32_t kGaugeShrinkFrames = 60;

}  // namespace

// Ticks the base animation and each keyed entry that is not stopped, then returns the frame of the
// winning entry, or the base frame when none qualifies. A frozen call ticks nothing but still
// chooses, so the picture holds still.
int32_t cCharaBase::StepAnims(int32_t frozen)
{
    if (!frozen) {
        m_anime.Tick();
        for (auto it = m_lstKeyedAnim.begin(); it != m_lstKeyedAnim.end();) {
            // The tick may erase the entry, so the walk holds on to the next one first.
            auto next = std::next(it);
            if (!it->m_bStopped) {
                // An erased entry must not be read again, so only a surviving one counts down. The
                // INT_MIN floor keeps a long overdue entry from wrapping to a huge positive
                // length.
                if (it->m_anime.Tick() == kAnimeErased) m_lstKeyedAnim.erase(it);
                else if (it->m_nLength > INT_MIN) --it->m_nLength;
            }
            it = next;
        }
    }
    if (m_lstKeyedAnim.empty()) return m_anime.Frame();

    // The shortest enabled entry wins; once one has run out (length <= 0)
    // the choice settles on the least overdue of those that ran out.
    int32_t i = 0, best = -1, bestLen = INT_MAX;
    bool settled = false;
    for (const cKeyedAnim& e : m_lstKeyedAnim) {
        if (!e.m_bStopped) {
            if (settled) {
                if (e.m_nLength <= 0 && e.m_nLength > bestLen) best = i, bestLen = e.m_nLength;
            } else if (e.m_bEnabled) {
                if (e.m_nLength <= 0 && bestLen <= 0) best = i, bestLen = e.m_nLength, settled = true;
                else if (e.m_nLength < bestLen) best = i, bestLen = e.m_nLength;
            } else if (best == -1) {
                // A disabled entry is a stopgap: bestLen stays INT_MAX, so a later enabled entry
                // with a smaller length replaces it.
                best = i, bestLen = INT_MAX;
            }
        }
        // Stopped entries are counted too, because best is a position in the whole list for
        // std::next below.
        ++i;
    }
    if (best == -1) return m_anime.Frame();
    return std::next(m_lstKeyedAnim.begin(), best)->m_anime.Frame();
}

int32_t cCharaBase::GetGraphicIndex(cSpriteInfo& sprite)
{
    const cAnimeSetRec& set = Database.m_vecAnimeSet.At(m_Def.m_nAnimeSet);
    // The offsets add up: cell 10 with a flight offset of 100 and an invincible offset of 200
    // gives 310. The 64-bit sum is clamped at the end instead of overflowing.
    int64_t g = m_Def.m_nCell;
    if (m_Def.m_nFlight != 0) g += set.m_nChipOffsetC;
    if (m_Def.m_bBlockChara) g += set.m_nChipOffsetB;
    if (m_Def.m_nInvincible != 0) g += set.m_nChipOffsetA;

    // The pulsing highlight table has meaningful entries 1..9 only.
    const int32_t h = static_cast<int8_t>(m_Def.m_nInvincibleOpt);
    sprite.bBlend = 0;
    if (m_Def.m_nInvincible != 0 && DDIsD3D() && SysData.m_bD3DGraphicSwitch && h >= 1 && h < kColorAnimEntries) {
        sprite.bBlend = 1;
        sprite.blend.dwDiffuse = ColorAnimTable[h].dwColor;
        sprite.blend.nColorOp = ColorAnimTable[h].nColorOp;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(g, INT_MIN, INT_MAX));
}

bool cCharaBase::IsScaled(const cSpriteInfo& sprite) const
{
    const int8_t s = m_Def.m_nGiant;
    // A cell with its own scale needs stretching only when that differs from the character's: size
    // 2 on a scale 2 cell does not, size 1 on it does.
    if (sprite.bOwnCell) return s != static_cast<int8_t>(sprite.nCellScale);
    return s > 1;
}

int32_t cCharaBase::RunCharaEffect(DDSURFACEDATA* dst, cSpriteInfo* sprite, int32_t frozen, int32_t draw)
{
    const int32_t kind = Database.m_vecCharaEffect.At(m_CharaEffect.m_nIndex).m_nKind;
    if (kind >= 0 && kind < kCharaEffKinds) return CharaEffectDrawTable[kind](*this, dst, sprite, frozen, draw);
    // An unknown kind draws plainly and ends, so it cannot keep a character dying.
    if (draw) DrawCharaPlain(*this, dst, sprite, frozen, draw);
    // A frozen call must not report an end, or the caller would drop the effect during the freeze.
    return frozen ? 0 : 1;
}

void cCharaBase::Draw(DDSURFACEDATA* dst, int32_t frozen)
{
    // Stepped before the transparency check so that animations go on while the character is not
    // shown; StepEffect does the same for the effect.
    const int32_t f = StepAnims(frozen);
    if (m_Def.m_bTransparent) {
        StepEffect(frozen);
        return;
    }
    UpdateScreenRect();
    if (m_bPinX) {
        m_rcScreen.left = m_nPinX;
        // The right edge is inclusive: pin 100 with width 32 gives 131.
        m_rcScreen.right = static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_nPinX} + m_nSprW - 1, INT_MIN, INT_MAX));
    }
    if (m_bPinY) {
        m_rcScreen.top = m_nPinY;
        m_rcScreen.bottom = static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_nPinY} + m_nSprH - 1, INT_MIN, INT_MAX));
    }
    cSpriteInfo sprite;
    const int32_t g = GetGraphicIndex(sprite);
    sprite.SelectChip(kChipTypeFacing, m_Def.m_nSheet, m_nChip, g, this, f);
    if (RunCharaEffect(dst, &sprite, frozen, 1) == 1) m_CharaEffect.m_nIndex = 0;

    // Over whatever the effect drew, also while a blink hides the character.
    if (m_Def.m_nMarkShow != 1) return;
    // Marks run down columns of 15: mark 17 lies in column 1, row 2, at (32, 64).
    const int32_t sx = m_Def.m_nMark / kMarksPerColumn * 32;
    const int32_t sy = m_Def.m_nMark % kMarksPerColumn * 32;
    const int32_t x = m_rcScreen.left, y = m_rcScreen.top;
    if (m_Def.m_nGiant > 1) DDDraw3D(dst, x, y, m_nSprW, m_nSprH, lpMarkSD, sx, sy, m_nBaseSprW, m_nBaseSprH, 1);
    else DDBlt(dst, x, y, 32, 32, &SysBitmapSDs[kPicMarkStretch], sx, sy, 1);
}

// Returns 1 once the death display is over. A nonzero side is done as soon as its effect ends, or
// at once if it has none; side 0 still waits after the effect.
int32_t cCharaBase::DrawDying(DDSURFACEDATA* dst, int32_t frozen)
{
    cSpriteInfo sprite;
    const int32_t g = GetGraphicIndex(sprite);
    sprite.SelectChip(kChipTypeFacing, m_Def.m_nSheet, m_nChip, g, this, 0);
    if (m_nSide != 0) {
        if (m_CharaEffect.m_nIndex == 0) return 1;
        if (RunCharaEffect(dst, &sprite, frozen, 1) != 1) return 0;
        m_CharaEffect.m_nIndex = 0;
        return 1;
    }
    // The hero side's death display: its effect, then about one second.
    if (m_CharaEffect.m_nIndex != 0) {
        if (RunCharaEffect(dst, &sprite, frozen, 1) == 1) m_CharaEffect.m_nIndex = 0;
        return 0;
    }
    if (frozen) return 0;
    // Counting from 0 with a target of 60, the 61st unfrozen call returns 1. The cap prevents
    // overflow.
    if (m_nDyingState < INT_MAX) ++m_nDyingState;
    return m_nDyingState > SceneManager.m_nTargetFps ? 1 : 0;
}

int32_t cCharaBase::StepEffect(int32_t frozen)
{
    const int32_t ended = RunCharaEffect(nullptr, nullptr, frozen, 0);
    if (ended == 1) m_CharaEffect.m_nIndex = 0;
    return ended;
}

// Draws the chip at (0, 0) of a work picture at the character's size, stretching from the cell's
// size if needed. A highlight is already in the result, so burst, split and wave draw it without
// setting the pair again.
void cCharaBase::RenderSpriteToWork(DDSURFACEDATA* work, const cSpriteInfo& s)
{
    const int32_t w = m_nSprW, h = m_nSprH;
    if (IsScaled(s)) {
        const int32_t sw = SaturateToInt32(int64_t{s.nCellScale} * m_nBaseSprW);
        const int32_t sh = SaturateToInt32(int64_t{s.nCellScale} * m_nBaseSprH);
        if (s.bBlend) DDBltStretchBlend(work, 0, 0, w, h, s.pSrc, s.nSrcX, s.nSrcY, sw, sh, 0, &s.blend);
        else DDDraw3D(work, 0, 0, w, h, s.pSrc, s.nSrcX, s.nSrcY, sw, sh, 0);
    } else if (s.bBlend) {
        DDBltBlend(work, 0, 0, w, h, s.pOwnOther, s.nSrcX, s.nSrcY, 0, &s.blend);
    } else {
        DDBlt(work, 0, 0, w, h, s.pOwnOther, s.nSrcX, s.nSrcY, 0);
    }
}

// Applies the blend without testing bBlend, so callers use it only for an unscaled, highlighted
// chip.
void cCharaBase::CopySpriteToWork(DDSURFACEDATA* work, const cSpriteInfo& s)
{
    DDBltBlend(work, 0, 0, m_nSprW, m_nSprH, s.pOwnStretch, s.nSrcX, s.nSrcY, 0, &s.blend);
}

void cCharaBase::DrawHpGauge(DDSURFACEDATA* dst) { DrawGauge(dst, m_gaugeHp, 0); }

void cCharaBase::DrawSpGauge(DDSURFACEDATA* dst) { DrawGauge(dst, m_gaugeSp, 1); }

void cCharaBase::DrawGauge(DDSURFACEDATA* dst, cGaugeAnim& g, int32_t special)
{
    if (g.m_nFramesLeft <= 0 || m_bDying) return;
    DDSURFACEDATA* pic = &SysBitmapSDs[kPicAccessory];
    const int32_t x0 = special ? 64 : 0;
    // Taller accessory pictures pack the bars two dots apart.
    const bool packed = pic->nHeight > 208;
    // Row 4 thus starts at 208 + 4 * 2 = 216 when packed and at 128 + 4 * 16 = 192 otherwise.
    const int32_t y0 = packed ? 208 : 128;
    const int32_t spacing = packed ? 2 : 16;
    const auto row = [&](int32_t k) { return y0 + k * spacing; };

    const int32_t x = SaturateToInt32(int64_t{m_rcScreen.left} + (m_nSprW >> 1) - 25);
    const int32_t y = SaturateToInt32(int64_t{m_rcScreen.top} - (special ? 7 : 3));
    DDBlt(dst, x, y, kGaugeWidth, 2, pic, x0, row(0), 1);
    const int32_t low = special ? IsStatusLow(3, m_nSp, m_Def.m_nMsp) : IsStatusLow(2, m_nHp, m_Def.m_nMhp);
    DDBlt(dst, x, y, g.m_nWidth, 2, pic, x0, row(low == 1 ? 2 : 1), 1);
    // With a width of 40, a lost width of 10 overdraws dots 30 to 39 of the filled part; -10 adds
    // dots 40 to 49 beyond it.
    if (g.m_dLostWidth >= 0) {
        const int32_t k = TruncToInt32(g.m_dLostWidth);
        DDBlt(dst, SaturateToInt32(int64_t{x} + g.m_nWidth - k), y, k, 2, pic, x0, row(4), 1);
    } else {
        const int32_t k = TruncToInt32(-g.m_dLostWidth);
        DDBlt(dst, SaturateToInt32(int64_t{x} + g.m_nWidth), y, k, 2, pic, x0, row(3), 1);
    }
    // Time passes per drawn call. The strip changes by m_dShrink until fewer than 60 frames
    // remain, then has width 0 while the bar itself stays.
    --g.m_nFramesLeft;
    if (g.m_nFramesLeft < kGaugeShrinkFrames) g.m_dLostWidth = 0;
    else g.m_dLostWidth -= g.m_dShrink;
}
