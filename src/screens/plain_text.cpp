/*
 * Draws one string with the shared font's bitmap letters switched off for that call, and switches
 * them on again only where SysData uses them, so later text is unaffected.
 */
#include "screens/plain_text.h"

#include "globals.h"
#include "graphics/dd.h"
#include "project/sysdata.h"

void DrawPlainText(DDSURFACEDATA* dst, int32_t x, int32_t y, const std::string& text)
{
    Font& font = Fonts[1];
    const bool letters = SysData.m_bTextBitmapFont != 0;
    if (letters) font.bBitmapLetters = 0;
    font.DrawText(dst, x, y, text.c_str(), 0);
    if (letters) font.bBitmapLetters = 1;
}
