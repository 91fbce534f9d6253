/*
 * Animates highlight colours in one of two ways, chosen on each AnimatePalette call. Under
 * Direct3D it recomputes entries of ColorAnimTable; otherwise, on an 8-bit screen, it rotates part
 * of the current palette and sends it to the display. LoadHbtPalette supplies that palette, and
 * gAnim carries the pulse and cycle state between calls until ResetPaletteAnim clears it.
 */
#include "shell/palette_anim.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/box.h"
#include "base/log.h"
#include "base/strformat.h"
#include "graphics/dd_palette.h"
#include "platform/text.h"
#include "project/sysdata.h"
#include "shell/frame_gfx.h"
#include "shell/shell_state.h"

cColorAnim ColorAnimTable[kColorAnimEntries];

namespace {

constexpr int kPulses = 9;
constexpr int kCycleEvery = 6;

// direction is 0 while rising and 1 while falling; phase picks the ninth pulse's colour, and calls
// counts towards the next palette rotation.
struct PaletteAnim {
    int32_t value[kPulses] = {};
    int32_t direction[kPulses] = {};
    int32_t phase = 0;
    int32_t calls = 0;
};
PaletteAnim gAnim;

constexpr uint32_t Argb(int32_t r, int32_t g, int32_t b)
{
    return 0xFF000000u | (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) |
           static_cast<uint32_t>(b & 0xFF);
}

// At least two digits, zero-padded; a negative number keeps its sign in front.
std::string TwoDigits(int32_t n)
{
    std::string digits = StrPrintf("%02lld", std::llabs(static_cast<long long>(n)));
    return n < 0 ? "-" + digits : digits;
}

void AnimateHighlights()
{
    const int32_t step = SysData.m_nPaletteAnimStep;
    for (int k = 1; k <= kPulses; ++k) {
        // Taken before the step, so the table shows the value from before this call's move; the
        // first call after a reset gives black.
        const int32_t v = gAnim.value[k - 1];
        const int turned = PingPongStep(gAnim.value[k - 1], gAnim.direction[k - 1], step, 0, 255);
        uint32_t colour = 0;
        int32_t op = kColorOpAdd;
        switch (k) {
        case 1: colour = Argb(v, v, v); break;
        case 2: colour = Argb(v, v, v), op = kColorOpSubtract; break;
        case 3: colour = Argb(v, 0, 0); break;
        case 4: colour = Argb(0, v, 0); break;
        case 5: colour = Argb(0, 0, v); break;
        case 6: colour = Argb(v, v, 0); break;
        case 7: colour = Argb(v, 0, v / 4); break;
        case 8: colour = Argb(v / 4, 0, v); break;
        default: {
            static const uint32_t kMask[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
            colour = 0xFF000000u | (Argb(v, v, v) & kMask[gAnim.phase & 3]);
            // The hue moves on only at the low turn, where the pulse is dimmest and the jump shows
            // least. The new mask applies from the next call.
            if (turned) gAnim.phase = (gAnim.phase + 1) % 4;
            break;
        }
        }
        ColorAnimTable[k] = {colour, op};
    }
}

void CyclePalette()
{
    if (!SysData.m_bPaletteCycle || nScreenBpp != 8) return;
    if (++gAnim.calls < kCycleEvery) return;
    gAnim.calls = 0;
    const cFrameGfx& g = FrameGfx();
    PALETTEENTRY* cur = g.PaletteCur();
    // Eight independent groups of four entries rotate by one: 208..211 up to 236..239.
    for (int i = 0; i < 8; ++i) DDRotatePalette(cur, 208 + 4 * i, 211 + 4 * i, 1, 1, cur);
    g.SetDisplayPalette(208, 32, cur + 208);
}

}  // namespace

// A step that reaches a limit is undone and only flips the direction. With step 10 between 0 and
// 255 the value climbs to 250, waits one call, then falls to 10 and waits again. Only that low
// turn returns 1, so a caller sees one signal per full swing.
int PingPongStep(int32_t& value, int32_t& direction, int32_t step, int32_t low, int32_t high)
{
    if (direction == 0) {
        value += step;
        if (value >= high) {
            value -= step;
            direction = 1;
        }
        return 0;
    }
    if (direction == 1) {
        value -= step;
        if (value <= low) {
            value += step;
            direction = 0;
            return 1;
        }
    }
    return 0;
}

void AnimatePalette()
{
    if (FrameGfx().IsDirect3D()) AnimateHighlights();
    else CyclePalette();
}

// Returns 1 without loading when no 8-bit palette is in use, and 0 when a load fails, before the
// current palette is changed.
int LoadHbtPalette(int32_t colourSet)
{
    const cFrameGfx& g = FrameGfx();
    if (g.IsDirect3D() || nScreenBpp != 8) return 1;
    const std::string file = "bmp\\hbt\\hbt" + TwoDigits(colourSet) + ".dat";
    if (!g.LoadBlendTable(file.c_str())) {
        ErrBoxF(SJ("%s の読み込みに失敗！"), file.c_str());
        return 0;
    }
    PALETTEENTRY* pal = g.PaletteFile();
    if (!g.LoadPaletteFromFile(pal)) {
        ErrLog(SJ("DDLoadPaletteFromFile失敗"));
        return 0;
    }
    if (colourSet < 12) {
        // The colour set shifts the twelve 16-colour rows of entries 16..207.
        if (colourSet >= 0) DDRotatePalette(pal, 16, 207, colourSet * 16, 1, pal);
    } else if (colourSet - 11 <= 15) {
        // Sets 12 to 26 choose row 1 to 15 and repeat it over rows 1..12. The row is copied out
        // first because it may itself be among the rows overwritten. Higher sets keep the file's
        // palette as loaded.
        const PALETTEENTRY* row = pal + 16 * (colourSet - 11);
        PALETTEENTRY copy[16];
        std::copy(row, row + 16, copy);
        for (int r = 1; r <= 12; ++r) std::copy(copy, copy + 16, pal + 16 * r);
    }
    // CyclePalette rotates this copy, so the palette from the file stays unrotated by the
    // animation.
    PALETTEENTRY* cur = g.PaletteCur();
    std::copy(pal, pal + 256, cur);
    g.SetDisplayPalette(0, 255, cur);
    return 1;
}

void ResetPaletteAnim()
{
    gAnim = PaletteAnim{};
    for (cColorAnim& c : ColorAnimTable) c = cColorAnim{};
}
