/*
 * Gets an answer to a message box by one of three routes chosen in ShowBox. Headless runs are
 * answered without showing anything. Once a host window exists, a call from another thread is sent
 * to it as a BoxRequest, and BoxHostProc shows the box and stores the answer before the send
 * returns. Otherwise the box appears on the calling thread, through the registered drawer or SDL's
 * own message box.
 */
#include "platform/box.h"

#include <SDL.h>

#include <mutex>
#include <vector>

#include "platform/msgqueue.h"
#include "platform/options.h"
#include "platform/text.h"

namespace plat {

namespace {

constexpr UINT kMsgShowBox = WM_USER + 0x7F00;

// Lives on the stack of the sending thread, which is sound because SendMessageA waits until the
// host has dealt with it.
struct BoxRequest {
    std::string text, caption;
    UINT type;
    int answer = IDCANCEL;
};

std::mutex gDrawerMutex;
BoxDrawer gDrawer;
HWND gBoxHost = nullptr;

struct Button {
    const char* name;
    int id;
};

std::vector<Button> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
    case MB_YESNOCANCEL: return {{"Yes", IDYES}, {"No", IDNO}, {"Cancel", IDCANCEL}};
    case MB_YESNO: return {{"Yes", IDYES}, {"No", IDNO}};
    // Types without a case of their own get a lone OK button.
    default: return {{"OK", IDOK}};
    }
}

int DefaultAnswer(UINT type)
{
    auto buttons = ButtonsOf(type);
    // MB_YESNO with MB_DEFBUTTON2 gives IDNO; a box with one button ignores the flag.
    size_t def = (type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    return buttons[def].id;
}

// Stand-in until the runtime's own drawn box is registered.
int FallbackBox(const std::string& text, const std::string& caption, UINT type)
{
    // These strings own the UTF-8 text that box points into, so they must outlive the SDL call.
    std::string t = SjisToUtf8(text), c = SjisToUtf8(caption);
    auto buttons = ButtonsOf(type);
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        SDL_MessageBoxButtonData b{};
        b.buttonid = buttons[i].id;
        b.text = buttons[i].name;
        if (static_cast<int>(i) == ((type & MB_DEFBUTTON2) ? 1 : 0)) b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // A lone OK takes Escape as well, so the box can be dismissed with either key.
        if (buttons[i].id == IDCANCEL || buttons[i].id == IDNO || buttons.size() == 1)
            b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back(b);
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.title = c.c_str();
    box.message = t.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int answer = DefaultAnswer(type);
    if (SDL_ShowMessageBox(&box, &answer) != 0) answer = DefaultAnswer(type);
    return answer;
}

int ShowHere(const std::string& text, const std::string& caption, UINT type)
{
    BoxDrawer drawer;
    {
        // The drawer is copied under the lock and called after its release, so one that opens
        // another box or calls SetBoxDrawer does not deadlock.
        std::lock_guard lock(gDrawerMutex);
        drawer = gDrawer;
    }
    return drawer ? drawer(text, caption, type) : FallbackBox(text, caption, type);
}

LRESULT BoxHostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == kMsgShowBox) {
        auto* r = reinterpret_cast<BoxRequest*>(lParam);
        r->answer = ShowHere(r->text, r->caption, r->type);
        return 1;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int HeadlessBoxAnswer(const std::string& text, UINT type)
{
    std::string utf8 = SjisToUtf8(text);
    for (auto& [key, button] : RunOptions().answers) {
        if (utf8.find(key) == std::string::npos) continue;
        // If the matching answer names a button this box lacks, the search goes on with the next
        // answer. Names must match exactly, including case.
        for (auto& b : ButtonsOf(type)) {
            std::string name = b.name;
            if (button == name || (button == "はい" && b.id == IDYES) || (button == "いいえ" && b.id == IDNO))
                return b.id;
        }
    }
    return DefaultAnswer(type);
}

int ShowBox(const std::string& text, const std::string& caption, UINT type)
{
    if (RunOptions().bHeadless) return HeadlessBoxAnswer(text, type);
    if (gBoxHost && GetCurrentThreadId() != UiThreadId()) {
        BoxRequest r{text, caption, type};
        r.answer = (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;  // if the send is cut short
        SendMessageA(gBoxHost, kMsgShowBox, 0, reinterpret_cast<LPARAM>(&r));
        return r.answer;
    }
    return ShowHere(text, caption, type);
}

void SetBoxDrawer(BoxDrawer drawer)
{
    std::lock_guard lock(gDrawerMutex);
    gDrawer = std::move(drawer);
}

void InitBoxHost()
{
    SetUiThread();
    // A repeated call keeps the existing window.
    if (!gBoxHost) gBoxHost = CreateWindowPlat("PlatBoxHost", "", BoxHostProc);
}

}  // namespace plat
