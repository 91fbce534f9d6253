// The main window: the game's one top-level window and the meeting point of
// the two threads. The game thread sends it private messages for everything
// that must run on the user-interface thread (dialogs, sound, music, device
// restore) and polls the completion flag the procedure leaves.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/wintypes.h"

// Private messages.
constexpr UINT WM_USER_NAME_ENTRY = WM_USER + 1;
constexpr UINT WM_USER_OPEN_FILE = WM_USER + 2;    // a stage or replay for free play
constexpr UINT WM_USER_OPEN_REPLAY = WM_USER + 3;
constexpr UINT WM_USER_SAVE_REPLAY = WM_USER + 4;  // wParam 0 this play, else the previous one
constexpr UINT WM_USER_PLAY_SE = WM_USER + 5;      // wParam sound slot
constexpr UINT WM_USER_BGM = WM_USER + 6;          // wParam music slot 0-4, lParam record for slot 4
constexpr UINT WM_USER_RESTORE = WM_USER + 100;    // restore the Direct3D device

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

constexpr int SW_SHOWMAXIMIZED = 3;

constexpr const char* kMainWndClass = "Corvalin";
constexpr int32_t kClientW = 640;
constexpr int32_t kClientH = 480;

class cMainWnd {
public:
    cMainWnd() = default;
    cMainWnd(const cMainWnd&) = delete;
    cMainWnd& operator=(const cMainWnd&) = delete;

    // Creates the window object of class "Corvalin" (no title) on the calling
    // thread, at 100, 100 with a 640 x 480 client area, and, unless headless,
    // its hidden window on the display with our icon. False when it cannot.
    bool Create();
    // Closes the display's window (idempotent); the window object is left.
    void CloseDisplay();
    // Start-up's attach: from here on hWndMain is this window.
    void Attach();
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void SetCreated() { m_bCreated = true; }

    // The editor's notices. No editor window exists on this platform, so
    // FindWindowA finds none and nothing is sent.
    void NotifyEditorStart();
    void NotifyEditorEnd(int32_t value);

    // Start-up's placement: moves or sizes the window on the display too.
    void CenterOnDesktop();
    void MoveTo(int32_t x, int32_t y);
    void SetClientSize(int32_t w, int32_t h);
    void SetTitle(const std::string& title);  // Shift-JIS
    // The thick frame: the player may resize the window (a Direct3D window of
    // WindowMode 2). Created without it.
    void AddThickFrame();
    // showCmd as the system's show commands (SW_SHOW..., 3 = maximised). Full
    // screen (bWindowed 0) fills the desktop without a mode switch. A window
    // under DirectDraw keeps to the tracking limits, 100 x 100 to 640 x 480.
    void Show(int showCmd);

    HWND m_hWnd = nullptr;
    bool m_bCreated = false;
    bool m_bAttached = false;
    // Placement as last reported by the display (WM_MOVE, WM_SIZE).
    int32_t m_nX = 100;  // outer top-left corner
    int32_t m_nY = 100;
    int32_t m_nClientW = kClientW;
    int32_t m_nClientH = kClientH;
    bool m_bMinimised = false;
    bool m_bMaximised = false;
    bool m_bThickFrame = false;
    bool m_bTrackingLimits = false;  // the DirectDraw limits are applied
    // A close arrived while the pause thread held the game; the game thread
    // asks again when no play frame will (once the run's frames are done).
    std::atomic<bool> m_bCloseDeferred{false};
    // Closes OnClose has settled: put off for the pause thread, or begun.
    std::atomic<uint64_t> m_nClosesTaken{0};

private:
    LRESULT OnClose();
    LRESULT OnDestroy();
    LRESULT OnNameEntry();
    LRESULT OnOpenFile(bool bReplayOnly);
    LRESULT OnSaveReplay(WPARAM which);
    LRESULT OnBgm(WPARAM slot, LPARAM record);
    void SaveWindowPlacement();
    // The placement the display reports (WM_MOVE, WM_SIZE): recorded only.
    void OnMove(int32_t x, int32_t y);
    void OnSize(int32_t w, int32_t h);
};

// A member of the global block (globals.h).
extern cMainWnd& MainWnd;

// The window class's procedure: forwards every message to MainWnd.
LRESULT MainWndThunk(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
