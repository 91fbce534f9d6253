/*
 * Runs a modal dialog and passes its messages to the bound controls. DoModal hands the object to
 * the dialog box as the parameter of WM_INITDIALOG; StaticProc stores it as a window property and
 * finds it there for later messages. DlgProc lets the base class act first, then handles set-up,
 * keys, scrolling and closing. The control list holds plain pointers it doesn't own, and both
 * DoModal and OnInitDialog empty it, so controls have to be bound after OnInitDialog has cleared
 * it.
 */
#include "shell/ui/dlg.h"

#include <algorithm>

#include "base/box.h"
#include "base/log.h"
#include "platform/msgqueue.h"
#include "platform/text.h"
#include "shell/ui/ctrl_edit.h"
#include "shell/ui/metrics.h"

using namespace ui;

namespace {
// Ids of the dialog-owned scroll bars; no template uses them.
constexpr uint16_t kOwnScrollH = 0xFFF1;
constexpr uint16_t kOwnScrollV = 0xFFF2;
constexpr UINT WM_NOTIFY_ = 0x004E;
}  // namespace

cDlg::~cDlg() { m_vCtrls.clear(); }

void cDlg::Init(uint16_t templateId, cWnd* owner, int32_t value, cWndCtrlLists* registry)
{
    m_nStored = value;
    m_bCreated = 0;
    m_bAttached = 0;
    m_nModalFlags = 0;
    InitParent(templateId, owner, registry);
}

void cDlg::InitParent(uint16_t templateId, cWnd* owner, cWndCtrlLists* registry)
{
    m_hParent = owner ? owner->m_hWnd : nullptr;
    m_pDlgOwner = owner;
    m_bSubclassed = false;
    cWnd::Init(templateId, m_hParent, registry);
}

int cDlg::DoModal(int flags)
{
    if (m_hWnd) return 0;
    // No window is open at this point, so this only sets the result to 0 and empties the list.
    // That 0 is also what the caller gets when the template isn't found.
    EndDlg(0);
    m_bAttached = 0;
    m_nModalFlags = flags;
    if (flags & 2) ShowChildren(false);
    if (flags & 4) EnableChildren(false);
    const cDlgTemplate* t = FindDlgTemplate(m_nId);
    if (t) m_nResult = DialogBoxPlat(*t, m_hParent, m_pfnProc, reinterpret_cast<LPARAM>(this));
    // A handle left here would make the next DoModal return 0 at once.
    m_hWnd = nullptr;
    if (flags & 2) ShowChildren(true);
    if (flags & 4) EnableChildren(true);
    return m_nResult;
}

void cDlg::EndDlg(int result)
{
    m_nResult = result;
    // CtrlsToData has to run before EndDlg, because afterwards the list is empty and no value
    // would be copied. EndDialog only marks the box as ended, so the code after this call still
    // runs.
    m_vCtrls.clear();
    if (m_hWnd) EndDialog(m_hWnd, result);
}

void cDlg::DataToCtrls()
{
    for (cCtrl* c : m_vCtrls) c->DataToCtrl();
}

void cDlg::CtrlsToData()
{
    for (cCtrl* c : m_vCtrls) c->CtrlToData();
}

cCtrl* cDlg::FindCtrl(uint16_t id)
{
    for (cCtrl* c : m_vCtrls)
        if (c->m_nId == id) return c;
    DebugErrBoxF(SJ("コントロールID 【%u】 が見つかりません！"), static_cast<unsigned>(id));
    // The close request is only queued, so the caller goes on with the null pointer and has to
    // check for it.
    PostMessageA(hWndMain, WM_CLOSE, 0, 0);
    return nullptr;
}

intptr_t cDlg::StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) SetProp(hwnd, "cDlg", reinterpret_cast<void*>(lParam));
    // Messages that come before WM_INITDIALOG find no property and are answered with 0, meaning
    // not handled.
    auto* dlg = static_cast<cDlg*>(GetProp(hwnd, "cDlg"));
    return dlg ? dlg->WndProc(hwnd, msg, wParam, lParam) : 0;
}

void cDlg::OnCommand(WPARAM wParam, LPARAM)
{
    int id = LoWord(wParam), notification = HiWord(wParam);
    for (cCtrl* c : m_vCtrls) {
        if (c->m_nKind != cCtrl::kEdit || c->m_nId != id) continue;
        if (notification == EN_UPDATE) c->OnChange();
        else if (notification == EN_KILLFOCUS) c->OnKillFocus();
        return;
    }
}

void cDlg::PlaceOwnBars()
{
    // The bars lie just outside the client area: with a client of 200 by 100 at 0,0, the
    // horizontal one starts at 0,100 and the vertical one at 200,0.
    if (m_scrollH.m_pItem) {
        m_scrollH.m_pItem->x = m_nClientX;
        m_scrollH.m_pItem->y = m_nClientY + m_nClientH;
        m_scrollH.SetSize(m_nClientW, kHScrollH);
    }
    if (m_scrollV.m_pItem) {
        m_scrollV.m_pItem->x = m_nClientX + m_nClientW;
        m_scrollV.m_pItem->y = m_nClientY;
        m_scrollV.SetSize(kVScrollW, m_nClientH);
    }
}

