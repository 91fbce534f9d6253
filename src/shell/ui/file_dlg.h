// Open and save file dialogs: a drawn chooser over the folders, the same in a
// window and in full screen. The chosen name comes back as one full path in the
// runtime's Windows form; the current folder is never changed.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/wintypes.h"

// 1 when an existing file was chosen, 0 when cancelled. A name list, when
// given, gets the chosen path appended.
int OpenFileDlg(HWND owner, std::string* name, size_t bufSize, const std::string& initialDir, const std::string& title,
                const std::string& filterName, const std::string& filterPattern, const std::string& defExt,
                bool multiSelect, std::vector<std::string>* nameList);

// 1 when a name was chosen. With keepName the name given is proposed; a name
// without extension gets the default one (unless it holds a wildcard); an
// existing file is overwritten only after a Yes.
int SaveFileDlg(HWND owner, std::string* name, const std::string& initialDir, const std::string& title,
                const std::string& filterName, const std::string& filterPattern, const std::string& defExt,
                bool keepName);

// Called with true before a file dialog opens and false after it closed; the
// graphics library makes palette entry 0 black meanwhile in 8-bit DirectDraw.
void SetFileDlgPaletteHook(std::function<void(bool open)> hook);

// English texts in the chooser (the "English" setting).
void SetFileDlgEnglish(bool english);

// Whether name (Shift-JIS) matches one of the ';'-separated wildcard patterns,
// ignoring ASCII letter case.
bool MatchFilePattern(const std::string& name, const std::string& patterns);
