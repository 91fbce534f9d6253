// Path and file-name functions on Windows-form paths: Shift-JIS bytes,
// backslash separators ('/' is accepted as one too), any letter case. A path
// with a leading separator or a drive letter is absolute; the drive letter
// stands for the root. Paths are strings of any length.
//
// Separators are found by scanning forward over whole Shift-JIS characters,
// since a trail byte may have the value of a backslash (and a lead byte that of
// a trail byte). A dot is never a trail byte, so dots are found byte by byte.
#pragma once
#include <string>
#include <string_view>

bool IsRelativePath(std::string_view path);

// An absolute path becomes relative to the current directory, in the form
// ".\data\x" or "..\other\x" with backslashes (the target's own bytes kept);
// a relative path is left as it is. 1, or 0 (path unchanged) when the current
// directory cannot be obtained.
int PathToRelative(std::string& path);
inline int PathToRelativeStr(std::string& path) { return PathToRelative(path); }
// The path as messages name a file: relative to the current directory, the
// project folder, without a leading ".\" (a file dialog gives full paths).
std::string PathAsShown(std::string path);

// A relative path becomes the full path against the current directory, with
// "." and ".." folded; an absolute path is left as it is. 1, or 0 when the
// current directory cannot be obtained.
int PathToAbsolute(std::string& path);

// Whether the name is a replay's: its extension is "rpl4_" and a version, in
// any letter case.
bool IsReplayName(const std::string& path);

// Removes everything up to and including the last separator.
void StripDir(std::string& path);

// dst = src with the text after its last dot (also one in a folder name)
// replaced by ext; a null ext cuts at the dot, the dot included. 0 when src
// has no dot (dst = src).
int ChangeExt(std::string& dst, const std::string& src, const char* ext);
// Removes the extension with its dot; 0 (unchanged) when there is no dot.
int RemoveExt(std::string& path);
inline int RemoveExtStr(std::string& path) { return RemoveExt(path); }
// dst = the text after the last dot; 0 (dst untouched) when there is none.
int GetExt(std::string& dst, const std::string& path);
// name.ext becomes name_ab.ext (digits '0' + a, '0' + b); 0 when src has no dot (dst = src).
int AddNumberSuffix(std::string& dst, const std::string& src, int a, int b);

// The existing file or folder named path-with-extension-ext followed by _NNN
// with the highest NNN (999 down to 000; names match ignoring letter case).
// dst is built from path's own spelling. 1, or 0 (dst untouched) when none exists.
int FindLatestNumbered(std::string& dst, const std::string& path, const char* ext);
inline int FindLatestNumberedStr(std::string& dst, const std::string& path, const char* ext)
{
    return FindLatestNumbered(dst, path, ext);
}
