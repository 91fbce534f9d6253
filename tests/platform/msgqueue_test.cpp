/*
 * Exercises posted messages, cross-thread sends and quit handling of the message queue with real
 * threads. A window belongs to the thread that created it, so a send from another thread waits
 * until that owner pumps, and the tests control when it does. Atomics publish thread ids,
 * readiness and completion between the threads; plain results are read after a join or after the
 * flag that is set behind them.
 */
#include "platform/msgqueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock.h"

namespace {

std::atomic<int> gHandled{0};

// Doubles wParam so that a sender can tell a served send, 21 giving 42, from one that failed with
// 0.
LRESULT CountingProc(HWND, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_USER + 1) {
        ++gHandled;
        return static_cast<LRESULT>(wParam * 2);
    }
    return 0;
}

TEST(MessageQueue, CrossThreadSendBlocksUntilTheOwnerHandlesIt)
{
    gHandled = 0;
    HWND wnd = CreateWindowPlat("Owner", "", CountingProc);
    std::atomic<bool> returned{false};
    LRESULT result = 0;
    std::thread sender([&] {
        result = SendMessageA(wnd, WM_USER + 1, 21, 0);
        returned = true;
    });
    // The owner has not pumped yet: the sender must still be waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned);
    EXPECT_EQ(gHandled, 0);
    MSG m;
    while (!returned) {
        // Peeking serves the pending send even though no posted message is waiting, so its return
        // value does not matter here.
        PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
        SleepPoll(1);
    }
    sender.join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(gHandled, 1);
    DestroyWindow(wnd);
}

// Two threads sending to each other: each serves the other's send while it waits.
TEST(MessageQueue, SendersServeSendsWhileWaiting)
{
    gHandled = 0;
    HWND mine = CreateWindowPlat("A", "", CountingProc);
    HWND theirs = nullptr;
    std::atomic<bool> ready{false}, done{false};
    LRESULT fromThem = 0;
    std::thread other([&] {
        theirs = CreateWindowPlat("B", "", CountingProc);
        ready = true;
        fromThem = SendMessageA(mine, WM_USER + 1, 5, 0);
        done = true;
        // Keeps pumping after its own send has returned, since ours may arrive later.
        MSG m;
        while (GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
    });
    while (!ready) SleepPoll(1);
    // While we wait for our send, their send to us must be served.
    LRESULT fromUs = SendMessageA(theirs, WM_USER + 1, 8, 0);
    // Our send may return first, so keep pumping until theirs has been served too.
    while (!done) { MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); SleepPoll(1); }
    EXPECT_EQ(fromUs, 16);
    EXPECT_EQ(fromThem, 10);
    PostThreadMessageA(GetWindowThreadProcessId(theirs, nullptr), WM_QUIT, 0, 0);
    other.join();
    DestroyWindow(mine);
}

TEST(MessageQueue, NestedLoopDoesNotLoseQuit)
{
    plat::EnsureQueue();
    PostQuitMessage(3);
    int code = -1;
    // The condition never holds, so the quit is what ends this loop.
    EXPECT_FALSE(plat::PumpUntil([] { return false; }, &code));
    EXPECT_EQ(code, 3);
    // The outer loop still gets it.
    MSG m;
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

TEST(MessageQueue, PostedMessagesComeBeforeQuitAndThreadPostsNeedAQueue)
{
    std::atomic<DWORD> tid{0};
    std::atomic<bool> go{false};
    std::vector<UINT> got;
    std::thread t([&] {
        // Published before the thread has a queue; go holds it there until the failing post has
        // been checked.
        tid = GetCurrentThreadId();
        while (!go) SleepPoll(1);
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // creates the queue
        while (GetMessageA(&m, nullptr, 0, 0)) got.push_back(m.message);
        // GetMessageA returns 0 for WM_QUIT but still fills m, so the quit is added after the
        // loop.
        got.push_back(m.message);
    });
    while (!tid) SleepPoll(1);
    EXPECT_FALSE(PostThreadMessageA(tid, WM_APP, 0, 0));
    go = true;
    while (!PostThreadMessageA(tid, WM_APP, 0, 0)) SleepPoll(1);
    PostThreadMessageA(tid, WM_USER, 0, 0);
    PostThreadMessageA(tid, WM_QUIT, 0, 0);
    t.join();
    EXPECT_EQ(got, (std::vector<UINT>{WM_APP, WM_USER, WM_QUIT}));
    EXPECT_FALSE(PostThreadMessageA(tid, WM_APP, 0, 0));  // the queue went with the thread
}

TEST(MessageQueue, StopRequestReleasesABlockedSend)
{
    // This thread owns the window and does not pump while t is sending, so the send can return
    // only through the stop request.
    HWND wnd = CreateWindowPlat("NeverPumped", "", CountingProc);
    std::atomic<DWORD> tid{0};
    std::atomic<bool> returned{false};
    std::thread t([&] {
        plat::EnsureQueue();
        tid = GetCurrentThreadId();
        SendMessageA(wnd, WM_USER + 1, 1, 0);
        returned = true;
        EXPECT_TRUE(plat::StopRequested());
        EXPECT_EQ(SendMessageA(wnd, WM_USER + 1, 1, 0), 0);  // later sends fail at once
    });
    while (!tid) SleepPoll(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned);
    plat::RequestThreadStop(tid);
    t.join();
    EXPECT_TRUE(returned);
    // The abandoned send is still in our queue; serving it later is harmless.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
    DestroyWindow(wnd);
}

TEST(MessageQueue, MessagesToADestroyedWindowAreDropped)
{
    HWND wnd = CreateWindowPlat("Gone", "", CountingProc);
    EXPECT_EQ(FindWindowA("Gone", nullptr), wnd);
    DestroyWindow(wnd);
    EXPECT_FALSE(IsWindow(wnd));
    EXPECT_EQ(FindWindowA("Gone", nullptr), nullptr);
    EXPECT_FALSE(PostMessageA(wnd, WM_CLOSE, 0, 0));
    // CountingProc would return 2 for this message, so 0 shows that it was not called.
    EXPECT_EQ(SendMessageA(wnd, WM_USER + 1, 1, 0), 0);
}

}  // namespace
