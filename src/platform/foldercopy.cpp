#include "platform/foldercopy.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace plat {

bool EntryExists(const std::string& realPath)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(realPath, ec));
}

bool CopyFolderAsNew(const std::string& realSrc, const std::string& realDst, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::error_code ec;
    if (!fs::is_directory(realSrc, ec)) return fail(realSrc + ": not a folder");
    // Creating the destination ourselves tells us it is ours to remove.
    if (!fs::create_directory(realDst, ec)) return fail(realDst + ": " + (ec ? ec.message() : "already exists"));
    // Links are copied as links, so a link pointing back up cannot make the copy endless.
    fs::copy(realSrc, realDst, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (!ec) return true;
    std::string why = ec.message();
    std::error_code ignored;
    fs::remove_all(realDst, ignored);
    return fail(why);
}

}  // namespace plat
