/*
 * Keeps one process-wide table of held virtual keys, fed by SDL key events on one side and by a
 * timeline or direct sets on the other. The two sides are stored apart, so losing the window's
 * focus releases device keys and leaves scripted ones down. A timeline is parsed and sorted first,
 * then applied in frame order by KeysAdvanceTo or KeysPlayNextFrame, which share one position in
 * it. A single mutex guards the table, and callbacks run after it is released.
 */
#include "platform/keys.h"

#include <SDL_events.h>
#include <SDL_scancode.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <mutex>
#include <sstream>

#include "platform/display.h"
#include "platform/file_read.h"

namespace plat {

namespace {

struct TimedKey {
    uint64_t frame;
    int vk;
    bool down;
};

// A virtual key is held while any of its sources holds it: each scancode that
// maps to it, and the timeline or a direct set.
struct KeyState {
    std::mutex mutex;
    // Counts the scancodes that are down for a key: with Return and keypad Enter both pressed,
    // releasing one leaves VK_RETURN held.
    std::array<int, 256> holders{};
    std::array<bool, 256> direct{};
    std::array<bool, SDL_NUM_SCANCODES> scanDown{};
    std::vector<TimedKey> timeline;
    // Index of the first timeline event not yet applied.
    size_t next = 0;
    uint64_t played = 0;  // the last frame played
    // When each key went down, in presses counted from the start; the
    // timeline's presses of one frame share one.
    std::array<uint64_t, 256> pressedAt{};
    uint64_t presses = 0;
};

std::atomic<KeyTraceFn> gKeyTrace{nullptr};

KeyState& State()
{
    static KeyState* s = new KeyState;  // outlives threads still polling at exit
    return *s;
}

// Ignores key 0, which is what GenericOf gives for a key without a generic form, so callers need
// not test for it.
void AddHolder(KeyState& s, int vk, int delta)
{
    if (vk <= 0 || vk > 255) return;
    s.holders[vk] = std::max(0, s.holders[vk] + delta);
}

// With the lock held.
bool Held(const KeyState& s, int vk)
{
    if (vk < 0 || vk > 255) return false;
    if (s.holders[vk] > 0 || s.direct[vk]) return true;
    // Device presses count the generic key in holders themselves; direct sets do not, so it is
    // derived here. It works one way only: a direct VK_SHIFT holds neither VK_LSHIFT nor
    // VK_RSHIFT.
    switch (vk) {
    case VK_SHIFT: return s.direct[VK_LSHIFT] || s.direct[VK_RSHIFT];
    case VK_CONTROL: return s.direct[VK_LCONTROL] || s.direct[VK_RCONTROL];
    case VK_MENU: return s.direct[VK_LMENU] || s.direct[VK_RMENU];
    default: return false;
    }
}

std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

int GenericOf(int vk)
{
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return 0;
    }
}

bool KeyHeld(int vk)
{
    if (vk < 0 || vk > 255) return false;
    KeyState& s = State();
    std::lock_guard lock(s.mutex);
    return Held(s, vk);
}

int VkFromScancode(int sc)
{
    // Virtual key codes of letters and digits equal their ASCII capitals and digits. SDL places 0
    // after 9, in the main row and on the keypad, so both zeros are handled in the switch.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    default: return 0;
    }
}

void KeyEventScancode(int sc, bool down)
{
    if (sc <= 0 || sc >= SDL_NUM_SCANCODES) return;
    int vk = VkFromScancode(sc);
    if (!vk) return;
    KeyState& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (s.scanDown[sc] == down) return;  // auto-repeat, or a release never pressed
        s.scanDown[sc] = down;
        int delta = down ? 1 : -1;
        AddHolder(s, vk, delta);
        // Left and right Shift each add one to VK_SHIFT, which therefore stays held until both are
        // up.
        AddHolder(s, GenericOf(vk), delta);
        if (down) {
            // Incremented before use, so the first press is 1 and 0 keeps meaning "no press
            // recorded". The generic key gets the same number, so KeysPressedLast reports both for
            // one press.
            s.pressedAt[vk] = ++s.presses;
            if (int generic = GenericOf(vk)) s.pressedAt[generic] = s.presses;
        }
    }
    // Called after the lock is gone: a trace function that asks KeyHeld would otherwise wait on a
    // mutex its own thread holds.
    if (KeyTraceFn trace = gKeyTrace.load()) trace(vk, down);
}

