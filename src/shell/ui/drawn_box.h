// Message boxes drawn by the dialog manager, in place of the system's.
#pragma once
#include <string>

#include "platform/wintypes.h"

// Shows a box (Shift-JIS text and caption) and returns IDOK, IDCANCEL, IDYES
// or IDNO. A box that cannot be seen is answered as a headless one.
int DrawnMessageBox(const std::string& text, const std::string& caption, UINT type);

// Makes the platform's boxes ours (plat::SetBoxDrawer).
void InstallDrawnBox();
