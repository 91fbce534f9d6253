// System.ini: the reader bound to the project's key table, the defaults from
// that table, and the screen mode that start-up derives from the settings.
#pragma once
#include <cstdint>

#include "base/checked.h"
#include "shell/ini_values.h"

class cIniSetting;
class cSysData;

// Numbers 0..7 take the defaults of table entries 0..7, FreeStage the default
// text of entry 8, English 0. A table of fewer than nine entries is reported
// by the checked access.
void SetIniDefaults(cIniValues& values, const cVecChk<cIniSetting>& table);

// 1 when the file was read to its "Exit" line or a NUL byte; 0 when it is
// missing or ends badly. What was read before a failure stays set.
int ReadSystemIni(const char* path, cIniValues& values, const cVecChk<cIniSetting>& table);

// Colour depth of the desktop. Every depth is emulated by the renderer, so the
// desktop counts as 32-bit.
int32_t DesktopDepth();

// Decides bWindowed, nScreenBpp and values.VSync (0 or 1), replacing values.Bpp
// by the chosen depth. False after the box of an impossible combination.
// *resizable: a Direct3D window with a thick frame.
bool SelectScreenMode(cIniValues& values, const cSysData& sys, bool* resizable);
