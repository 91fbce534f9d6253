// Input for the runtime's own dialogs: keys (as virtual-key codes), typed text
// and the input method's composition (Shift-JIS), the mouse and the close box,
// in one queue of the user-interface thread. The SDL pump fills it in a window;
// tests and headless runs push scripted events.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace plat {

class cCanvas;

struct UiEvent {
    enum Kind { KeyDown, KeyUp, Text, Editing, MouseMove, MouseDown, MouseUp, Close, Redraw };
    Kind kind = KeyDown;
    int vk = 0;        // KeyDown, KeyUp
    bool bHeld = false;  // KeyDown, KeyUp: a key of the keyboard or the timeline, already in the key state
    std::string text;  // Text: typed characters; Editing: the composition ("" when it ends); Shift-JIS
    int x = 0, y = 0;  // mouse position in screen (640 x 480) coordinates
    int button = 0;    // 1 left, 2 right
};

void PushUiEvent(UiEvent e);
bool PopUiEvent(UiEvent* e);
bool HasUiEvents();
void ClearUiEvents();

// Shorthands for scripts: a key press and release; typed text given in UTF-8.
void PushUiKey(int vk);
void PushUiText(std::string_view utf8);

// Typed text in Shift-JIS; characters that Shift-JIS cannot hold are refused.
std::string InputTextToSjis(std::string_view utf8);

// Reads the pending SDL events into the queue; nothing without SDL video.
void PumpSdlUiEvents();
// Text input (and the input method) is on only while a text field has focus.
void SetTextInputActive(bool on);

// Shows a drawn canvas at (x, y) of the screen over the last frame; an empty
// canvas takes it away. By default it goes to the game's window when that is
// open; without a window (or headless) dialogs cannot be seen and are answered
// as in a headless run. Tests set their own presenter.
using UiPresenter = std::function<void(const cCanvas& canvas, int x, int y)>;
void SetUiPresenter(UiPresenter presenter);
bool HasUiPresenter();
void PresentUi(const cCanvas& canvas, int x, int y);

}  // namespace plat
