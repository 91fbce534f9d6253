// Per-thread message queues and windows, standing in for the system's message
// functions. A thread gets its queue on its first call of a message function
// (or plat::EnsureQueue). A send to a window of another thread blocks until
// that thread's loop has handled it, and keeps serving messages sent to the
// sender meanwhile, so two threads sending to each other never deadlock.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/wintypes.h"

DWORD GetCurrentThreadId();

// Creates a window owned by the calling thread. The procedure receives WM_CREATE.
HWND CreateWindowPlat(const std::string& className, const std::string& title, WNDPROC proc);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
void SetWindowTextA(HWND hwnd, const std::string& title);
std::string GetWindowTextA(HWND hwnd);
// Finds a window of this process by class (and title when given).
HWND FindWindowA(const char* className, const char* title);
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Fails while the target thread has no queue yet.
BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Serves pending sent messages first, then returns posted ones.
// GetMessageA returns 0 for WM_QUIT.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
BOOL WaitMessage();

namespace plat {

void EnsureQueue();
// Posts to a thread and waits until the thread has handled the message: it has
// asked for its next message or it has ended. 0 when the post failed. Never
// call it for the calling thread's own queue.
BOOL PostThreadMessageWait(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
bool HasQueue(DWORD threadId);
// How many WM_CLOSE the frame thread (SetFrameThread) has posted so far to a
// window of another thread.
uint64_t FrameThreadClosesPosted();
// Waits up to ms for a posted or sent message (or a stop request).
bool WaitMessageFor(DWORD ms);

// A nested (modal) loop: pumps messages until done() is true. A WM_QUIT that
// arrives ends the loop and is posted again for the outer loop, so it is never
// lost. Returns false when the loop ended because of WM_QUIT. With no message
// waiting it calls idle (by default a poll of 1 ms); a waiter whose done()
// has an event to wait on passes a wait of its own that wakes on it.
bool PumpUntil(const std::function<bool()>& done, int* quitCode = nullptr,
               const std::function<void()>& idle = {});

// Handles the messages other threads have sent to the calling thread, so that
// their senders go on; posted messages stay queued. True when any was handled.
bool ServeSentMessages();

// Cooperative stop: asks a thread to end at its next wait point. A send that the
// thread is blocked in returns 0 at once, and later sends fail immediately.
void RequestThreadStop(DWORD threadId);
bool StopRequested();

// The thread of the user-interface loop (boxes are shown there).
void SetUiThread();
DWORD UiThreadId();

}  // namespace plat
