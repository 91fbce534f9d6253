/*
 * Clears SDL's thread-local data for the calling thread, at its end.
 */
#include "platform/thread_exit.h"

#include <SDL.h>

namespace plat {

void ThreadExitCleanup() { SDL_TLSCleanup(); }

}  // namespace plat
