// Reading an outside file: only a regular file is opened, and only one within
// the size its kind can have. A named pipe or a device in place of a file would
// block the open or the read for ever; a huge (sparse) file would exhaust memory
// when read whole. Both are refused before anything is waited on or allocated.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

enum class eReadRefusal {
    None,        // opened (or read)
    Missing,     // nothing there (no such name, or a folder on the way is none)
    NoPermission,  // there, but the player may not read it
    LinkLoop,      // a symbolic link that leads round to itself
    NotOpened,     // there, but the open failed for another reason
    NotRegular,  // a folder, a named pipe, a device
    TooLarge,    // larger than the bound its reader gives
    Unreadable,  // a read failed, or no memory for its bytes
};

// What a refusal means, for a log line: "" for None and Missing.
const char* ReadRefusalText(eReadRefusal why);

// Opens realPath read-only when it is a regular file of at most maxBytes bytes;
// -1 otherwise, with the reason in *why. Never blocks: a named pipe is refused
// without waiting for a writer. *size (when given) gets the file's size.
int OpenFileToRead(const std::string& realPath, uint64_t maxBytes, eReadRefusal* why = nullptr,
                   uint64_t* size = nullptr);
// Why realPath cannot be opened for reading now; None when it can (the file
// is closed again at once).
eReadRefusal ProbeFileToRead(const std::string& realPath, uint64_t maxBytes);
// The same as a stdio stream, for readers that take a file a piece at a time.
std::FILE* OpenStreamToRead(const std::string& realPath, uint64_t maxBytes, eReadRefusal* why = nullptr);
// The whole file into out (emptied first); false with the reason in *why.
// Never throws: a failed allocation is a refusal.
bool ReadFileWhole(const std::string& realPath, uint64_t maxBytes, std::string& out, eReadRefusal* why = nullptr);

}  // namespace plat
