// Small dialogs built on the dialog classes for the tests: an edit bound to a
// text (the name entry's layout), and a check box with two radio buttons.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/msgqueue.h"
#include "platform/text.h"
#include "shell/ui/ctrl_edit.h"
#include "shell/ui/dlg.h"
#include "shell/ui/dlgbox.h"
#include "shell/ui/metrics.h"

namespace test {

constexpr uint16_t kEditTemplate = 9102;
constexpr uint16_t kChoiceTemplate = 9103;
constexpr uint16_t kEditId = 1003;
constexpr uint16_t kOkId = 1000;

class cTestDlg : public cDlg {
public:
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_HOOKKEY) keys.push_back({msg, static_cast<int>(wParam)});
        int handled = MsgHandler(hwnd, msg, wParam, lParam);
        if (msg == WM_CLOSE) {
            EndDlg(0);
            return 1;
        }
        return handled;
    }
    void OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        cDlg::OnCommand(wParam, lParam);
        if (ui::LoWord(wParam) == kOkId) {
            CtrlsToData();
            EndDlg(IDOK);
        }
    }
    // The keys it got, then those posted to it that were still queued when it
    // ended (a Return that ends the dialog is posted before it is handled).
    std::vector<std::pair<UINT, int>> AllKeys()
    {
        auto all = keys;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_HOOKKEY)
                all.push_back({m.message, static_cast<int>(m.wParam)});
        return all;
    }
    std::vector<std::pair<UINT, int>> keys;
};

// One edit (id 1003) and OK, opened as the name entry opens; the edit gets the
// focus with its text selected.
class cEditDlg : public cTestDlg {
public:
    explicit cEditDlg(const cEditDesc& desc, bool multiLine = false) : m_desc(desc)
    {
        ui::cDlgTemplate t;
        t.title = SJ("登録名(3文字まで)");
        t.w = 110;
        t.h = 65;
        t.items = {{1007, ui::eItem::Static, SJ("登録名"), 5, 8, 30, 10},
                   {kEditId, ui::eItem::Edit, "", 40, 6, 60, multiLine ? 30 : 12, multiLine},
                   {kOkId, ui::eItem::DefButton, "OK", 30, 40, 50, 14}};
        ui::RegisterDlgTemplate(kEditTemplate, t);
        Init(kEditTemplate, nullptr, 1, &WndCtrlLists);
        SetLayout(0, 0, 100, 100, 640, 480, ui::WS_POPUP | ui::WS_CAPTION, 0, 0, 0, 0, 0);
    }
    int OnInitDialog(WPARAM wParam, LPARAM lParam) override
    {
        cDlg::OnInitDialog(wParam, lParam);
        m_edit.Init(this, m_desc);
        Bind(&m_edit);
        // As the name entry does: the bound values go into the controls once more.
        DataToCtrls();
        ui::SetDlgFocus(m_hWnd, kEditId);
        ui::EditSetSel(m_hWnd, kEditId, 0, -1);
        m_bCreated = 1;
        return 1;
    }
    cEditDesc m_desc;
    cCtrlEdit m_edit;
};

// Check box 10 and radios 11 (value 5) and 12 (value 7), all bound.
class cChoiceDlg : public cTestDlg {
public:
    cChoiceDlg(int32_t* check, int32_t* choice) : m_check(10, check)
    {
        m_radios.emplace_back(11, choice, 5);
        m_radios.emplace_back(12, choice, 7);
        ui::cDlgTemplate t;
        t.title = "choice";
        t.w = 100;
        t.h = 60;
        t.items = {{10, ui::eItem::Check, "tick", 5, 5, 60, 10},
                   {11, ui::eItem::Radio, "five", 5, 20, 40, 10},
                   {12, ui::eItem::Radio, "seven", 50, 20, 40, 10},
                   {kOkId, ui::eItem::DefButton, "OK", 25, 40, 50, 14}};
        ui::RegisterDlgTemplate(kChoiceTemplate, t);
        Init(kChoiceTemplate, nullptr, 1, &WndCtrlLists);
    }
    int OnInitDialog(WPARAM wParam, LPARAM lParam) override
    {
        cDlg::OnInitDialog(wParam, lParam);
        m_check.Attach(this, 10);
        Bind(&m_check);
        for (auto& r : m_radios) r.Attach(this, r.m_nDescId), Bind(&r);
        DataToCtrls();
        m_bCreated = 1;
        return 1;
    }
    cCtrlCheck m_check;
    std::vector<cCtrlRadio> m_radios;
};

}  // namespace test
