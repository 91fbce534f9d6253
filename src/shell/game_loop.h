// The game thread's procedure.
#pragma once

// Runs frames while the application is active until WM_QUIT. Returns 1.
unsigned GameLoop(void* arg);
