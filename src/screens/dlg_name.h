// The name-entry dialog (resource 102): a ranking name of up to three bytes.
#pragma once
#include <cstdint>
#include <string>

#include "shell/ui/ctrl_edit.h"
#include "shell/ui/dlg.h"

class cDlgName : public cDlg {
public:
    // text: the string the dialog edits; it is written only when OK is pressed.
    cDlgName(std::string* text, bool english);

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    cEditDesc m_desc;
    cCtrlEdit m_edit;
    bool m_bEnglish;
};

// Registers the dialog resource 102.
void RegisterNameDlgTemplate();

// The game-play scene points this at its ranking name while it exists and
// clears it when it goes; the name entry edits it outside the options screen.
extern std::string* pRankNameTarget;

// What the name entry edits: after the options item of the title menu the
// registered name of the options, otherwise the scene's ranking name, and
// with neither a scratch string that nothing keeps.
std::string* NameEntryTarget();

// The main window's name-entry request (user-interface thread): runs the
// dialog on NameEntryTarget. IDOK when the name was taken, else 0.
int RunNameEntry();
