// The display's window events as the messages the main window's procedure gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/msgqueue.h"
#include "platform/vkey.h"
#include "shell/app_icon.h"
#include "shell/main_wnd.h"
#include "shell/services.h"
#include "shell/window_events.h"

namespace {

using K = plat::DisplayEvent;

// SDL scancodes (USB usage numbers) of a few keys.
constexpr int32_t kScanA = 4, kScanReturn = 40, kScanEscape = 41, kScanLeft = 80, kScanRShift = 229;
constexpr int32_t kScanApplication = 101;  // a key the runtime has no code for

// The parts of a MSG that the table compares; the window handle is checked apart. The defaulted
// equality is what lets whole vectors be compared.
struct Msg {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Msg&) const = default;
};

// GoogleTest finds this by argument lookup and prints a readable message when a comparison fails.
void PrintTo(const Msg& m, std::ostream* os) { *os << "{" << m.message << ", " << m.wParam << ", " << m.lParam << "}"; }

// Puts a and b into every field they could stand for, so one helper serves keys, sizes and
// positions: Event(K::kMoved, -5, 300) gives nX = -5 and nY = 300, and also a width of -5 that a
// move has no use for.
K Event(K::Kind kind, int32_t a = 0, int32_t b = 0, bool repeat = false)
{
    K e;
    e.kind = kind;
    e.nScancode = a;
    e.nWidth = e.nX = a;
    e.nHeight = e.nY = b;
    e.bRepeat = repeat;
    return e;
}

// Packs two 16-bit halves as Windows does, the first in the low word: Point(800, 600) is
// 0x02580320. The masks keep a negative half from spilling into the other; -5 becomes 0xFFFB.
LPARAM Point(uint32_t lo, uint32_t hi) { return static_cast<LPARAM>((lo & 0xFFFF) | (hi & 0xFFFF) << 16); }

struct Case {
    const char* name;
    std::vector<K> events;
    std::vector<Msg> messages;
    std::vector<std::string> keyState;  // what the key state was told (key events reach it in the display's pump)
};

// The top bits of a key message's lParam: bit 30 says the key was already down, bit 31 that it is
// going up. Escape's release is therefore 1 | 41 << 16 | kUp = 0xC0290001.
const uint32_t kUp = 3u << 30, kRepeat = 1u << 30;

// The maximise row depends on state kept between events: kMaximized brings no size, so the 640 by
// 480 in force after a reset is reported, and the restore repeats the 1280 by 1000 of the resize
// before it.
const Case kCases[] = {
    {"close", {Event(K::kQuit)}, {{WM_CLOSE, 0, 0}}, {}},
    {"escape", {Event(K::kKeyDown, kScanEscape), Event(K::kKeyUp, kScanEscape)},
     {{WM_KEYDOWN, 27, 1 | kScanEscape << 16}, {WM_KEYUP, 27, static_cast<LPARAM>(1u | kScanEscape << 16 | kUp)}},
     {}},
    {"letter repeat", {Event(K::kKeyDown, kScanA, 0, true)},
     {{WM_KEYDOWN, 'A', static_cast<LPARAM>(1u | kScanA << 16 | kRepeat)}}, {}},
    {"arrow, return, shift", {Event(K::kKeyDown, kScanLeft), Event(K::kKeyDown, kScanReturn), Event(K::kKeyDown, kScanRShift)},
     {{WM_KEYDOWN, 0x25, 1 | kScanLeft << 16}, {WM_KEYDOWN, 0x0D, 1 | kScanReturn << 16},
      {WM_KEYDOWN, 0x10, 1 | kScanRShift << 16}},
     {}},
    {"unknown key", {Event(K::kKeyDown, kScanApplication)}, {}, {}},
    {"focus", {Event(K::kFocusLost), Event(K::kFocusGained)}, {{WM_ACTIVATEAPP, 0, 0}, {WM_ACTIVATEAPP, 1, 0}},
     {"release all"}},
    {"move keeps negative corners", {Event(K::kMoved, -5, 300)}, {{WM_MOVE, 0, Point(0xFFFB, 300)}}, {}},
    {"resize", {Event(K::kResized, 800, 600)}, {{WM_SIZE, SIZE_RESTORED, Point(800, 600)}}, {}},
    {"maximise and restore",
     {Event(K::kMaximized), Event(K::kResized, 1280, 1000), Event(K::kRestored)},
     {{WM_SIZE, SIZE_MAXIMIZED, Point(640, 480)},
      {WM_SIZE, SIZE_MAXIMIZED, Point(1280, 1000)},
      {WM_SIZE, SIZE_RESTORED, Point(1280, 1000)}},
     {}},
    {"minimise", {Event(K::kMinimized)}, {{WM_SIZE, SIZE_MINIMIZED, 0}}, {}},
    {"expose", {Event(K::kExposed)}, {}, {}},
};

