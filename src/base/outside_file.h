// Reading an outside file through the platform's regular-file test and size
// bound, with one run-log line for a file that is there but refused. A missing
// file logs nothing here: its reader reports it as it always has.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/file_read.h"

inline constexpr uint64_t kMegabyte = uint64_t{1} << 20;

// The run-log line for a refusal; nothing for None and Missing. name is the
// file as messages show it.
void LogReadRefusal(const std::string& name, plat::eReadRefusal why);

// The whole file at real into out; false (the refusal logged) when it is
// missing, no regular file, above maxBytes or unreadable.
bool ReadOutsideFile(const std::string& real, const std::string& name, uint64_t maxBytes, std::string& out);
// The file at real opened for reading, or null as above.
std::FILE* OpenOutsideFile(const std::string& real, const std::string& name, uint64_t maxBytes);
