// Turning a target point into a velocity.
#pragma once
#include <cstdint>

class cObj;

// Sides a homing step reports: toward the left, toward the right, neither.
constexpr int32_t kSideNone = 0;
constexpr int32_t kSideLeft = 1;
constexpr int32_t kSideRight = 2;

// The velocity of the given speed from (fromX, fromY) toward (toX, toY), with
// the camera's motion taken out where mover and target differ; a negative
// speed flees unless fleeOff. 1 when stop is set and the point is in reach.
int32_t HomingStep(double& vx, double& vy, int32_t& side, const cObj* target, double fromX, double fromY, double toX,
                   double toY, double speed, int32_t moverSync, int32_t fleeOff, int32_t stop);
