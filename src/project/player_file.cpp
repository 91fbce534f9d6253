#include "project/player_file.h"

#include "base/log.h"
#include "base/record.h"
#include "platform/file_read.h"
#include "platform/savefile.h"
#include "project/save_slots.h"

bool CannotBeOpened(const std::string& path)
{
    const plat::eReadRefusal why = plat::ProbeFileToRead(RecordRealPath(path), kMaxRecordFileBytes);
    return why == plat::eReadRefusal::NoPermission || why == plat::eReadRefusal::LinkLoop ||
           why == plat::eReadRefusal::NotOpened;
}

int SaveOverUnopened(cRecord& rec, const std::string& path, std::string& aside)
{
    aside.clear();
    if (CannotBeOpened(path) && !KeepDamagedSave(path, aside)) return 0;
    if (rec.SaveFile(path)) return 1;
    std::string why;
    if (!aside.empty() && !plat::MoveFileAside(RecordRealPath(aside), RecordRealPath(path), &why))
        RunLog("%s : the file that could not be opened stays at %s: %s", path.c_str(), aside.c_str(), why.c_str());
    aside.clear();
    return 0;
}
