#include "base/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <mutex>
#include <utility>

#include "base/box.h"
#include "base/path.h"
#include "platform/fs.h"
#include "platform/msgqueue.h"
#include "platform/text.h"

namespace {

std::mutex gPathMutex;  // guards only the path strings and the held lines, never held while writing or showing a box
std::string gRunLogPath;   // Windows form
std::string gRunLogReal;   // real path
bool gRunLogHeld = false;
std::string gRunLogLines;  // written while held, with their line ends

struct ErrLogState {
    std::string real;
    std::atomic<int32_t> enable{0};
    std::atomic<bool> firstWritten{false};
};
ErrLogState gErrLog;

std::string RealRunLog()
{
    std::lock_guard lock(gPathMutex);
    return gRunLogReal;
}

enum class OpenMode { kTruncate, kExisting, kAppendOrCreate };

// text as a text-mode stream writes it: every LF, also one inside the text,
// becomes CR LF. A text that ends in a line end already is the whole line.
std::string TextLine(const std::string& text)
{
    std::string line;
    line.reserve(text.size() + 2);
    for (char c : text) {
        if (c == '\n') line += '\r';
        line += c;
    }
    if (text.empty() || text.back() != '\n') line += "\r\n";
    return line;
}

// One complete write of line (its line ends in place).
bool WriteLine(const std::string& real, const std::string& line, OpenMode mode)
{
    if (real.empty()) return false;
    int flags = mode == OpenMode::kTruncate   ? (O_WRONLY | O_CREAT | O_TRUNC)
                : mode == OpenMode::kExisting ? (O_WRONLY | O_APPEND)
                                              : (O_WRONLY | O_APPEND | O_CREAT);
    int fd = ::open(real.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
    }
    ::close(fd);
    return left == 0;
}

bool AppendLine(const std::string& real, const std::string& text, OpenMode mode)
{
    return WriteLine(real, TextLine(text), mode);
}

void ErrLogWrite(const std::string& text)
{
    if (!gErrLog.enable) return;
    // The first write of the run truncates ("wt"), later ones append and create when missing ("at").
    bool first = !gErrLog.firstWritten.exchange(true);
    AppendLine(gErrLog.real, text, first ? OpenMode::kTruncate : OpenMode::kAppendOrCreate);
}

}  // namespace

std::string RunLogPath()
{
    std::lock_guard lock(gPathMutex);
    return gRunLogPath;
}

namespace {
int OpenRunLog(const std::string& path, bool bHold)
{
    std::string real = plat::ResolvePath(path);
    int fd = ::open(real.c_str(), O_WRONLY | O_CREAT | (bHold ? 0 : O_TRUNC) | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    ::close(fd);
    std::lock_guard lock(gPathMutex);
    gRunLogPath = path;
    gRunLogReal = real;
    gRunLogHeld = bHold;
    gRunLogLines.clear();
    return 1;
}
}  // namespace

int RunLogOpen(const std::string& path) { return OpenRunLog(path, false); }

int RunLogCreateAtStart(bool bHold)
{
    // Fixed against the starting folder, so later changes of folder keep writing here.
    std::string path = "Report_Game.txt";
    PathToAbsolute(path);
    if (!OpenRunLog(path, bHold)) return 0;
    RunLog("App : ver %s", "786");
    return 1;
}

void RunLogRelease()
{
    std::string lines = RunLogDropHeld();
    WriteLine(RealRunLog(), lines, OpenMode::kTruncate);
}

std::string RunLogDropHeld()
{
    std::lock_guard lock(gPathMutex);
    gRunLogHeld = false;
    return std::exchange(gRunLogLines, {});
}

void RunLogReset()
{
    std::lock_guard lock(gPathMutex);
    gRunLogPath.clear();
    gRunLogReal.clear();
    gRunLogHeld = false;
    gRunLogLines.clear();
}

int RunLogText(const std::string& text)
{
    {
        std::lock_guard lock(gPathMutex);
        if (gRunLogHeld) {
            gRunLogLines += TextLine(text);
            return 1;
        }
    }
    return AppendLine(RealRunLog(), text, OpenMode::kExisting) ? 1 : 0;
}

int RunLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(5120, format, args);
    va_end(args);
    return RunLogText(text);
}

namespace {
// The error forms: run log first; without it nothing is written and no box shown.
int RunLogErrText(const std::string& text, bool box)
{
    if (!RunLogText(text)) return 0;
    ErrLogWrite(text);
    if (box) ErrBox(text.c_str());
    return 1;
}
}  // namespace

int RunLogErr(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(1024, format, args);
    va_end(args);
    return RunLogErrText(text, false);
}

int RunLogErrBox(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(1024, format, args);
    va_end(args);
    return RunLogErrText(text, true);
}

void ErrLogInit(int32_t enable, const std::string& path)
{
    gErrLog.real = plat::ResolvePath(path);
    gErrLog.firstWritten = false;
    gErrLog.enable = enable;
}

bool ErrLogEnabled() { return gErrLog.enable != 0; }

void ErrLog(const char* text) { ErrLogWrite(text ? text : ""); }
void ErrLogLine(const char* text) { ErrLogWrite(text ? text : ""); }

void ErrLogF(const char* format, ...)
{
    if (!gErrLog.enable) return;
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(5120, format, args);
    va_end(args);
    ErrLogWrite(text);
}

void ErrLogClose(HWND hwnd, const char* format, ...)
{
    if (gErrLog.enable) {
        va_list args;
        va_start(args, format);
        std::string text = StrFormatV(5120, format, args);
        va_end(args);
        ErrLogWrite(text);
    }
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
}

void DebugErrBoxF(const char* format, ...)
{
    if (!gErrLog.enable) return;
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(1024, format, args);
    va_end(args);
    MesBox(text.c_str(), SJ("エラー"), MB_OK);
}
