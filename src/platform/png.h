// PNG files for frame shots and the drawing library's golden images.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Writes 8-bit RGB from 0x00RRGGBB pixels (the top byte is ignored), rows of
// pitch pixels. The file holds no time stamp, so equal frames give equal files.
bool WritePng(const std::string& realPath, int32_t width, int32_t height, const uint32_t* pixels, int32_t pitch);

// Reads a PNG as 0x00RRGGBB pixels (alpha dropped). False when missing or damaged.
bool ReadPng(const std::string& realPath, int32_t& width, int32_t& height, std::vector<uint32_t>& pixels);

}  // namespace plat
