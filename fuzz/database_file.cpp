// The ten database readers: the first byte picks the file (its place in the
// load order), the rest is the file as it lies on disk, version word first.
// The tables built from the lists are built too, as start-up does.
#include <cstdint>
#include <string>

#include "base/record.h"
#include "platform/msgqueue.h"
#include "project/database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    nCurVersion = 786;
    bStripCR = 1;
    Database.SetDefault();
    auto f = cRecordFile::FromBytes(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), "fuzz");
    int32_t version = 0;
    f->ReadValue(version);
    nFileVersion = version;
    if (!VersionAtLeast(nCurVersion, version)) return 0;
    if (Database.ReadList(data[0] % 10, *f)) {
        Database.ResetNoneKinds();
        BuildDatabaseTables();
    }
    return 0;
}
