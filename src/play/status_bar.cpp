/*
 * Lays out and draws the status bar and the stage's time display. LayoutStatusBar measures the
 * shown items and spreads them with equal gaps; DrawStatusBar calls it afresh on each draw and
 * passes each position to DrawValueItem or DrawGaugeItem. Measuring and drawing share LeadWidth,
 * so a change to how an item's icon or label is drawn must be matched there, or the gauge and the
 * gaps shift. DrawHud is independent of the layout and also requests the time warning sound.
 */
#include "play/status_bar.h"

#include <cstdio>
#include <string>

#include "base/truncate.h"
#include "base/timing.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/player.h"
#include "play/scene_game.h"
#include "project/save_data.h"
#include "project/systext.h"
#include "stage/stage_load.h"

namespace {

constexpr int32_t kPicStatusWindow = 46;
constexpr int32_t kPicAccessory = 49;
constexpr int32_t kPicWord = 51;
constexpr int32_t kBarWidth = 638;
constexpr int32_t kIconSize = 16;
constexpr int32_t kCharWidth = 16;
constexpr int32_t kTextY = 3;
constexpr int32_t kIconY = 2;
constexpr int32_t kGaugeNumberY = 6;
constexpr int32_t kSeTimeWarning = 13;

// The range check comes first, so a list shorter than kStatusItems simply hides the items it
// lacks.
bool Shown(const cVecChk<cSysStatusItem>& items, int32_t i) { return items.InRange(i) && items.At(i).m_bShow; }

bool IsGauge(int32_t i) { return i == kStatusLife || i == kStatusSpecial; }

// The label or the icon that leads an item.
int64_t LeadWidth(const cSysStatusItem& item)
{
    return item.m_bIcon ? kIconSize : int64_t{CountSysTextChars(item.m_strLabel)} * kCharWidth;
}

void DrawText(int32_t font, int32_t x, int32_t y, const std::string& text)
{
    Fonts[font].DrawText(&BackBuffer, x, y, text.c_str(), 0);
}

std::string Number(const char* label, int32_t value)
{
    // The longest value, -2147483648, takes 11 characters and the terminator, so it fits.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", value);
    return std::string(label) + buf;
}

// Icon and number, or label and number, side by side.
void DrawValueItem(DDSURFACEDATA* dst, const cSysStatusItem& item, int32_t x, int32_t iconX, const std::string& value)
{
    if (item.m_bIcon) {
        DDBlt(dst, x, kIconY, kIconSize, kIconSize, &SysBitmapSDs[kPicAccessory], iconX, 32, 1);
        DrawText(1, x + kIconSize, kTextY, value);
    } else {
        DrawText(1, x, kTextY, item.m_strLabel + value);
    }
}

// The icon or label, then the gauge after it with its number over it.
void DrawGaugeItem(DDSURFACEDATA* dst, const cSysStatusItem& item, int32_t index, int32_t x, int32_t value, int32_t max)
{
    DDSURFACEDATA* pic = &SysBitmapSDs[kPicAccessory];
    const int32_t special = index == kStatusSpecial;
    if (item.m_bIcon) DDBlt(dst, x, kIconY, kIconSize, kIconSize, pic, special ? 48 : 32, 32, 1);
    else DrawText(1, x, kTextY, item.m_strLabel);
    // The sum is made in 64 bits because a very long label could pass the 32-bit range.
    const int32_t gx = SaturateToInt32(x + LeadWidth(item));
    const int32_t sx = special ? 64 : 0;
    DDBlt(dst, gx, kIconY, kStatusGaugeWidth, 16, pic, sx, 128, 1);
    // Widened before the multiplication so that a large value cannot overflow; a max of 0 gives an
    // empty gauge instead of a division by zero. A value of 30 with a max of 40 fills three
    // quarters of the width.
    const int64_t fill = max == 0 ? 0 : int64_t{value} * kStatusGaugeWidth / max;
    // A negative width would mirror the fill; a fill beyond the frame is kept.
    if (fill > 0) {
        const int32_t row = IsStatusLow(index, value, max) ? 160 : 144;
        DDBlt(dst, gx, kIconY, SaturateToInt32(fill), 16, pic, sx, row, 1);
    }
    if (item.m_bShowValue) DrawText(0, gx + 2, kGaugeNumberY, Number("", value));
}

}  // namespace

