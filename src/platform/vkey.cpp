#include "platform/vkey.h"

#include "platform/keys.h"

namespace plat {

int32_t VirtualKeyOfScancode(int32_t scancode)
{
    // The key state keeps left and right apart; a key message names the key.
    int32_t vk = VkFromScancode(scancode);
    int32_t generic = GenericOf(vk);
    return generic ? generic : vk;
}

}  // namespace plat
