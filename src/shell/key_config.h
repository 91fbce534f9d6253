// user_data\KeyConfig.dat: which device and key or joystick code stands for
// each direction and button. The runtime only reads it.
#pragma once
#include <cstdint>

constexpr int kKeyEntries = 12;       // left, right, up, down, buttons 1 .. 8
constexpr int kKeyDeviceKeyboard = 8; // devices 0 .. 7 are joysticks
constexpr int kKeyConfigSize = 108;

struct cKeyEntry {
    int32_t nDevice = 0;
    uint16_t nCode = 0;  // virtual-key code, or a joystick axis code or button mask
    uint16_t nUnused = 0;
};

struct cKeyConfig {
    cKeyEntry Keys[kKeyEntries];
    int32_t nEntries = 0;    // entries in use; buttons = this - 4
    int32_t nJoysticks = 0;  // joysticks polled: 0 .. this - 1
    int32_t nInputMode = 0;  // 0 simple poll, other: configured poll

    // The values as used: entries 0..12, joysticks 0..8.
    int32_t EntriesUsed() const;
    int32_t JoysticksUsed() const;
};

extern cKeyConfig KeyConfig;

// Reads the 108-byte block. A shorter file leaves the fields (and bytes of a
// field) it lacks as they were. 0 when the file cannot be opened.
int ReadKeyConfig(const char* path, cKeyConfig& block);
// Arrow keys and Z X C V A S D F on the keyboard, all 12 entries, 1 joystick, simple poll.
void DefaultKeyConfig(cKeyConfig& block);
