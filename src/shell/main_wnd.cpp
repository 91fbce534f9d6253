#include "shell/main_wnd.h"

#include <vector>

#include "base/box.h"
#include "base/log.h"
#include "platform/display.h"
#include "platform/msgqueue.h"
#include "platform/options.h"
#include "platform/text.h"
#include "project/paths.h"
#include "project/player_file.h"
#include "shell/app_icon.h"
#include "shell/boot_window_data.h"
#include "shell/ini_values.h"
#include "shell/services.h"
#include "shell/shell_state.h"
#include "shell/threads.h"
#include "stage/stage_load.h"

namespace {

constexpr WPARAM VK_ESCAPE = 27;
constexpr int32_t kBgmStageSlot = 4;
constexpr int32_t kTrackMinW = 100;
constexpr int32_t kTrackMinH = 100;

int32_t LoWordSigned(LPARAM v) { return static_cast<int16_t>(v & 0xFFFF); }
int32_t HiWordSigned(LPARAM v) { return static_cast<int16_t>((v >> 16) & 0xFFFF); }

}  // namespace

LRESULT MainWndThunk(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return MainWnd.WndProc(hwnd, msg, wParam, lParam);
}

bool cMainWnd::Create()
{
    m_nX = 100;
    m_nY = 100;
    m_nClientW = kClientW;
    m_nClientH = kClientH;
    m_bMinimised = m_bMaximised = false;
    m_bThickFrame = m_bTrackingLimits = false;
    m_bCreated = m_bAttached = false;
    m_hWnd = CreateWindowPlat(kMainWndClass, "", &MainWndThunk);
    if (!m_hWnd) return false;
    if (plat::RunOptions().bHeadless) return true;
    if (!plat::DisplayCreate("", kClientW, kClientH, false)) {
        DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
        return false;
    }
    std::vector<uint32_t> icon = DrawAppIcon();
    plat::DisplaySetIcon(icon.data(), kAppIconSize, kAppIconSize);
    int32_t w, h;
    if (plat::DisplayDesktopSize(w, h)) SetFullScreenMetrics(w, h);
    return true;
}

void cMainWnd::CloseDisplay() { plat::DisplayDestroy(); }

void cMainWnd::Attach()
{
    m_bAttached = true;
    hWndMain = m_hWnd;
}

void cMainWnd::NotifyEditorStart()
{
    // The editor's window (class "Corvalin_Editor", title "Corvalin") would get
    // WM_COPYDATA {1, 4, 1}; there is none here.
    FindWindowA("Corvalin_Editor", "Corvalin");
}

void cMainWnd::NotifyEditorEnd(int32_t)
{
    FindWindowA("Corvalin_Editor", "Corvalin");
}

void cMainWnd::CenterOnDesktop()
{
    int32_t w, h;
    GetFullScreenMetrics(&w, &h);
    MoveTo((w - m_nClientW) / 2, (h - m_nClientH) / 2);
}

void cMainWnd::MoveTo(int32_t x, int32_t y)
{
    OnMove(x, y);
    plat::DisplaySetWindowPosition(x, y);
}

void cMainWnd::SetClientSize(int32_t w, int32_t h)
{
    OnSize(w, h);
    plat::DisplaySetWindowSize(w, h);
}

void cMainWnd::OnMove(int32_t x, int32_t y)
{
    m_nX = x;
    m_nY = y;
    rcClientScreen = cRect{x, y, x + m_nClientW, y + m_nClientH};
}

void cMainWnd::OnSize(int32_t w, int32_t h)
{
    m_nClientW = w;
    m_nClientH = h;
    rcClientScreen.right = rcClientScreen.left + w;
    rcClientScreen.bottom = rcClientScreen.top + h;
}

void cMainWnd::SetTitle(const std::string& title)
{
    SetWindowTextA(m_hWnd, title);
    plat::DisplaySetTitle(title);
}

void cMainWnd::AddThickFrame()
{
    m_bThickFrame = true;
    plat::DisplaySetResizable(true);
}