void SetKeyTrace(KeyTraceFn fn) { gKeyTrace.store(fn); }

// The release of a key may never arrive once the focus is lost. scanDown must be cleared along
// with the counts, or the next press of that key would be taken for auto-repeat and dropped. The
// trace function is not told of these releases.
void KeysReleaseDevice()
{
    KeyState& s = State();
    std::lock_guard lock(s.mutex);
    s.holders.fill(0);
    s.scanDown.fill(false);
}

void KeysOnDisplayEvent(const DisplayEvent& e)
{
    switch (e.kind) {
    case DisplayEvent::kKeyDown: KeyEventScancode(e.nScancode, true); break;
    case DisplayEvent::kKeyUp: KeyEventScancode(e.nScancode, false); break;
    case DisplayEvent::kFocusLost: KeysReleaseDevice(); break;
    default: break;
    }
}

// The event is noted here and still handed to the caller. False means that the queue was empty.
bool KeysPollSdlEvent(SDL_Event* e)
{
    if (!SDL_PollEvent(e)) return false;
    if (e->type == SDL_KEYDOWN || e->type == SDL_KEYUP)
        KeyEventScancode(e->key.keysym.scancode, e->type == SDL_KEYDOWN);
    else if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        KeysReleaseDevice();
    return true;
}

// The first pass finds the highest press number among the held keys, the second gathers the held
// keys that carry it. With A pressed first and then B and C in one timeline frame, the result is B
// and C; once both are up it is A, if still held. Empty when nothing is held.
std::vector<int> KeysPressedLast()
{
    KeyState& s = State();
    std::lock_guard lock(s.mutex);
    uint64_t last = 0;
    for (int vk = 1; vk < 256; ++vk)
        if (Held(s, vk)) last = std::max(last, s.pressedAt[vk]);
    std::vector<int> keys;
    for (int vk = 1; vk < 256; ++vk)
        if (last && s.pressedAt[vk] == last && Held(s, vk)) keys.push_back(vk);
    return keys;
}

void KeySet(int vk, bool down)
{
    if (vk <= 0 || vk > 255) return;
    KeyState& s = State();
    std::lock_guard lock(s.mutex);
    // Only a change from up to down counts as a press; setting a key that is already down leaves
    // its place in the order.
    if (down && !s.direct[vk]) s.pressedAt[vk] = ++s.presses;
    s.direct[vk] = down;
}

// Leaves the timeline and its position alone, so events still to come can press keys again.
void KeysReleaseAll()
{
    KeyState& s = State();
    std::lock_guard lock(s.mutex);
    s.holders.fill(0);
    s.direct.fill(false);
    s.scanDown.fill(false);
}

int VkFromName(const std::string& name)
{
    if (name.empty()) return 0;
    // Two or more digits are a key code, a single digit is the digit key itself: "8" gives '8'
    // (56), while "08" gives 8, which is VK_BACK.
    if (std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }) && name.size() > 1) {
        // Three digits at most keep std::stoi within range, so it cannot throw.
        if (name.size() > 3) return 0;
        int v = std::stoi(name);
        return v >= 1 && v <= 255 ? v : 0;
    }
    if (name.size() == 1) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
        return 0;
    }
    std::string n = Lower(name);
    // A lone "f" was already taken as the letter key above, so n[1] exists here. "f13" gives 0.
    if (n[0] == 'f' && n.size() <= 3 && std::isdigit(static_cast<unsigned char>(n[1]))) {
        int k = std::atoi(n.c_str() + 1);
        return k >= 1 && k <= 12 ? VK_F1 + k - 1 : 0;
    }
    static const struct {
        const char* name;
        int vk;
    } kNames[] = {{"left", VK_LEFT},     {"right", VK_RIGHT},   {"up", VK_UP},         {"down", VK_DOWN},
                  {"space", VK_SPACE},   {"return", VK_RETURN}, {"enter", VK_RETURN},  {"escape", VK_ESCAPE},
                  {"esc", VK_ESCAPE},    {"shift", VK_SHIFT},   {"control", VK_CONTROL}, {"ctrl", VK_CONTROL},
                  {"alt", VK_MENU},      {"tab", VK_TAB},       {"back", VK_BACK},     {"backspace", VK_BACK},
                  {"pause", VK_PAUSE}};
    for (const auto& k : kNames)
        if (n == k.name) return k.vk;
    return 0;
}

