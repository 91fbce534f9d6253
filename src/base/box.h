// Message boxes of the runtime, the fatal-error report and the main window handle
// that fatal errors close.
#pragma once
#include <functional>

#include "base/strformat.h"
#include "platform/wintypes.h"

// The main window; set by the shell. Fatal errors post WM_CLOSE to it.
extern HWND hWndMain;

// Shows a box (Shift-JIS text and caption). In full screen the graphics library
// shows it once it has registered its hook. Headless, the text goes to the run log.
int MesBox(const char* text, const char* caption, UINT type);
int ErrBox(const char* text);
int ErrBoxF(const char* format, ...) RT_PRINTF(1, 2);
// "メモリが不足しています！" and a close request.
void OutOfMemory();

// Set by the graphics library while it runs full screen: shows the box itself
// and returns true, or returns false to let the standard box show it.
using FullScreenBoxHook = std::function<bool(const char* text, const char* caption, UINT type, int* answer)>;
void SetFullScreenBoxHook(FullScreenBoxHook hook);