// The free width is split into one gap more than there are items, so both ends get one too. Widths
// of 128 and 96 leave 638 - 224 = 414, a gap of 138, and x positions of 138 and 404. Items wider
// than the bar make the gap negative, and they then overlap.
cStatusLayout LayoutStatusBar(const cVecChk<cSysStatusItem>& items)
{
    cStatusLayout l;
    int64_t sum = 0;
    for (int32_t i = 0; i < kStatusItems; ++i) {
        if (!Shown(items, i)) continue;
        const cSysStatusItem& item = items.At(i);
        const int64_t tail = IsGauge(i) ? kStatusGaugeWidth : int64_t{item.m_nDigits} * kCharWidth;
        l.w[i] = SaturateToInt32(LeadWidth(item) + tail);
        sum += l.w[i];
        ++l.nShown;
    }
    // With nothing shown the layout stays all zero, and DrawStatusBar leaves out the background as
    // well.
    if (l.nShown == 0) return l;
    l.nGap = SaturateToInt32((kBarWidth - sum) / (l.nShown + 1));
    int64_t x = l.nGap;
    for (int32_t i = 0; i < kStatusItems; ++i) {
        if (!Shown(items, i)) continue;
        l.x[i] = SaturateToInt32(x);
        x += int64_t{l.w[i]} + l.nGap;
    }
    return l;
}

void cSceneGame::DrawStatusBar(DDSURFACEDATA* dst)
{
    if (!m_bShowStatus) return;
    const cVecChk<cSysStatusItem>& items = SysData.m_vStatusItems;
    const cStatusLayout l = LayoutStatusBar(items);
    if (l.nShown == 0) return;
    DDBlt(dst, 0, 0, 640, 20, &SysBitmapSDs[kPicStatusWindow], 0, 0, 1);
    // Without a hero both gauges get 0 of 0 and are drawn empty.
    const cPlayer* hero = Heroes.empty() ? nullptr : &Heroes.front();
    for (int32_t i = 0; i < kStatusItems; ++i) {
        if (!Shown(items, i)) continue;
        const cSysStatusItem& item = items.At(i);
        const int32_t x = l.x[i];
        switch (i) {
        case kStatusTotalScore: DrawValueItem(dst, item, x, 0, Number("", SaveData.m_nTotalScore)); break;
        case kStatusScore: DrawValueItem(dst, item, x, 16, Number("", SaveData.m_nScore)); break;
        case kStatusLife:
            DrawGaugeItem(dst, item, i, x, hero ? hero->m_nHp : 0, hero ? hero->m_Def.m_nMhp : 0);
            break;
        case kStatusSpecial:
            DrawGaugeItem(dst, item, i, x, hero ? hero->m_nSp : 0, hero ? hero->m_Def.m_nMsp : 0);
            break;
        default: {
            const int32_t lives = SaveData.m_nLives;
            DrawValueItem(dst, item, x, 64, lives == kLivesInfinite ? std::string("-") : Number("", lives));
            break;
        }
        }
    }
}

void cSceneGame::DrawHud(DDSURFACEDATA* dst, int32_t playFrame)
{
    if (m_bTimeStop) return;
    DDNumber(dst, 272, 24, 32, 32, &SysBitmapSDs[kPicWord], 0, 160, 1, static_cast<DWORD>(m_nTimeLeft), 3, 0, 0);
    // Sounds only on play frames and while time remains; EveryNFrames thins the requests out.
    if (playFrame && m_nTimeLeft > 0 && m_nTimeLeft <= Stage.m_nTimeWarning && EveryNFrames(2, 0))
        RequestSe(kSeTimeWarning);
}