// Global because the ReleaseKeys stub captures nothing; emptied at the start of each case.
std::vector<std::string> gKeyState;

// The test takes the messages off the queue itself and dispatches none, so this procedure has
// nothing to do.
LRESULT Ignore(HWND, UINT, WPARAM, LPARAM) { return 0; }

class WindowEvents : public ::testing::TestWithParam<Case> {};

TEST_P(WindowEvents, BecomeTheProceduresMessages)
{
    const Case& c = GetParam();
    auto& s = ShellServices();
    s = DefaultShellServices();
    s.ReleaseKeys = [] { gKeyState.push_back("release all"); };
    gKeyState.clear();
    // Forgets the size and maximised state an earlier case left, which would otherwise show in
    // this one's WM_SIZE messages.
    ResetWindowEvents();
    HWND hwnd = CreateWindowPlat("events", "", &Ignore);

    for (const K& e : c.events) PostWindowEvent(hwnd, e);
    std::vector<Msg> got;
    MSG m;
    // The null window filter takes messages for any window of this thread, so a stray one also
    // fails the comparison.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(m.hwnd, hwnd);
        got.push_back({m.message, m.wParam, m.lParam});
    }
    EXPECT_EQ(got, c.messages);
    EXPECT_EQ(gKeyState, c.keyState);

    DestroyWindow(hwnd);
    // Later tests in the process must not call the stub. The checks above are EXPECTs, so a failed
    // one still gets here.
    s = DefaultShellServices();
}

INSTANTIATE_TEST_SUITE_P(Shell, WindowEvents, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    // Test names may hold only letters, digits and underscores, and must stay distinct after the
    // change: "arrow, return, shift" becomes "arrow__return__shift".
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(VirtualKeys, KeysOfTheRuntimeAndNoneForTheRest)
{
    EXPECT_EQ(plat::VirtualKeyOfScancode(kScanEscape), 27);
    // Letters run from 4 for A to 29 for Z, but digits start with 1 at 30 and end with 0 at 39, so
    // 0 cannot be reached by counting up from '0'.
    EXPECT_EQ(plat::VirtualKeyOfScancode(29), 'Z');
    EXPECT_EQ(plat::VirtualKeyOfScancode(39), '0');
    EXPECT_EQ(plat::VirtualKeyOfScancode(30), '1');
    EXPECT_EQ(plat::VirtualKeyOfScancode(58), 0x70);  // F1
    EXPECT_EQ(plat::VirtualKeyOfScancode(69), 0x7B);  // F12
    EXPECT_EQ(plat::VirtualKeyOfScancode(98), 0x60);  // keypad 0
    EXPECT_EQ(plat::VirtualKeyOfScancode(224), 0x11);  // left control
    EXPECT_EQ(plat::VirtualKeyOfScancode(0), 0);
    EXPECT_EQ(plat::VirtualKeyOfScancode(kScanApplication), 0);
    EXPECT_EQ(plat::VirtualKeyOfScancode(-1), 0);
}

TEST(AppIcon, RoundedFrameWithAPicture)
{
    std::vector<uint32_t> px = DrawAppIcon();
    ASSERT_EQ(px.size(), static_cast<size_t>(kAppIconSize * kAppIconSize));
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * kAppIconSize + x]; };
    const int e = kAppIconSize - 1;
    // The top byte is alpha: the rounding leaves the four corners clear, while the middles of the
    // sides are opaque.
    for (uint32_t corner : {at(0, 0), at(e, 0), at(0, e), at(e, e)}) EXPECT_EQ(corner >> 24, 0u);
    for (uint32_t edge : {at(e / 2, 0), at(0, e / 2), at(e / 2, e)}) EXPECT_EQ(edge >> 24, 0xFFu);
    // More than a flat square: sky, ground and figures.
    std::vector<uint32_t> colours;
    // Collects each distinct colour once, passing over fully transparent pixels so that the cut
    // corners do not count.
    for (uint32_t p : px)
        if (p >> 24 && std::find(colours.begin(), colours.end(), p) == colours.end()) colours.push_back(p);
    EXPECT_GE(colours.size(), 8u);
}

}  // namespace
