// The arithmetic of the stage backgrounds: where a picture starts on the view
// and how an auto-scrolling one advances.
#pragma once
#include <cstdint>

// The picture offset of one axis. An auto-scrolling axis adds its scroll
// value to the camera; a parallax axis scales the camera, rounded on x
// (round) and truncated on y.
int32_t BgOffset(double camera, double scroll, double factor, int32_t autoScroll, int32_t round);

// The scroll value after one frame: moved by -speed, then brought back by one
// addition or subtraction of size, never more.
double StepBgScrollValue(double value, double speed, int32_t size);

// Where the first tile starts, 0 or left of it: the offset modulo the size,
// made non-negative, negated. size > 0.
int32_t BgTileStart(int32_t offset, int32_t size);

// At most this many tile rows, and tiles a row.
constexpr int32_t kMaxBgTiles = 1000;
