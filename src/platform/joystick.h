// Joysticks 0 to 7, read as the runtime expects them: X and Y from 0 to 65535
// (centre 32768), and the buttons as bits (bit i = button i + 1).
#pragma once
#include <cstdint>

namespace plat {

constexpr int kJoystickCount = 8;

struct JoyPos {
    uint32_t dwXpos = 0;
    uint32_t dwYpos = 0;
    uint32_t dwButtons = 0;
};

// Reads joystick n. False when there is no such joystick or it does not answer;
// always false in a headless run (no device is opened there).
bool JoyRead(int n, JoyPos* pos);

// Closes every joystick (shutdown).
void JoyRelease();

// Maps SDL's signed axis value to 0..65535.
constexpr uint32_t JoyAxisFromSdl(int16_t v) { return static_cast<uint32_t>(static_cast<int32_t>(v) + 32768); }

}  // namespace plat
