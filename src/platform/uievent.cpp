/*
 * Holds a first-in, first-out queue of user interface events and the route by which a drawn canvas
 * reaches the screen. Keys and text are pushed as events and popped by the reader, with text
 * converted to Shift-JIS on the way in. Drawing goes to the presenter when one is set, else to the
 * display's overlay. One mutex guards both the queue and the presenter.
 */
#include "platform/uievent.h"

#include <deque>
#include <mutex>

#include "platform/canvas.h"
#include "platform/display.h"
#include "platform/text.h"

namespace plat {

namespace {
std::mutex gMutex;
std::deque<UiEvent> gEvents;
UiPresenter gPresenter;
}  // namespace

void PushUiEvent(UiEvent e)
{
    std::lock_guard lock(gMutex);
    gEvents.push_back(std::move(e));
}

bool PopUiEvent(UiEvent* e)
{
    std::lock_guard lock(gMutex);
    if (gEvents.empty()) return false;
    *e = std::move(gEvents.front());
    gEvents.pop_front();
    return true;
}

bool HasUiEvents()
{
    std::lock_guard lock(gMutex);
    return !gEvents.empty();
}

void ClearUiEvents()
{
    std::lock_guard lock(gMutex);
    gEvents.clear();
}

void PushUiKey(int vk)
{
    UiEvent e;
    e.vk = vk;
    PushUiEvent(e);
    e.kind = UiEvent::KeyUp;
    PushUiEvent(e);
}

void PushUiText(std::string_view utf8)
{
    UiEvent e;
    e.kind = UiEvent::Text;
    e.text = InputTextToSjis(utf8);
    PushUiEvent(e);
}

std::string InputTextToSjis(std::string_view utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A character cut off at the end of the input is dropped.
        if (n > utf8.size() - i) break;
        bool ok = true;
        // Converted one character at a time, so one that Shift-JIS cannot hold is left out without
        // touching its neighbours.
        std::string s = Utf8ToSjis(utf8.substr(i, n), &ok);
        if (ok && !s.empty()) out += s;
        i += n;
    }
    return out;
}

void SetUiPresenter(UiPresenter presenter)
{
    std::lock_guard lock(gMutex);
    gPresenter = std::move(presenter);
}

bool HasUiPresenter()
{
    {
        std::lock_guard lock(gMutex);
        if (gPresenter) return true;
    }
    return DisplayHasWindow();
}

void PresentUi(const cCanvas& canvas, int x, int y)
{
    UiPresenter p;
    {
        std::lock_guard lock(gMutex);
        // Copied under the lock and called after it is released, so a presenter can use the event
        // functions without deadlocking on gMutex.
        p = gPresenter;
    }
    if (p) p(canvas, x, y);
    else if (canvas.Width() == 0) DisplayClearOverlay();
    else DisplayShowOverlay(canvas.Pixels(), canvas.Width(), canvas.Height(), x, y);
}

}  // namespace plat
