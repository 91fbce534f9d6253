/*
 * Converts Windows-style Shift-JIS names to real UTF-8 paths and back, and queries files and
 * folders by real path. Resolve splits the converted name, folds "." and "..", then matches each
 * component against the disk; the two public resolvers differ only in whether the result may leave
 * the current directory. Errors the file system reports turn into false or an empty or shortened
 * result.
 */
#include "platform/fs.h"

#include <filesystem>
#include <system_error>

#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

bool EqualNoCaseAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        if (x != y) return false;
    }
    return true;
}

// Finds the entry of dir whose name matches part: exact first, then ignoring
// ASCII case. Names are UTF-8, where a letter byte is always a letter.
std::string MatchEntry(const std::string& dir, const std::string& part)
{
    std::error_code ec;
    fs::path exact = fs::path(dir.empty() ? "." : dir) / part;
    // symlink_status does not follow the link, so a broken link still counts as an exact match.
    if (fs::exists(fs::symlink_status(exact, ec))) return part;
    for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (EqualNoCaseAscii(name, part)) return name;
    }
    // A name not found is returned as written, so the path of a file yet to be created can still
    // be built.
    return part;
}

std::string Resolve(std::string_view winPath, bool insideProject)
{
    std::string utf8 = plat::SjisToUtf8(winPath);
    bool absolute = false;
    size_t pos = 0;
    if (utf8.size() >= 2 && utf8[1] == ':' && ((utf8[0] | 0x20) >= 'a' && (utf8[0] | 0x20) <= 'z')) {
        absolute = true;  // a drive letter stands for the root here
        pos = 2;
    }
    if (pos < utf8.size() && (utf8[pos] == '\\' || utf8[pos] == '/')) absolute = true;
    if (absolute && insideProject) return std::string();

    std::vector<std::string> parts;
    // UTF-8 never holds '\' inside a multibyte character, so splitting here is safe.
    while (pos <= utf8.size()) {
        size_t next = utf8.find_first_of("\\/", pos);
        if (next == std::string::npos) next = utf8.size();
        std::string part = utf8.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // "a\..\b" becomes "b". With nothing left to remove, a project path is refused, an
            // absolute path stays at the root, and any other relative path keeps its "..", so
            // "..\..\x" stays whole.
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (insideProject || absolute) {
                if (insideProject) return std::string();
            } else {
                parts.push_back(part);
            }
            continue;
        }
        parts.push_back(part);
    }

    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string dirSoFar = out.empty() ? std::string() : out;
        // Each component is looked up in the folder already matched: for "DATA\A.PNG" with
        // data/a.png on disk, "data" is found first and then listed for "a.png".
        std::string name = parts[i] == ".." ? parts[i] : MatchEntry(dirSoFar, parts[i]);
        if (!out.empty() && out.back() != '/') out += '/';
        out += name;
    }
    if (out.empty()) out = ".";
    return out;
}

}  // namespace

namespace plat {

std::string ResolveProjectPath(std::string_view winPath) { return Resolve(winPath, true); }
std::string ResolvePath(std::string_view winPath) { return Resolve(winPath, false); }

// Replacing single bytes after the conversion is sound, as '/' (0x2F) is never the second byte of
// a Shift-JIS pair.
std::string ToWinPath(std::string_view realPath)
{
    std::string s = Utf8ToSjis(realPath);
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

bool IsFile(const std::string& realPath)
{
    std::error_code ec;
    return fs::is_regular_file(realPath, ec);
}

bool IsDirectory(const std::string& realPath)
{
    std::error_code ec;
    return fs::is_directory(realPath, ec);
}

std::vector<std::string> ListDirectory(const std::string& realDir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(realDir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(Utf8ToSjis(it->path().filename().string()));
    return names;
}

std::string CurrentDirectory()
{
    std::error_code ec;
    return ToWinPath(fs::current_path(ec).string());
}

}  // namespace plat
