// What a worker thread gives back before it ends.
#pragma once

namespace plat {

// Frees what the system libraries keep per thread (the drawing library's
// error text, made when a thread first loads a picture), which they would
// otherwise keep until the process ends.
void ThreadExitCleanup();

}  // namespace plat
