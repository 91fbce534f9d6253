// Conversions between the units of definitions and per-step motion, the
// circle and wave angles, and the spans that distance tests measure.
#pragma once
#include <cstdint>

class cObj;

// Speeds beyond the stage's limit are held to it; a speed that is not a
// number moves nothing, so no position can become one.
double LimitSpeed(double& v);
// A value per second as a value per logic step.
double PerSecondToPerStep(double v);
// The speeds an impact of the given strength gives along (dx, dy).
void ImpactToSpeeds(double& outX, double& outY, int8_t strength, double dx, double dy);
// One step around a circle (displacement) or along a wave (acceleration);
// both advance the angle accumulator by step and wrap it once at 360 x N.
double AdvanceAngle(double radius, double k, double& angle, double step, double phase);
double AdvanceWaveAngle(double radius, double k, double& angle, double step, double phase);

// The span an object of the given size at base covers, with its extensions.
void DistanceSpan(int32_t& low, int32_t& high, int32_t base, int32_t size, int32_t extendLow, int32_t extendHigh,
                  int32_t whole);
bool InDistanceSpan(int32_t base, int32_t size, int32_t otherLow, int32_t otherHigh, int32_t inset, int32_t extendLow,
                    int32_t extendHigh, int32_t whole, int32_t adjust, const cObj* other);

// The fixed picture a shot draws from: the sheet, or its alternative 18 on.
int32_t ShotSheetIndex(int32_t sheet, int32_t alternative);
