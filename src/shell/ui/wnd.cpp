/*
 * Base window behaviour: it keeps frame and client measurements, positions windows on the game
 * screen, tracks the mouse and dispatches messages to the On... handlers. CalcFrameMetrics derives
 * the sizes from the style bits and the client rectangle, so style, size and position changes go
 * through OnSize to refresh them. WndProcBase updates the mouse state before it dispatches, so
 * handlers read current values. The press latches are shared by all windows, while the button
 * levels belong to each mouse state.
 */
#include "shell/ui/wnd.h"

#include "base/log.h"
#include "platform/msgqueue.h"
#include "shell/ui/dlgbox.h"
#include "shell/ui/metrics.h"
#include "shell/ui/msg_name.h"

using namespace ui;

cWndCtrlLists WndCtrlLists;

namespace {
// Program-wide: the press latches and the previous levels of the release edges.
int32_t gLeftLatch = 0, gRightLatch = 0;
int32_t gLeftPrev = 0, gRightPrev = 0;
}  // namespace

// Bit 1 of kinds refreshes the held levels, bit 2 the presses and bit 4 the releases. A button
// held over three updates with bit 2 reports a press as 1, 0, 0. Releases compare the level before
// and after this call, so bit 4 finds one only when bit 1 is given as well.
void cMouseState::Update(int kinds)
{
    gLeftPrev = m_bLeft;
    gRightPrev = m_bRight;
    if (kinds & 1) {
        m_bLeft = IsKeyHeld(VK_LBUTTON) ? 1 : 0;
        m_bRight = IsKeyHeld(VK_RBUTTON) ? 1 : 0;
    }
    if (kinds & 2) {
        bool l = IsKeyHeld(VK_LBUTTON), r = IsKeyHeld(VK_RBUTTON);
        m_bLeftPress = l && !gLeftLatch ? 1 : 0;
        m_bRightPress = r && !gRightLatch ? 1 : 0;
        gLeftLatch = l ? 1 : 0;
        gRightLatch = r ? 1 : 0;
    }
    if (kinds & 4) {
        m_bLeftRelease = gLeftPrev == 1 && m_bLeft == 0 ? 1 : 0;
        m_bRightRelease = gRightPrev == 1 && m_bRight == 0 ? 1 : 0;
    }
}

cWnd::~cWnd()
{
    for (auto& dc : m_memDC) dc.Release();
}

void cWnd::Init(uint16_t id, HWND parent, cWndCtrlLists* registry)
{
    m_nId = id;
    m_hParent = parent;
    m_pCtrlLists = registry;
    m_pSelf = this;
}

// The width and height given are the client area including any extra bars; CalcFrameMetrics later
// takes the bars off to get the usable part.
void cWnd::SetLayout(int w, int h, int minW, int minH, int maxW, int maxH, uint32_t style, int menu, int topBar,
                     int bottomBar, int further, int extraBars)
{
    m_nStyle = style;
    m_bMenu = menu;
    m_bTopBar = topBar;
    m_bBottomBar = bottomBar;
    m_nFurther = further;
    m_nExtraBars = extraBars;
    m_nFrameL = m_nFrameR = m_nFrameT = m_nFrameB = m_nFrameW = m_nFrameH = 0;
    m_nExtraR = m_nExtraB = m_nExtraT = m_nExtraW = m_nExtraH = m_nCaption = 0;
    // No bar windows exist in this program, so their heights are 0.
    if (extraBars & 1) m_nExtraB += kHScrollH;
    if (extraBars & 2) m_nExtraR += kVScrollW;
    m_rcClient = m_rcRequested = cRect{0, 0, w, h};
    m_nClientX = 0;
    m_nClientY = 0;
    m_nMinW = minW, m_nMinH = minH, m_nMaxW = maxW, m_nMaxH = maxH;
    // With m_nStored set, the frame values stay at zero until OnSize or another caller works them
    // out.
    if (m_nStored == 0) CalcFrameMetrics();
}

