#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace plat {

namespace {

void Tell(eReadRefusal* why, eReadRefusal what)
{
    if (why) *why = what;
}

// A failed open: only "no such name" is a missing file. Anything else (no
// permission, a link loop) is a file the player has that is not read.
eReadRefusal OpenFailure(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR: return eReadRefusal::Missing;
    case EACCES:
    case EPERM: return eReadRefusal::NoPermission;
    case ELOOP: return eReadRefusal::LinkLoop;
    default: return eReadRefusal::NotOpened;
    }
}

}  // namespace

const char* ReadRefusalText(eReadRefusal why)
{
    switch (why) {
    case eReadRefusal::NoPermission: return "cannot be opened: there is no permission to read it";
    case eReadRefusal::LinkLoop: return "cannot be opened: it is a link that leads round in a loop";
    case eReadRefusal::NotOpened: return "cannot be opened";
    case eReadRefusal::NotRegular: return "is not a regular file";
    case eReadRefusal::TooLarge: return "is larger than any file of its kind";
    case eReadRefusal::Unreadable: return "cannot be read";
    default: return "";
    }
}

int OpenFileToRead(const std::string& realPath, uint64_t maxBytes, eReadRefusal* why, uint64_t* size)
{
    Tell(why, eReadRefusal::Missing);
    if (realPath.empty()) return -1;
    // O_NONBLOCK: opening a pipe for reading then returns at once instead of
    // waiting for a writer; the descriptor is refused by the test below.
    const int fd = ::open(realPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        Tell(why, OpenFailure(errno));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        Tell(why, eReadRefusal::Unreadable);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        Tell(why, eReadRefusal::NotRegular);
        return -1;
    }
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        Tell(why, eReadRefusal::TooLarge);
        return -1;
    }
    // Reads of a regular file never wait; blocking mode keeps stdio's reads plain.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (size) *size = static_cast<uint64_t>(st.st_size);
    Tell(why, eReadRefusal::None);
    return fd;
}

eReadRefusal ProbeFileToRead(const std::string& realPath, uint64_t maxBytes)
{
    eReadRefusal why = eReadRefusal::None;
    const int fd = OpenFileToRead(realPath, maxBytes, &why);
    if (fd >= 0) ::close(fd);
    return why;
}

std::FILE* OpenStreamToRead(const std::string& realPath, uint64_t maxBytes, eReadRefusal* why)
{
    const int fd = OpenFileToRead(realPath, maxBytes, why);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        Tell(why, eReadRefusal::Unreadable);
    }
    return f;
}

bool ReadFileWhole(const std::string& realPath, uint64_t maxBytes, std::string& out, eReadRefusal* why)
{
    out.clear();
    uint64_t size = 0;
    const int fd = OpenFileToRead(realPath, maxBytes, why, &size);
    if (fd < 0) return false;
    bool ok = true;
    try {
        out.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    size_t got = 0;
    while (ok && got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!ok) {
        std::string().swap(out);
        Tell(why, eReadRefusal::Unreadable);
        return false;
    }
    // A file that shrank while it was read keeps what it still held.
    out.resize(got);
    return true;
}

}  // namespace plat
