// Writing a file so that a crash or a full disk never loses the previous one:
// the bytes go to a temporary file in the same folder, which is checked, flushed
// and synced, then renamed over the old file, and the folder is synced.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// realPath is a resolved real path (its letter case is the existing file's,
// so the rename replaces that file). On failure the old file is untouched, the
// temporary file is removed, error (when given) says why, and false is returned.
bool WriteFileAtomic(const std::string& realPath, std::string_view bytes, std::string* error = nullptr);

// Moves the file at realFrom to realTo, which must not exist (nothing is
// replaced), and syncs the folder; the file's bytes are not read, so an
// unreadable file moves too. False (error says why) when it did not move.
bool MoveFileAside(const std::string& realFrom, const std::string& realTo, std::string* error = nullptr);
// Keeps the file at realFrom under realTo too, which must not exist (nothing
// is replaced): a second link where the file system allows one, else a synced
// copy. The file at realFrom is not touched, so a crash at any moment leaves it
// where the game reads it. False (error says why) when neither could be made.
bool KeepFileCopy(const std::string& realFrom, const std::string& realTo, std::string* error = nullptr);
// Whether both paths name one file (two links of it).
bool SameFile(const std::string& a, const std::string& b);
// Whether anything (a file, a folder, a link) is at realPath.
bool PathExists(const std::string& realPath);

// The temporary file of realPath: "~" and the file name with its dots made
// '_', then kTempSuffix. With a single dot left, before "tmp~", it matches no
// scan of the runtime ("*.rpl4_*", "*.stg4_*", "*.rkg", the slot names).
std::string TempPathFor(const std::string& realPath);

// Whether a file could be created at realPath now: its folder exists and is
// writable, and the path is not a folder itself.
bool CanCreateFile(const std::string& realPath);
inline constexpr const char* kTempSuffix = ".tmp~";

// Tests inject a failure: the hook is asked before each write call with the
// bytes written so far, and before the sync with all of them, and returns false
// to make that call fail.
void SetWriteFaultHook(std::function<bool(size_t written)> hook);
// Tests simulate a full disk: a temporary file takes at most this many bytes;
// the write that reaches the limit is cut short and the next one fails with
// ENOSPC, as on a real full disk. nullopt ends the simulation.
void SetDiskFreeForTests(std::optional<size_t> bytes);

}  // namespace plat
