// Drawing of ranking tables and of the results panel, with the common text
// font, the kind names (system texts 5..9) and the new-place marker.
#include <algorithm>
#include <string>

#include "base/number_text.h"
#include "base/strformat.h"
#include "globals.h"
#include "graphics/dd.h"
#include "platform/text.h"
#include "project/systext.h"
#include "screens/plain_text.h"
#include "screens/rank_set.h"
#include "screens/result_panel.h"
#include "shell/ini_values.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"
#include "stage/stage_load.h"

namespace {

constexpr int32_t kRow = 16;
constexpr int32_t kFirstKindText = 5;
constexpr int32_t kSwitchHintText = 25;
constexpr int32_t kMarkerPicture = 49;

Font& CommonFont() { return Fonts[1]; }

void DrawMarker(DDSURFACEDATA* dst, int32_t x, int32_t y)
{
    DDBlt(dst, x, y, 16, 16, &SysBitmapSDs[kMarkerPicture], 16, 48, 1);
}

const std::string& KindName(int32_t kind) { return SysData.m_vSysTexts.At(kind + kFirstKindText); }

}  // namespace

void cRankTable::Draw(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t kind, int32_t highlight)
{
    Font& font = CommonFont();
    // The window is fixed in size, so the panel looks the same however many places are filled.
    font.DrawWindow(dst, x + 1, y + 1, 270, 350);
    if (IniValues.English) DrawPlainText(dst, x, y, "Ranking     " + KindName(kind));
    else font.DrawText(dst, x, y, (SJ("ランキング    ") + KindName(kind)).c_str(), 0);

    // Scores end at one right edge, as wide as place 0's value.
    const int32_t places = std::min(kRankPlaces, m_vEntries.Count());
    const int32_t width = kind == kRankKindClearTime ? 8 : places > 0 ? CountDigits(m_vEntries[0].m_nValue) : 1;
    for (int32_t i = 0; i < places; ++i) {
        const cRankEntry& e = m_vEntries[static_cast<size_t>(i)];
        // An unused place leaves its whole row blank, its number included.
        if (!e.m_bUsed) continue;
        // Row 0 holds the heading, so place i is drawn on row i + 1.
        const int32_t rowY = y + kRow * (i + 1);
        font.DrawText(dst, x + 16, rowY, StrPrintf("%d", i + 1).c_str(), 0);
        DrawPlainText(dst, x + 64, rowY, e.m_strName);
        if (kind == kRankKindClearTime) {
            std::string t;
            FormatTime(t, e.m_nValue);
            font.DrawText(dst, x + 144, rowY, t.c_str(), 0);
        } else if (kind >= 0 && kind < kRankTables) {
            // Shorter values start further right by one cell per missing digit. If place 0 has 5
            // digits it starts at x + 144, and a 3-digit value at x + 176; with 16-dot digits both
            // end at x + 224.
            const int32_t vx = x + kRow * (width - CountDigits(e.m_nValue) + 9);
            font.DrawText(dst, vx, rowY, StrPrintf("%d", e.m_nValue).c_str(), 0);
        }
    }

    // The hint is drawn only when the play mode has more than one ranking kind.
    if (SysData.CountRankKinds(SceneManager.m_nPlayMode) > 1) {
        const std::string& hint = SysData.m_vSysTexts.At(kSwitchHintText);
        // Centred on x + 136, the middle of the window that starts at x + 1 and is 270 wide,
        // counting 16 dots a character. It takes the row below the last of the 20 places.
        font.DrawText(dst, x + 136 - CountSysTextChars(hint) * kRow / 2, y + kRow + kRow * kRankPlaces, hint.c_str(), 0);
    }
    // The marker fills the 16 dots to the left of the place number, which starts at x + 16.
    if (highlight != -1) DrawMarker(dst, x, y + kRow + kRow * highlight);
}

void cRankSet::Draw(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t kind, int32_t highlight)
{
    m_vTables.At(kind).Draw(dst, x, y, kind, highlight);
}

void DrawResultPanel(DDSURFACEDATA* dst, int32_t x, int32_t y, const std::vector<int32_t>& places)
{
    // The order must follow the kind numbers, because k picks the total, the name and the switches
    // alike; the clear time has to stay at index 2.
    const int32_t totals[kRankTables] = {SaveData.m_nTotalScore, SaveData.m_nTotalRemainTime, SaveData.m_nTotalClearTime,
                                         SaveData.m_nTotalHp, SaveData.m_nTotalSp};
    const cVecChk<uint8_t>& modeKinds = SysData.m_vRankModes.At(SceneManager.m_nPlayMode).m_vKinds;
    // A damaged stage file may hold fewer switches, and System.dat fewer kind
    // bytes: a missing one counts as off.
    auto on = [](const auto& list, int32_t k) { return k < static_cast<int32_t>(list.size()) && list[static_cast<size_t>(k)] != 0; };

    // Maps each drawn row to its kind, so kinds that are switched off leave no empty row.
    std::vector<int32_t> shown;
    int32_t labelW = 1, valueW = 1;
    for (int32_t k = 0; k < kRankTables; ++k) {
        // A kind needs the stage's own switch, and the play mode's as well unless bFreeStage is
        // set.
        if (!on(Stage.m_vecResultKinds, k) || !(bFreeStage || on(modeKinds, k))) continue;
        shown.push_back(k);
        // Only kinds that are shown widen the columns. The clear time counts as 8 characters
        // instead of the digits of its raw value.
        labelW = std::max(labelW, CountSysTextChars(KindName(k)));
        valueW = std::max(valueW, k == kRankKindClearTime ? 8 : CountDigits(totals[k]));
    }
    // Without rows the markers are left out too, whatever places holds.
    if (shown.empty()) return;

    Font& font = CommonFont();
    const int32_t rows = static_cast<int32_t>(shown.size());
    // The 3 extra cells are the left margin, the gap between label and value, and the right
    // margin. A label width of 4 and a value width of 6 give 13 cells, 208 dots, with the values
    // starting at x + 96.
    font.DrawWindow(dst, x, y, (valueW + labelW + 3) * kRow, kRow * rows);
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t k = shown[static_cast<size_t>(r)], rowY = y + kRow * r;
        font.DrawText(dst, x + 16, rowY, KindName(k).c_str(), 0);
        std::string value;
        if (k == kRankKindClearTime) FormatTime(value, totals[k]);
        else value = StrPrintf("%d", totals[k]);
        font.DrawText(dst, x + 32 + kRow * labelW, rowY, value.c_str(), 0);
    }
    // One marker per new place, on consecutive rows from the top.
    int32_t marker = 0;
    // An entry of -1 uses up no row: places of -1, 3, 0 put markers on rows 0 and 1, so a marker's
    // row does not tell its kind.
    for (int32_t p : places)
        if (p != -1) DrawMarker(dst, x, y + kRow * marker++);
}
