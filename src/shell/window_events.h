// The display's window events as the main window's messages: the
// user-interface loop pumps them every turn, and the window procedure sees what
// it would see on the system the runtime was written for.
#pragma once
#include "platform/display.h"
#include "platform/wintypes.h"

// Pumps the display's pending events into hWndMain's queue, then lets the
// display show the newest frame. User-interface thread. Returns the number of
// events.
int PumpWindowEvents();

// Posts the messages of one event to hwnd: close to WM_CLOSE, focus to
// WM_ACTIVATEAPP, keys to WM_KEYDOWN / WM_KEYUP with virtual-key codes, moves
// and sizes to WM_MOVE / WM_SIZE. Key events also go to the key state.
void PostWindowEvent(HWND hwnd, const plat::DisplayEvent& e);

// Forgets the maximised state the events have reported (tests).
void ResetWindowEvents();
