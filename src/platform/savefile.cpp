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

namespace {
// Syncs the folder of path, so a rename or a new link in it survives a power cut.
void SyncDirOf(const std::string& path)
{
    int dfd = ::open(DirOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Writes bytes to tmp, a new file of ours, and syncs it. On failure tmp is
// removed and why says what failed.
bool WriteSyncedTemp(const std::string& tmp, std::string_view bytes, std::string& why)
{
    // A leftover of an earlier crash goes first; O_EXCL then makes sure the
    // file written is a new one of ours, not something a link points at.
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::string("cannot create: ") + std::strerror(errno);
        return false;
    }
    auto fail = [&](const std::string& what) {
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        why = what;
        return false;
    };
    size_t done = 0;
    while (done < bytes.size()) {
        if (!HookAllows(done)) return fail("write failed: injected");
        ssize_t n = WriteSome(fd, bytes.data() + done, bytes.size() - done, done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(std::string("write failed: ") + std::strerror(n < 0 ? errno : ENOSPC));
        done += static_cast<size_t>(n);
    }
    if (!HookAllows(done)) return fail("sync failed: injected");
    if (::fsync(fd) != 0) return fail(std::string("sync failed: ") + std::strerror(errno));
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(std::string("close failed: ") + std::strerror(errno));
    return true;
}

// The whole file at realPath into out.
bool ReadWhole(const std::string& realPath, std::string& out, int& err)
{
    int fd = ::open(realPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}
}  // namespace

bool WriteFileAtomic(const std::string& realPath, std::string_view bytes, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (realPath.empty() || realPath.back() == '/') return fail("no file name");
    const std::string tmp = TempPathFor(realPath);
    std::string why;
    if (!WriteSyncedTemp(tmp, bytes, why)) return fail(why);
    if (::rename(tmp.c_str(), realPath.c_str()) != 0) {
        why = std::string("rename failed: ") + std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    SyncDirOf(realPath);
    return true;
}

bool KeepFileCopy(const std::string& realFrom, const std::string& realTo, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (realFrom.empty() || realTo.empty()) return fail("no file name");
    // A second link: no byte is read or written, and the name never points at
    // anything but the whole file.
    if (::link(realFrom.c_str(), realTo.c_str()) == 0) {
        SyncDirOf(realTo);
        return true;
    }
    const int linkErr = errno;
    if (linkErr == EEXIST) return fail("cannot keep a copy: the new name is taken");
    // No links here (a file system without them, or a file of another owner
    // the kernel will not link): a synced copy, put in place without replacing.
    std::string bytes, why;
    int readErr = 0;
    if (!ReadWhole(realFrom, bytes, readErr))
        return fail(std::string("cannot keep a copy: ") + std::strerror(linkErr) + "; " + std::strerror(readErr));
    const std::string tmp = TempPathFor(realTo);
    if (!WriteSyncedTemp(tmp, bytes, why)) return fail("cannot keep a copy: " + why);
    if (!MoveFileAside(tmp, realTo, &why)) {
        ::unlink(tmp.c_str());
        return fail(why);
    }
    return true;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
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
    SyncDirOf(realFrom);
    return true;
}

}  // namespace plat
