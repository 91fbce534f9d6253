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

// The start of a script that runs on an X server of its own, on a display it
// picks itself (several runs may go side by side): DISPLAY is set and xpid
// names the server, or result.txt says "no server" and the script ends.
// NOREPEAT=kDisplayNoRepeat turns the server's key repeat off.
constexpr const char* kOwnXServer = R"SH(#!/bin/sh
: > disp.txt
Xvfb -displayfd 3 -screen 0 1024x768x24 $NOREPEAT -nolisten tcp 3>disp.txt 2>/dev/null &
xpid=$!
i=0; while [ ! -s disp.txt ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done
if [ ! -s disp.txt ]; then echo "no server" > result.txt; kill $xpid; exit 0; fi
export DISPLAY=:$(cat disp.txt)
)SH";

constexpr const char* kFindWindow = R"SH(
# The first window that "xdotool search --sync --onlyvisible ARGS" finds within
# SECONDS, or nothing: xdotool ends with an X error when a window it is looking
# at goes meanwhile (start-up makes and drops windows), so it looks again.
find_window() {
  t=$(( $(date +%s) + $1 )); shift; w=
  while [ -z "$w" ] && [ $(date +%s) -lt $t ]; do
    w=$(timeout $(( t - $(date +%s) + 1 )) xdotool search --sync --onlyvisible "$@" 2>/dev/null | head -1)
    [ -n "$w" ] || sleep 0.05
  done
  echo $w
}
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

// The virtual display's own key repeat is off (-r): a key held over many
// frames of a slow run must stay one press, as the game's frames, not the
// wall clock, time the holds.
constexpr const char* kDisplayNoRepeat = "-r";

// Shell functions for the scripts of windowed runs, which press keys as a
// player does: a tap lasts frames of the game, never a span of wall time, so
// a busy machine that slows the game stretches the tap with it. The runtime
// runs with --state-log $FRAMES (one line per presented frame); a key that
// opens a dialog is watched for in EC_Game.txt (RT_TEST_ERRLOG=1), since a
// dialog holds the game thread and with it the frames. Each returns false
// when the game stood still for the whole of its (generous) bound.
//
// The taps themselves run in one process from press to release (keys.py,
// which the prelude writes): a shell loop that forks to count the frames can
// be held up on a busy machine past the menus' key repeat (18 frames), and a
// second step is taken that nobody pressed for.
constexpr const char* kKeyTaps = R"sh(
FRAMES=${FRAMES:-frames.txt}
frames() { tn=$(wc -l < "$FRAMES" 2>/dev/null); echo "${tn:-0}"; }
# Until the game has presented N frames past AT; false after a minute (or
# TICKS of 20 ms) without them.
frames_past() {
  tw=$(($1 + $2)); ti=0
  while [ "$(frames)" -lt $tw ]; do
    [ $ti -lt "${3:-3000}" ] || return 1
    sleep 0.02; ti=$((ti+1))
  done
}
# N frames from now.
await_frames() { frames_past "$(frames)" "$1"; }
# How often the error log holds the trace [NAME].
traced() { tn=$(grep -c "\[$1\]" EC_Game.txt 2>/dev/null); echo "${tn:-0}"; }
# Until the error log holds [NAME] at least N times.
await_trace() {
  ti=0
  while [ "$(traced "$1")" -lt "$2" ]; do
    [ $ti -lt 3000 ] || return 1
    sleep 0.02; ti=$((ti+1))
  done
}
# A tap of KEY: down until the runtime's window has taken the press in (its
# "[Key] VK down" line: on a busy machine the window's pump can lag the game
# by frames, and a press and release it takes in together are never seen
# held) and the game has presented five frames since, then up as long, so
# that a next press of the same key is one of its own. A tap held past 16
# frames may have stepped a menu twice: taps.txt says so.
tap() { python3 keys.py "$FRAMES" tap "$1"; }
# KEY down until the dialog it opens has been traced once more, then up (the
# dialog hands the release to the game).
tap_open() { python3 keys.py "$FRAMES" open "$1" "$2"; }
cat > keys.py <<'PY'
import ctypes, re, sys, time
frames_file, how, key = sys.argv[1:4]
x = ctypes.CDLL("libX11.so.6")
xt = ctypes.CDLL("libXtst.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XStringToKeysym.restype = ctypes.c_ulong
x.XStringToKeysym.argtypes = [ctypes.c_char_p]
x.XKeysymToKeycode.restype = ctypes.c_ubyte
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xt.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
d = x.XOpenDisplay(None)

def count(name, pattern):
    try:
        with open(name, "rb") as f:
            return len(re.findall(pattern, f.read()))
    except OSError:
        return 0

# The runtime's virtual-key code of a key name, for its key lines.
def vk_of(name):
    named = {"Return": 13, "Escape": 27, "space": 32, "Left": 37, "Up": 38, "Right": 39, "Down": 40,
             "BackSpace": 8, "Tab": 9}
    if name in named:
        return named[name]
    if len(name) == 1 and name.isalnum():
        return ord(name.upper())
    if name[:1] == "F" and name[1:].isdigit():
        return 111 + int(name[1:])
    return 0

def key_lines(how):
    return count("EC_Game.txt", re.escape(("[Key] %d %s" % (vk_of(key), how)).encode()))

class Frames:
    # Counts the log's lines as it grows, reading only what was added.
    def __init__(self):
        self.pos, self.n = 0, 0
    def now(self):
        try:
            with open(frames_file, "rb") as f:
                f.seek(self.pos)
                more = f.read()
        except OSError:
            more = b""
        self.pos += len(more)
        self.n += more.count(b"\n")
        return self.n

def until(done):
    end = time.monotonic() + 60
    while not done():
        if time.monotonic() > end:
            return False
        time.sleep(0.002)
    return True

def press(down):
    xt.XTestFakeKeyEvent(d, code, 1 if down else 0, 0)
    x.XSync(d, 0)

code = x.XKeysymToKeycode(d, x.XStringToKeysym(key.encode())) if d else 0
if not code or not vk_of(key):
    sys.exit(2)

log = Frames()
if how == "tap":
    downs, ups = key_lines("down") + 1, key_lines("up") + 1
    press(True)
    ok = until(lambda: key_lines("down") >= downs)
    at = log.now()
    ok = ok and until(lambda: log.now() >= at + 5)
    press(False)
    ok = ok and until(lambda: key_lines("up") >= ups)
    up = log.now()
    ok = ok and until(lambda: log.now() >= up + 5)
    note = "%s down %d-%d up %d-%d" % (key, at, up, up, log.now())
    if up - at > 16:
        note += " (held long enough to repeat)"
else:
    trace = re.escape(("[%s]" % sys.argv[4]).encode())
    want = count("EC_Game.txt", trace) + 1
    press(True)
    at = log.now()
    ok = until(lambda: count("EC_Game.txt", trace) >= want)
    press(False)
    note = "%s down %d-%d until %s" % (key, at, log.now(), sys.argv[4])
with open("taps.txt", "a") as f:
    f.write(note + ("" if ok else " (the game stood still)") + "\n")
sys.exit(0 if ok else 1)
PY
)sh";

}  // namespace test
