// Small helpers shared by the test binaries (header only).
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "base/box.h"
#include "base/log.h"
#include "platform/msgqueue.h"

namespace test {

// A build under the address or thread sanitizer: slower, and its shadow
// memory needs address space that cannot be limited.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A fresh folder that is the current directory for the test's lifetime.
class TempDir {
public:
    TempDir()
    {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("rt_test_" + std::to_string(getpid()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_, old_;
};

// Removes what this thread's queue still holds (the WM_QUIT a destroyed main
// window posts, a key a box left), so the next test of the process starts
// with an empty queue.
inline void DrainMessages()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Sets an environment variable for the object's lifetime and then puts back
// what was there, so that no later test of the same process inherits it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (old_) setenv(name_.c_str(), old_->c_str(), 1);
        else unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Makes dir the current directory for the object's lifetime (a project
// folder inside a TempDir, with files beside it).
class ScopedCwd {
public:
    explicit ScopedCwd(const std::filesystem::path& dir) : old_(std::filesystem::current_path())
    {
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }
    ~ScopedCwd()
    {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    std::filesystem::path old_;
};

// A text as the logs hold it: every line break is CR LF on disk.
inline std::string AsLogged(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

inline std::string ReadFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes)
{
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A run log in a temp folder and a main window on the test thread that counts
// the close requests it gets.
class LogAndWindow {
public:
    LogAndWindow()
    {
        RunLogOpen("Report_Game.txt");
        closes() = 0;
        hWndMain = CreateWindowPlat("TestMain", "", &Proc);
    }
    ~LogAndWindow()
    {
        DestroyWindow(hWndMain);
        hWndMain = nullptr;
        RunLogReset();
    }
    std::string Log() const { return ReadFile("Report_Game.txt"); }
    // Dispatches what was posted and returns how many WM_CLOSE arrived.
    int Closes()
    {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        return closes();
    }

private:
    static int& closes()
    {
        static int n = 0;
        return n;
    }
    static LRESULT Proc(HWND, UINT msg, WPARAM, LPARAM)
    {
        if (msg == WM_CLOSE) ++closes();
        return 0;
    }
    TempDir dir_;
};

}  // namespace test
