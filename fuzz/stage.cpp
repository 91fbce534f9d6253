// A stage file. Whatever the bytes, the read ends cleanly with a stage that
// validates, and what it gives writes and reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/record.h"
#include "stage/stage.h"

namespace {

std::string WriteStage(cStage& s, const cDefContext& ctx)
{
    auto w = cRecordFile::ForWriting("fuzz", "");
    w->WriteValue(nCurVersion);
    s.Write(*w, ctx);
    return w->Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nCurVersion = 786;
    bStripCR = 1;
    RecordFilePtr f = OpenRecordBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    if (!f) return 0;

    // A small common palette to link to, and small database lists.
    static const std::vector<cBlock> commonBlocks(3);
    static const std::vector<cCharaDef> commonCharas(4);
    static const std::vector<cItemDef> commonItems(2);
    cDefContext ctx;
    ctx.nFileVersion = nFileVersion;
    ctx.nAnimeSets = 3;
    ctx.nAnimes = 5;
    ctx.nCharaBitmaps = 2;
    ctx.nPictures = 4;
    ctx.nSounds = 6;
    ctx.nBgms = 2;
    ctx.nEffects = 7;
    ctx.nCharaEffects = 3;
    ctx.nScrEffects = 3;
    ctx.vecSwordFrameTimes = {{3, 4}, {5000, 6000}};
    ctx.common = {3, 4, 2};
    ctx.commonLists = {&commonBlocks, &commonCharas, &commonItems};
    ctx.bLaunchedByEditor = (nFileVersion & 1) != 0;

    cStage s;
    s.Read(*f, ctx);
    if (int64_t{s.m_nWidth} * s.m_nHeight > kMaxStageCells || s.m_nSubSteps < 1 || s.m_nSubSteps > 19) std::abort();

    cDefContext now = ctx;
    now.nFileVersion = 786;
    std::string first = WriteStage(s, now);
    RecordFilePtr r = OpenRecordBytes(first, "again");
    cStage again;
    if (!r || !again.Read(*r, now) || r->Remaining() != 0) std::abort();
    if (WriteStage(again, now) != first) std::abort();
    return 0;
}
