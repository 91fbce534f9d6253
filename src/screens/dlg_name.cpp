#include "screens/dlg_name.h"

#include "platform/text.h"
#include "project/option_data.h"
#include "shell/ini_values.h"
#include "shell/scene_manager.h"
#include "shell/ui/dlgbox.h"
#include "shell/ui/metrics.h"

using namespace ui;

namespace {
constexpr uint16_t kNameTemplate = 102;
constexpr uint16_t kOk = 1000, kCancel = 1001, kEdit = 1003, kLabel = 1007, kPicture = 1075;
// The stored name is three bytes at most: a full-width character that does not
// fit whole is left out, never cut in half.
constexpr int kNameBytes = 3;
constexpr int32_t kOptionsTitleItem = 5;
// Frame position of the dialog, and the cursor's place on it.
constexpr int kDlgX = 240, kDlgY = 220;
constexpr int kCursorDx = 80, kCursorDy = 65;
}  // namespace

std::string* pRankNameTarget = nullptr;

std::string* NameEntryTarget()
{
    static std::string scratch;
    if (SceneManager.m_nTitleItem == kOptionsTitleItem) return &OptionData.m_strRankName;
    if (pRankNameTarget) return pRankNameTarget;
    scratch.clear();
    return &scratch;
}

void RegisterNameDlgTemplate()
{
    cDlgTemplate t;
    t.title = SJ("登録名(3文字まで)");
    t.w = 110;
    t.h = 65;
    t.items = {
        {kPicture, eItem::Picture, "", 7, 7, 20, 20},
        {kLabel, eItem::Static, SJ("登録名"), 30, 12, 30, 10},
        {kEdit, eItem::Edit, "", 62, 10, 38, 12},
        {kOk, eItem::DefButton, "OK", 30, 40, 50, 14},
    };
    t.nCancelAnswer = 0;
    RegisterDlgTemplate(kNameTemplate, t);
}

cDlgName::cDlgName(std::string* text, bool english) : m_bEnglish(english)
{
    Init(kNameTemplate, nullptr, 1, &WndCtrlLists);
    SetLayout(0, 0, 100, 100, 640, 480, WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 0, 0, 0);
    // Our dialogs are drawn over the game frame, so the place is the same in
    // both window modes.
    m_nX = kDlgX;
    m_nY = kDlgY;
    SetCursorPos(m_nX + kCursorDx, m_nY + kCursorDy);
    // Without the double-byte switch the binding counts bytes.
    m_desc.Set(kEdit, text, kNameBytes, 0);
}

int cDlgName::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    m_edit.Init(this, m_desc);
    Bind(&m_edit);
    DataToCtrls();
    SetDlgFocus(m_hWnd, kEdit);
    EditSetSel(m_hWnd, kEdit, 0, -1);
    if (m_bEnglish) SetDlgItemText(m_hWnd, kLabel, "     Name");
    m_bCreated = 1;
    return 1;
}

void cDlgName::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    switch (LoWord(wParam)) {
    case kOk:
        CtrlsToData();
        EndDlg(IDOK);
        break;
    case kCancel:
    case IDCANCEL:  // Escape leaves the name as it was
        EndDlg(0);
        break;
    default: break;
    }
}

LRESULT cDlgName::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    int handled = MsgHandler(hwnd, msg, wParam, lParam);
    if (msg == WM_DESTROY) return 1;
    if (msg == WM_CLOSE) {
        EndDlg(0);
        return 1;
    }
    return handled ? 1 : 0;
}

int RunNameEntry()
{
    if (!FindDlgTemplate(kNameTemplate)) RegisterNameDlgTemplate();
    cDlgName dlg(NameEntryTarget(), IniValues.English != 0);
    return dlg.DoModal(0);
}
