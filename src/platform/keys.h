// The keyboard as the runtime sees it: which keys are held now, by the
// runtime's virtual-key codes. The window's event pump feeds key events (SDL
// scancodes); a headless run plays a scripted key timeline by frame number.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Virtual-key codes the runtime uses.
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
// Letters and digits are their upper-case ASCII codes ('A' .. 'Z', '0' .. '9').

union SDL_Event;

namespace plat {

// The key is held now (any thread). Codes outside 0..255 are never held.
bool KeyHeld(int vk);

struct DisplayEvent;
// What the window's event pump hands over: key events hold and release keys;
// losing the focus releases every key, whose releases the window no longer sees.
void KeysOnDisplayEvent(const DisplayEvent& e);

// A key event of the window (SDL scancode); user-interface thread.
void KeyEventScancode(int scancode, bool down);
// Takes the next SDL event; its key events and a focus loss reach the key
// state before the event is handed on, so every pump that drains SDL (the
// main window's, a dialog's) keeps the one key state true.
bool KeysPollSdlEvent(SDL_Event* e);
// Releases the keys the window holds (not the timeline's): focus lost.
void KeysReleaseDevice();
// The virtual-key code of an SDL scancode; 0 for keys the runtime does not know.
int VkFromScancode(int scancode);
// The generic code of a left or right modifier (VK_SHIFT for VK_LSHIFT), which
// such a key also holds, as the system reports; 0 for any other key.
int GenericOf(int vk);

// Called on the pump's thread with each press and release the window's events
// make, once the key state holds it; none by default. A development trace.
using KeyTraceFn = void (*)(int vk, bool down);
void SetKeyTrace(KeyTraceFn fn);

// Sets a key directly (the timeline, tests).
void KeySet(int vk, bool down);
// Releases every key (focus lost, tests).
void KeysReleaseAll();

// The key timeline: one "frame key down|up" per line (frames count from 1, as
// presented); key is a name (one letter or digit, F1..F12, Left, Right, Up,
// Down, Space, Return, Escape, Shift, Control, Alt, Tab, Back, Pause; any case)
// or a code of two or three digits. Blank lines and text from "#" are skipped.
// Replaces any timeline loaded before. False when the file cannot be read;
// each malformed line adds a text to errors and is skipped.
bool KeysLoadTimeline(const std::string& realPath, std::vector<std::string>* errors);
bool KeysParseTimeline(const std::string& text, std::vector<std::string>* errors);
// Applies, in file order, every event of the timeline up to this frame; with
// applied given, appends each event applied (key, down) to it.
struct KeyEvent {
    int vk = 0;
    bool down = false;
};
void KeysAdvanceTo(uint64_t frame, std::vector<KeyEvent>* applied = nullptr);
// Plays the timeline on by one frame past the last one played and hands each
// of its events (already applied) to fn; false when nothing is left to play.
// A dialog that holds the input headless takes the timeline's time this way.
bool KeysPlayNextFrame(const std::function<void(int vk, bool down)>& fn);
// The keys held now that went down last (those of one frame of the timeline
// go down together); empty when none is held. A dialog opened by a press
// tells its key from the keys held from before.
std::vector<int> KeysPressedLast();
void KeysClearTimeline();

// The code of a key name ("Z", "Left", "65"); 0 when unknown.
int VkFromName(const std::string& name);

}  // namespace plat
