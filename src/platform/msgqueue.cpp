/*
 * Gives each thread a queue with two kinds of message: sent ones, whose sender waits for a result,
 * and posted ones, which wait to be fetched. Queues are found by thread id in a registry under
 * gRegistryMutex, which also guards the window list; each queue has a mutex and condition variable
 * of its own. A fetch first releases the tickets of earlier fetches, then serves sent messages,
 * then looks at posted ones. Window procedures run with none of these locks held, so they may call
 * back into these functions.
 */
#include "platform/msgqueue.h"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/clock.h"

struct PlatWindow {
    std::string className;
    std::string title;
    WNDPROC proc = nullptr;
    DWORD ownerThread = 0;
    // Cleared by DestroyWindow while the object stays in gWindows, so an old handle still finds
    // its entry and is seen as dead.
    bool alive = true;
};

namespace {

struct Queue;

// Shared by sender and receiver, so it outlives a sender that gave up early on a stop request. The
// sender's queue mutex guards result and done, not the receiver's.
struct SentMsg {
    MSG msg;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<Queue> sender;
};

// Set once the receiving thread has handled a posted message: it asked for its
// next message, or it ended.
struct HandledTicket {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    void Release()
    {
        std::lock_guard lock(mutex);
        done = true;
        cv.notify_all();
    }
};

struct PostedMsg {
    MSG msg;
    // Null for ordinary posts; PostThreadMessageWait sets it and blocks on it.
    std::shared_ptr<HandledTicket> ticket;
};

struct Queue {
    DWORD threadId = 0;
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<PostedMsg> posted;
    // Tickets of messages taken by the thread and not yet known to be handled.
    std::vector<std::shared_ptr<HandledTicket>> taken;
    std::deque<std::shared_ptr<SentMsg>> sent;
    // A flag, not an entry in posted, so WM_QUIT comes out only when no posted message matches. A
    // second PostQuitMessage before it is taken just replaces the code.
    bool quitPending = false;
    int quitCode = 0;
    bool stopRequested = false;
    // Set while the owning thread ends. Another thread may have looked the queue up just before,
    // and this tells it that nothing will drain the queue any more.
    bool closed = false;
};

// Never destroyed: a thread abandoned at exit may still be tearing down its queue.
std::mutex& gRegistryMutex = *new std::mutex;
std::map<DWORD, std::shared_ptr<Queue>>& gQueues = *new std::map<DWORD, std::shared_ptr<Queue>>;
// Kept for the process lifetime: HWNDs are never reused.
std::vector<std::unique_ptr<PlatWindow>>& gWindows = *new std::vector<std::unique_ptr<PlatWindow>>;
// Ids start at 1, so 0 can mean "no id yet" in tThreadId and "not set" in gUiThread.
std::atomic<DWORD> gNextThreadId{1};
std::atomic<DWORD> gUiThread{0};

thread_local DWORD tThreadId = 0;

void CompleteSent(const std::shared_ptr<SentMsg>& s, LRESULT result)
{
    // The sender waits on its own queue's condition variable, so one wait covers both this reply
    // and messages sent to it meanwhile.
    std::lock_guard lock(s->sender->mutex);
    s->result = result;
    s->done = true;
    s->sender->cv.notify_all();
}

// Removes the thread's queue when the thread ends and releases anyone waiting on it.
struct QueueOwner {
    std::shared_ptr<Queue> queue;
    ~QueueOwner()
    {
        if (!queue) return;
        {
            // Unregistering comes first, so new lookups fail; closed then turns away those that
            // already hold the queue.
            std::lock_guard lock(gRegistryMutex);
            gQueues.erase(queue->threadId);
        }
        std::deque<std::shared_ptr<SentMsg>> pending;
        std::deque<PostedMsg> posted;
        std::vector<std::shared_ptr<HandledTicket>> taken;
        {
            std::lock_guard lock(queue->mutex);
            queue->closed = true;
            pending.swap(queue->sent);
            posted.swap(queue->posted);
            taken.swap(queue->taken);
        }
        // Done after the queue's lock is dropped, because CompleteSent locks the sender's queue
        // and two queue mutexes would otherwise be held at once. Senders whose message was not
        // served get 0.
        for (auto& s : pending) CompleteSent(s, 0);
        for (auto& p : posted)
            if (p.ticket) p.ticket->Release();
        for (auto& t : taken) t->Release();
    }
};
thread_local QueueOwner tQueue;

std::shared_ptr<Queue> OwnQueue()
{
    if (!tQueue.queue) {
        auto q = std::make_shared<Queue>();
        q->threadId = GetCurrentThreadId();
        tQueue.queue = q;
        std::lock_guard lock(gRegistryMutex);
        gQueues[q->threadId] = q;
    }
    return tQueue.queue;
}

std::shared_ptr<Queue> FindQueue(DWORD threadId)
{
    std::lock_guard lock(gRegistryMutex);
    auto it = gQueues.find(threadId);
    return it == gQueues.end() ? nullptr : it->second;
}

// Compares the handle with the listed windows without dereferencing it, so a handle that was never
// a window simply yields false.
bool WindowAlive(HWND hwnd)
{
    if (!hwnd) return false;
    std::lock_guard lock(gRegistryMutex);
    for (auto& w : gWindows)
        if (w.get() == hwnd) return w->alive;
    return false;
}

// Copies the procedure under the lock and calls it after release: gRegistryMutex is not recursive,
// and a procedure that creates or destroys a window takes it again. A dead or unknown window gives
// 0.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = nullptr;
    {
        std::lock_guard lock(gRegistryMutex);
        for (auto& w : gWindows)
            if (w.get() == hwnd && w->alive) proc = w->proc;
    }
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Handles every message sent to this thread's queue. Returns true if any was handled.
bool ServeSent(Queue& q)
{
    bool any = false;
    for (;;) {
        std::shared_ptr<SentMsg> s;
        {
            std::lock_guard lock(q.mutex);
            if (q.sent.empty()) return any;
            // Taken off before the call: if the procedure sends a message itself, the nested
            // ServeSent continues with the next entry instead of running this one again.
            s = q.sent.front();
            q.sent.pop_front();
        }
        any = true;
        LRESULT r = CallProc(s->msg.hwnd, s->msg.message, s->msg.wParam, s->msg.lParam);
        CompleteSent(s, r);
    }
}

bool InFilter(const MSG& m, HWND hwnd, UINT lo, UINT hi)
{
    // Thread messages carry a null hwnd, so a fetch for a specific window passes over them.
    if (hwnd && m.hwnd != hwnd) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

// Takes one posted message, or WM_QUIT once the posted ones are gone.
bool TakePosted(Queue& q, MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove)
{
    std::lock_guard lock(q.mutex);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!InFilter(it->msg, hwnd, lo, hi)) continue;
        *out = it->msg;
        if (remove) {
            // Removal is not yet handling, so the ticket moves to taken and is released at the
            // thread's next fetch. A peek that leaves the message queued leaves its ticket there
            // too.
            if (it->ticket) q.taken.push_back(it->ticket);
            q.posted.erase(it);
        }
        return true;
    }
    // Neither hwnd nor the range is applied here, so even a filtered fetch receives WM_QUIT once
    // nothing posted matches.
    if (q.quitPending) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0};
        if (remove) q.quitPending = false;
        return true;
    }
    return false;
}

