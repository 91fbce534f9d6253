#include "platform/vkey.h"

#include "platform/keys.h"

namespace plat {

int32_t VirtualKeyOfScancode(int32_t scancode)
{
    // The key state keeps left and right apart; a key message names the key.
    int32_t vk = VkFromScancode(scancode);
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return vk;
    }
}

}  // namespace plat
