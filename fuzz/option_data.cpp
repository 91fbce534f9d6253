// Option.dat reader: any bytes read without overrun, and the values that index
// tables always end up inside them.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/record_file.h"
#include "project/option_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nCurVersion = 786;
    auto f = cRecordFile::FromBytes(std::string(reinterpret_cast<const char*>(data), size), "Option.dat");
    f->SetSource(eRecordSource::Outside);
    int32_t version = 0;
    if (!f->ReadValue(version) || static_cast<uint32_t>(version) > 786u) return 0;
    nFileVersion = version;
    cOptionData o;
    o.Read(*f);
    if (o.m_nColorSet < 0 || o.m_nColorSet >= kColorSetCount) std::abort();
    if (o.m_nSeVolume < 0 || o.m_nSeVolume >= kSeVolumeSteps) std::abort();
    if (o.m_nRankEntryMode < 0 || o.m_nRankEntryMode >= kRankEntryModes) std::abort();
    SeVolumeOfStep(o.m_nSeVolume);
    return 0;
}
