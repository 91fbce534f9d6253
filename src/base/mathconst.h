// Program-wide constants of the diagonal moves and the rotated sprite sizes.
#pragma once

// The literal is the correctly rounded square root of 2, the value std::sqrt(2.0)
// gives; being constexpr, it is ready before any static initialiser reads it.
constexpr double dSqrt2 = 1.41421356237309504880;
constexpr double dInvSqrt2 = 1.0 / dSqrt2;

// The program's degree-to-radian factor (slightly below pi / 180).
constexpr double dDegToRad = 0.017453292519943278;
