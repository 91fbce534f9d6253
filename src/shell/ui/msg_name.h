// Names of the window messages, for the message trace.
#pragma once
#include <cstddef>
#include <cstdint>

// The first name of that message number, or the number in decimal. The text
// lives in one buffer that the next call overwrites.
const char* MsgName(uint32_t msg);
// The number of names in the table.
size_t MsgNameCount();
