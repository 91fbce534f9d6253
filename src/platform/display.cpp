/*
 * Passes finished frames from the thread that draws to an SDL window through a single slot,
 * gFrame, guarded by gFrameMutex. DisplayPresent copies a picture into the slot under a new serial
 * number and calls the notify function. DisplayPump, on the user-interface thread, hands out the
 * pending events, then compares that serial with the one last drawn and has RenderFrame convert,
 * overlay and upload the picture. A hand-over overwrites the one before it, so a slow window skips
 * frames instead of queueing them. gWin has no lock, so the calls that use it must stay on the
 * user-interface thread. Counting frames and writing shots happen on the presenting side and need
 * no window.
 */
#include "platform/display.h"

#include <SDL.h>

#include <array>
#include <cstdio>
#include <mutex>

#include "platform/display_watch.h"
#include "platform/keys.h"
#include "platform/options.h"
#include "platform/png.h"
#include "platform/text.h"

namespace plat {

namespace {

// Rows are packed without gaps, so vPixels holds nWidth * nHeight entries whatever pitch the
// source had. With bIndexed they are palette indices and aPalette is valid; otherwise aPalette may
// still hold an older frame's colours.
struct Frame {
    int32_t nWidth = 0, nHeight = 0;
    bool bIndexed = false;
    std::vector<uint32_t> vPixels;
    std::array<uint32_t, 256> aPalette{};
    uint64_t nSerial = 0;
};

// Only the low byte of an index counts, which keeps the lookup inside the 256 entries: 0x105 picks
// entry 5. Callers passing gFrame must hold gFrameMutex.
void ToRgb(const Frame& f, std::vector<uint32_t>& rgb)
{
    rgb.resize(f.vPixels.size());
    if (f.bIndexed) {
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = f.aPalette[f.vPixels[i] & 0xFF];
    } else {
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = f.vPixels[i] & 0xFFFFFF;
    }
}

// The hand-over slot, shared by the presenting and the user-interface thread.
std::mutex gFrameMutex;
Frame gFrame;
// Also counts repeated frames, so it can run ahead of gFrame.nSerial: after two presents and one
// repeat it is 3 while the serial is 2, and the next present becomes 4.
uint64_t gFrameCount = 0;
std::function<void()> gNotify;

// Owned by the user-interface thread.
struct Window {
    SDL_Window* lpWindow = nullptr;
    SDL_Renderer* lpRenderer = nullptr;
    SDL_Texture* lpTexture = nullptr;
    // Size of the texture and of the frames it accepts, set by DisplayCreate. Resizing the window
    // does not change it.
    int32_t nWidth = 0, nHeight = 0;
    // Serial of the frame last drawn; 0 before the first, as serials start at 1.
    uint64_t nShown = 0;
    bool bFullScreen = false;
    std::vector<uint32_t> vRgb;
    std::vector<uint32_t> vOverlay;  // a dialog over the frame
    int32_t nOverlayX = 0, nOverlayY = 0, nOverlayW = 0, nOverlayH = 0;
} gWin;

bool Headless() { return RunOptions().bHeadless; }

// A window whose display connection is gone is never touched again.
bool Live() { return gWin.lpWindow && !DisplayConnectionLost(); }

// Goes through the whole list, so several files may ask for the same frame, and a failed write
// does not stop the others. It works on a private copy, outside the lock.
void WriteShots(const Frame& f, uint64_t number)
{
    for (const Shot& s : RunOptions().shots) {
        if (s.frame != number) continue;
        std::vector<uint32_t> rgb;
        ToRgb(f, rgb);
        if (!WritePng(s.file, f.nWidth, f.nHeight, rgb.data(), f.nWidth))
            std::fprintf(stderr, "runtime: cannot write shot %s\n", s.file.c_str());
    }
}

// Expects vRgb to hold a full picture already. Dots outside the frame are dropped one by one, so
// an overlay may hang over an edge: at nOverlayX = -10, its column 10 lands in column 0.
void DrawOverlay()
{
    for (int32_t y = 0; y < gWin.nOverlayH; ++y) {
        int32_t ty = gWin.nOverlayY + y;
        if (ty < 0 || ty >= gWin.nHeight) continue;
        for (int32_t x = 0; x < gWin.nOverlayW; ++x) {
            int32_t tx = gWin.nOverlayX + x;
            if (tx >= 0 && tx < gWin.nWidth)
                gWin.vRgb[static_cast<size_t>(ty) * gWin.nWidth + tx] = gWin.vOverlay[static_cast<size_t>(y) * gWin.nOverlayW + x] & 0xFFFFFF;
        }
    }
}

// Draws the newest frame into the renderer (not yet presented).
void RenderFrame(bool force)
{
    {
        // The lock covers reading the slot and converting it, but ends before the SDL calls, so
        // the presenting thread does not wait for the upload.
        std::lock_guard<std::mutex> lock(gFrameMutex);
        bool overlay = !gWin.vOverlay.empty();
        // An overlay is drawn even before the first frame, over black; without one there must be a
        // frame to show.
        if (!overlay && (gFrame.vPixels.empty() || (!force && gFrame.nSerial == gWin.nShown))) return;
        // The upload below assumes the texture's size, so a frame of another size is left out, and
        // nShown does not move on to it.
        if (!gFrame.vPixels.empty() && (gFrame.nWidth != gWin.nWidth || gFrame.nHeight != gWin.nHeight)) return;
        if (gFrame.vPixels.empty()) gWin.vRgb.assign(static_cast<size_t>(gWin.nWidth) * gWin.nHeight, 0);
        else ToRgb(gFrame, gWin.vRgb);
        gWin.nShown = gFrame.nSerial;
        if (overlay) DrawOverlay();
    }
    // The pitch is in bytes: 640 dots make 2560. The clear also blackens the bars around the
    // scaled picture.
    SDL_UpdateTexture(gWin.lpTexture, nullptr, gWin.vRgb.data(), gWin.nWidth * 4);
    SDL_SetRenderDrawColor(gWin.lpRenderer, 0, 0, 0, 255);
    SDL_RenderClear(gWin.lpRenderer);
    SDL_RenderCopy(gWin.lpRenderer, gWin.lpTexture, nullptr, nullptr);
}

}  // namespace

// A second call with a window open succeeds and ignores its arguments. When a later step fails,
// DisplayDestroy releases whatever was made so far.
bool DisplayCreate(const std::string& titleSjis, int32_t width, int32_t height, bool bFullScreen)
{
    if (Headless()) return true;
    if (gWin.lpWindow) return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "runtime: no video device: %s\n", SDL_GetError());
        return false;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN | (bFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    gWin.lpWindow = SDL_CreateWindow(SjisToUtf8(titleSjis).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, flags);
    if (!gWin.lpWindow) return false;
    gWin.lpRenderer = SDL_CreateRenderer(gWin.lpWindow, -1, 0);
    // Second try with SDL's software renderer, for systems where no other one starts.
    if (!gWin.lpRenderer) gWin.lpRenderer = SDL_CreateRenderer(gWin.lpWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!gWin.lpRenderer) {
        DisplayDestroy();
        return false;
    }
    // Dots stay square and sharp: nearest-neighbour, aspect kept with bars.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_RenderSetLogicalSize(gWin.lpRenderer, width, height);
    // SDL reads the scale quality hint when a texture is created, so the hint has to be set before
    // this call.
    gWin.lpTexture = SDL_CreateTexture(gWin.lpRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!gWin.lpTexture) {
        DisplayDestroy();
        return false;
    }
    WatchDisplayConnection(gWin.lpWindow);
    gWin.nWidth = width;
    gWin.nHeight = height;
    gWin.bFullScreen = bFullScreen;
    // A frame handed over before the window opened has a serial of 1 or more, so the first pump
    // shows it.
    gWin.nShown = 0;
    SDL_SetRenderDrawColor(gWin.lpRenderer, 0, 0, 0, 255);
    SDL_RenderClear(gWin.lpRenderer);
    SDL_RenderPresent(gWin.lpRenderer);
    return true;
}

void DisplayDestroy()
{
    if (DisplayConnectionLost()) {
        // Its objects are left to the ending process: freeing them would talk
        // to a server that is gone.
        gWin = Window{};
        return;
    }
    // The texture belongs to the renderer and the renderer to the window, so they go in that
    // order. The null checks let this clean up a half-finished DisplayCreate.
    if (gWin.lpTexture) SDL_DestroyTexture(gWin.lpTexture);
    if (gWin.lpRenderer) SDL_DestroyRenderer(gWin.lpRenderer);
    if (gWin.lpWindow) SDL_DestroyWindow(gWin.lpWindow);
    bool had = gWin.lpWindow != nullptr;
    gWin = Window{};
    if (had) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DisplayHasWindow() { return Live(); }

void DisplayShow(bool bShow)
{
    if (!Live()) return;
    if (bShow) SDL_ShowWindow(gWin.lpWindow);
    else SDL_HideWindow(gWin.lpWindow);
}

bool DisplayIsShown() { return Live() && (SDL_GetWindowFlags(gWin.lpWindow) & SDL_WINDOW_SHOWN) != 0; }

void DisplayMaximize()
{
    if (Live()) SDL_MaximizeWindow(gWin.lpWindow);
}

void DisplaySetTitle(const std::string& titleSjis)
{
    if (Live()) SDL_SetWindowTitle(gWin.lpWindow, SjisToUtf8(titleSjis).c_str());
}

void DisplaySetWindowSize(int32_t width, int32_t height)
{
    if (!Live() || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(gWin.lpWindow, width, height);
    RenderFrame(true);
    SDL_RenderPresent(gWin.lpRenderer);
}

void DisplaySetWindowPosition(int32_t x, int32_t y)
{
    if (Live()) SDL_SetWindowPosition(gWin.lpWindow, x, y);
}

void DisplaySetResizable(bool bOn)
{
    if (Live()) SDL_SetWindowResizable(gWin.lpWindow, bOn ? SDL_TRUE : SDL_FALSE);
}

void DisplaySetSizeLimits(int32_t minW, int32_t minH, int32_t maxW, int32_t maxH)
{
    // Equal limits are accepted and pin the size; a maximum below the minimum is ignored as a
    // whole.
    if (!Live() || minW <= 0 || minH <= 0 || maxW < minW || maxH < minH) return;
    SDL_SetWindowMinimumSize(gWin.lpWindow, minW, minH);
    SDL_SetWindowMaximumSize(gWin.lpWindow, maxW, maxH);
}

bool DisplayDesktopSize(int32_t& width, int32_t& height)
{
    if (!Live()) return false;
    int index = SDL_GetWindowDisplayIndex(gWin.lpWindow);
    SDL_Rect r;
    // width and height are written only on success.
    if (index < 0 || SDL_GetDisplayUsableBounds(index, &r) != 0 || r.w <= 0 || r.h <= 0) return false;
    width = r.w;
    height = r.h;
    return true;
}

void DisplaySetIcon(const uint32_t* argb, int32_t width, int32_t height)
{
    if (!Live() || !argb || width <= 0 || height <= 0) return;
    // SDL only reads the pixels while it sets the icon.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(gWin.lpWindow, icon);
    // The surface only borrowed argb, so freeing it leaves the caller's pixels alone.
    SDL_FreeSurface(icon);
}

void DisplaySetFullScreen(bool bOn)
{
    if (!Live() || bOn == gWin.bFullScreen) return;
    // The flag follows only a switch that worked, so after a failure the next toggle tries the
    // same change again.
    if (SDL_SetWindowFullscreen(gWin.lpWindow, bOn ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) gWin.bFullScreen = bOn;
    RenderFrame(true);
    SDL_RenderPresent(gWin.lpRenderer);
}

bool DisplayIsFullScreen() { return gWin.bFullScreen; }
void DisplayToggleFullScreen() { DisplaySetFullScreen(!gWin.bFullScreen); }

// Events go to onEvent in queue order, before any drawing. Kinds that are not translated are
// dropped and not counted.
int DisplayPump(const DisplayEventFn& onEvent)
{
    if (!Live()) return 0;
    int handled = 0;
    SDL_Event e;
    // Set when the window's contents may be gone or its size has changed, so the picture is drawn
    // again even if no new frame came.
    bool redraw = false;
    while (!DisplayConnectionLost() && KeysPollSdlEvent(&e)) {
        DisplayEvent d;
        bool pass = true;
        switch (e.type) {
        case SDL_QUIT: d.kind = DisplayEvent::kQuit; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            d.kind = e.type == SDL_KEYDOWN ? DisplayEvent::kKeyDown : DisplayEvent::kKeyUp;
            d.nScancode = e.key.keysym.scancode;
            d.nKeycode = e.key.keysym.sym;
            d.nMod = e.key.keysym.mod;
            d.bRepeat = e.key.repeat != 0;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: d.kind = DisplayEvent::kFocusGained; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: d.kind = DisplayEvent::kFocusLost; break;
            case SDL_WINDOWEVENT_MINIMIZED: d.kind = DisplayEvent::kMinimized; break;
            case SDL_WINDOWEVENT_MAXIMIZED: d.kind = DisplayEvent::kMaximized; break;
            case SDL_WINDOWEVENT_MOVED:
                d.kind = DisplayEvent::kMoved;
                d.nX = e.window.data1;
                d.nY = e.window.data2;
                break;
            case SDL_WINDOWEVENT_RESTORED: d.kind = DisplayEvent::kRestored; redraw = true; break;
            // SDL sends this for size changes by the player and by calls alike.
            // SDL_WINDOWEVENT_RESIZED falls to the default case, so one resize is not reported
            // twice.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                d.kind = DisplayEvent::kResized;
                d.nWidth = e.window.data1;
                d.nHeight = e.window.data2;
                redraw = true;
                break;
            case SDL_WINDOWEVENT_EXPOSED: d.kind = DisplayEvent::kExposed; redraw = true; break;
            default: pass = false; break;
            }
            break;
        default: pass = false; break;
        }
        if (pass) {
            ++handled;
            if (onEvent) onEvent(d);
        }
    }
    bool fresh;
    {
        // Held just for the comparison: RenderFrame locks the same mutex, which is not recursive,
        // and would deadlock if this were still held.
        std::lock_guard<std::mutex> lock(gFrameMutex);
        fresh = gFrame.nSerial != gWin.nShown;
    }
    // Live() is asked again because onEvent may have destroyed the window, or the connection may
    // have broken meanwhile.
    if ((fresh || redraw) && Live()) {
        RenderFrame(true);
        SDL_RenderPresent(gWin.lpRenderer);
    }
    return handled;
}

void DisplayShowOverlay(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y)
{
    if (!Live() || !pixels || width <= 0 || height <= 0) return;
    // Copied, because later frames are drawn with it long after the caller's buffer may be gone. A
    // new overlay replaces the previous one.
    gWin.vOverlay.assign(pixels, pixels + static_cast<size_t>(width) * height);
    gWin.nOverlayX = x, gWin.nOverlayY = y, gWin.nOverlayW = width, gWin.nOverlayH = height;
    RenderFrame(true);
    SDL_RenderPresent(gWin.lpRenderer);
}

void DisplayClearOverlay()
{
    if (gWin.vOverlay.empty()) return;
    gWin.vOverlay.clear();
    gWin.nOverlayW = gWin.nOverlayH = 0;
    // Checked after the overlay is dropped, so it is forgotten even when the connection is lost.
    if (!Live()) return;
    RenderFrame(true);
    SDL_RenderPresent(gWin.lpRenderer);
}

bool DisplayReadWindow(std::vector<uint32_t>& rgb, int32_t& width, int32_t& height)
{
    if (!Live()) return false;
    // Drawn afresh because SDL does not keep the back buffer's contents after a present.
    RenderFrame(true);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(gWin.lpRenderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    // Read the whole output, bars included, not only the logical viewport.
    SDL_RenderSetLogicalSize(gWin.lpRenderer, 0, 0);
    SDL_RenderSetScale(gWin.lpRenderer, 1.0f, 1.0f);
    SDL_RenderSetViewport(gWin.lpRenderer, nullptr);
    rgb.assign(static_cast<size_t>(w) * h, 0);
    bool ok = SDL_RenderReadPixels(gWin.lpRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, rgb.data(), w * 4) == 0;
    // Puts back the scaling that later frames rely on. As an example, a 640 x 480 frame in a 1280
    // x 720 output is scaled by 1.5 to 960 x 720, with bars of 160 at each side, and rgb receives
    // all 1280 x 720 dots.
    SDL_RenderSetLogicalSize(gWin.lpRenderer, gWin.nWidth, gWin.nHeight);
    SDL_RenderPresent(gWin.lpRenderer);
    for (auto& p : rgb) p &= 0xFFFFFF;
    width = w;
    height = h;
    return ok;
}

// pitch counts pixels, not bytes, and may exceed width: with width 640 and pitch 656, row 1 is
// read from 656 and stored at 640. Bad arguments return early, without counting a frame.
void DisplayPresent(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitch, const uint32_t* palette)
{
    if (!pixels || width <= 0 || height <= 0 || pitch < width) return;
    Frame copy;
    uint64_t number;
    std::function<void()> notify;
    {
        std::lock_guard<std::mutex> lock(gFrameMutex);
        gFrame.nWidth = width;
        gFrame.nHeight = height;
        gFrame.bIndexed = palette != nullptr;
        gFrame.vPixels.resize(static_cast<size_t>(width) * height);
        for (int32_t y = 0; y < height; ++y)
            std::copy(pixels + static_cast<size_t>(y) * pitch, pixels + static_cast<size_t>(y) * pitch + width,
                      gFrame.vPixels.begin() + static_cast<ptrdiff_t>(y) * width);
        if (palette) std::copy(palette, palette + 256, gFrame.aPalette.begin());
        number = ++gFrameCount;
        gFrame.nSerial = number;
        // Copied so that it can be called after unlocking; a notify function that calls
        // DisplayFrameCount or DisplayLastFrame would otherwise deadlock.
        notify = gNotify;
        bool wanted = false;
        for (const Shot& s : RunOptions().shots) wanted |= s.frame == number;
        // The full copy is made only for a frame some shot asks for. The PNG is then written
        // without the lock, so the window does not wait for the disk.
        if (wanted) copy = gFrame;
    }
    if (!copy.vPixels.empty()) WriteShots(copy, number);
    if (notify) notify();
}

// Leaves the slot and its serial alone and does not notify, so the window sees nothing new. Before
// the first frame the copy stays empty and no shot is written.
void DisplayRepeatFrame()
{
    Frame copy;
    uint64_t number;
    {
        std::lock_guard<std::mutex> lock(gFrameMutex);
        number = ++gFrameCount;
        bool wanted = false;
        for (const Shot& s : RunOptions().shots) wanted |= s.frame == number;
        if (wanted) copy = gFrame;
    }
    if (!copy.vPixels.empty()) WriteShots(copy, number);
}

uint64_t DisplayFrameCount()
{
    std::lock_guard<std::mutex> lock(gFrameMutex);
    return gFrameCount;
}

// Reads the slot and not the window, so it works headless too and leaves out any overlay.
bool DisplayLastFrame(std::vector<uint32_t>& rgb, int32_t& width, int32_t& height)
{
    std::lock_guard<std::mutex> lock(gFrameMutex);
    if (gFrame.vPixels.empty()) return false;
    ToRgb(gFrame, rgb);
    width = gFrame.nWidth;
    height = gFrame.nHeight;
    return true;
}

// An empty function turns notifying off. A present that has already taken its copy may still call
// the old one once after this returns.
void DisplaySetFrameNotify(std::function<void()> notify)
{
    std::lock_guard<std::mutex> lock(gFrameMutex);
    gNotify = std::move(notify);
}

// Clears the slot and the count only; the notify function and the window's state stay as they are.
void DisplayResetFrames()
{
    std::lock_guard<std::mutex> lock(gFrameMutex);
    gFrame = Frame{};
    gFrameCount = 0;
}

}  // namespace plat
