// The two polls of the devices into the input state.
#include <algorithm>

#include "platform/keys.h"
#include "shell/input.h"
#include "shell/key_config.h"

namespace {

JoyReadFunc gJoyRead = plat::JoyRead;
KeyHeldFunc gKeyHeld = plat::KeyHeld;

// Both limits are inclusive, so 10001 to 55534 counts as centred.
constexpr uint32_t kAxisLow = 10000;
constexpr uint32_t kAxisHigh = 55535;

// The fixed keys of the simple poll: buttons 1 to 8.
constexpr int kSimpleButtonKeys[8] = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};

}  // namespace

void SetJoyReadFunc(JoyReadFunc func) { gJoyRead = func ? func : plat::JoyRead; }
void SetKeyHeldFunc(KeyHeldFunc func) { gKeyHeld = func ? func : plat::KeyHeld; }

// After a failed read the next 2 * retry calls return false without touching the device: retry 30
// skips 60 calls and the 61st reads again. On false, the caller must not rely on *pos. A new state
// has no countdown, so its first call reads at once.
bool cInputState::ReadJoy(int n, int retry, plat::JoyPos* pos)
{
    if (n < 0 || n >= plat::kJoystickCount) return false;
    if (!m_bJoyGood[n] && m_nJoyRetry[n] > 0) {
        --m_nJoyRetry[n];
        return false;
    }
    if (gJoyRead(n, pos)) {
        m_bJoyGood[n] = 1;
        return true;
    }
    m_bJoyGood[n] = 0;
    m_nJoyRetry[n] = 2 * retry;
    return false;
}

// Codes other than these four give 0, which leaves button masks to the caller's own test of
// dwButtons.
int cInputState::JoyAxisPressed(const plat::JoyPos& pos, int code)
{
    switch (code) {
    case 256: return pos.dwXpos <= kAxisLow;
    case 512: return pos.dwXpos >= kAxisHigh;
    case 1024: return pos.dwYpos <= kAxisLow;
    case 2048: return pos.dwYpos >= kAxisHigh;
    default: return 0;
    }
}

// Direction and buttons fall back to the keyboard separately, so a stick held left can be combined
// with keyboard buttons. If the read fails and the keyboard flag is off, both words keep their
// previous values.
int cInputState::PollPadSimple(int joystick, int flags, int retry)
{
    if (KeyConfig.nInputMode != 0) return 0;
    bool joyDir = false, joyButtons = false;
    plat::JoyPos pos;
    // ReadJoy comes first in the condition, so its retry countdown advances even when the joystick
    // flag is off.
    if (ReadJoy(joystick, retry, &pos) && (flags & kUseJoystick)) {
        m_nDigit = 5;
        m_nDir = 0;
        if (pos.dwXpos <= kAxisLow) {
            m_nDigit = 4;
            m_nDir |= kPadLeft;
        } else if (pos.dwXpos >= kAxisHigh) {
            m_nDigit = 6;
            m_nDir |= kPadRight;
        }
        if (pos.dwYpos <= kAxisLow) {
            m_nDir |= kPadUp;
            m_nDigit -= 3;
        } else if (pos.dwYpos >= kAxisHigh) {
            m_nDir |= kPadDown;
            m_nDigit += 3;
        }
        m_nButtons = 0;
        for (int i = 0; i < 8; ++i)
            if (pos.dwButtons & m_nJoyMasks[i]) m_nButtons = static_cast<int16_t>(m_nButtons | (1 << i));
        joyDir = m_nDigit != 5;
        joyButtons = m_nButtons != 0;
    }
    if (flags & kUseKeyboard) {
        // Opposite keys both set their bits while their digit steps cancel: left with right gives
        // word 3 and digit 5.
        if (!joyDir) {
            m_nDigit = 5;
            m_nDir = 0;
            if (gKeyHeld(VK_LEFT)) m_nDir |= kPadLeft, m_nDigit -= 1;
            if (gKeyHeld(VK_RIGHT)) m_nDir |= kPadRight, m_nDigit += 1;
            if (gKeyHeld(VK_UP)) m_nDir |= kPadUp, m_nDigit -= 3;
            if (gKeyHeld(VK_DOWN)) m_nDir |= kPadDown, m_nDigit += 3;
        }
        if (!joyButtons) {
            m_nButtons = 0;
            for (int i = 0; i < 8; ++i)
                if (gKeyHeld(kSimpleButtonKeys[i])) m_nButtons = static_cast<int16_t>(m_nButtons | (1 << i));
        }
    }
    return 1;
}

int cInputState::PollPads(int players, int retry)
{
    if (KeyConfig.nInputMode == 0) return 0;
    const int joysticks = KeyConfig.JoysticksUsed();
    plat::JoyPos pos[plat::kJoystickCount];
    bool read[plat::kJoystickCount] = {};
    // Each joystick is read once per poll, before the entries are looked up. Several entries can
    // share a device, and a ReadJoy per entry would run its retry countdown down too fast.
    for (int j = 0; j < joysticks; ++j) read[j] = ReadJoy(j, retry, &pos[j]);

    // The file holds one player's block; further players have none.
    players = std::min(players, 1);
    for (int p = 0; p < players; ++p) {
        // The read[] test keeps a joystick that did not answer from being judged by an unfilled
        // position; its entries count as released.
        auto pressed = [&](int entry) {
            const cKeyEntry& e = KeyConfig.Keys[entry];
            if (e.nDevice == kKeyDeviceKeyboard) return gKeyHeld(e.nCode);
            if (e.nDevice < 0 || e.nDevice >= joysticks || !read[e.nDevice]) return false;
            const plat::JoyPos& jp = pos[e.nDevice];
            return JoyAxisPressed(jp, e.nCode) != 0 || (jp.dwButtons & e.nCode) != 0;
        };
        m_nDir = 0;
        m_nDigit = 5;
        m_nButtons = 0;
        // Unlike the keyboard part of the simple poll, left here suppresses right and up
        // suppresses down, so the word never holds opposite bits.
        if (pressed(0)) m_nDir |= kPadLeft, m_nDigit -= 1;
        else if (pressed(1)) m_nDir |= kPadRight, m_nDigit += 1;
        if (pressed(2)) m_nDir |= kPadUp, m_nDigit -= 3;
        else if (pressed(3)) m_nDir |= kPadDown, m_nDigit += 3;
        const int entries = KeyConfig.EntriesUsed();
        // Entries 4 onwards are buttons: 12 entries give all eight, 6 give only the first two, and
        // 4 or fewer give none.
        for (int j = 0; j + 4 < entries && j < 8; ++j)
            if (pressed(4 + j)) m_nButtons = static_cast<int16_t>(m_nButtons | (1 << j));
    }
    return 1;
}
