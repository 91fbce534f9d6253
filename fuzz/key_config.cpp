// KeyConfig.dat: any bytes, of any length, give a block whose counts, as used,
// stay inside the key table and the joystick range.
#include <cstdint>
#include <cstdlib>

#include "scratch_file.h"
#include "shell/key_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cKeyConfig block;
    DefaultKeyConfig(block);
    {
        cScratchFile file(data, size, "KeyConfig.dat");
        if (ReadKeyConfig("KeyConfig.dat", block) != 1) std::abort();
    }
    if (block.EntriesUsed() < 0 || block.EntriesUsed() > kKeyEntries) std::abort();
    if (block.JoysticksUsed() < 0 || block.JoysticksUsed() > kKeyDeviceKeyboard) std::abort();
    return 0;
}
