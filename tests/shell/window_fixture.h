// Runs of the runtime in its real window on a virtual X display, driven by
// xdotool. Tests skip where the display or the key sender is not installed.
#pragma once
#include <cstdlib>
#include <string>

#include "../support/test_support.h"

namespace test {

inline bool Installed(const char* tool)
{
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// How long an end from outside may take before it counts as hung. A close
// ends well within a second; the bound leaves room for a loaded machine and a
// sanitised build, so a thread left behind shows in the error log's "Exit
// abandoned", not in the time.
constexpr int kEndsWithinMs = (kSanitized ? 4 : 1) * 5000;

// The start of a script that runs on an X server of its own, on a display it
// picks itself (several runs may go side by side): DISPLAY is set and xpid
// names the server, or result.txt says "no server" and the script ends.
constexpr const char* kOwnXServer = R"SH(#!/bin/sh
: > disp.txt
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>disp.txt 2>/dev/null &
xpid=$!
i=0; while [ ! -s disp.txt ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done
if [ ! -s disp.txt ]; then echo "no server" > result.txt; kill $xpid; exit 0; fi
export DISPLAY=:$(cat disp.txt)
)SH";

// close_box.py WINDOW: the window manager's close box, WM_DELETE_WINDOW to the window.
constexpr const char* kCloseBoxPy = R"PY(import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class Message(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", Message), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
if not d: sys.exit(1)
e = Event()
e.xclient.type = 33
e.xclient.window = int(sys.argv[1])
e.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.xclient.format = 32
e.xclient.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, e.xclient.window, 0, 0, ctypes.byref(e))
x.XFlush(d)
)PY";

// drawn.py WINDOW: of a grid of 80 x 60 points over the 640 x 480 client,
// how many are not black (0 for a window that shows nothing).
constexpr const char* kDrawnPy = R"PY(import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                        ctypes.c_ulong, ctypes.c_int]
x.XGetPixel.restype = ctypes.c_ulong
x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
if not d: sys.exit(1)
handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda a, b: 0)
x.XSetErrorHandler(handler)
img = x.XGetImage(d, int(sys.argv[1]), 0, 0, 640, 480, 0xffffffff, 2)
print(sum(1 for i in range(0, 640, 8) for j in range(0, 480, 8) if x.XGetPixel(img, i, j) & 0xffffff) if img else 0)
)PY";

}  // namespace test
