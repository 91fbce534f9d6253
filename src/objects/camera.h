// The game-play scene's camera as the objects see it.
#pragma once
#include "play/scroll_axis.h"

// The scene's axes; zeroed stand-ins while no game scene exists.
const cScrollAxis& CameraX();
const cScrollAxis& CameraY();
// Both axes from one look-up, for the view tests every object makes each step.
struct cCameraAxes {
    const cScrollAxis* pX;
    const cScrollAxis* pY;
};
cCameraAxes CameraAxes();

// An axis scrolls by itself while it has a speed and has not met its limit.
inline bool AutoScrolls(const cScrollAxis& a) { return a.m_dCamAutoSpeed != 0 && !a.m_bCamAtLimit; }
// How far the camera moves in one step.
inline double CameraVelocity(const cScrollAxis& a) { return AutoScrolls(a) ? a.m_dCamAutoSpeed : 0.0; }

// The logical screen.
constexpr int32_t kViewW = 640;
constexpr int32_t kViewH = 480;
