// SDL events turned into dialog input.
#include <SDL.h>

#include "platform/close_request.h"
#include "platform/display.h"
#include "platform/keys.h"
#include "platform/uievent.h"

namespace plat {

namespace {

// Maps by the character the layout gives a key, not by its place on the keyboard. Letters and
// digits land on their upper-case ASCII codes, so SDLK_c gives 'A' + 2 = 67. The result 0 means no
// code, and PumpSdlUiEvents drops such keys.
int VkOf(SDL_Keycode k)
{
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    // SDL numbers F1 to F12 in one run, so F5 gives 112 + 4 = 116.
    if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + (k - SDLK_F1);
    switch (k) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    // Left and right modifiers share one code, so a dialog cannot tell them apart.
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LALT: case SDLK_RALT: return 18;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    default: return 0;
    }
}

}  // namespace

// Drains SDL's queue in one call and keeps the order of arrival. One SDL event gives at most one
// UiEvent, built fresh each time so that no field carries over from the one before.
void PumpSdlUiEvents()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) || DisplayConnectionLost()) return;
    SDL_Event ev;
    // The connection is tested again before each poll, so a loss midway ends the loop without
    // another call into SDL.
    while (!DisplayConnectionLost() && KeysPollSdlEvent(&ev)) {
        UiEvent e;
        switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            e.kind = ev.type == SDL_KEYDOWN ? UiEvent::KeyDown : UiEvent::KeyUp;
            e.vk = VkOf(ev.key.keysym.sym);
            e.bHeld = true;
            if (e.vk) PushUiEvent(e);
            break;
        case SDL_TEXTINPUT:
            e.kind = UiEvent::Text;
            e.text = InputTextToSjis(ev.text.text);
            // The conversion refuses what Shift-JIS cannot hold, so the text may come out empty,
            // and then there is nothing to type.
            if (!e.text.empty()) PushUiEvent(e);
            break;
        case SDL_TEXTEDITING:
            e.kind = UiEvent::Editing;
            e.text = InputTextToSjis(ev.edit.text);
            // Pushed even when empty, unlike typed text: the empty string tells the field that the
            // composition has ended.
            PushUiEvent(e);
            break;
        case SDL_MOUSEMOTION:
            e.kind = UiEvent::MouseMove;
            e.x = ev.motion.x;
            e.y = ev.motion.y;
            PushUiEvent(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? UiEvent::MouseDown : UiEvent::MouseUp;
            e.x = ev.button.x;
            e.y = ev.button.y;
            e.button = ev.button.button == SDL_BUTTON_LEFT ? 1 : ev.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
            // Buttons other than left and right got 0 above and are dropped.
            if (e.button) PushUiEvent(e);
            break;
        case SDL_QUIT:
            // The game window's close box: the program closes, not the dialog.
            RequestClose();
            break;
        case SDL_WINDOWEVENT:
            // Closing the only window also gives SDL_QUIT, which stands for it.
            if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                       ev.window.event == SDL_WINDOWEVENT_RESTORED) {
                // These three window events all mean that the picture may need drawing again, so
                // they become one kind.
                e.kind = UiEvent::Redraw;
                PushUiEvent(e);
            }
            break;
        default: break;
        }
    }
}

void SetTextInputActive(bool on)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) || DisplayConnectionLost()) return;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

}  // namespace plat