// Starts again from zero each time, so repeated calls do not add up. A captioned dialog with a 200
// x 100 client gets 22 + 3 on top and 3 on each other side, which makes it 206 x 128 outside.
void cWnd::CalcFrameMetrics()
{
    int cw = m_rcClient.right - m_rcClient.left, ch = m_rcClient.bottom - m_rcClient.top;
    m_nFrameL = m_nFrameR = m_nFrameT = m_nFrameB = 0;
    m_nExtraR = m_nExtraB = m_nExtraT = 0;
    m_nCaption = 0;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so both must be present; a plain
    // non-zero test would take a bare border for a caption.
    if ((m_nStyle & WS_CAPTION) == WS_CAPTION) m_nFrameT += kCaptionH, m_nCaption = kCaptionH;
    // The sizing frame is tested first because a captioned style also contains the WS_DLGFRAME
    // bit, and only one of the two frames may count.
    if (m_nStyle & WS_THICKFRAME) {
        m_nFrameL += kSizeFrameW, m_nFrameR += kSizeFrameW, m_nFrameT += kSizeFrameH, m_nFrameB += kSizeFrameH;
    } else if (m_nStyle & WS_DLGFRAME) {
        m_nFrameL += kDlgFrameW, m_nFrameR += kDlgFrameW, m_nFrameT += kDlgFrameH, m_nFrameB += kDlgFrameH;
    }
    if (m_nStyle & WS_HSCROLL) m_nFrameB += kHScrollH;
    if (m_nExtraBars & 1) m_nExtraB += kHScrollH;
    if (m_nStyle & WS_VSCROLL) m_nFrameR += kVScrollW;
    if (m_nExtraBars & 2) m_nExtraR += kVScrollW;
    if (m_bMenu) {
        int menuH = kMenuH;
        if (m_nStored && m_hWnd) {
            cRect w = GetWindowRectOf(m_hWnd), c = GetClientRectOf(m_hWnd);
            menuH = (w.bottom - w.top) - c.bottom - m_nCaption - 2 * m_nFrameB;
        }
        m_nFrameT += menuH;
    }
    m_nFrameH = m_nFrameT + m_nFrameB;
    m_nFrameW = m_nFrameL + m_nFrameR;
    m_nExtraW = m_nExtraR;
    m_nExtraH = m_nExtraB + m_nExtraT;
    m_nOuterX = m_nOuterY = 0;
    m_nOuterW = m_nFrameW + cw;
    m_nOuterH = m_nFrameH + ch;
    m_nClientX = 0;
    m_nClientY = 0;
    // Extra bars lie inside the client area and shrink it, whereas the frame's own scroll bars
    // were added to the outer size.
    m_nClientW = cw - m_nExtraW;
    m_nClientH = ch - m_nExtraH;
}

void cWnd::OnSize()
{
    if (m_hWnd) m_rcClient = GetClientRectOf(m_hWnd);
    CalcFrameMetrics();
}

void cWnd::AddStyle(uint32_t bits)
{
    m_nStyle |= bits;
    OnSize();
}

void cWnd::RemoveStyle(uint32_t bits)
{
    m_nStyle &= ~bits;
    OnSize();
}

// Only dialog windows are really moved; for others just the stored position changes.
void cWnd::SetPos(int x, int y)
{
    if (m_hWnd && IsDialogBox(m_hWnd)) {
        cRect r = GetWindowRectOf(m_hWnd);
        MoveDialog(m_hWnd, x, y, r.right - r.left, r.bottom - r.top);
    }
    m_nX = x;
    m_nY = y;
    OnSize();
}

// Takes the usable size and grows it outwards. A width of 200 with a 16-pixel extra bar gives a
// client of 216, and a frame of 6 makes the window 222 wide. The metrics must therefore be up to
// date before the call.
void cWnd::SetSize(int w, int h)
{
    m_rcClient = cRect{0, 0, w + m_nExtraW, h + m_nExtraH};
    if (m_hWnd && IsDialogBox(m_hWnd)) {
        cRect r = GetWindowRectOf(m_hWnd);
        MoveDialog(m_hWnd, r.left, r.top, m_rcClient.right + m_nFrameW, m_rcClient.bottom + m_nFrameH);
    }
    OnSize();
}

