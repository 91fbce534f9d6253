// The process's thread objects: the game loop, the pause and ranking frames
// and the stage loader. Members of the global block (globals.h), idle until
// started.
#pragma once
#include "base/thread.h"

extern cThread& thGame;
extern cThread& thPause;
extern cThread& thRanking;
extern cThread& thLoadStage;

// Around the name entry: suspend, or resume, thGame, thPause, thRanking and
// thLoadStage in that order (an object holding no thread is skipped).
// User-interface thread only.
void SuspendAllThreads();
void ResumeAllThreads();

// The close bars every thread object's starts (cThread::BarStarts) before it
// ends them; false lifts the bars (tests).
void BarAllThreadStarts(bool bBarred);
