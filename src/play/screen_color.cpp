#include "play/screen_color.h"

#include <algorithm>

#include "base/truncate.h"
#include "globals.h"
#include "graphics/dd.h"
#include "play/scene_game.h"

namespace {

constexpr int32_t kPicColourWork = 67;
constexpr int32_t kNoColour = 255;
constexpr int32_t kFramesPerTenth = 6;

bool DD8() { return !DDIsD3D() && DDInitParams.nBpp == 8; }

// A damaged percent must not reach the blend as a level outside its range.
int32_t Level(double v) { return std::clamp(TruncToInt32(v), 0, kNoColour); }

// Direct3D: the back buffer toward the colour by level (255 leaves it).
void ApplyD3D(int32_t level, uint8_t red, uint8_t green, uint8_t blue)
{
    if (lpDTCon->bVirBackBuffer) {
        DDSURFACEDATA* work = &SysBitmapSDs[kPicColourWork];
        DDFillSurfaceColor(work, 0xFF000000u | (DWORD{red} << 16) | (DWORD{green} << 8) | blue);
        DDBltAlpha(&BackBuffer, 0, 0, 640, 480, work, 0, 0, 0, BlendTable, level);
    } else {
        DDChangeColor(&BackBuffer, 0, 0, 640, 480, level, red, green, blue);
    }
}

// 8-bit DirectDraw: the file palette toward the colour, shown.
void ApplyPalette(int32_t level, uint8_t red, uint8_t green, uint8_t blue, const PALETTEENTRY* shown)
{
    DDBlendPalette(PaletteCur, 0, 255, level, red, green, blue, PaletteFile);
    DDSetDisplayPalette(0, 256, shown);
}

}  // namespace

void cScreenColor::Set(int32_t red, int32_t green, int32_t blue, int32_t percent, int32_t restore, int32_t time,
                       int32_t pulse, int32_t repeats)
{
    if (restore && DDIsD3D() && !m_bActive) return;
    if (restore && DD8() && !m_bPalTinted) return;
    m_nPrevRed = m_nRed;
    m_nPrevGreen = m_nGreen;
    m_nPrevBlue = m_nBlue;
    m_nPrevPercent = m_nPercent;
    m_nPrevLevel = m_nLevel;
    m_nRed = static_cast<uint8_t>(red);
    m_nGreen = static_cast<uint8_t>(green);
    m_nBlue = static_cast<uint8_t>(blue);
    m_nPercent = percent;
    m_bRestore = restore;
    m_nFrames = time * kFramesPerTenth;
    m_bPulse = pulse;
    m_nRepeats = repeats;
    m_bActive = 1;
    m_nFrameCt = 0;
    m_nPulseCt = 0;
    if (!restore) {
        m_nLevel = 0;
        m_bPalTinted = 1;
        return;
    }
    // A restore starts from where the last change left the screen.
    m_nRed = m_nPrevRed;
    m_nGreen = m_nPrevGreen;
    m_nBlue = m_nPrevBlue;
    m_nPercent = m_nPrevPercent;
    m_nLevel = m_nPrevLevel;
}

void cScreenColor::Draw(int32_t frozen)
{
    if (!m_bActive) return;
    const bool d3d = DDIsD3D();
    if (!d3d) {
        if (frozen) return;  // the palette keeps its state
        if (DDInitParams.nBpp != 8) {
            m_bActive = 0;
            return;
        }
    }
    const double t = m_nFrameCt, d = m_nFrames;
    // t / D is a real division: a pulse rises over D frames.
    const double strength = (m_nFrames != 0 ? t / d : 1.0) * m_nPercent * 2.55;
    const bool ended = m_nFrameCt >= m_nFrames;

    if (m_bPulse) {
        m_nLevel = Level(255.0 - strength);
        if (ended) {
            if (d3d) ApplyD3D(kNoColour, m_nRed, m_nGreen, m_nBlue);
            else ApplyPalette(kNoColour, m_nRed, m_nGreen, m_nBlue, PaletteFile);
            if (frozen) return;
            m_nFrameCt = 0;
            // Equality: repeats of 0 or below pulse until the next colour command.
            if (++m_nPulseCt == m_nRepeats) m_bActive = 0;
            return;
        }
        if (d3d) ApplyD3D(m_nLevel, m_nRed, m_nGreen, m_nBlue);
        else ApplyPalette(m_nLevel, m_nRed, m_nGreen, m_nBlue, PaletteCur);
        if (!frozen) ++m_nFrameCt;
        return;
    }

    if (m_bRestore) {
        m_nLevel = m_nFrames != 0 ? Level(t / d * (255 - m_nPrevLevel) + m_nPrevLevel) : kNoColour;
        if (d3d) ApplyD3D(m_nLevel, m_nPrevRed, m_nPrevGreen, m_nPrevBlue);
        else ApplyPalette(m_nLevel, m_nPrevRed, m_nPrevGreen, m_nPrevBlue, PaletteCur);
    } else {
        m_nLevel = Level(255.0 - strength);
        if (d3d) ApplyD3D(m_nLevel, m_nRed, m_nGreen, m_nBlue);
        else ApplyPalette(m_nLevel, m_nRed, m_nGreen, m_nBlue, PaletteCur);
    }
    if (frozen) return;
    if (!ended) {
        ++m_nFrameCt;
        return;
    }
    // A set colour stays on the screen until a restore or another change,
    // except under DirectDraw, where the palette keeps it without the block.
    if (m_bRestore || !d3d || m_nPercent == 0) m_bActive = 0;
}

void cSceneGame::DrawScreenColor(int32_t frozen) { m_scrColor.Draw(frozen); }
