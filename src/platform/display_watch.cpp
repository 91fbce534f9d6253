#include "platform/display_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>

#include "platform/close_request.h"
#include "platform/display.h"

namespace plat {

namespace {

std::atomic<bool> gConnectionLost{false};

#if defined(RT_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
// The library's own handler would print and exit; this one returns.
int OnIOError(Display* display)
{
    std::fprintf(stderr, "runtime: the connection to display %s was lost\n", DisplayString(display));
    return 0;
}

// In place of the library's exit: the call that found the broken connection
// returns, every later one on that display fails at once, and the program
// closes in its own order.
void OnConnectionLost(Display*, void*)
{
    gConnectionLost.store(true);
    RequestClose();
}
#endif

}  // namespace

void WatchDisplayConnection([[maybe_unused]] SDL_Window* window)
{
#if defined(RT_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return;
    XSetIOErrorHandler(&OnIOError);
    XSetIOErrorExitHandler(info.info.x11.display, &OnConnectionLost, nullptr);
#endif
}

bool DisplayConnectionLost() { return gConnectionLost.load(); }

}  // namespace plat
