// The game thread's procedure: one frame of the scene manager per turn while
// the application is active, until WM_QUIT (or a frame that fails).
#pragma once

unsigned GameLoop(void* arg);
