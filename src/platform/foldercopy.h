// Copying a whole folder, in place of the shell's copy operation.
#pragma once
#include <string>

namespace plat {

// True when anything (file, folder, link, even a broken one) has this real path.
bool EntryExists(const std::string& realPath);

// Copies the folder realSrc with all its contents as the new folder realDst.
// realDst must not exist yet: it is created here, and when the copy fails
// part way exactly that folder is removed again; a folder that was already
// there is never touched. On failure error (when given) says why.
bool CopyFolderAsNew(const std::string& realSrc, const std::string& realDst, std::string* error = nullptr);

}  // namespace plat
