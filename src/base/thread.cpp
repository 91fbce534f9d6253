#include "base/thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <new>
#include <system_error>
#include <thread>

#include "base/box.h"
#include "base/log.h"
#include "platform/clock.h"
#include "platform/msgqueue.h"
#include "platform/thread_exit.h"

namespace {

constexpr int kExitPolls = 200;
// After the stop request, how long (real time) a thread may take to reach its
// next wait point and end before it is abandoned.
constexpr auto kStopWait = std::chrono::milliseconds(1000);

// What the thread itself and its object share; it outlives either side.
struct ThreadState {
    std::atomic<bool> ended{false};
    std::atomic<int> suspendCount{0};
    // Signalled at the end, for waiters that should not sleep past it.
    std::mutex mtxEnd;
    std::condition_variable cvEnd;
};

thread_local ThreadState* tState = nullptr;

}  // namespace

struct cThread::Handle {
    std::thread thread;
    std::shared_ptr<ThreadState> state;

    // Joins a thread that has ended; lets go of one that has not.
    void Release()
    {
        if (!thread.joinable()) return;
        if (state->ended.load(std::memory_order_acquire) && thread.get_id() != std::this_thread::get_id())
            thread.join();
        else
            thread.detach();
    }
    ~Handle() { Release(); }
};

cThread::~cThread() { Exit(); }

std::shared_ptr<cThread::Handle> cThread::Held() const
{
    std::lock_guard lock(m_mutex);
    return m_hThread;
}

bool cThread::TakeHandle(const std::shared_ptr<Handle>& h)
{
    std::lock_guard lock(m_mutex);
    if (m_hThread != h) return false;
    m_hThread.reset();
    return true;
}

void cThread::BarStarts(bool bBarred)
{
    std::lock_guard lock(m_mutex);
    m_bStartsBarred = bBarred;
}

bool cThread::StartsBarred() const
{
    std::lock_guard lock(m_mutex);
    return m_bStartsBarred;
}

int cThread::Start(THREADPROC proc, void* arg)
{
    if (StartsBarred()) return 0;
    if (auto old = Held(); old && TakeHandle(old)) old->Release();

    auto h = std::make_shared<Handle>();
    h->state = std::make_shared<ThreadState>();
    std::promise<DWORD> idPromise;
    std::future<DWORD> idFuture = idPromise.get_future();
    // The procedure starts once the handle is stored, so IsRunning and
    // ThreadId are true for it from its first line (the state log asks).
    std::promise<bool> goPromise;  // false: barred meanwhile, the procedure never runs
    std::shared_future<bool> go = goPromise.get_future().share();
    try {
        h->thread = std::thread([proc, arg, state = h->state, idPromise = std::move(idPromise), go]() mutable {
            tState = state.get();
            // The queue exists before the starter learns the id, so no post is lost.
            plat::EnsureQueue();
            idPromise.set_value(GetCurrentThreadId());
            if (go.get()) {
                // Out of memory is fatal the program's way: the box, then the close.
                try {
                    proc(arg);
                } catch (const std::bad_alloc&) {
                    OutOfMemory();
                }
            }
            plat::ThreadExitCleanup();
            tState = nullptr;
            {
                std::lock_guard lock(state->mtxEnd);
                state->ended.store(true, std::memory_order_release);
            }
            state->cvEnd.notify_all();
        });
    } catch (const std::system_error&) {
        return 0;
    }
    DWORD id = idFuture.get();
    bool barred;
    {
        // The bar and the slot together: a close that barred starts either
        // finds this thread held or sees it never run.
        std::lock_guard lock(m_mutex);
        barred = m_bStartsBarred;
        if (!barred) {
            m_nThreadId = id;
            m_hThread = h;
        }
    }
    goPromise.set_value(!barred);
    if (barred) {
        h->thread.join();
        return 0;
    }
    return 1;
}

void cThread::Wait()
{
    for (;;) {
        auto h = Held();
        if (!h) return;  // none held, or another thread's Exit closed it
        if (h->state->ended.load(std::memory_order_acquire)) {
            if (TakeHandle(h)) h->Release();
            return;
        }
        SleepPoll(1);
    }
}

bool cThread::WaitEnd(DWORD ms)
{
    auto h = Held();
    if (!h) return true;
    std::unique_lock lock(h->state->mtxEnd);
    return h->state->cvEnd.wait_for(lock, std::chrono::milliseconds(ms),
                                    [&] { return h->state->ended.load(std::memory_order_acquire); });
}

bool cThread::Suspend()
{
    if (auto h = Held()) h->state->suspendCount.fetch_add(1);
    return true;
}

bool cThread::Resume()
{
    if (auto h = Held()) {
        int n = h->state->suspendCount.load();
        while (n > 0 && !h->state->suspendCount.compare_exchange_weak(n, n - 1)) {
        }
    }
    return true;
}

bool cThread::Exit()
{
    auto h = Held();
    if (!h) return true;
    // However often it was suspended, it must run to see WM_QUIT.
    h->state->suspendCount.store(0);
    DWORD id = ThreadId();

    ErrLog("Exit A");
    PostThreadMessageA(id, WM_QUIT, 0, 0);
    ErrLog("Exit B");
    ErrLog("Exit C");

    auto hasEnded = [&h] { return h->state->ended.load(std::memory_order_acquire); };
    // Real milliseconds: this is a grace period for the thread, not game time.
    // A thread blocked in a send to this one is answered, so it gets back to
    // its queue and sees the WM_QUIT.
    auto poll = [] {
        plat::ServeSentMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    bool ended = true;
    for (int polls = 0; !hasEnded();) {
        poll();
        PostThreadMessageA(id, WM_QUIT, 0, 0);
        if (++polls >= kExitPolls) {
            ended = false;
            break;
        }
    }
    if (!ended) {
        // Whatever the thread draws with is released once this returns, so it
        // must really have ended by then: wait for it after the stop request.
        plat::RequestThreadStop(id);
        const auto until = std::chrono::steady_clock::now() + kStopWait;
        while (!hasEnded() && std::chrono::steady_clock::now() < until) poll();
        if (!hasEnded()) ErrLog("Exit abandoned");
    }

    ErrLog("Exit D");
    if (TakeHandle(h)) h->Release();
    ErrLog("Exit E");
    return ended;
}

BOOL cThread::PostUntilAccepted(UINT msg, bool yield)
{
    for (;;) {
        auto h = Held();
        if (!h) return 0;
        if (PostThreadMessageA(ThreadId(), msg, 0, 0)) return 1;
        if (h->state->ended.load(std::memory_order_acquire)) return 0;
        if (yield) std::this_thread::yield();
    }
}

DWORD cThread::ThreadId() const
{
    std::lock_guard lock(m_mutex);
    return m_nThreadId;
}

bool cThread::IsHeld() const { return Held() != nullptr; }

bool cThread::IsRunning() const
{
    auto h = Held();
    return h && !h->state->ended.load(std::memory_order_acquire);
}

void cThread::SuspendPoint()
{
    ThreadState* s = tState;
    if (!s) return;
    // A suspended thread must not move the virtual clock.
    while (s->suspendCount.load() > 0 && !plat::StopRequested()) SleepPoll(1);
}
