// Requests from outside the game to close it: SIGTERM, Ctrl-C (SIGINT), the
// window's close box while a dialog holds the input, and a lost display. They
// only raise one flag; the user-interface thread's loops look at it: a dialog
// ends with its cancel answer, and the message loop closes the main window
// (once) so that the shutdown runs in its usual order.
#pragma once

namespace plat {

// Catches SIGTERM and SIGINT from now on. The handler only raises the flag and
// then falls back to the signal's default, so a second signal ends the
// process at once when the shutdown hangs.
void InstallCloseSignals();

// Any thread. The flag stays raised for the rest of the run.
void RequestClose();
bool CloseRequested();

// Lowers the flag and gives both signals their default again (tests).
void ResetCloseRequest();

}  // namespace plat
