// Thread object: one worker thread at a time (the game loop, the pause and
// ranking frames, the stage loader), started, waited for, suspended and ended.
//
// Nothing is ever killed. Suspension and stopping are cooperative:
// - Suspend takes effect where the thread passes cThread::SuspendPoint (its
//   frame loop does, once per turn). Around the name entry the game thread is
//   blocked in a send to the user-interface thread for the whole suspension,
//   so there the suspension holds without it.
// - Exit posts WM_QUIT and, while it polls, answers what the thread sends to
//   the calling thread, so a sender blocked there gets back to its queue. A
//   thread that has not ended after 200 polls of 1 ms is asked to stop
//   (plat::RequestThreadStop) and waited for until it ends at its next wait
//   point; only one that does not end within a second is abandoned (the
//   object lets go of it). The waits that honour a stop request: SendMessageA (returns 0), WaitMessage, plat::WaitMessageFor,
//   plat::PumpUntil, cThread::SuspendPoint and the frame pacing loops
//   (PaceFrameDD, PaceFrameD3D). GetMessageA ends on the WM_QUIT that Exit posts.
//   Sleep and cThread::Wait do not: Wait ends when the thread ends or when
//   another thread's Exit has let it go.
#pragma once
#include <memory>
#include <mutex>

#include "platform/wintypes.h"

using THREADPROC = unsigned (*)(void* arg);

class cThread {
public:
    cThread() = default;
    ~cThread();
    cThread(const cThread&) = delete;
    cThread& operator=(const cThread&) = delete;

    // Starts proc(arg) at once on a thread with its own message queue, so that
    // posts to ThreadId() succeed from the moment Start returns. 1, or 0 when
    // the thread could not be created or starts are barred. A thread still
    // held is let go first (joined when it has ended, otherwise abandoned).
    int Start(THREADPROC proc, void* arg);
    // While barred, Start starts nothing. The close bars every worker before
    // it ends them in order: a thread started behind its Exit by one still
    // running would outlive the shutdown, and its starter would wait for it.
    void BarStarts(bool bBarred);
    bool StartsBarred() const;
    // Polls every millisecond until the thread has ended, then closes it.
    // Returns at once when no thread is held. The polls leave the virtual clock alone.
    void Wait();
    // Blocks up to ms (real time) for the thread's end, waking at once when it
    // ends; true when it has ended or none is held. Closes nothing.
    bool WaitEnd(DWORD ms);
    // Cooperative: true when no thread is held or the request was recorded.
    bool Suspend();
    bool Resume();
    // Resumes, posts WM_QUIT and polls 200 times 1 ms (real time), serving the
    // messages sent to the calling thread; then asks the thread to stop and
    // waits up to a second more for its end before abandoning it. True when
    // the thread ended within the polls (or none was held), false when it had
    // to be asked to stop.
    bool Exit();

    // The starters' handshake: posts msg (no parameters) to the thread until
    // the post is accepted. Gives up when the thread has ended or none is held,
    // so a thread that ends at once cannot hang its starter. yield: give up the
    // time slice between attempts.
    BOOL PostUntilAccepted(UINT msg, bool yield);

    // Id of the last thread started (0 before any start).
    DWORD ThreadId() const;
    // A thread is held (started, not yet closed by Wait or Exit).
    bool IsHeld() const;
    // A thread is held and its procedure has not returned.
    bool IsRunning() const;

    // Called by a thread procedure at its wait points: blocks while its own
    // object asks it to be suspended (until resumed or asked to stop).
    // No effect on threads not started by a cThread.
    static void SuspendPoint();

private:
    struct Handle;
    std::shared_ptr<Handle> Held() const;
    // Takes h out of the slot when it is still there; the caller then owns it.
    bool TakeHandle(const std::shared_ptr<Handle>& h);

    DWORD m_nThreadId = 0;
    std::shared_ptr<Handle> m_hThread;
    bool m_bStartsBarred = false;
    // Only the handle slot and the bar are guarded: the starter and the
    // user-interface thread's close handling use the same object. No wait
    // holds it.
    mutable std::mutex m_mutex;
};
