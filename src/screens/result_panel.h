// The results panel of the stage-clear screen.
#pragma once
#include <cstdint>
#include <vector>

struct DDSURFACEDATA;

// The progress record's totals of the kinds the stage and the play mode show,
// one row each, and a marker per new place (places: per kind, -1 = none).
void DrawResultPanel(DDSURFACEDATA* dst, int32_t x, int32_t y, const std::vector<int32_t>& places);
