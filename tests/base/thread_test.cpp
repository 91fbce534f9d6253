#include "base/thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/clock.h"
#include "platform/msgqueue.h"

namespace {

void WaitFor(const std::atomic<bool>& flag)
{
    while (!flag) SleepPoll(1);
}

// An abandoned thread is gone once its queue is: the last thing it tears down
// that the process's exit would destroy too.
void WaitGone(DWORD threadId)
{
    while (plat::HasQueue(threadId)) SleepPoll(1);
}

struct PoliteArgs {
    std::atomic<UINT> firstMessage{0};
    std::atomic<bool> sawQuit{false};
};

// A procedure that reads its queue and returns on WM_QUIT.
unsigned PoliteProc(void* p)
{
    auto* a = static_cast<PoliteArgs*>(p);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) {
        UINT expected = 0;
        a->firstMessage.compare_exchange_strong(expected, m.message);
    }
    a->sawQuit = true;
    return 0;
}

TEST(Thread, ExitOnIdleObjectReturnsAtOnceAndTwiceIsHarmless)
{
    cThread th;
    EXPECT_EQ(th.ThreadId(), 0u);
    EXPECT_TRUE(th.Exit());
    EXPECT_TRUE(th.Exit());
    th.Wait();
    EXPECT_TRUE(th.Suspend());
    EXPECT_TRUE(th.Resume());
    EXPECT_EQ(th.PostUntilAccepted(WM_APP, true), 0);
    EXPECT_FALSE(th.IsHeld());
}

TEST(Thread, PoliteThreadGetsTheHandshakeAndEndsOnQuit)
{
    PoliteArgs args;
    cThread th;
    ASSERT_EQ(th.Start(PoliteProc, &args), 1);
    EXPECT_NE(th.ThreadId(), 0u);
    EXPECT_NE(th.ThreadId(), GetCurrentThreadId());
    // The queue exists once Start returns: the first post is accepted.
    EXPECT_EQ(PostThreadMessageA(th.ThreadId(), WM_APP, 0, 0), 1);
    EXPECT_TRUE(th.IsRunning());
    EXPECT_TRUE(th.Exit());
    EXPECT_TRUE(args.sawQuit);
    EXPECT_EQ(args.firstMessage.load(), WM_APP);
    EXPECT_FALSE(th.IsHeld());
    EXPECT_TRUE(th.Exit());
}

TEST(Thread, DestructionEndsTheThread)
{
    PoliteArgs args;
    {
        cThread th;
        ASSERT_EQ(th.Start(PoliteProc, &args), 1);
        EXPECT_EQ(th.PostUntilAccepted(WM_APP, false), 1);
    }
    EXPECT_TRUE(args.sawQuit);
}

struct DeafArgs {
    std::atomic<bool> done{false};
    std::atomic<int> quitsQueued{0};
};

// Never looks at its queue until it is asked to stop; then counts the WM_QUIT posts.
unsigned DeafProc(void* p)
{
    auto* a = static_cast<DeafArgs*>(p);
    while (!plat::StopRequested()) SleepPoll(1);
    MSG m;
    int quits = 0;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message == WM_QUIT) ++quits;
    a->quitsQueued = quits;
    a->done = true;
    return 0;
}

TEST(Thread, ThreadIgnoringQuitIsAskedToStopAndHasEndedWhenExitReturns)
{
    DeafArgs args;
    cThread th;
    ASSERT_EQ(th.Start(DeafProc, &args), 1);
    EXPECT_FALSE(th.Exit());
    EXPECT_FALSE(th.IsHeld());
    // Not killed: it saw the stop request and ended itself, all of it (its
    // queue too) before Exit returned, so nothing it uses is released under it.
    EXPECT_TRUE(args.done);
    EXPECT_FALSE(plat::HasQueue(th.ThreadId()));
    // One WM_QUIT before the polls and one per poll.
    EXPECT_EQ(args.quitsQueued, 201);
}

struct StuckArgs {
    std::atomic<bool> release{false};
    std::atomic<bool> done{false};
};

// Honours neither WM_QUIT nor the stop request until the test lets it go.
unsigned StuckProc(void* p)
{
    auto* a = static_cast<StuckArgs*>(p);
    WaitFor(a->release);
    a->done = true;
    return 0;
}

TEST(Thread, ThreadThatNeverEndsIsAbandonedAfterTheBoundedWait)
{
    StuckArgs args;
    cThread th;
    ASSERT_EQ(th.Start(StuckProc, &args), 1);
    EXPECT_FALSE(th.Exit());  // returns: a stuck thread cannot hang the close
    EXPECT_FALSE(th.IsHeld());
    EXPECT_FALSE(args.done);
    args.release = true;
    WaitFor(args.done);
    WaitGone(th.ThreadId());
}

std::atomic<bool> gOwnerProcCalled{false};
LRESULT OwnerProc(HWND, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_USER + 1) gOwnerProcCalled = true;
    return 7;
}

struct SendArgs {
    HWND target = nullptr;
    std::atomic<bool> sending{false};
    std::atomic<bool> done{false};
    std::atomic<LRESULT> result{-1};
};

unsigned SendingProc(void* p)
{
    auto* a = static_cast<SendArgs*>(p);
    a->sending = true;
    a->result = SendMessageA(a->target, WM_USER + 1, 0, 0);
    a->done = true;
    return 0;
}