BOOL PostTo(DWORD threadId, const MSG& m, std::shared_ptr<HandledTicket> ticket = nullptr)
{
    auto q = FindQueue(threadId);
    if (!q) return 0;
    std::lock_guard lock(q->mutex);
    if (q->closed) return 0;
    q->posted.push_back(PostedMsg{m, std::move(ticket)});
    q->cv.notify_all();
    return 1;
}

// The thread asks for its next message: what it took before has been handled.
void ReleaseTaken(Queue& q)
{
    std::vector<std::shared_ptr<HandledTicket>> taken;
    {
        std::lock_guard lock(q.mutex);
        if (q.taken.empty()) return;
        taken.swap(q.taken);
    }
    for (auto& t : taken) t->Release();
}

}  // namespace

DWORD GetCurrentThreadId()
{
    if (tThreadId == 0) tThreadId = gNextThreadId++;
    return tThreadId;
}

HWND CreateWindowPlat(const std::string& className, const std::string& title, WNDPROC proc)
{
    // The owner needs a queue before the handle can be used, or posts and sends to the window
    // would find none and fail.
    OwnQueue();
    auto w = std::make_unique<PlatWindow>();
    w->className = className;
    w->title = title;
    w->proc = proc;
    w->ownerThread = GetCurrentThreadId();
    HWND hwnd = w.get();
    {
        std::lock_guard lock(gRegistryMutex);
        // CallProc looks the procedure up in gWindows, so the window must be listed before
        // WM_CREATE can reach it.
        gWindows.push_back(std::move(w));
    }
    CallProc(hwnd, WM_CREATE, 0, 0);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd)
{
    if (!WindowAlive(hwnd)) return 0;
    // Sent while the window is still alive, since CallProc skips dead ones.
    CallProc(hwnd, WM_DESTROY, 0, 0);
    std::lock_guard lock(gRegistryMutex);
    hwnd->alive = false;
    return 1;
}

