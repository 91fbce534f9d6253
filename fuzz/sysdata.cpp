// System.dat reader: any bytes, of any version, read into the record without
// crashing, hanging or allocating what the file cannot hold.
#include <cstdint>
#include <string>

#include "base/record.h"
#include "project/sysdata.h"
#include "project/systext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nCurVersion = kSysDataVersion;
    bStripCR = 1;
    auto f = cRecordFile::FromBytes(std::string(reinterpret_cast<const char*>(data), size), "System.dat");
    int32_t version = 0;
    f->ReadValue(version);
    if (VersionBelow(kSysDataVersion, version)) return 0;  // refused as newer
    nFileVersion = version;
    cSysData s;
    s.Read(*f);
    s.Validate(8);
    for (int32_t mode = 0; mode < kPlayModeCount; ++mode) s.CountRankKinds(mode);
    // What was read writes out again.
    auto out = cRecordFile::ForWriting("System.dat", "");
    s.Write(*out);
    return 0;
}
