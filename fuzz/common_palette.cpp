// The common palette: whatever the bytes, the read ends with at least two
// entries in each list, and what it gives writes and reads back to the same
// bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/record.h"
#include "stage/common_palette.h"

namespace {

std::string WritePalette(cCommonPalette& p, const cDefContext& ctx)
{
    auto w = cRecordFile::ForWriting("fuzz", "");
    w->WriteValue(nCurVersion);
    p.Write(*w, ctx);
    return w->Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nCurVersion = 786;
    bStripCR = 1;
    RecordFilePtr f = OpenRecordBytes(std::string(reinterpret_cast<const char*>(data), size), "CommonPalette.cplt4");
    if (!f) return 0;

    // Small database lists to name.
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
    ctx.bLaunchedByEditor = (nFileVersion & 1) != 0;

    cCommonPalette p;
    p.Read(*f, ctx);
    if (p.m_vecBlock.size() < 2 || p.m_vecChara.size() < 2 || p.m_vecItem.size() < 2) std::abort();

    cDefContext now = ctx;
    now.nFileVersion = 786;
    std::string first = WritePalette(p, now);
    RecordFilePtr r = OpenRecordBytes(first, "again");
    cCommonPalette again;
    if (!r || !again.Read(*r, now) || r->Remaining() != 0) std::abort();
    if (WritePalette(again, now) != first) std::abort();
    return 0;
}
