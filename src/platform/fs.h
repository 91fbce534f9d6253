// File names. Records name files in Windows form: backslashes, any letter case,
// Shift-JIS names. The resolver turns such a name into a real path: separators
// become '/', each component is matched against the folder ignoring ASCII
// letter case, and names are converted to UTF-8.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// A path a project file names: resolved inside the project folder (the current
// directory). Absolute paths and paths that climb out of the folder give "".
std::string ResolveProjectPath(std::string_view winPath);
// A path the player gives (command line, file dialog): may lie anywhere.
std::string ResolvePath(std::string_view winPath);

// A real (UTF-8) path in the runtime's Windows form (Shift-JIS, backslashes).
std::string ToWinPath(std::string_view realPath);

bool IsFile(const std::string& realPath);
bool IsDirectory(const std::string& realPath);
// Names (Shift-JIS) of the entries of a real folder; empty when it cannot be read.
std::vector<std::string> ListDirectory(const std::string& realDir);
// The current directory, in Windows form.
std::string CurrentDirectory();

}  // namespace plat
