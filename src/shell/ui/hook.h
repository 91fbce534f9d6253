// The user-interface thread's keyboard hook: copies key presses and releases
// to the active dialog as messages, so the dialog's own key handling sees them
// beside the focused control; while the input method composes, the keys it
// needs are left to it.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// The dialog turns this into a WM_KEYDOWN that it sends to itself.
constexpr UINT WM_HOOKKEY = WM_USER + 1000;

// 1 while Ctrl is held, as the hook saw it.
extern int32_t bCtrlHeld;

class cHook {
public:
    virtual ~cHook() = default;
    // Binds the hook object to the dialog window and installs the thread's
    // hook when there is none yet; 1 on success.
    int KeyboardHook(HWND hwnd, int32_t modeless);
    static int IsHookKey(WPARAM vk);

    HWND m_hWnd = nullptr;
    int32_t m_bSwitch = 0;
};

intptr_t HookProc(int code, WPARAM vk, LPARAM data);
void UnHook();