BOOL IsWindow(HWND hwnd) { return WindowAlive(hwnd) ? 1 : 0; }

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId)
{
    if (processId) *processId = static_cast<DWORD>(getpid());
    if (!WindowAlive(hwnd)) return 0;
    return hwnd->ownerThread;
}

void SetWindowTextA(HWND hwnd, const std::string& title)
{
    std::lock_guard lock(gRegistryMutex);
    if (hwnd) hwnd->title = title;
}

std::string GetWindowTextA(HWND hwnd)
{
    std::lock_guard lock(gRegistryMutex);
    return hwnd ? hwnd->title : std::string();
}

HWND FindWindowA(const char* className, const char* title)
{
    std::lock_guard lock(gRegistryMutex);
    for (auto& w : gWindows) {
        if (!w->alive) continue;
        if (className && w->className != className) continue;
        if (title && w->title != title) continue;
        return w.get();
    }
    return nullptr;
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_CLOSE) DestroyWindow(hwnd);
    return 0;
}

namespace {
std::atomic<uint64_t> gFrameThreadCloses{0};
}  // namespace

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!WindowAlive(hwnd)) return 0;
    if (!PostTo(hwnd->ownerThread, MSG{hwnd, msg, wParam, lParam})) return 0;
    // Counted only after the post succeeded. The release order pairs with the acquire load in
    // FrameThreadClosesPosted, so a reader that sees the new count knows the message was queued
    // before it.
    if (msg == WM_CLOSE && plat::IsFrameThread() && hwnd->ownerThread != GetCurrentThreadId())
        gFrameThreadCloses.fetch_add(1, std::memory_order_release);
    return 1;
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PostTo(threadId, MSG{nullptr, msg, wParam, lParam});
}

namespace plat {

uint64_t FrameThreadClosesPosted() { return gFrameThreadCloses.load(std::memory_order_acquire); }

BOOL PostThreadMessageWait(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto ticket = std::make_shared<HandledTicket>();
    if (!PostTo(threadId, MSG{nullptr, msg, wParam, lParam}, ticket)) return 0;
    std::unique_lock lock(ticket->mutex);
    // There is no timeout. The wait ends through ReleaseTaken at the target's next fetch after
    // taking the message, or through QueueOwner when the target thread ends.
    ticket->cv.wait(lock, [&] { return ticket->done; });
    return 1;
}

}  // namespace plat

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!WindowAlive(hwnd)) return 0;
    if (hwnd->ownerThread == GetCurrentThreadId()) return CallProc(hwnd, msg, wParam, lParam);

    auto self = OwnQueue();
    {
        std::lock_guard lock(self->mutex);
        if (self->stopRequested) return 0;
    }
    auto target = FindQueue(hwnd->ownerThread);
    if (!target) return 0;
    auto s = std::make_shared<SentMsg>();
    s->msg = MSG{hwnd, msg, wParam, lParam};
    s->sender = self;
    {
        std::lock_guard lock(target->mutex);
        if (target->closed) return 0;
        target->sent.push_back(s);
        target->cv.notify_all();
    }
    // Each round serves incoming sends with no lock held, then tests for the reply under the mutex
    // that CompleteSent takes, so a reply arriving in between is not missed. A reply wins over a
    // stop request because done is tested first. After a stop the receiver may still run the
    // message; its result is then ignored.
    for (;;) {
        ServeSent(*self);
        std::unique_lock lock(self->mutex);
        if (s->done) return s->result;
        if (self->stopRequested) return 0;
        self->cv.wait(lock, [&] { return s->done || !self->sent.empty() || self->stopRequested; });
        if (s->done) return s->result;
    }
}

