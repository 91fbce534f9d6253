// The boot dialog (resource 103): Direct3D or DirectDraw, and "do not ask again".
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/ui/dlg.h"

// What the dialog shows and where its answer goes: the boot record's two
// values, how to save it, the game title and the English switch.
struct cBootDlgArgs {
    int32_t* pnMode = nullptr;      // 1 Direct3D, 0 DirectDraw
    int32_t* pbDoNotAsk = nullptr;  // 1: do not show the dialog again
    std::function<void()> save;     // writes "user_data\Boot.dat"; its result is ignored
    std::string strTitle;           // Shift-JIS
    bool bEnglish = false;
    cWnd* pOwner = nullptr;         // the main window object, if any
};

class cDlgBoot : public cDlg {
public:
    explicit cDlgBoot(const cBootDlgArgs& args);
    ~cDlgBoot() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    static intptr_t BootProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static cDlgBoot* s_pLive;

    cBootDlgArgs m_args;
    std::vector<cCtrlRadio> m_vRadios;
    std::vector<cCtrlCheck> m_vChecks;
    std::vector<cCtrlText> m_vTexts;
};

// Registers the dialog resource 103.
void RegisterBootDlgTemplate();

// Runs the boot dialog: 1 when "ゲーム開始" was pressed, 0 when cancelled or closed.
int RunBootDialog(const cBootDlgArgs& args);
