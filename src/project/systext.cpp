/*
 * Measures, centres and draws boxes of consecutive entries of the system texts, and tests gauge
 * values against the limits of the status items. CenterSysTextX and DrawSysTexts take their width
 * from the same helper, so an edge computed for a range fits the box drawn when both get the same
 * range and cursor setting. The drawing itself goes through the bound gDrawer.
 */
#include "project/systext.h"

#include <algorithm>

#include "platform/text.h"
#include "project/sysdata.h"

namespace {

constexpr int32_t kCharDots = 16;
SysTextBoxDrawer gDrawer = nullptr;

// The widest of the texts in characters, plus the cursor column.
int32_t WidestSysText(int32_t first, int32_t count, bool cursor)
{
    int32_t widest = 0;
    for (int32_t i = 0; i < count; ++i) widest = std::max(widest, CountSysTextChars(SysData.m_vSysTexts.At(first + i)));
    return cursor ? widest + 1 : widest;
}

}  // namespace

int32_t CountSysTextChars(const std::string& text)
{
    int32_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') continue;
        // The second byte is skipped with its lead; a lead byte that ends the text counts as one
        // character.
        if (plat::IsSjisLead(c) && i + 1 < text.size()) ++i;
        ++n;
    }
    return n;
}

int32_t CenterSysTextX(int32_t x, int32_t first, int32_t count, bool cursor)
{
    // Five characters and the cursor make 6 * 16 = 96 dots, so x = 320 gives 272.
    return x - WidestSysText(first, count, cursor) * kCharDots / 2;
}

void DrawSysTexts(int32_t x, int32_t y, int32_t first, int32_t count, bool cursor)
{
    if (count <= 0) return;
    int32_t widest = WidestSysText(first, count, cursor);
    std::string box;
    for (int32_t i = 0; i < count; ++i) {
        if (cursor) box += ' ';
        box += SysData.m_vSysTexts.At(first + i);
        box += '\n';
    }
    if (gDrawer) gDrawer(x, y, widest * kCharDots, count * kCharDots, box);
}

int32_t IsStatusLow(int32_t item, int32_t value, int32_t max)
{
    const cSysStatusItem& s = SysData.m_vStatusItems.At(item);
    if (!s.m_bLowPercent) return value <= s.m_nLowLimit ? 1 : 0;
    // value * 100 / max in double: with max 0 the quotient is +inf, NaN or
    // -inf, so only a negative value is low.
    if (max == 0) return value < 0 ? 1 : 0;
    double percent = static_cast<double>(value) * 100.0 / static_cast<double>(max);
    // The limit itself is low: with limit 33 and max 300, 99 is low and 100 (33.3) is not.
    return static_cast<double>(s.m_nLowLimit) >= percent ? 1 : 0;
}

void SetSysTextBoxDrawer(SysTextBoxDrawer drawer) { gDrawer = drawer; }
