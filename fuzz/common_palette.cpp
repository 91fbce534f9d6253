// The common palette: whatever the bytes, the read ends with at least two
// entries in each list, and what it gives writes and reads back to the same
// bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/record.h"
#include "def_fixture.h"
#include "stage/common_palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nCurVersion = 786;
    bStripCR = 1;
    RecordFilePtr f = OpenRecordBytes(std::string(reinterpret_cast<const char*>(data), size), "CommonPalette.cplt4");
    if (!f) return 0;

    const cDefContext ctx = FuzzDefContext(nFileVersion);

    cCommonPalette p;
    p.Read(*f, ctx);
    if (p.m_vecBlock.size() < 2 || p.m_vecChara.size() < 2 || p.m_vecItem.size() < 2) std::abort();

    cDefContext now = ctx;
    now.nFileVersion = 786;
    std::string first = FuzzFileImage(p, now);
    RecordFilePtr r = OpenRecordBytes(first, "again");
    cCommonPalette again;
    if (!r || !again.Read(*r, now) || r->Remaining() != 0) std::abort();
    if (FuzzFileImage(again, now) != first) std::abort();
    return 0;
}
