/*
 * Edits Windows-form paths held as Shift-JIS bytes: relative and absolute forms, folder, extension
 * and number suffix. The two conversions cut paths into components with Split, work on those lists
 * and put them together with Join. Separator searches step by CharLen, because the second byte of
 * a two-byte character may equal a backslash.
 */
#include "base/path.h"

#include <algorithm>
#include <vector>

#include "platform/fs.h"
#include "platform/text.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsSjisTrail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Length of the character at i: 2 for a lead byte with a valid trail byte.
size_t CharLen(std::string_view s, size_t i)
{
    auto b = static_cast<unsigned char>(s[i]);
    // The backslash, 0x5C, lies in the trail range, so a lead byte takes its trail byte along. A
    // lead byte at the end of the string counts as a single byte.
    if (plat::IsSjisLead(b) && i + 1 < s.size() && IsSjisTrail(static_cast<unsigned char>(s[i + 1]))) return 2;
    return 1;
}

// Position of the last real separator, or npos.
size_t LastSeparator(std::string_view s)
{
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < s.size(); i += CharLen(s, i))
        if (IsSeparator(s[i])) last = i;
    return last;
}

// Length of the root: a drive letter and the separators after it.
size_t RootLength(std::string_view s)
{
    size_t i = 0;
    // The drive letter alone already makes a root: "C:a" gives 2, so IsRelativePath returns false
    // for it.
    if (s.size() >= 2 && s[1] == ':' && ((s[0] | 0x20) >= 'a' && (s[0] | 0x20) <= 'z')) i = 2;
    while (i < s.size() && IsSeparator(s[i])) ++i;
    return i;
}

// The components between separators; empty ones are dropped.
std::vector<std::string> Split(std::string_view s)
{
    std::vector<std::string> parts;
    std::string cur;
    for (size_t i = 0; i < s.size();) {
        size_t n = CharLen(s, i);
        if (n == 1 && IsSeparator(s[i])) {
            if (!cur.empty()) parts.push_back(std::move(cur));
            // A moved-from string has an unspecified value, so it is cleared before the next
            // component is gathered.
            cur.clear();
        } else {
            cur.append(s.substr(i, n));
        }
        i += n;
    }
    if (!cur.empty()) parts.push_back(std::move(cur));
    return parts;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// Equal ignoring the case of ASCII letters; trail bytes are compared exactly.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size();) {
        size_t n = CharLen(a, i);
        if (n == 2) {
            // Trail bytes can fall in the range of ASCII letters; folding their case would make
            // two different characters equal.
            if (a.substr(i, 2) != b.substr(i, 2)) return false;
        } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
        i += n;
    }
    return true;
}

