// A test aid: Linux never takes the display away from the program, so this
// does, and the restore paths run as they would after a mode switch. The loss
// overwrites every surface that the device would lose with a poison pattern;
// then Direct3D presents fail until the device is restored, and the DirectDraw
// primary surface reports the loss at the next frame's check.
#pragma once
#include <cstdint>

// Loses the display now; under Direct3D the first resetRefusals resets are
// answered "not resettable yet".
void DDLoseDisplay(int32_t resetRefusals);
// The pixel value a lost surface is filled with at the current depth.
uint32_t DDPoisonPixel();

namespace dd {
// Called by each present before it shows frame number frame (from 1): loses
// the display when the run asked for it at that frame (--lose-display).
void LoseDisplayIfDue(uint64_t frame);
// Under Direct3D in full screen only the program's return to the foreground
// asks for the restore: the aid plays that return after a failed present.
void SendActivationAfterLoss();
}  // namespace dd
