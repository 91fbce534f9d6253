#include "project/player_file.h"

#include "base/log.h"
#include "base/record.h"
#include "platform/file_read.h"
#include "platform/text.h"
#include "project/save_slots.h"

bool CannotBeOpened(const std::string& path)
{
    const plat::eReadRefusal why = plat::ProbeFileToRead(RecordRealPath(path), kMaxRecordFileBytes);
    return why == plat::eReadRefusal::NoPermission || why == plat::eReadRefusal::LinkLoop ||
           why == plat::eReadRefusal::NotOpened;
}

int SaveOverUnopened(cRecord& rec, const std::string& path, const char* keptBox)
{
    return WriteKeepingDamaged(path, CannotBeOpened(path), [&] { return rec.SaveFile(path); }, keptBox);
}

const char* UnopenedKeptBox() { return SJ("%s は読み込めなかったため、上書きせずに %s として残しました。"); }
