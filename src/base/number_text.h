// The number and time texts of the screens, the result panels, the options
// screen and the message texts: one implementation for the whole program.
#pragma once
#include <cstdint>
#include <string>

// Digits of |value| (1 .. 10); 0 has one digit. The magnitude is taken in 64
// bits, so INT32_MIN counts 10.
int32_t CountDigits(int32_t value);

// |value| with at least minDigits digits (0: as many as it has); without
// zeroPad the leading zeros become spaces, never the last digit. A negative
// value gets "-", and with plus a value >= 0 gets "+".
void FormatNumber(std::string& out, int32_t value, int32_t minDigits, int32_t zeroPad, int32_t plus);

// Hundredths of a second as "MM:SS.HH"; minutes and seconds take more digits
// when needed, and each part of a negative time carries its own "-".
void FormatTime(std::string& out, int32_t hundredths);

// A minimum digit count beyond this is taken as this one; the counts come from
// project files, and the texts they pad are drawn into 256-byte buffers.
inline constexpr int32_t kMaxNumberDigits = 250;
