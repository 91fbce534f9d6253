#include "shell/window_events.h"

#include <cstdint>

#include "base/box.h"
#include "platform/msgqueue.h"
#include "platform/vkey.h"
#include "shell/main_wnd.h"
#include "shell/services.h"

namespace {

// What the size messages need between events: SDL reports the maximised and
// restored state apart from the size.
struct cEventState {
    bool bMaximised = false;
    int32_t nW = kClientW, nH = kClientH;
};
cEventState EventState;

LPARAM PackPoint(int32_t lo, int32_t hi)
{
    return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(lo)) |
                               static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16);
}

// Key message data: repeat count 1, the scancode, the previous state and the
// transition bits as a key message carries them.
LPARAM KeyData(const plat::DisplayEvent& e, bool down)
{
    uint32_t v = 1 | (static_cast<uint32_t>(e.nScancode) & 0xFF) << 16;
    if (!down || e.bRepeat) v |= 1u << 30;
    if (!down) v |= 1u << 31;
    return static_cast<LPARAM>(v);
}

// The display's pump has already given the key to the key state.
void PostKey(HWND hwnd, const plat::DisplayEvent& e, bool down)
{
    int32_t vk = plat::VirtualKeyOfScancode(e.nScancode);
    if (vk != 0) PostMessageA(hwnd, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk), KeyData(e, down));
}

void PostSize(HWND hwnd, WPARAM kind)
{
    PostMessageA(hwnd, WM_SIZE, kind, kind == SIZE_MINIMIZED ? 0 : PackPoint(EventState.nW, EventState.nH));
}

}  // namespace

void PostWindowEvent(HWND hwnd, const plat::DisplayEvent& e)
{
    using K = plat::DisplayEvent;
    cEventState& st = EventState;
    switch (e.kind) {
    case K::kQuit: PostMessageA(hwnd, WM_CLOSE, 0, 0); break;
    case K::kKeyDown: PostKey(hwnd, e, true); break;
    case K::kKeyUp: PostKey(hwnd, e, false); break;
    case K::kFocusGained: PostMessageA(hwnd, WM_ACTIVATEAPP, 1, 0); break;
    case K::kFocusLost:
        // Keys held when the focus goes would never see their key-up.
        ShellServices().ReleaseKeys();
        PostMessageA(hwnd, WM_ACTIVATEAPP, 0, 0);
        break;
    case K::kMoved: PostMessageA(hwnd, WM_MOVE, 0, PackPoint(e.nX, e.nY)); break;
    case K::kResized:
        st.nW = e.nWidth;
        st.nH = e.nHeight;
        PostSize(hwnd, st.bMaximised ? SIZE_MAXIMIZED : SIZE_RESTORED);
        break;
    case K::kMaximized:
        st.bMaximised = true;
        PostSize(hwnd, SIZE_MAXIMIZED);
        break;
    case K::kMinimized: PostSize(hwnd, SIZE_MINIMIZED); break;
    case K::kRestored:
        st.bMaximised = false;
        PostSize(hwnd, SIZE_RESTORED);
        break;
    case K::kExposed: break;  // the display repaints the last frame itself
    }
}

int PumpWindowEvents()
{
    return plat::DisplayPump([](const plat::DisplayEvent& e) {
        if (hWndMain) PostWindowEvent(hWndMain, e);
    });
}

void ResetWindowEvents() { EventState = cEventState{}; }