// A line reads "120 left down", with anything after '#' ignored. Wrong lines are reported and
// skipped while the rest still count, so the result is true even then; a caller that cares has to
// look at errors.
bool KeysParseTimeline(const std::string& text, std::vector<std::string>* errors)
{
    std::vector<TimedKey> events;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // getline leaves the '\r' of files with Windows line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string frameText, key, action, extra;
        // Blank lines and lines with only a comment are no error.
        if (!(words >> frameText)) continue;
        bool ok = static_cast<bool>(words >> key >> action) && !(words >> extra);
        // At most 18 digits keeps the frame below 10^18, which fits 64 bits, so std::stoull below
        // cannot throw.
        ok = ok && frameText.size() <= 18 &&
             std::all_of(frameText.begin(), frameText.end(), [](char c) { return c >= '0' && c <= '9'; });
        int vk = ok ? VkFromName(key) : 0;
        std::string act = Lower(action);
        if (!ok || !vk || (act != "down" && act != "up")) {
            if (errors) errors->push_back("input line " + std::to_string(lineNo) + ": " + line);
            continue;
        }
        events.push_back({std::stoull(frameText), vk, act == "down"});
    }
    // Events of one frame keep their file order.
    std::stable_sort(events.begin(), events.end(), [](const TimedKey& a, const TimedKey& b) { return a.frame < b.frame; });
    KeyState& s = State();
    std::lock_guard lock(s.mutex);
    // The new timeline starts from its beginning, but direct is untouched: keys that the former
    // one held stay down until something releases them.
    s.timeline = std::move(events);
    s.next = 0;
    s.played = 0;
    return true;
}

bool KeysLoadTimeline(const std::string& realPath, std::vector<std::string>* errors)
{
    std::string text;
    // Up to 64 MiB. A failed read returns before the parser runs, so the present timeline stays in
    // place.
    if (!ReadFileWhole(realPath, uint64_t{64} << 20, text)) return false;
    return KeysParseTimeline(text, errors);
}

namespace {

// Applies, with the lock held, every event due by frame; each one applied is
// appended to applied when given.
void ApplyDue(KeyState& s, uint64_t frame, std::vector<KeyEvent>* applied)
{
    // pressFrame alone would not do: its initial 0 is also a valid frame, and a first press at
    // frame 0 would get no new number.
    bool pressed = false;
    uint64_t pressFrame = 0;
    // A jump applies everything in between, in order. A key pressed and released within it ends up
    // released, and only applied shows that it was down.
    while (s.next < s.timeline.size() && s.timeline[s.next].frame <= frame) {
        const TimedKey& e = s.timeline[s.next++];
        if (e.down && !s.direct[e.vk]) {
            // Left and up pressed at frame 10 share one number; a key pressed at frame 12 gets the
            // next, even when both frames are applied in one call.
            if (!pressed || e.frame != pressFrame) ++s.presses;
            pressed = true;
            pressFrame = e.frame;
            s.pressedAt[e.vk] = s.presses;
        }
        s.direct[e.vk] = e.down;
        if (applied) applied->push_back({e.vk, e.down});
    }
    // Never moves back, so an earlier frame passed to KeysAdvanceTo does not make
    // KeysPlayNextFrame repeat frames.
    s.played = std::max(s.played, frame);
}

}  // namespace

void KeysAdvanceTo(uint64_t frame, std::vector<KeyEvent>* applied)
{
    KeyState& s = State();
    std::lock_guard lock(s.mutex);
    ApplyDue(s, frame, applied);
}

// Steps one frame at a time; the first call after loading plays frame 1 together with the events
// of frame 0. Frames without events still return true, and false comes once every event has been
// applied.
bool KeysPlayNextFrame(const std::function<void(int vk, bool down)>& fn)
{
    std::vector<KeyEvent> due;
    {
        KeyState& s = State();
        std::lock_guard lock(s.mutex);
        if (s.next >= s.timeline.size()) return false;
        ApplyDue(s, s.played + 1, &due);
    }
    // Outside the lock: the receiver may look at the key state.
    for (const KeyEvent& e : due)
        if (fn) fn(e.vk, e.down);
    return true;
}

// Keys the timeline has pressed stay down; KeysReleaseAll or KeySet lets them go.
void KeysClearTimeline()
{
    KeyState& s = State();
    std::lock_guard lock(s.mutex);
    s.timeline.clear();
    s.next = 0;
    s.played = 0;
}

}  // namespace plat
