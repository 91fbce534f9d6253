// Counting, picking and drawing the menu lists of System.dat.
#include <algorithm>

#include "base/log.h"
#include "globals.h"
#include "graphics/dd.h"
#include "platform/text.h"
#include "project/sysdata.h"

namespace {
// Menus draw on the 16-dot grid of the common font.
constexpr int32_t kCell = 16;
}  // namespace

int32_t cCmd::CountEnabled(const cCmd& cmd)
{
    int32_t n = 0;
    for (const cCmdItem& item : cmd) n += item.m_bEnabled != 0;
    return n;
}

// Turns a position among the enabled items into an index of the whole list: with items on, off,
// on, position 1 gives 2. A position outside the enabled ones shows an error box and gives 0,
// whether or not item 0 is enabled.
int32_t cCmd::GetCmdNum(int32_t n, const cCmd& cmd)
{
    int32_t seen = 0;
    for (int32_t i = 0; i < cmd.Count(); ++i) {
        if (!cmd[static_cast<size_t>(i)].m_bEnabled) continue;
        if (seen++ == n) return i;
    }
    DebugErrBoxF("%s", SJ("cCmd::GetCmdNum 番号が不正です！"));
    return 0;
}

int32_t cCmd::LongestLabel(const cCmd& cmd)
{
    int32_t longest = 0;
    for (const cCmdItem& item : cmd)
        if (item.m_bEnabled) longest = std::max(longest, CountChars(item.m_strLabel.c_str()));
    return longest;
}

void cCmd::Draw(DDSURFACEDATA* dst, int32_t x, int32_t y, const cCmd& cmd)
{
    const int32_t longest = LongestLabel(cmd);
    // No enabled item has a label with characters, so not even the window is drawn.
    if (longest == 0) return;
    Font& font = Fonts[1];
    font.DrawWindow(dst, x, y, (longest + 1) * kCell, CountEnabled(cmd) * kCell);
    int32_t row = 0;
    for (const cCmdItem& item : cmd) {
        if (!item.m_bEnabled) continue;
        // The row advances for enabled items only, so disabled ones leave no gap.
        font.DrawText(dst, x + kCell, y + kCell * row++, item.m_strLabel.c_str(), 0);
    }
}

// The left edge that centres Draw's window on x: a longest label of 4 makes it 80 dots wide, so it
// starts at x - 40.
int32_t cCmd::BoxX(int32_t x, const cCmd& cmd)
{
    const int32_t longest = LongestLabel(cmd);
    return longest == 0 ? x : x - (longest + 1) * kCell / 2;
}
