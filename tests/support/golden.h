// The golden-image check shared by the test binaries (header only).
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/png.h"

namespace test {

// Compares a frame with tests/FOLDER/golden/NAME.png; with RT_REGEN_GOLDEN=1
// in the environment writes the golden instead. Returns an empty string on a
// match, else what differs.
inline std::string CheckGolden(const std::string& folder, const std::string& name, const std::vector<uint32_t>& rgb,
                               int32_t width, int32_t height)
{
    std::string path = std::string(RT_SOURCE_DIR) + "/tests/" + folder + "/golden/" + name + ".png";
    const char* regen = std::getenv("RT_REGEN_GOLDEN");
    if (regen && *regen == '1') {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (!plat::WritePng(path, width, height, rgb.data(), width)) return "cannot write " + path;
        return "";
    }
    int32_t gw = 0, gh = 0;
    std::vector<uint32_t> golden;
    if (!plat::ReadPng(path, gw, gh, golden)) return "no golden " + path + " (RT_REGEN_GOLDEN=1 writes it)";
    if (gw != width || gh != height) return "size differs from " + path;
    int32_t diffs = 0, firstX = -1, firstY = -1;
    for (int32_t i = 0; i < width * height; ++i) {
        if ((golden[static_cast<size_t>(i)] & 0xFFFFFF) == (rgb[static_cast<size_t>(i)] & 0xFFFFFF)) continue;
        if (diffs++ == 0) {
            firstX = i % width;
            firstY = i / width;
        }
    }
    if (diffs == 0) return "";
    std::string actual = (std::filesystem::temp_directory_path() / (name + ".actual.png")).string();
    plat::WritePng(actual, width, height, rgb.data(), width);
    return name + ": " + std::to_string(diffs) + " pixels differ, first at (" + std::to_string(firstX) + ", " +
           std::to_string(firstY) + "); frame written to " + actual;
}

}  // namespace test
