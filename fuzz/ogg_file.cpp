// The Ogg player on any bytes, as an in-memory file: it refuses them or plays
// them within bounds, looping once, and never hangs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ogg_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::cOggPlayer player;
    std::string why;
    if (!player.OpenMemory(std::string(reinterpret_cast<const char*>(data), size), &why)) {
        if (why.empty() || player.IsOpen()) __builtin_trap();
        return 0;
    }
    if (player.Rate() < 1000 || player.Rate() > 200000 || player.Channels() < 1 || player.Channels() > 8)
        __builtin_trap();
    player.SetLoop(1);
    player.Play();
    std::vector<int16_t> block(2 * 512);
    for (int i = 0; i < 200 && player.Render(block.data(), 512, 48000); ++i) {
    }
    player.Close();
    return 0;
}