void PostQuitMessage(int exitCode)
{
    auto q = OwnQueue();
    std::lock_guard lock(q->mutex);
    q->quitPending = true;
    q->quitCode = exitCode;
    q->cv.notify_all();
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg)
{
    auto q = OwnQueue();
    // Released even if this call then finds no message: asking is what counts as having handled
    // the earlier ones.
    ReleaseTaken(*q);
    ServeSent(*q);
    return TakePosted(*q, msg, hwnd, filterMin, filterMax, removeMsg & PM_REMOVE) ? 1 : 0;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    auto q = OwnQueue();
    ReleaseTaken(*q);
    for (;;) {
        ServeSent(*q);
        if (TakePosted(*q, msg, hwnd, filterMin, filterMax, true)) return msg->message == WM_QUIT ? 0 : 1;
        std::unique_lock lock(q->mutex);
        q->cv.wait(lock, [&] { return !q->sent.empty() || !q->posted.empty() || q->quitPending; });
    }
}

BOOL TranslateMessage(const MSG*) { return 0; }

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg || !msg->hwnd) return 0;
    return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WaitMessage()
{
    auto q = OwnQueue();
    std::unique_lock lock(q->mutex);
    // Returns at once if anything is already queued, including a message that an earlier peek left
    // in place.
    q->cv.wait(lock, [&] { return !q->sent.empty() || !q->posted.empty() || q->quitPending || q->stopRequested; });
    return 1;
}

namespace plat {

void EnsureQueue() { OwnQueue(); }

bool HasQueue(DWORD threadId) { return FindQueue(threadId) != nullptr; }

// False means the time ran out with nothing queued and no stop requested.
bool WaitMessageFor(DWORD ms)
{
    auto q = OwnQueue();
    std::unique_lock lock(q->mutex);
    return q->cv.wait_for(lock, std::chrono::milliseconds(ms), [&] {
        return !q->sent.empty() || !q->posted.empty() || q->quitPending || q->stopRequested;
    });
}

bool PumpUntil(const std::function<bool()>& done, int* quitCode, const std::function<void()>& idle)
{
    MSG m;
    // done() is tested before every message, so the loop can return true with messages still
    // queued for the outer loop.
    while (!done()) {
        if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                if (quitCode) *quitCode = static_cast<int>(m.wParam);
                PostQuitMessage(static_cast<int>(m.wParam));
                return false;
            }
            TranslateMessage(&m);
            DispatchMessageA(&m);
            continue;
        }
        // Reached only when no message was waiting, so a stop takes effect after the queue is
        // drained. It also returns false, but leaves quitCode untouched.
        if (StopRequested()) return false;
        if (idle)
            idle();
        else
            SleepPoll(1);
    }
    return true;
}

bool ServeSentMessages()
{
    // A thread without a queue has nothing sent to it.
    auto q = tQueue.queue;
    return q && ServeSent(*q);
}

void RequestThreadStop(DWORD threadId)
{
    auto q = FindQueue(threadId);
    if (!q) return;
    std::lock_guard lock(q->mutex);
    q->stopRequested = true;
    q->cv.notify_all();
}

bool StopRequested()
{
    // Reads tQueue directly, so asking creates no queue. Without one the answer is false, as
    // RequestThreadStop reaches a thread only through its queue.
    auto q = tQueue.queue;
    if (!q) return false;
    std::lock_guard lock(q->mutex);
    return q->stopRequested;
}

void SetUiThread() { gUiThread = GetCurrentThreadId(); }
DWORD UiThreadId() { return gUiThread; }

}  // namespace plat
