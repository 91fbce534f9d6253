// The generic record reader and the appended-part readers on any bytes: nothing
// may crash, overrun or allocate beyond what the bytes describe, and whatever was
// read must write back to an image that reads back to itself.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "record_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nCurVersion = 786;
    bStripCR = size & 1;
    RecordFilePtr f = OpenRecordBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    if (!f) return 0;
    cFuzzRoot r = cFuzzRoot::Filled();
    r.Read(*f);
    CloseRecordFile(f);

    bStripCR = 0;  // the round trip keeps every byte
    std::string image = RecordImage(r);
    RecordFilePtr g = OpenRecordBytes(std::string("\x12\x03\0\0", 4) + image, "again");
    cFuzzRoot back;
    if (!g || !back.Read(*g) || g->Remaining() != 0) std::abort();
    if (RecordImage(back) != image) std::abort();

    // Copies describe their own members.
    cFuzzRoot copy = r;
    copy.Clear();
    cFuzzRoot from;
    from.CopyFrom(r);
    from.m_aTail[0] = r.m_aTail[0], from.m_aTail[1] = r.m_aTail[1];
    from.m_vNums = r.m_vNums, from.m_vRaw = r.m_vRaw, from.m_vList = r.m_vList, from.m_vKeep = r.m_vKeep;
    from.m_Embedded = r.m_Embedded;
    if (RecordImage(from) != image) std::abort();
    return 0;
}
