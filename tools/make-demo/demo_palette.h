// The demo's colour table: every picture carries it, so an 8-bit display
// shows them all with one palette.
#pragma once
#include <string>

#include "bmp_writer.h"

namespace demo {

// Palette numbers the pictures draw with.
enum : uint8_t {
    kKey = 0,     // transparent colour; no other entry has it
    kGrey1 = 1,   // greys 1 .. 15, lighter with the number
    kCube = 16,   // 6 x 6 x 6 colour cube at 16 .. 231
    kSky = 232,
    kSkyDark = 233,
    kSkyLight = 234,
    kNight = 235,
    kSkin = 236,
    kBrown = 237,
    kLeaf = 238,
    kGold = 239,
    kFrameCol = 240,
    kTextCol = 241,
    kWindowDark = 242,  // 242 .. 255: window blues, darkest first
};

// Cube colour of levels 0 .. 5 per channel.
constexpr uint8_t Cube(int r, int g, int b) { return static_cast<uint8_t>(kCube + r * 36 + g * 6 + b); }
constexpr uint8_t Grey(int level) { return static_cast<uint8_t>(kGrey1 + level - 1); }  // 1 .. 15
constexpr uint8_t kBlack = Cube(0, 0, 0);
constexpr uint8_t kWhite = Cube(5, 5, 5);

const cPalette& DemoPalette();

// The palette number whose colour is nearest (squared distance, lowest number
// on a tie).
uint8_t NearestIndex(const cPalette& palette, int r, int g, int b);

// The 8-bit blend table: row = the colour below, column = the colour drawn
// over it; each entry the number nearest the mean of the two colours.
std::string BlendTableBytes(const cPalette& palette);

}  // namespace demo
