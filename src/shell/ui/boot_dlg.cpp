/*
 * Builds the boot dialog from a template made in code, runs it modally and hands the answer back
 * through the caller's pointers. Messages enter through a static procedure that forwards them to
 * the one live object. The start button writes the controls back to the caller's values and may
 * save them; quitting or closing ends with 0 and skips both steps.
 */
#include "shell/ui/boot_dlg.h"

#include "platform/text.h"
#include "shell/ui/dlgbox.h"
#include "shell/ui/metrics.h"

using namespace ui;

namespace {
constexpr uint16_t kBootTemplate = 103;
constexpr uint16_t kStart = 1000, kQuit = 1001, kDirect3D = 1002, kDirectDraw = 1003, kDoNotAsk = 1004,
                   kHint = 1005, kGroup = 1006, kPicture = 1075;
}  // namespace

cDlgBoot* cDlgBoot::s_pLive = nullptr;

void RegisterBootDlgTemplate()
{
    cDlgTemplate t;
    t.w = 222;
    t.h = 171;
    t.items = {
        {kPicture, eItem::Picture, "", 7, 7, 20, 21},
        {kStart, eItem::DefButton, SJ("ゲーム開始"), 80, 105, 50, 25},
        {kQuit, eItem::Button, SJ("ゲーム中止"), 80, 140, 50, 18},
        {kGroup, eItem::Group, SJ("描画モード"), 15, 15, 190, 55},
        {kDirect3D, eItem::Radio, "Direct3D", 20, 30, 42, 10},
        {kDirectDraw, eItem::Radio, "DirectDraw", 80, 30, 45, 10},
        {kHint, eItem::Static, SJ("詳細な設定は環境設定ファイル「System.ini」で行って下さい。"), 20, 50, 177, 12},
        {kDoNotAsk, eItem::Check, SJ("次回からこのダイアログを表示しない"), 50, 85, 120, 10},
    };
    t.nCancelAnswer = 0;
    RegisterDlgTemplate(kBootTemplate, t);
}

cDlgBoot::cDlgBoot(const cBootDlgArgs& args) : m_args(args)
{
    Init(kBootTemplate, args.pOwner, 1, &WndCtrlLists);
    // BootProc is static and finds its object only through this pointer, so one boot dialog can be
    // served at a time.
    s_pLive = this;
    m_pfnProc = &cDlgBoot::BootProc;
    SetLayout(0, 0, 100, 100, 640, 480, WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 0, 0, 0);
    // Centred on the main window, which covers the screen before start-up shows it.
    m_nX = 0 + 320 - 187;
    m_nY = 0 + 240 - 136;
    // The dialog starts at 133, 104; the casts drop the fractions, so the cursor goes to 314, 302.
    SetCursorPos(static_cast<int>(m_nX + 181.9), static_cast<int>(m_nY + 198.9));
    // Both radios share one integer: choosing the first stands for 1, the second for 0.
    m_vRadios.emplace_back(kDirect3D, args.pnMode, 1);
    m_vRadios.emplace_back(kDirectDraw, args.pnMode, 0);
    m_vChecks.emplace_back(kDoNotAsk, args.pbDoNotAsk);
    m_vTexts.emplace_back(kHint);
}

cDlgBoot::~cDlgBoot()
{
    // Clears the pointer only while it is still this object's, so a later dialog is not cut off.
    if (s_pLive == this) s_pLive = nullptr;
}

intptr_t cDlgBoot::BootProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return s_pLive ? s_pLive->WndProc(hwnd, msg, wParam, lParam) : 0;
}

int cDlgBoot::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    SetText(m_args.strTitle);
    for (auto& c : m_vRadios) c.Attach(this, c.m_nDescId), Bind(&c);
    for (auto& c : m_vChecks) c.Attach(this, c.m_nDescId), Bind(&c);
    for (auto& c : m_vTexts) c.Attach(this, c.m_nDescId), Bind(&c);
    // Needs the controls attached and bound above, since it fills them from the caller's values.
    DataToCtrls();
    if (m_args.bEnglish) {
        SetDlgItemText(m_hWnd, kGroup, "Drawing mode");
        SetDlgItemText(m_hWnd, kStart, "Start");
        SetDlgItemText(m_hWnd, kQuit, "Cancel");
        if (FindCtrl(kHint)) SetDlgItemText(m_hWnd, kHint, "Configure the detail settings at \"System.ini\".");
        if (FindCtrl(kDoNotAsk)) SetDlgItemText(m_hWnd, kDoNotAsk, "Do not ask this dialog again");
    }
    m_bCreated = 1;
    return 1;
}

void cDlgBoot::OnCommand(WPARAM wParam, LPARAM lParam)
{
    FilterCommand(LoWord(wParam), HiWord(wParam));
    cDlg::OnCommand(wParam, lParam);
    switch (LoWord(wParam)) {
    case kStart:
        // Must come before save, which takes no arguments and so cannot be handed the new choice.
        CtrlsToData();
        // The choice holds for this run; only one the player made is kept.
        if (m_args.save && !DialogUnanswered(m_hWnd)) m_args.save();
        EndDlg(IDOK);
        break;
    case kQuit: EndDlg(0); break;
    default: break;
    }
}

LRESULT cDlgBoot::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    int handled = MsgHandler(hwnd, msg, wParam, lParam);
    if (msg == WM_DESTROY) return 1;
    if (msg == WM_CLOSE) {
        // Same answer as the quit button, and the caller's two values are not written here.
        EndDlg(0);
        return 1;
    }
    return handled ? 1 : 0;
}

int RunBootDialog(const cBootDlgArgs& args)
{
    // Registers the template on the first run only; later runs find it by its number.
    if (!FindDlgTemplate(kBootTemplate)) RegisterBootDlgTemplate();
    cDlgBoot dlg(args);
    return dlg.DoModal(0);
}
