#include "platform/close_request.h"

#include <SDL.h>

#include <atomic>
#include <csignal>

namespace plat {

namespace {

// Lock-free, so the handler may store into it.
std::atomic<bool> gCloseRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnCloseSignal(int) { gCloseRequested.store(true, std::memory_order_relaxed); }

void Catch(int sig, bool bCatch)
{
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = bCatch ? &OnCloseSignal : SIG_DFL;
    // Once caught, the next one of the same signal takes its default action.
    sa.sa_flags = bCatch ? SA_RESETHAND | SA_RESTART : 0;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

void InstallCloseSignals()
{
    // SDL would turn them into its quit event, which a dialog's loop takes as
    // its own close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    Catch(SIGTERM, true);
    Catch(SIGINT, true);
}

void RequestClose() { gCloseRequested.store(true, std::memory_order_relaxed); }

bool CloseRequested() { return gCloseRequested.load(std::memory_order_relaxed); }

void ResetCloseRequest()
{
    Catch(SIGTERM, false);
    Catch(SIGINT, false);
    gCloseRequested.store(false, std::memory_order_relaxed);
}

}  // namespace plat