// Places the window at its reference window, or else its owner, or else at its own stored
// position, and then keeps it on the screen. A stored coordinate of -1000 means there is no
// position to apply, and the window is left where it is.
void cWnd::PlaceWindow()
{
    int x, y;
    int ownW = m_rcClient.right - m_rcClient.left, ownH = m_rcClient.bottom - m_rcClient.top;
    cWnd* base = m_pRef ? m_pRef : m_pOwner;
    bool stored = false;
    if (base) {
        cRect w = base->m_hWnd ? GetWindowRectOf(base->m_hWnd) : cRect{base->m_nX, base->m_nY, base->m_nX, base->m_nY};
        x = w.left;
        y = w.top;
        if (m_bCentre) {
            cRect c = base->m_hWnd ? GetClientRectOf(base->m_hWnd) : w;
            // For a base at x 100 with a client 400 wide and an own client of 200, this gives 100
            // + 200 - 100 = 200.
            x += (c.right - c.left) / 2 - ownW / 2;
            y += (c.bottom - c.top) / 2 - ownH / 2;
        }
    } else {
        if (m_nX == -1000 || m_nY == -1000) return;
        x = m_nX;
        y = m_nY;
        stored = true;
    }
    // A window 206 wide asked to stand at 500 would reach 706, so it is pulled back to 640 - 206 =
    // 434.
    if (x < 0) x = 0;
    else if (x + m_nOuterW >= kScreenW) x = kScreenW - m_nOuterW;
    if (y < 0) y = 0;
    else if (y + m_nOuterH >= kScreenH) y = kScreenH - m_nOuterH;
    if (stored) m_nX = x, m_nY = y;
    SetPos(x, y);
}

void cWnd::CenterOnDesktop()
{
    cRect w = m_hWnd ? GetWindowRectOf(m_hWnd) : cRect{m_nX, m_nY, m_nX + m_nOuterW, m_nY + m_nOuterH};
    // The left edge cancels out and leaves half the free space: a window 206 wide lands at (640 -
    // 206) / 2 = 217.
    SetPos((w.left + kScreenW - w.right) / 2, (w.top + kScreenH - w.bottom) / 2);
}

void cWnd::GetWindowRect(int* x, int* y) const
{
    cRect w = GetWindowRectOf(m_hWnd);
    *x = w.left;
    *y = w.top;
}

// The limits are kept for the usable client area, so the frame and extra bars are added to get
// whole-window sizes.
void cWnd::OnGetMinMaxInfo(MINMAXINFO* info) const
{
    info->ptMinTrackX = m_nMinW + m_nFrameW + m_nExtraW;
    info->ptMinTrackY = m_nMinH + m_nFrameH + m_nExtraH;
    info->ptMaxTrackX = m_nMaxW + m_nFrameW + m_nExtraW;
    info->ptMaxTrackY = m_nMaxH + m_nFrameH + m_nExtraH;
}

// Positions are relative to the usable client area. When the cursor is outside and always is
// false, nothing is updated, the shared press latches included, and the result is 0.
int cWnd::UpdateCursor(bool always, int kinds)
{
    int cx = 0, cy = 0;
    ClientToScreenOf(m_hWnd, &cx, &cy);
    int x = CursorX() - cx - m_nClientX, y = CursorY() - cy - m_nClientY;
    if (!always && (x < 0 || x >= m_nClientW || y < 0 || y >= m_nClientH)) return 0;
    m_mouse.m_nX = x;
    m_mouse.m_nY = y;
    cRect w = GetWindowRectOf(m_hWnd);
    m_nCursorX = w.left + x;
    m_nCursorY = w.top + m_nFrameT + m_nClientY + y;
    m_mouse.Update(kinds);
    return 1;
}

