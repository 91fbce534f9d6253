#include "shell/key_config.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/outside_file.h"
#include "platform/fs.h"
#include "platform/keys.h"

cKeyConfig KeyConfig;

namespace {

// The block's fields in file order, so that reading and the image agree.
template <class F>
void EachField(cKeyConfig& b, F&& f)
{
    for (cKeyEntry& e : b.Keys) {
        f(&e.nDevice, 4);
        f(&e.nCode, 2);
        f(&e.nUnused, 2);
    }
    f(&b.nEntries, 4);
    f(&b.nJoysticks, 4);
    f(&b.nInputMode, 4);
}

}  // namespace

int32_t cKeyConfig::EntriesUsed() const { return std::clamp(nEntries, 0, kKeyEntries); }
int32_t cKeyConfig::JoysticksUsed() const { return std::clamp(nJoysticks, 0, kKeyDeviceKeyboard); }

int ReadKeyConfig(const char* path, cKeyConfig& block)
{
    std::string real = plat::ResolveProjectPath(path ? path : "");
    if (real.empty()) return 0;
    // The block is a few hundred bytes; what lies beyond it is never read.
    FILE* fp = OpenOutsideFile(real, path, kMegabyte);
    if (!fp) return 0;

    // The image of the block as it is now, overlaid by what the file holds.
    uint8_t image[kKeyConfigSize];
    size_t at = 0;
    EachField(block, [&](void* field, size_t size) {
        uint32_t v = 0;
        std::memcpy(&v, field, size);
        for (size_t i = 0; i < size; ++i) image[at++] = static_cast<uint8_t>(v >> (8 * i));
    });
    size_t got = std::fread(image, 1, sizeof image, fp);
    std::fclose(fp);
    (void)got;

    at = 0;
    EachField(block, [&](void* field, size_t size) {
        uint32_t v = 0;
        for (size_t i = 0; i < size; ++i) v |= uint32_t{image[at++]} << (8 * i);
        if (size == 4) {
            int32_t n = static_cast<int32_t>(v);
            std::memcpy(field, &n, 4);
        } else {
            uint16_t n = static_cast<uint16_t>(v);
            std::memcpy(field, &n, 2);
        }
    });
    return 1;
}

void DefaultKeyConfig(cKeyConfig& block)
{
    static const uint16_t kCodes[kKeyEntries] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};
    block = cKeyConfig{};
    for (int i = 0; i < kKeyEntries; ++i) block.Keys[i] = {kKeyDeviceKeyboard, kCodes[i], 0};
    block.nEntries = kKeyEntries;
    block.nJoysticks = 1;
    block.nInputMode = 0;
}
