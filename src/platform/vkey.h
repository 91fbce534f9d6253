// The runtime's virtual-key codes of the window's key events.
#pragma once
#include <cstdint>

namespace plat {

// The virtual-key code the window procedure gets for an SDL scancode (both
// shift keys are the one shift code, as a key message reports them); 0 for a
// key the runtime has no code for.
int32_t VirtualKeyOfScancode(int32_t scancode);

}  // namespace plat
