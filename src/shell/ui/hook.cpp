/*
 * Forwards keyboard input to the active dialog as posted messages. Each dialog's cHook is found
 * through a window property, so one installed procedure serves them all. HookProc returns 0 on
 * every path, and so never claims a key for itself.
 */
#include "shell/ui/hook.h"

#include "platform/msgqueue.h"
#include "shell/ui/dlgbox.h"
#include "shell/ui/metrics.h"

using namespace ui;

int32_t bCtrlHeld = 0;

namespace {

bool gInstalled = false;

void PostDown(const cHook& hook, HWND dlg, WPARAM vk, LPARAM data)
{
    // The flag is set before the test, so with m_bSwitch on the Ctrl press itself is held back
    // too.
    if (vk == VK_CONTROL) bCtrlHeld = 1;
    if (!(hook.m_bSwitch && bCtrlHeld)) PostMessageA(dlg, WM_KEYDOWN, vk, data);
}

}  // namespace

int cHook::KeyboardHook(HWND hwnd, int32_t modeless)
{
    m_hWnd = hwnd;
    m_bSwitch = modeless;
    SetProp(hwnd, "cHook", this);
    if (!gInstalled) {
        SetKeyHook(&HookProc);
        gInstalled = true;
    }
    return 1;
}

int cHook::IsHookKey(WPARAM vk)
{
    return vk == VK_SPACE || (vk >= VK_LEFT && vk <= VK_DOWN) || vk == VK_DELETE || (vk >= VK_F1 && vk <= VK_F8) ? 1 : 0;
}

intptr_t HookProc(int code, WPARAM vk, LPARAM data)
{
    // There is no further hook behind ours: passing a key on returns 0.
    if (code < 0 || code == HC_NOREMOVE) return 0;
    HWND dlg = ActiveDialog();
    auto* hook = dlg ? static_cast<cHook*>(GetProp(dlg, "cHook")) : nullptr;
    if (!hook || hook->m_hWnd != dlg) return 0;
    // Bit 31 of the key data marks a release. Ctrl's flag is cleared first, so its own release is
    // posted even with m_bSwitch on.
    if (static_cast<uint32_t>(data) & 0x80000000u) {
        if (vk == VK_CONTROL) bCtrlHeld = 0;
        if (!(hook->m_bSwitch && bCtrlHeld)) PostMessageA(dlg, WM_KEYUP, vk, data);
        return 0;
    }
    // Our input method always has a context to ask.
    if (vk == VK_RETURN) {
        if (Composing()) return 0;  // the composition takes it
        PostDown(*hook, dlg, vk, data);
        return 0;
    }
    if (vk == VK_TAB) return 0;
    if (!Composing() && cHook::IsHookKey(vk)) {
        PostMessageA(dlg, WM_HOOKKEY, vk, data);
        return 0;
    }
    PostDown(*hook, dlg, vk, data);
    return 0;
}

void UnHook()
{
    SetKeyHook(nullptr);
    gInstalled = false;
}
