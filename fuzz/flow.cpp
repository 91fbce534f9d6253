// A version word, then a list of flows, as a character definition holds them.
// Whatever the bytes, the read ends cleanly, and what it gives writes and
// reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/record.h"
#include "def_fixture.h"
#include "stage/flow.h"

namespace {

std::string WriteList(std::vector<cFlow>& list, const cDefContext& ctx)
{
    auto w = cRecordFile::ForWriting("fuzz", "");
    WriteFlowVector(list, *w, ctx);
    return w->Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nCurVersion = 786;
    bStripCR = 1;
    auto f = cRecordFile::FromBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    int32_t version = 0;
    if (!f->ReadValue(version) || !VersionAtLeast(786, version)) return 0;

    cDefContext ctx = FuzzDefContext(version);
    ctx.common = {4, 5, 6};
    ctx.stage = {2, 3, 1};

    std::vector<cFlow> list;
    ReadFlowVector(list, *f, ctx);
    for (auto& fl : list) fl.ValidateRefs(ctx);

    cDefContext now = ctx;
    now.nFileVersion = 786;
    std::string first = WriteList(list, now);
    std::vector<cFlow> copy = list;
    auto r = cRecordFile::FromBytes(first, "again");
    std::vector<cFlow> again;
    if (!ReadFlowVector(again, *r, now) || r->Remaining() != 0) std::abort();
    if (WriteList(again, now) != first || WriteList(copy, now) != first) std::abort();
    return 0;
}
