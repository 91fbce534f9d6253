// Getting the surfaces back after the display was taken away: the Direct3D
// device reset (user-interface thread) and the DirectDraw surface restore
// (game thread, at the start of a frame).
#pragma once
#include <cstdint>

// 1 when the device works again (also under DirectDraw, where there is
// nothing to do); 0 while it cannot be reset yet or the reset failed. What it
// released stays released until a later call succeeds.
int32_t DDRestoreSurface();
// Restores the primary, the back buffer and the fixed surface table after the
// primary reported a loss; true also when nothing was lost.
bool DDRestore();
// The DirectDraw primary surface reports DDERR_SURFACELOST.
bool DDPrimaryLost();
