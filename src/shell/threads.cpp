/*
 * Walks one table of the four thread objects, so an entry added there joins suspend, resume and
 * bar alike.
 */
#include "shell/threads.h"

namespace {
cThread* const kAll[] = {&thGame, &thPause, &thRanking, &thLoadStage};
}

void SuspendAllThreads()
{
    for (cThread* t : kAll) t->Suspend();
}

void ResumeAllThreads()
{
    for (cThread* t : kAll) t->Resume();
}

void BarAllThreadStarts(bool bBarred)
{
    for (cThread* t : kAll) t->BarStarts(bBarred);
}
