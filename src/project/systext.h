// Boxes of consecutive system texts (the small confirmation and choice menus of
// the world map, the map menu and the continue menu) and the low-value test of
// the HP and SP gauges. All read SysData and change nothing in it.
#pragma once
#include <cstdint>
#include <string>

// Characters of a Shift-JIS text: a two-byte character counts 1, a line feed 0.
int32_t CountSysTextChars(const std::string& text);

// Left edge of a box of the texts first .. first + count - 1 centred on x; with
// cursor, one more column is kept free for the cursor. 16 dots per character.
int32_t CenterSysTextX(int32_t x, int32_t first, int32_t count, bool cursor);

// Draws those texts as one text box of the common text font at (x, y).
void DrawSysTexts(int32_t x, int32_t y, int32_t first, int32_t count, bool cursor);

// Whether value of status item 2 (HP) or 3 (SP) is low enough for the warning
// colour of its gauge; 1 or 0.
int32_t IsStatusLow(int32_t item, int32_t value, int32_t max);

// Status gauges are this wide whatever the item's digit count says.
constexpr int32_t kStatusGaugeWidth = 50;

// The drawing goes through the graphics library's text box of the common font
// on the back buffer (w, h in dots; the text is drawn as it stands, never used
// as a format). The library binds it when it starts; unbound, nothing is drawn.
using SysTextBoxDrawer = void (*)(int32_t x, int32_t y, int32_t w, int32_t h, const std::string& text);
void SetSysTextBoxDrawer(SysTextBoxDrawer drawer);