int cDlg::OnInitDialog(WPARAM, LPARAM)
{
    m_vCtrls.clear();
    if (!m_bSubclassed) {
        SetProp(m_hWnd, "DLG_CLASS", this);
        m_bSubclassed = true;
    }
    OnSize();
    if (m_nExtraBars & 1) {
        // The item must exist before Init, which looks it up by id. It is created with no size,
        // and PlaceOwnBars gives it its place below.
        CreateDlgItem(m_hWnd, eItem::ScrollH, kOwnScrollH, 0, 0, 0, 0);
        m_scrollH.Init(this, cScrollDesc{kOwnScrollH, nullptr, SB_CTL, 0, 100, 10, 1});
        Bind(&m_scrollH);
    }
    if (m_nExtraBars & 2) {
        CreateDlgItem(m_hWnd, eItem::ScrollV, kOwnScrollV, 0, 0, 0, 0);
        m_scrollV.Init(this, cScrollDesc{kOwnScrollV, nullptr, SB_CTL, 0, 100, 10, 1});
        Bind(&m_scrollV);
    }
    PlaceOwnBars();
    PlaceWindow();
    if (!m_hook.KeyboardHook(m_hWnd, m_bAttached)) ErrBox(SJ("KeyboardHookに失敗!"));
    UpdateCursor(false, 7);
    m_mousePrev = m_mouse;
    if (m_rcRequested.right - m_rcRequested.left)
        SetSize(m_rcRequested.right - m_rcRequested.left, m_rcRequested.bottom - m_rcRequested.top);
    return 1;
}

int cDlg::DlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    int result = WndProcBase(hwnd, msg, wParam, lParam);
    // The picture control takes the focus from the dialog's own bars.
    if (m_bCreated && m_picture.m_pItem) {
        int f = GetDlgFocus(hwnd);
        if (f == kOwnScrollH || f == kOwnScrollV) SetDlgFocus(hwnd, m_picture.m_nId);
    }
    switch (msg) {
    case WM_DESTROY:
        // DoModal repeats these two calls after the box returns, which also covers a template that
        // wasn't found.
        if (m_nModalFlags & 2) ShowChildren(true);
        if (m_nModalFlags & 4) EnableChildren(true);
        if (m_scrollH.m_bSubclassed) cCtrlScroll::ScrollProc(&m_scrollH, WM_DESTROY, 0, 0);
        if (m_scrollV.m_bSubclassed) cCtrlScroll::ScrollProc(&m_scrollV, WM_DESTROY, 0, 0);
        break;
    case WM_SIZE: PlaceOwnBars(); break;
    case WM_NOTIFY_:
        for (cCtrl* c : m_vCtrls)
            if (c->OnNotify(wParam, lParam)) break;
        break;
    case WM_KEYDOWN: {
        struct Paging {
            int vk;
            UINT msg;
            int code;
        };
        static const Paging kPaging[] = {
            {VK_PRIOR, WM_VSCROLL, SB_PAGEUP}, {VK_NEXT, WM_VSCROLL, SB_PAGEDOWN}, {VK_HOME, WM_HSCROLL, SB_PAGEUP},
            {VK_END, WM_HSCROLL, SB_PAGEDOWN}, {VK_LEFT, WM_HSCROLL, SB_LINEUP},   {VK_RIGHT, WM_HSCROLL, SB_LINEDOWN},
            {VK_UP, WM_VSCROLL, SB_LINEUP},    {VK_DOWN, WM_VSCROLL, SB_LINEDOWN},
        };
        for (const auto& p : kPaging) {
            if (p.vk != static_cast<int>(wParam)) continue;
            cCtrlScroll& bar = p.msg == WM_VSCROLL ? m_scrollV : m_scrollH;
            // The item pointer goes along as lParam, since the scroll case below uses it to
            // recognise the dialog's own bars. Page Down thus moves a bar at 0 with a page of 10
            // to 10.
            if (bar.m_pItem) PostMessageA(hwnd, p.msg, static_cast<WPARAM>(p.code), reinterpret_cast<LPARAM>(bar.m_pItem));
        }
        if (!m_bAttached)
            for (cCtrl* c : m_vCtrls) c->OnKey(wParam, lParam, bCtrlHeld);
        result = 1;
        break;
    }
    case WM_INITDIALOG: result = OnInitDialog(wParam, lParam); break;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        auto* item = reinterpret_cast<cDlgItem*>(lParam);
        if (item && (item == m_scrollH.m_pItem || item == m_scrollV.m_pItem)) {
            int code = LoWord(wParam), pos = item->nPos;
            switch (code) {
            case SB_LINEUP: --pos; break;
            case SB_LINEDOWN: ++pos; break;
            case SB_PAGEUP: pos -= item->nPage; break;
            case SB_PAGEDOWN: pos += item->nPage; break;
            case SB_THUMBTRACK: pos = HiWord(wParam); break;
            case SB_TOP: pos = item->nMin; break;
            case SB_BOTTOM: pos = item->nMax; break;
            default: break;
            }
            // The last position still shows a full page: 0 to 100 with a page of 10 stops at 91.
            // The outer max keeps the clamp's bounds in order when the page is larger than the
            // range.
            int top = std::max(item->nMin, item->nMax - std::max(item->nPage - 1, 0));
            pos = std::clamp(pos, item->nMin, top);
            bool changed = pos != item->nPos;
            item->nPos = pos;
            if (changed) OnPaint();
        }
        // The controls are asked after the bar has moved, so they see the new nPos; the first to
        // return nonzero ends the round. item can be null or a bar that isn't the dialog's own.
        for (cCtrl* c : m_vCtrls)
            if (c->OnScroll(LoWord(wParam), item)) break;
        result = 1;
        break;
    }
    // A key from the hook is sent through the window again as WM_KEYDOWN, so it takes the same
    // path as an ordinary key press.
    case WM_HOOKKEY: SendMessageA(hwnd, WM_KEYDOWN, wParam, lParam); result = 1; break;
    default: break;
    }
    return result;
}