// Returns 1 for a message dealt with here and 0 for one left to the caller.
int cWnd::WndProcBase(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    m_hWnd = hwnd;
    if (msg == WM_COMMAND) {
        if (m_bInCommand) return 0;  // a command sent from inside a command handler is dropped
        // The flag is cleared only after OnCommand returns. A return added between here and that
        // case would block every later command to this window.
        m_bInCommand = 1;
    }
    if (m_bTrace && msg != 0x000D /* WM_GETTEXT */)
        ErrLogF("%s | msg:%s | wp:%u(%u,%u) | lp:%d(%d,%d)", m_strName.c_str(), MsgName(msg), static_cast<unsigned>(wParam),
                static_cast<unsigned>(HiWord(wParam)), static_cast<unsigned>(LoWord(wParam)), static_cast<int>(lParam),
                static_cast<int>(static_cast<int16_t>(HiWord(static_cast<uintptr_t>(lParam)))),
                static_cast<int>(static_cast<int16_t>(LoWord(static_cast<uintptr_t>(lParam)))));
    UpdateCursor(false, 7);
    switch (msg) {
    case WM_DESTROY: m_hWnd = nullptr; return 1;
    case WM_MOVE: {
        // Keeps the stored position in step when the window is moved by something other than
        // SetPos.
        cRect w = GetWindowRectOf(hwnd);
        m_nX = w.left;
        m_nY = w.top;
        return 1;
    }
    case WM_SIZE: OnSize(); return 1;
    case WM_ACTIVATEAPP: return 1;
    case WM_PAINT: OnPaint(); return 1;
    case 0x0024 /* WM_GETMINMAXINFO */: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return 1;
    case WM_COMMAND:
        OnCommand(wParam, lParam);
        m_bInCommand = 0;
        return 1;
    case WM_MOUSEMOVE: OnMouseMove(wParam, lParam); return 1;
    case WM_LBUTTONDOWN: OnLButtonDown(wParam, lParam); return 1;
    case WM_RBUTTONDOWN: OnRButtonDown(wParam, lParam); return 1;
    case 0x0203 /* WM_LBUTTONDBLCLK */: OnLButtonDblClk(wParam, lParam); return 1;
    case 0x0206 /* WM_RBUTTONDBLCLK */: OnRButtonDblClk(wParam, lParam); return 1;
    case WM_LBUTTONUP: OnLButtonUp(wParam, lParam); return 1;
    case WM_RBUTTONUP: OnRButtonUp(wParam, lParam); return 1;
    default: return 0;
    }
}

// The name also labels this window's lines in the message trace.
void cWnd::SetText(const std::string& text)
{
    m_strName = text;
    if (m_hWnd && IsDialogBox(m_hWnd)) SetDlgTitle(m_hWnd, text);
    else if (m_hWnd) SetWindowTextA(m_hWnd, text);
}

void cWnd::ShowChildren(bool on)
{
    if (!m_pCtrlLists) return;
    // The visible bit plays no part in the frame metrics, so it is changed directly without
    // recalculating them.
    for (auto* list : {&m_pCtrlLists->m_vList1, &m_pCtrlLists->m_vList2})
        for (cWnd* w : *list) w->m_nStyle = on ? (w->m_nStyle | WS_VISIBLE) : (w->m_nStyle & ~WS_VISIBLE);
}

void cWnd::EnableChildren(bool on)
{
    if (!m_pCtrlLists) return;
    // The first list goes through AddStyle and RemoveStyle, which also refresh each control's
    // metrics; the second only has its style bit changed.
    for (cWnd* w : m_pCtrlLists->m_vList1) on ? w->RemoveStyle(WS_DISABLED) : w->AddStyle(WS_DISABLED);
    for (cWnd* w : m_pCtrlLists->m_vList2) w->m_nStyle = on ? (w->m_nStyle & ~WS_DISABLED) : (w->m_nStyle | WS_DISABLED);
}
