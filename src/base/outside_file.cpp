/*
 * Wraps the platform's two bounded readers, whole file and stream, and passes the reason of a
 * failure to LogReadRefusal. Callers get only success or failure, not the reason.
 */
#include "base/outside_file.h"

#include "base/log.h"

void LogReadRefusal(const std::string& name, plat::eReadRefusal why)
{
    // A missing file returns silently, yet its caller sees the same false or null as for a
    // refusal.
    if (why == plat::eReadRefusal::None || why == plat::eReadRefusal::Missing) return;
    RunLog("%s : the file %s; it is not read", name.c_str(), plat::ReadRefusalText(why));
}

bool ReadOutsideFile(const std::string& real, const std::string& name, uint64_t maxBytes, std::string& out)
{
    plat::eReadRefusal why = plat::eReadRefusal::None;
    if (plat::ReadFileWhole(real, maxBytes, out, &why)) return true;
    LogReadRefusal(name, why);
    return false;
}

std::FILE* OpenOutsideFile(const std::string& real, const std::string& name, uint64_t maxBytes)
{
    plat::eReadRefusal why = plat::eReadRefusal::None;
    std::FILE* f = plat::OpenStreamToRead(real, maxBytes, &why);
    if (!f) LogReadRefusal(name, why);
    return f;
}
