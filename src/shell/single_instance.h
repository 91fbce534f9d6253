// One running instance per project folder. The named mutex of the original is
// a lock file named for it, held with flock for the life of the process; the
// holder writes its process id into it once its main window exists, which is
// what a second start looks for when asked to restart.
#pragma once
#include <functional>
#include <string>

#include "platform/wintypes.h"

class cSingleInstance {
public:
    // Asks the player (text and caption Shift-JIS); returns IDYES or IDNO.
    using AskFn = std::function<int(const char* text, const char* caption, UINT type)>;

    cSingleInstance() = default;
    cSingleInstance(const cSingleInstance&) = delete;
    cSingleInstance& operator=(const cSingleInstance&) = delete;
    ~cSingleInstance() { Release(); }

    // True when this start goes on: the lock was free, or the player chose to
    // restart and the running instance was ended (or had no window yet).
    // False when the player said No or the running instance could not be
    // ended (the box has then been shown).
    bool Acquire(const std::string& lockPath, const AskFn& ask);
    // Writes our process id: from now on a restart may end this process.
    void AnnounceWindow();
    void Release();
    bool Held() const { return m_fd >= 0 && m_bLocked; }

private:
    int m_fd = -1;
    bool m_bLocked = false;
};

// The lock file of the mutex "ゲーム" in the project folder (real path).
std::string SingleInstanceLockPath();

// The process id is a process of this very program (not one that reused the id).
bool IsSameProgram(int pid);
