// Writing a file so that a crash or a full disk never loses the previous one:
// the bytes go to a temporary file in the same folder, which is checked, flushed
// and synced, then renamed over the old file, and the folder is synced.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace plat {

// realPath is a resolved real path. On failure the old file is untouched, the
// temporary file is removed, error (when given) says why, and false is returned.
bool WriteFileAtomic(const std::string& realPath, std::string_view bytes, std::string* error = nullptr);

// Whether a file could be created at realPath now: its folder exists and is
// writable, and the path is not a folder itself.
bool CanCreateFile(const std::string& realPath);

// Tests inject a failure: the hook is asked before each write call with the
// bytes written so far and returns false to make that write fail.
void SetWriteFaultHook(std::function<bool(size_t written)> hook);

// Temporary files carry this suffix, which no scan of the runtime matches.
inline constexpr const char* kTempSuffix = ".tmp~";

}  // namespace plat
