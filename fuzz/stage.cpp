// A stage file. Whatever the bytes, the read ends cleanly with a stage that
// validates, and what it gives writes and reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/record.h"
#include "def_fixture.h"
#include "stage/stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nCurVersion = 786;
    bStripCR = 1;
    RecordFilePtr f =
        OpenRecordBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz", eRecordSource::Outside);
    if (!f) return 0;

    // A small common palette to link to, and small database lists.
    static const std::vector<cBlock> commonBlocks(3);
    static const std::vector<cCharaDef> commonCharas(4);
    static const std::vector<cItemDef> commonItems(2);
    cDefContext ctx = FuzzDefContext(nFileVersion);
    ctx.common = {3, 4, 2};
    ctx.commonLists = {&commonBlocks, &commonCharas, &commonItems};

    cStage s;
    s.Read(*f, ctx);
    if (int64_t{s.m_nWidth} * s.m_nHeight > kMaxStageCells || s.m_nSubSteps < 1 || s.m_nSubSteps > kMaxSubSteps)
        std::abort();

    cDefContext now = ctx;
    now.nFileVersion = 786;
    std::string first = FuzzFileImage(s, now);
    RecordFilePtr r = OpenRecordBytes(first, "again");
    cStage again;
    if (!r || !again.Read(*r, now) || r->Remaining() != 0) std::abort();
    if (FuzzFileImage(again, now) != first) std::abort();
    return 0;
}
