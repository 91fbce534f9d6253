// Process flags of the shell. The flags another thread reads while the
// user-interface thread writes them are atomic; the others are set during
// start-up, before the game thread exists, and only read afterwards.
#pragma once
#include <atomic>
#include <cstdint>

#include "base/rect.h"

// Started for a test play (the editor's show command; here --test-play).
extern int32_t bLaunchedByEditor;
// Set just before the game thread starts.
extern std::atomic<int32_t> bGameStarted;
// The application is active; every loop idles while it is 0. Headless runs
// have no window to activate and are always active.
extern std::atomic<int32_t> bActiveApp;
extern int32_t bWindowed;
extern int32_t nScreenBpp;
// DirectDraw full screen presents by copying instead of flipping.
extern int32_t bDDNoFlip;
// A stage or replay file was started directly; never cleared during the run.
extern int32_t bFreeStage;

// The client rectangle in screen coordinates, updated on every WM_MOVE.
extern cRect rcClientScreen;

// Completion flags of the private requests: the requester clears the flag,
// sends the request and polls the flag.
extern std::atomic<int32_t> bNameEntryDone;
extern std::atomic<int32_t> bFileDlgDone;
extern std::atomic<int32_t> nFileDlgResult;  // 1 done, 0 cancelled

// Clears every flag to its value before start-up, lets the threads start
// again after a close and counts every close asked for so far as settled (tests).
void ResetShellState();
