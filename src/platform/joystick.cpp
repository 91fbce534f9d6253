#include "platform/joystick.h"

#include <SDL.h>

#include <mutex>

#include "platform/options.h"

namespace plat {

namespace {

struct Joysticks {
    std::mutex mutex;
    bool bTried = false;
    bool bReady = false;
    SDL_Joystick* handle[kJoystickCount] = {};
};

Joysticks& Joy()
{
    static Joysticks* j = new Joysticks;  // may be polled by a thread still running at exit
    return *j;
}

// Only the joystick part of SDL: it needs no window and no video device.
bool Ready(Joysticks& j)
{
    if (j.bTried) return j.bReady;
    j.bTried = true;
    if (RunOptions().bHeadless) return false;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    // Read by polling; no events pile up in the window's queue.
    SDL_JoystickEventState(SDL_IGNORE);
    j.bReady = true;
    return true;
}

}  // namespace

bool JoyRead(int n, JoyPos* pos)
{
    if (n < 0 || n >= kJoystickCount || !pos) return false;
    Joysticks& j = Joy();
    std::lock_guard lock(j.mutex);
    if (!Ready(j)) return false;
    SDL_JoystickUpdate();
    SDL_Joystick*& h = j.handle[n];
    if (h && !SDL_JoystickGetAttached(h)) {
        SDL_JoystickClose(h);
        h = nullptr;
    }
    if (!h) {
        if (n >= SDL_NumJoysticks()) return false;
        h = SDL_JoystickOpen(n);
        if (!h) return false;
    }
    pos->dwXpos = JoyAxisFromSdl(SDL_JoystickNumAxes(h) > 0 ? SDL_JoystickGetAxis(h, 0) : 0);
    pos->dwYpos = JoyAxisFromSdl(SDL_JoystickNumAxes(h) > 1 ? SDL_JoystickGetAxis(h, 1) : 0);
    uint32_t buttons = 0;
    int count = SDL_JoystickNumButtons(h);
    for (int b = 0; b < count && b < 32; ++b)
        if (SDL_JoystickGetButton(h, b)) buttons |= 1u << b;
    pos->dwButtons = buttons;
    return true;
}

void JoyRelease()
{
    Joysticks& j = Joy();
    std::lock_guard lock(j.mutex);
    for (SDL_Joystick*& h : j.handle) {
        if (h) SDL_JoystickClose(h);
        h = nullptr;
    }
    if (j.bReady) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    j.bReady = false;
    j.bTried = false;
}

}  // namespace plat