void cMainWnd::Show(int showCmd)
{
    if (showCmd == SW_SHOWMAXIMIZED) m_bMaximised = true;
    // The tracking limits of WM_GETMINMAXINFO, which only DirectDraw applies;
    // the back end is settled by now (after a fallback from Direct3D too).
    if (!m_bTrackingLimits && IniValues.Direct3D == 0 && bWindowed) {
        m_bTrackingLimits = true;
        plat::DisplaySetSizeLimits(kTrackMinW, kTrackMinH, kClientW, kClientH);
    }
    plat::DisplaySetFullScreen(bWindowed == 0);
    plat::DisplayShow(true);
    if (m_bMaximised && bWindowed) plat::DisplayMaximize();
    // Without a display (or a window manager that gives focus) nothing would
    // ever activate the window: a shown window counts as active.
    SendMessageA(m_hWnd, WM_ACTIVATEAPP, 1, 0);
}

void cMainWnd::SaveWindowPlacement()
{
    if (IniValues.WindowMode == 0 || !bGameStarted || m_bMinimised) return;
    WindowData.Set(m_nX, m_nY, m_nClientW, m_nClientH, m_bMaximised ? 1 : 0);
    // A file that cannot be opened is kept aside (its run-log line says where).
    SaveOverUnopened(WindowData, PathTable[PATH_WINDOW], nullptr);
}

LRESULT cMainWnd::OnClose()
{
    SaveWindowPlacement();
    if (thPause.IsHeld()) {
        // The pause thread shows a blocking display; the game-play scene closes
        // again once it has ended.
        ErrLogF("WM_CLOSE thPause.m_hThread");
        ShellServices().SetGameQuitRequest();
        m_bCloseDeferred = true;
        ++m_nClosesTaken;
        PostThreadMessageA(thPause.ThreadId(), WM_QUIT, 0, 0);
        return 0;
    }
    ErrLogF("%s", SJ("WM_CLOSE 成功！"));
    m_bCloseDeferred = false;
    // The game thread runs on until its Exit and may start a worker (the
    // ranking display after a name entry the close has just ended) behind
    // that worker's Exit: from here on no thread starts.
    BarAllThreadStarts(true);
    ++m_nClosesTaken;
    ShellServices().BgmStop();
    // A load in progress stops at its next element, so the loader ends in time.
    CancelStageLoad();
    thLoadStage.Exit();
    thPause.Exit();
    thRanking.Exit();
    ErrLogF("thPause.Exit()");
    thGame.Exit();
    ErrLogF("thGame.Exit()");
    DestroyWindow(m_hWnd);
    return 0;
}

LRESULT cMainWnd::OnDestroy()
{
    ErrLogF("WM_DESTROY");
    if (bLaunchedByEditor) NotifyEditorEnd(1);
    CloseDisplay();
    m_hWnd = nullptr;
    hWndMain = nullptr;
    PostQuitMessage(0);
    return 0;
}

LRESULT cMainWnd::OnNameEntry()
{
    auto& s = ShellServices();
    s.DDSetDialogMode(1);
    SuspendAllThreads();
    s.RunNameEntry();
    s.DDSetDialogMode(0);
    ResumeAllThreads();
    bNameEntryDone = 1;
    return 0;
}

