#include "shell/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace {

constexpr DWORD kRestartWaitMs = 500;

std::string ExeOf(const std::string& pid)
{
    char buf[4096];
    ssize_t n = ::readlink(("/proc/" + pid + "/exe").c_str(), buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, static_cast<size_t>(n));
}

// A process that has ended but was not reaped yet counts as ended.
bool IsRunning(int pid)
{
    if (::kill(pid, 0) != 0) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

int ReadPid(int fd)
{
    char buf[32] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return 0;
    return std::atoi(buf);
}

bool TryLock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

}  // namespace

std::string SingleInstanceLockPath()
{
    std::string dir = plat::ResolvePath(plat::CurrentDirectory());
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + "." + plat::SjisToUtf8(SJ("ゲーム")) + ".lock";
}

bool IsSameProgram(int pid)
{
    if (pid <= 0) return false;
    std::string exe = ExeOf(std::to_string(pid));
    return !exe.empty() && exe == ExeOf("self");
}

bool cSingleInstance::Acquire(const std::string& lockPath, const AskFn& ask)
{
    Release();
    m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) return true;  // a folder we cannot write to: nothing to guard
    if (TryLock(m_fd)) {
        m_bLocked = true;
        return true;
    }

    const char* caption = SJ("二重起動");
    // Its default is No: a box that nobody sees (headless) must not end the
    // running game; ending it is the player's choice.
    int answer = ask(SJ("既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nRunning this program now. Restart?"),
                     caption, MB_YESNO | MB_DEFBUTTON2);
    if (answer != IDYES) {
        Release();
        return false;
    }
    int pid = ReadPid(m_fd);
    if (pid > 0 && pid != ::getpid() && IsRunning(pid)) {
        // A reused process id must never end another program.
        if (!IsSameProgram(pid) || ::kill(pid, SIGKILL) != 0) {
            ask(SJ("プログラムの終了に失敗しました。"), caption, MB_OK);
            Release();
            return false;
        }
        // Counted polls, not the clock: a --fast run's clock does not move here.
        for (DWORD waited = 0; IsRunning(pid) && waited < kRestartWaitMs; ++waited) SleepPoll(1);
    }
    // The new instance never waits to own the lock.
    m_bLocked = TryLock(m_fd);
    return true;
}

void cSingleInstance::AnnounceWindow()
{
    if (!Held()) return;
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(m_fd, 0) == 0) {
        [[maybe_unused]] ssize_t n = ::pwrite(m_fd, pid.data(), pid.size(), 0);
    }
}

void cSingleInstance::Release()
{
    if (m_fd < 0) return;
    if (m_bLocked) {
        [[maybe_unused]] int r = ::ftruncate(m_fd, 0);
        ::flock(m_fd, LOCK_UN);
    }
    ::close(m_fd);
    m_fd = -1;
    m_bLocked = false;
}
