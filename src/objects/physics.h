// The stage's physics in character units: half blocks, decelerations and
// jump speeds and times. Speeds are dots per logic step; y grows downwards.
#pragma once
#include <cstdint>

int32_t HblToDot(int8_t n);
// A definition's stop status as the per-step deceleration.
double StopToDecel(int16_t stop);
// The initial y speed of a jump that rises h dots; the hero side jumps a
// little lower, by a factor that shrinks with the gravity.
double JumpSpeedForDots(double h, int32_t side);
double JumpSpeedForHbl(int8_t n, int32_t side);
// Steps to the apex of a jump of initial speed v, plus one frame of steps.
int32_t JumpApexSteps(double v);
// The rise time of a jump of n half blocks in tenths of a second.
int32_t JumpTimeTenths(int8_t n, int32_t side);
