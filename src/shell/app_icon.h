// The runtime's window icon, drawn by code: a little side-scrolling scene (sky,
// ground, a hero block and a coin) in a rounded frame.
#pragma once
#include <cstdint>
#include <vector>

inline constexpr int32_t kAppIconSize = 32;

// kAppIconSize x kAppIconSize pixels of 0xAARRGGBB, rows from the top; the
// corners outside the rounded frame are transparent.
std::vector<uint32_t> DrawAppIcon();
