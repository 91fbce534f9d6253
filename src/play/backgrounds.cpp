/*
 * Scrolls the stage's backgrounds and paints them as tiles over the 640 x 480 view. The step
 * advances the stored position of auto-scrolling axes; drawing combines that position or a
 * parallax factor with the camera, reduces the offset to the first tile's start and repeats the
 * picture from there. Both passes walk Stage.m_vecBackground, where an entry's index also selects
 * its picture.
 */
#include "play/backgrounds.h"

#include <cstddef>

#include "base/truncate.h"
#include "globals.h"
#include "graphics/dd.h"
#include "play/scene_game.h"
#include "stage/stage_load.h"

namespace {

constexpr int32_t kFirstBgPicture = 55;
constexpr int32_t kBgPictures = 8;
constexpr int32_t kMapMarginDots = 320;
constexpr DWORD kEmptyColour = 16;

// The picture of background i, or null: only 55..62 belong to backgrounds,
// and an empty or failed load has no size (its modulo would divide by zero).
DDSURFACEDATA* BgPicture(size_t i)
{
    if (i >= static_cast<size_t>(kBgPictures)) return nullptr;
    DDSURFACEDATA* sd = &SysBitmapSDs[kFirstBgPicture + static_cast<int32_t>(i)];
    return sd->nWidth > 0 && sd->nHeight > 0 ? sd : nullptr;
}

}  // namespace

// With the camera at 421.6 and factor 0.5, rounding gives 422 - 320 = 102 and offset 51;
// truncating gives 101 and offset 50. An auto-scrolling axis ignores the factor.
int32_t BgOffset(double camera, double scroll, double factor, int32_t autoScroll, int32_t round)
{
    if (autoScroll) return TruncToInt32(camera + scroll - kMapMarginDots);
    const int32_t cam = TruncToInt32(round ? camera + 0.5 : camera);
    return TruncToInt32((static_cast<double>(cam) - kMapMarginDots) * factor);
}

// Value 5 at speed 10 and size 256 becomes -5, then 251. A speed beyond the size can leave the
// result outside 0..size; BgTileStart's modulo still finds the right start.
double StepBgScrollValue(double value, double speed, int32_t size)
{
    value -= speed;
    if (value < 0) value += size;
    else if (value >= size) value -= size;
    return value;
}

// C++ keeps the sign of the dividend, hence the correction: -70 % 256 is -70, becomes 186, and the
// tile starts at -186.
int32_t BgTileStart(int32_t offset, int32_t size)
{
    int32_t m = offset % size;
    if (m < 0) m += size;
    return -m;
}

void cSceneGame::StepBgScroll()
{
    if (m_nState == kGamePause) return;
    for (size_t i = 0; i < Stage.m_vecBackground.size(); ++i) {
        cBackground& bg = Stage.m_vecBackground[i];
        const DDSURFACEDATA* pic = BgPicture(i);
        if (!pic) continue;
        // On an auto axis m_dScrollX is a speed in dots per step; on any other axis BgOffset uses
        // it as the parallax factor.
        if (bg.m_bAutoX) bg.m_dPosX = StepBgScrollValue(bg.m_dPosX, bg.m_dScrollX, pic->nWidth);
        if (bg.m_bAutoY) bg.m_dPosY = StepBgScrollValue(bg.m_dPosY, bg.m_dScrollY, pic->nHeight);
    }
}

// List order is drawing order, so later entries cover earlier ones. The pass with front 0 paints
// the base of the view and so falls back to a plain fill; the front pass leaves the view alone
// when it has nothing to draw.
void cSceneGame::DrawBgLayers(DDSURFACEDATA* dst, int32_t front)
{
    bool anyUsed = false;
    for (const cBackground& bg : Stage.m_vecBackground) anyUsed = anyUsed || bg.m_bShow;
    if (!front && !anyUsed) {
        DDFillRect(dst, 0, 0, 640, 480, kEmptyColour);
        return;
    }
    int32_t drawn = 0;
    for (size_t i = 0; i < Stage.m_vecBackground.size(); ++i) {
        const cBackground& bg = Stage.m_vecBackground[i];
        if (!bg.m_bShow || bg.m_nLayer != front) continue;
        if (bg.m_bFill) {
            DDFillRect(dst, 0, 0, 640, 480, static_cast<DWORD>(bg.m_nFillColour));
            // A fill counts as drawn, so a picture after it is blitted with transparency and the
            // colour shows through.
            ++drawn;
            continue;
        }
        DDSURFACEDATA* pic = BgPicture(i);
        if (!pic) continue;
        const int32_t w = pic->nWidth, h = pic->nHeight;
        const int32_t x0 = BgTileStart(BgOffset(m_scrollX.m_dCamPos, bg.m_dPosX, bg.m_dScrollX, bg.m_bAutoX, 1), w);
        const int32_t y0 = BgTileStart(BgOffset(m_scrollY.m_dCamPos, bg.m_dPosY, bg.m_dScrollY, bg.m_bAutoY, 0), h);
        // Behind everything the first picture needs no transparent colour.
        const int32_t flags = !front && drawn == 0 ? 0 : 1;
        int32_t y = y0;
        // Even a picture one dot wide needs only 640 tiles a row, so the limit of 1000 leaves no
        // gap.
        for (int32_t row = 0; row < kMaxBgTiles && y < 480; ++row, y += h) {
            int32_t x = x0;
            for (int32_t col = 0; col < kMaxBgTiles && x < 640; ++col, x += w) DDBlt(dst, x, y, w, h, pic, 0, 0, flags);
        }
        ++drawn;
    }
    // Reached when the shown backgrounds are all in front or have no usable picture.
    if (!front && drawn == 0) DDFillRect(dst, 0, 0, 640, 480, kEmptyColour);
}
