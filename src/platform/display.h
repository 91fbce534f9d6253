// The game's screen: an SDL window owned by the user-interface thread that shows
// the newest 640 x 480 frame handed over by the thread that draws, scaled to the
// window (aspect kept, nearest-neighbour). Headless, no video device is touched:
// frames are only counted and kept, and --shot frames are written as PNG.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

struct DisplayEvent {
    enum Kind {
        kQuit, kKeyDown, kKeyUp, kFocusGained, kFocusLost, kResized, kExposed, kMinimized, kRestored, kMoved, kMaximized
    };
    Kind kind = kQuit;
    int32_t nScancode = 0;  // SDL scancode of a key event
    int32_t nKeycode = 0;   // SDL key code of a key event
    uint16_t nMod = 0;      // SDL modifier bits
    bool bRepeat = false;
    int32_t nWidth = 0, nHeight = 0;  // new size of a resize
    int32_t nX = 0, nY = 0;           // new position of a move
};
using DisplayEventFn = std::function<void(const DisplayEvent&)>;

// --- user-interface thread -------------------------------------------------
// Opens the (hidden) window for frames of width x height, of a fixed size until
// made resizable. Headless runs open nothing and return true.
bool DisplayCreate(const std::string& titleSjis, int32_t width, int32_t height, bool bFullScreen);
void DisplayDestroy();
bool DisplayHasWindow();
void DisplayShow(bool bShow);
// The window is on the screen (created hidden, it is not until shown).
bool DisplayIsShown();
void DisplayMaximize();
void DisplaySetTitle(const std::string& titleSjis);
// The window's size in screen dots (the frame is scaled into it).
void DisplaySetWindowSize(int32_t width, int32_t height);
// The window's position on the desktop (of its client area, as SDL places it).
void DisplaySetWindowPosition(int32_t x, int32_t y);
// Whether the player may resize the window by its frame.
void DisplaySetResizable(bool bOn);
// The smallest and largest size the window may take (resized or maximised).
void DisplaySetSizeLimits(int32_t minW, int32_t minH, int32_t maxW, int32_t maxH);
// The usable desktop of the window's screen; false without a window.
bool DisplayDesktopSize(int32_t& width, int32_t& height);
// The window's icon: width x height pixels of 0xAARRGGBB.
void DisplaySetIcon(const uint32_t* argb, int32_t width, int32_t height);
void DisplaySetFullScreen(bool bOn);
bool DisplayIsFullScreen();
void DisplayToggleFullScreen();
// Hands every pending window event to onEvent, then shows the newest frame if
// it changed. Returns the number of events handled.
int DisplayPump(const DisplayEventFn& onEvent);
// A picture shown over the frame at (x, y) of the frame (0xAARRGGBB, alpha
// ignored) until cleared: the runtime's own dialogs. Shown at once; it counts
// as no frame.
void DisplayShowOverlay(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y);
void DisplayClearOverlay();
// What the window shows now, at window size (0x00RRGGBB); false without a window.
bool DisplayReadWindow(std::vector<uint32_t>& rgb, int32_t& width, int32_t& height);

// --- any thread -------------------------------------------------------------
// The connection to the display's server was lost (the X server went away):
// from then on there is no window for any call, and the program has been
// asked to close (platform/close_request.h).
bool DisplayConnectionLost();

// Hands a finished frame over. pixels are 0x00RRGGBB (top byte ignored), or,
// with palette (256 entries of 0x00RRGGBB), palette indices; the palette is
// copied as it stands now. Counts the frame and writes the --shot of its number
// (frames count from 1).
void DisplayPresent(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitch, const uint32_t* palette);
// Counts a frame whose present failed (a lost display): the window keeps the
// last frame, and a --shot of this number saves that one.
void DisplayRepeatFrame();
uint64_t DisplayFrameCount();
// The last frame handed over, as colours; false before the first one.
bool DisplayLastFrame(std::vector<uint32_t>& rgb, int32_t& width, int32_t& height);
// Called (on the presenting thread) after each hand-over, so that the
// user-interface loop can wake up and pump.
void DisplaySetFrameNotify(std::function<void()> notify);
// Forgets frames and the count (tests).
void DisplayResetFrames();

}  // namespace plat
