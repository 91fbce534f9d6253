#include "project/default_data.h"

#include <string>

#include "base/box.h"
#include "base/log.h"
#include "platform/foldercopy.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "project/paths.h"

int CreateDefaultData(HWND)
{
    std::string data = plat::ResolveProjectPath(PathTable[PATH_DATA]);
    std::string factory = plat::ResolveProjectPath(PathTable[PATH_DEFAULT]);
    if (plat::IsDirectory(data)) return 1;
    if (!plat::IsDirectory(factory)) return 0;
    // Something else named "data" is the player's, not ours: copying onto it
    // would fail and the clean-up would delete it.
    if (plat::EntryExists(data)) {
        RunLog("%s : exists and is not a folder", PathTable[PATH_DATA]);
        return 0;
    }
    int answer = MesBox(SJ("データが存在しません！デフォルトデータを作成しますか？\n"), SJ("デフォルトデータ作成の確認"), MB_YESNO);
    if (answer != IDYES) return 0;
    std::string why;
    if (!plat::CopyFolderAsNew(factory, data, &why)) {
        RunLog("%s -> %s : %s", PathTable[PATH_DEFAULT], PathTable[PATH_DATA], why.c_str());
        return 0;
    }
    return 1;
}