std::string Join(const std::vector<std::string>& parts, size_t from)
{
    std::string out;
    for (size_t i = from; i < parts.size(); ++i) {
        if (i > from) out += '\\';
        out += parts[i];
    }
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsRelativePath(std::string_view path) { return RootLength(path) == 0; }

// Drops the components shared with the current folder, then climbs one "..\" for each folder left.
// From \a\b, the path \a\c\x.txt shares one component and becomes ..\c\x.txt. When the current
// folder is unknown, path stays unchanged and the result is 0.
int PathToRelative(std::string& path)
{
    if (IsRelativePath(path)) return 1;
    std::string cwd = plat::CurrentDirectory();
    if (cwd.empty()) return 0;

    std::vector<std::string> from = Split(cwd.substr(RootLength(cwd)));
    std::vector<std::string> to = Split(std::string_view(path).substr(RootLength(path)));
    size_t common = 0;
    while (common < from.size() && common < to.size() && EqualNoCase(from[common], to[common])) ++common;

    std::string rel;
    if (common == from.size()) {
        rel = ".\\";
    } else {
        for (size_t i = common; i < from.size(); ++i) rel += "..\\";
    }
    // rel holds ".\" or at least one "..\" by now, so pop_back has a trailing backslash to remove.
    if (common == to.size())
        rel.pop_back();  // the target is the start itself or a folder above it: "." or ".."
    else
        rel += Join(to, common);
    path = rel;
    return 1;
}

std::string PathAsShown(std::string path)
{
    // The result can be ignored: on failure the path is unchanged and is shown in full.
    PathToRelative(path);
    // Only a leading ".\" with something after it is cut; "..\x" stays, since its second character
    // is a dot.
    if (path.size() > 2 && path[0] == '.' && IsSeparator(path[1])) path.erase(0, 2);
    return path;
}

bool IsReplayName(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return false;
    // Only the first five characters after the last dot count, in any case: "a.RPL4_012" passes,
    // "a.rpl4" does not.
    std::string ext = path.substr(dot + 1, 5);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == "rpl4_";
}

int PathToAbsolute(std::string& path)
{
    if (!IsRelativePath(path)) return 1;
    std::string cwd = plat::CurrentDirectory();
    if (cwd.empty()) return 0;
    // Returning here also keeps path.back() below from being called on an empty string.
    if (path.empty()) return 1;  // no full form: left as it is

    std::vector<std::string> parts = Split(cwd.substr(RootLength(cwd)));
    for (std::string& p : Split(path)) {
        if (p == ".") continue;
        if (p == "..") {
            // A ".." at the top has nothing to remove and is dropped. From \a\b, "..\c.txt"
            // becomes \a\c.txt.
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(p));
    }
    std::string full = "\\" + Join(parts, 0);
    // Split loses a trailing separator, so it is put back, except when the result is the bare root
    // and already ends in one.
    if (IsSeparator(path.back()) && full.back() != '\\') full += '\\';
    path = full;
    return 1;
}

void StripDir(std::string& path)
{
    size_t sep = LastSeparator(path);
    if (sep != std::string::npos) path.erase(0, sep + 1);
}

int ChangeExt(std::string& dst, const std::string& src, const char* ext)
{
    size_t dot = src.rfind('.');
    if (dot == std::string::npos) {
        dst = src;
        return 0;
    }
    // With ext the dot is kept, with null it goes too. The result is built apart from dst because
    // RemoveExt passes one string as both source and target.
    std::string out = src.substr(0, ext ? dot + 1 : dot);
    if (ext) out += ext;
    dst = std::move(out);
    return 1;
}

int RemoveExt(std::string& path) { return ChangeExt(path, path, nullptr); }

int GetExt(std::string& dst, const std::string& path)
{
    size_t dot = path.rfind('.');
    // Without a dot dst keeps its old value, unlike in ChangeExt, which copies src.
    if (dot == std::string::npos) return 0;
    dst = path.substr(dot + 1);
    return 1;
}

// a and b are one decimal digit each, tens first: "x.txt" with 0 and 7 gives "x_07.txt".
int AddNumberSuffix(std::string& dst, const std::string& src, int a, int b)
{
    size_t dot = src.rfind('.');
    if (dot == std::string::npos) {
        dst = src;
        return 0;
    }
    std::string out = src.substr(0, dot);
    out += '_';
    out += static_cast<char>('0' + a);
    out += static_cast<char>('0' + b);
    out += src.substr(dot);
    dst = std::move(out);
    return 1;
}

int FindLatestNumbered(std::string& dst, const std::string& path, const char* ext)
{
    std::string base;
    // The number follows the new extension: "d\a.txt" with "rpl" gives base "d\a.rpl" and matches
    // entries such as "a.rpl_012".
    ChangeExt(base, path, ext);

    // One listing of the folder stands for the thousand lookups of _999 down to _000.
    size_t sep = LastSeparator(base);
    std::string dir = sep == std::string::npos ? std::string() : base.substr(0, sep + 1);
    // This view points into base, so base must not change while name is in use.
    std::string_view name = std::string_view(base).substr(dir.size());
    std::string realDir = dir.empty() ? std::string(".") : plat::ResolvePath(dir);

    int best = -1;
    for (const std::string& entry : plat::ListDirectory(realDir)) {
        // The four extra bytes are the underscore and three digits; this test also keeps the reads
        // of d[0] to d[2] inside the entry.
        if (entry.size() != name.size() + 4 || entry[name.size()] != '_') continue;
        const char* d = entry.data() + name.size() + 1;
        if (!IsDigit(d[0]) || !IsDigit(d[1]) || !IsDigit(d[2])) continue;
        if (!EqualNoCase(std::string_view(entry).substr(0, name.size()), name)) continue;
        int n = (d[0] - '0') * 100 + (d[1] - '0') * 10 + (d[2] - '0');
        if (n > best) best = n;
    }
    // best starts at -1 so that _000 counts as a find; with no match dst is left alone.
    if (best < 0) return 0;
    dst = base + '_' + static_cast<char>('0' + best / 100) + static_cast<char>('0' + best / 10 % 10) +
          static_cast<char>('0' + best % 10);
    return 1;
}