LRESULT cMainWnd::OnOpenFile(bool bReplayOnly)
{
    auto& s = ShellServices();
    bool english = IniValues.English != 0;
    const char* title;
    if (bReplayOnly) title = english ? "Load replay file" : SJ("リプレイファイルの読み込み");
    else title = english ? "Load stage file" : SJ("ステージファイルの読み込み");
    std::string name;
    s.DDSetDialogMode(1);
    bool chosen = bReplayOnly
        ? s.OpenFileDlg(m_hWnd, title, "user_data\\rpl4", "ReplayFile ( *.rpl4_* )", "*.rpl4_*", "rpl4_*", &name)
        : s.OpenFileDlg(m_hWnd, title, "data\\stg4\\", "StageFile ( *.stg4_*;*.rpl4_* )", "*.stg4_*;*.rpl4_*",
                        "stg4_*;rpl4_*", &name);
    s.DDSetDialogMode(0);
    if (!chosen) {
        nFileDlgResult = 0;
        bFileDlgDone = 1;
        return 0;
    }
    if (bReplayOnly) {
        // A refused replay leaves the title on its menu, as a cancel does.
        if (!s.LoadReplay(name)) {
            nFileDlgResult = 0;
            bFileDlgDone = 1;
            return 0;
        }
        s.SetStageFileName(name);
    } else if (!s.StartFromFile(name, 0)) {
        // The loader has said why; a file the player picked ends no game, so
        // the title stays on its menu as after a cancel.
        nFileDlgResult = 0;
        bFileDlgDone = 1;
        return 0;
    }
    nFileDlgResult = 1;
    bFileDlgDone = 1;
    return 0;
}

LRESULT cMainWnd::OnSaveReplay(WPARAM which)
{
    auto& s = ShellServices();
    std::string name;
    if (!s.AskReplayFileName(&name)) {
        nFileDlgResult = 0;
        bFileDlgDone = 1;
        return 0;
    }
    // A failed save has shown its box; the play goes on.
    s.SaveReplay(which != 0 ? 1 : 0, name);
    nFileDlgResult = 1;
    bFileDlgDone = 1;
    return 0;
}

LRESULT cMainWnd::OnBgm(WPARAM slot, LPARAM record)
{
    auto& s = ShellServices();
    if (slot <= 3) {
        int32_t pos = static_cast<int32_t>(slot), n = 0, loop = 0;
        s.ScreenBgm(pos, &n, &loop);
        if (n == 0) {
            s.BgmStop();
        } else {
            s.BgmSetFile(pos, s.BgmFileName(n));
            s.BgmPlay(0, pos, loop, 0, 1);
        }
    } else if (slot == kBgmStageSlot) {
        int32_t n = static_cast<int32_t>(record);
        s.SetStageBgm(n);
        s.BgmSetFile(kBgmStageSlot, s.BgmFileName(n));
        if (n == 0) s.BgmStop();
        else s.BgmPlay(0, kBgmStageSlot, s.StageBgmLoop(), 0, 1);
    }
    return 0;
}

LRESULT cMainWnd::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    m_hWnd = hwnd;
    m_bAttached = true;
    switch (msg) {
    case WM_CREATE:
        SetCreated();
        return 0;
    case WM_DESTROY:
        return OnDestroy();
    case WM_MOVE:
        OnMove(LoWordSigned(lParam), HiWordSigned(lParam));
        return 0;
    case WM_SIZE:
        m_bMinimised = wParam == SIZE_MINIMIZED;
        m_bMaximised = wParam == SIZE_MAXIMIZED;
        if (!m_bMinimised) OnSize(LoWordSigned(lParam), HiWordSigned(lParam));
        return 0;
    case WM_PAINT:
        return 0;  // the display shows the last presented frame itself
    case WM_CLOSE:
        return OnClose();
    case WM_ACTIVATEAPP:
        if (!bActiveApp && wParam && ShellServices().IsDirect3DFullScreen())
            SendMessageA(hWndMain, WM_USER_RESTORE, 0, 0);
        bActiveApp = static_cast<int32_t>(wParam);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_COMMAND:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        return 0;
    case WM_USER_NAME_ENTRY:
        return OnNameEntry();
    case WM_USER_OPEN_FILE:
        return OnOpenFile(false);
    case WM_USER_OPEN_REPLAY:
        return OnOpenFile(true);
    case WM_USER_SAVE_REPLAY:
        return OnSaveReplay(wParam);
    case WM_USER_PLAY_SE:
        // The slot table's checked access reports a bad number and plays slot 0.
        ShellServices().DSPlay(static_cast<int32_t>(wParam));
        return 0;
    case WM_USER_BGM:
        return OnBgm(wParam, lParam);
    case WM_USER_RESTORE:
        ShellServices().DDRestoreSurface();
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}
