/*
 * Sends a box request to one of three outlets: the run log when headless, the registered
 * full-screen hook, or the platform's own box. ErrBox, ErrBoxF and OutOfMemory all end in MesBox.
 * The hook is shared state guarded by its mutex.
 */
#include "base/box.h"

#include <cstdarg>
#include <mutex>

#include "base/log.h"
#include "platform/box.h"
#include "platform/msgqueue.h"
#include "platform/options.h"
#include "platform/text.h"

HWND hWndMain = nullptr;

namespace {
std::mutex gHookMutex;
FullScreenBoxHook gHook;
}  // namespace

void SetFullScreenBoxHook(FullScreenBoxHook hook)
{
    std::lock_guard lock(gHookMutex);
    gHook = std::move(hook);
}

int MesBox(const char* text, const char* caption, UINT type)
{
    std::string t = text ? text : "", c = caption ? caption : "";
    if (plat::RunOptions().bHeadless) {
        int answer = plat::HeadlessBoxAnswer(t, type);
        RunLogText("Box [" + c + "] " + t);
        return answer;
    }
    // The hook is copied under the lock and called after its release, so a hook that itself calls
    // MesBox cannot deadlock on the non-recursive mutex.
    FullScreenBoxHook hook;
    {
        std::lock_guard lock(gHookMutex);
        hook = gHook;
    }
    int answer = 0;
    if (hook && hook(t.c_str(), c.c_str(), type, &answer)) return answer;
    return plat::ShowBox(t, c, type);
}

int ErrBox(const char* text) { return MesBox(text, SJ("エラー"), MB_OK); }

int ErrBoxF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(1024, format, args);
    va_end(args);
    return ErrBox(text.c_str());
}

void OutOfMemory()
{
    ErrBox(SJ("メモリが不足しています！"));
    PostMessageA(hWndMain, WM_CLOSE, 0, 0);
}
