#include "platform/savefile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace plat {

namespace {
std::mutex gHookMutex;
std::function<bool(size_t)> gHook;
std::optional<size_t> gDiskFree;

bool HookAllows(size_t written)
{
    std::function<bool(size_t)> hook;
    {
        std::lock_guard lock(gHookMutex);
        hook = gHook;
    }
    return !hook || hook(written);
}

// write(2), but stopping at the simulated end of the disk.
ssize_t WriteSome(int fd, const char* data, size_t n, size_t written)
{
    std::optional<size_t> diskFree;
    {
        std::lock_guard lock(gHookMutex);
        diskFree = gDiskFree;
    }
    if (diskFree) {
        if (written >= *diskFree) {
            errno = ENOSPC;
            return -1;
        }
        n = std::min(n, *diskFree - written);
    }
    return ::write(fd, data, n);
}

std::string DirOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}
}  // namespace

void SetWriteFaultHook(std::function<bool(size_t written)> hook)
{
    std::lock_guard lock(gHookMutex);
    gHook = std::move(hook);
}

void SetDiskFreeForTests(std::optional<size_t> bytes)
{
    std::lock_guard lock(gHookMutex);
    gDiskFree = bytes;
}

std::string TempPathFor(const std::string& realPath)
{
    size_t slash = realPath.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string name = realPath.substr(start);
    for (char& c : name)
        if (c == '.') c = '_';
    return realPath.substr(0, start) + "~" + name + kTempSuffix;
}

bool CanCreateFile(const std::string& realPath)
{
    if (realPath.empty() || realPath.back() == '/') return false;
    struct stat st;
    if (::stat(realPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
    std::string dir = DirOf(realPath);
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(dir.c_str(), W_OK) == 0;
}

bool WriteFileAtomic(const std::string& realPath, std::string_view bytes, std::string* error)
{
    auto fail = [&](const std::string& why, int fd, const std::string& tmp) {
        if (fd >= 0) ::close(fd);
        if (!tmp.empty()) ::unlink(tmp.c_str());
        if (error) *error = why;
        return false;
    };
    if (realPath.empty() || realPath.back() == '/') return fail("no file name", -1, "");
    std::string tmp = TempPathFor(realPath);
    // A leftover of an earlier crash goes first; O_EXCL then makes sure the
    // file written is a new one of ours, not something a link points at.
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::string("cannot create: ") + std::strerror(errno), -1, "");
    size_t done = 0;
    while (done < bytes.size()) {
        if (!HookAllows(done)) return fail("write failed: injected", fd, tmp);
        ssize_t n = WriteSome(fd, bytes.data() + done, bytes.size() - done, done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(std::string("write failed: ") + std::strerror(n < 0 ? errno : ENOSPC), fd, tmp);
        done += static_cast<size_t>(n);
    }
    if (!HookAllows(done)) return fail("sync failed: injected", fd, tmp);
    if (::fsync(fd) != 0) return fail(std::string("sync failed: ") + std::strerror(errno), fd, tmp);
    if (::close(fd) != 0) return fail(std::string("close failed: ") + std::strerror(errno), -1, tmp);
    if (::rename(tmp.c_str(), realPath.c_str()) != 0)
        return fail(std::string("rename failed: ") + std::strerror(errno), -1, tmp);
    int dfd = ::open(DirOf(realPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool PathExists(const std::string& realPath)
{
    struct stat st;
    return !realPath.empty() && ::lstat(realPath.c_str(), &st) == 0;
}

bool MoveFileAside(const std::string& realFrom, const std::string& realTo, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (realFrom.empty() || realTo.empty()) return fail("no file name");
    int rc = ::renameat2(AT_FDCWD, realFrom.c_str(), AT_FDCWD, realTo.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace rename: test, then rename.
        if (PathExists(realTo)) return fail("cannot move aside: the new name is taken");
        rc = ::rename(realFrom.c_str(), realTo.c_str());
    }
    if (rc != 0) return fail(std::string("cannot move aside: ") + std::strerror(errno));
    int dfd = ::open(DirOf(realFrom).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace plat
