/*
 * Defines the shell's process-wide flags and the one function that puts them back to their
 * start-up values. Nothing here takes a lock: each atomic is stored on its own, so a thread
 * running during the reset could see old and new flags mixed.
 */
#include "shell/shell_state.h"

#include "platform/msgqueue.h"
#include "shell/main_wnd.h"
#include "shell/threads.h"

int32_t bLaunchedByEditor = 0;
std::atomic<int32_t> bGameStarted{0};
std::atomic<int32_t> bActiveApp{0};
int32_t bWindowed = 0;
int32_t nScreenBpp = 0;
int32_t bDDNoFlip = 0;
int32_t bFreeStage = 0;
cRect rcClientScreen;
std::atomic<int32_t> bNameEntryDone{0};
std::atomic<int32_t> bFileDlgDone{0};
std::atomic<int32_t> nFileDlgResult{0};

void ResetShellState()
{
    bLaunchedByEditor = 0;
    bGameStarted = 0;
    bActiveApp = 0;
    bWindowed = 0;
    nScreenBpp = 0;
    bDDNoFlip = 0;
    bFreeStage = 0;
    rcClientScreen = cRect{};
    bNameEntryDone = 0;
    bFileDlgDone = 0;
    nFileDlgResult = 0;
    BarAllThreadStarts(false);
    // A close a test posted to a window of its own never reaches OnClose.
    MainWnd.m_nClosesTaken = plat::FrameThreadClosesPosted();
}
