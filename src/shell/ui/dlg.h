// Dialog class: a modal dialog from a template whose controls are bound to
// program values.
#pragma once
#include <cstdint>
#include <vector>

#include "shell/ui/ctrl.h"
#include "shell/ui/dlgbox.h"
#include "shell/ui/hook.h"
#include "shell/ui/wnd.h"

class cDlg : public cWnd {
public:
    cDlg() = default;
    ~cDlg() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WndProc(HWND, UINT, WPARAM, LPARAM) override { return 0; }
    int MsgHandler(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override { return DlgProc(hwnd, msg, wParam, lParam); }
    virtual void OnCtrlNotify() {}
    virtual int OnInitDialog(WPARAM wParam, LPARAM lParam);

    void Init(uint16_t templateId, cWnd* owner, int32_t value, cWndCtrlLists* registry);
    void InitParent(uint16_t templateId, cWnd* owner, cWndCtrlLists* registry);
    int DoModal(int flags);
    void EndDlg(int result);
    void DataToCtrls();
    void CtrlsToData();
    int DlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // The bound control with that id, or the silent report and a close request.
    cCtrl* FindCtrl(uint16_t id);
    void Bind(cCtrl* ctrl) { m_vCtrls.push_back(ctrl); }

    // The static procedure of the dialog box: reaches the object through the
    // parameter of WM_INITDIALOG, then slot 10.
    static intptr_t StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    cHook m_hook;
    bool m_bSubclassed = false;
    int32_t m_nModalFlags = 0;  // bit 2 hides, bit 4 disables the registry's windows
    int32_t m_nResult = 0;
    cWnd* m_pDlgOwner = nullptr;
    cCtrlPicture m_picture;
    cCtrlScroll m_scrollH, m_scrollV;
    std::vector<cCtrl*> m_vCtrls;
    ui::DLGPROC m_pfnProc = &cDlg::StaticProc;

private:
    void PlaceOwnBars();
};
