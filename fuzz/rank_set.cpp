// Ranking file reader: any bytes read without overrun or an allocation the
// bytes cannot describe; a set read, whole or damaged (a damaged one is
// kept), always has 5 tables of 20 places, which insertion and drawing walk.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/record_file.h"
#include "screens/rank_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nCurVersion = 786;
    auto f = cRecordFile::FromBytes(std::string(reinterpret_cast<const char*>(data), size), "s.rkg");
    int32_t version = 0;
    if (!f->ReadValue(version) || static_cast<uint32_t>(version) > 786u) return 0;
    nFileVersion = version;
    cRankSet set;
    set.Read(*f);
    if (set.m_vTables.Count() != kRankTables) std::abort();
    for (cRankTable& t : set.m_vTables) {
        if (t.m_vEntries.Count() != kRankPlaces) std::abort();
        t.Insert("ABC", t.FindPos(0) >= 0 ? 0 : 1);
        if (t.m_vEntries.Count() != kRankPlaces) std::abort();
    }
    return 0;
}