TEST(Thread, ThreadBlockedInASendToTheExitingThreadIsAnsweredAndEndsPolitely)
{
    gOwnerProcCalled = false;
    // Owned by this thread, which pumps no messages of its own meanwhile.
    HWND wnd = CreateWindowPlat("ThreadTestOwner", "", OwnerProc);
    SendArgs args;
    args.target = wnd;
    cThread th;
    ASSERT_EQ(th.Start(SendingProc, &args), 1);
    WaitFor(args.sending);
    EXPECT_TRUE(th.Exit());
    EXPECT_TRUE(args.done);
    EXPECT_EQ(args.result, 7);
    EXPECT_TRUE(gOwnerProcCalled);
    DestroyWindow(wnd);
}

struct SuspendArgs {
    std::atomic<bool> go{false};
    std::atomic<bool> atPoint{false};
    std::atomic<bool> passed{false};
};

unsigned SuspendingProc(void* p)
{
    auto* a = static_cast<SuspendArgs*>(p);
    WaitFor(a->go);  // the test suspends first
    a->atPoint = true;
    cThread::SuspendPoint();
    a->passed = true;
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) {
    }
    return 0;
}

TEST(Thread, SuspendHoldsTheThreadAtItsSuspendPointUntilResumedAsOftenAsSuspended)
{
    SuspendArgs args;
    cThread th;
    ASSERT_TRUE(th.Suspend());  // no thread yet: nothing to record
    ASSERT_EQ(th.Start(SuspendingProc, &args), 1);
    EXPECT_TRUE(th.Suspend());
    EXPECT_TRUE(th.Suspend());
    args.go = true;
    WaitFor(args.atPoint);
    for (int i = 0; i < 20; ++i) SleepPoll(1);
    EXPECT_FALSE(args.passed);
    EXPECT_TRUE(th.Resume());
    for (int i = 0; i < 20; ++i) SleepPoll(1);
    EXPECT_FALSE(args.passed);
    EXPECT_TRUE(th.Resume());
    WaitFor(args.passed);
    EXPECT_TRUE(th.Exit());
}

TEST(Thread, ExitResumesASuspendedThreadSoItSeesTheQuit)
{
    SuspendArgs args;
    cThread th;
    ASSERT_EQ(th.Start(SuspendingProc, &args), 1);
    th.Suspend();
    args.go = true;
    WaitFor(args.atPoint);
    // Ending politely proves the resume: a thread left suspended would be abandoned.
    EXPECT_TRUE(th.Exit());
    EXPECT_TRUE(args.passed);
}

unsigned ReturningProc(void* p)
{
    static_cast<std::atomic<int>*>(p)->fetch_add(1);
    return 0;
}

TEST(Thread, ThreadThatEndedKeepsItsHandleUntilWait)
{
    std::atomic<int> runs{0};
    cThread th;
    ASSERT_EQ(th.Start(ReturningProc, &runs), 1);
    while (th.IsRunning()) SleepPoll(1);
    EXPECT_TRUE(th.IsHeld());
    th.Wait();
    EXPECT_FALSE(th.IsHeld());
    th.Wait();
    // The object can start again; the new thread has a new id.
    DWORD first = th.ThreadId();
    ASSERT_EQ(th.Start(ReturningProc, &runs), 1);
    EXPECT_NE(th.ThreadId(), first);
    th.Wait();
    EXPECT_EQ(runs, 2);
}

TEST(Thread, WaitReturnsWhenTheThreadEnds)
{
    PoliteArgs args;
    cThread th;
    ASSERT_EQ(th.Start(PoliteProc, &args), 1);
    PostThreadMessageA(th.ThreadId(), WM_QUIT, 0, 0);
    th.Wait();
    EXPECT_TRUE(args.sawQuit);
    EXPECT_FALSE(th.IsHeld());
}

TEST(Thread, HandshakeGivesUpOnAThreadThatHasEnded)
{
    std::atomic<int> runs{0};
    cThread th;
    ASSERT_EQ(th.Start(ReturningProc, &runs), 1);
    while (th.IsRunning()) SleepPoll(1);
    // Accepted or not (the queue closes just after the procedure returns), it returns.
    th.PostUntilAccepted(WM_APP, true);
    th.Wait();
    EXPECT_EQ(th.PostUntilAccepted(WM_APP, true), 0);
}

TEST(Thread, CloseHandlingExitWhileTheStarterWaits)
{
    // The starter waits for the thread, another thread ends it: both return.
    PoliteArgs args;
    cThread th;
    ASSERT_EQ(th.Start(PoliteProc, &args), 1);
    std::atomic<bool> waited{false};
    cThread starter;
    struct Ctx {
        cThread* th;
        std::atomic<bool>* waited;
    } ctx{&th, &waited};
    ASSERT_EQ(starter.Start(
                  [](void* p) -> unsigned {
                      auto* c = static_cast<Ctx*>(p);
                      c->th->Wait();
                      *c->waited = true;
                      return 0;
                  },
                  &ctx),
              1);
    EXPECT_TRUE(th.Exit());
    starter.Wait();
    EXPECT_TRUE(waited);
    EXPECT_TRUE(args.sawQuit);
}

}  // namespace

TEST(Thread, WaitEndWakesOnTheEndAndKeepsTheHandle)
{
    cThread idle;
    EXPECT_TRUE(idle.WaitEnd(1));  // none held
    StuckArgs args;
    cThread th;
    ASSERT_EQ(th.Start(StuckProc, &args), 1);
    EXPECT_FALSE(th.WaitEnd(1));
    EXPECT_TRUE(th.IsRunning());
    args.release = true;
    EXPECT_TRUE(th.WaitEnd(60000));
    EXPECT_TRUE(args.done);
    EXPECT_FALSE(th.IsRunning());
    EXPECT_TRUE(th.IsHeld());  // only Wait closes it
    th.Wait();
    EXPECT_FALSE(th.IsHeld());
}
