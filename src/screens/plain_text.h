// Text of the common font without the bitmap letters, for what the player
// typed (ranking names) and Latin headings.
#pragma once
#include <cstdint>
#include <string>

struct DDSURFACEDATA;

// The bitmap letters would replace the lower-case letters of such text.
void DrawPlainText(DDSURFACEDATA* dst, int32_t x, int32_t y, const std::string& text);
