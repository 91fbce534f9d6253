// Inside of the display: notices that the connection to the window's server
// is lost. Without it the system library ends the process from inside
// whatever call found the connection broken, while the other threads run.
#pragma once

struct SDL_Window;

namespace plat {

// Watches the connection of the window's display (X11; nothing elsewhere).
void WatchDisplayConnection(SDL_Window* window);

}  // namespace plat
