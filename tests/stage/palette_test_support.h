// Helpers of the block, character, item and palette-link tests: definitions
// written as a file of a given version holds them and read back, and a
// context whose palettes are real lists.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "def_test_support.h"
#include "stage/block.h"
#include "stage/chara_def.h"
#include "stage/item_def.h"

namespace paltest {

// Common and stage palettes that a context points into.
struct cPalettes {
    std::vector<cBlock> commonBlocks, stageBlocks;
    std::vector<cCharaDef> commonCharas, stageCharas;
    std::vector<cItemDef> commonItems, stageItems;

    cPalettes() : commonBlocks(5), stageBlocks(5), commonCharas(5), stageCharas(5), commonItems(5), stageItems(5) {}

    cDefContext Ctx(int32_t version = 786) const
    {
        cDefContext c = deftest::Ctx(version);
        auto n = [](size_t s) { return static_cast<uint32_t>(s); };
        c.common = {n(commonBlocks.size()), n(commonCharas.size()), n(commonItems.size())};
        c.stage = {n(stageBlocks.size()), n(stageCharas.size()), n(stageItems.size())};
        c.commonLists = {&commonBlocks, &commonCharas, &commonItems};
        c.stageLists = {&stageBlocks, &stageCharas, &stageItems};
        c.nCharaBitmaps = 10;
        return c;
    }
};

// The body as a file of version v holds it (the record image of that version).
template <class T>
std::string BodyAt(T rec, int32_t v, const cDefContext& ctx = deftest::Ctx())
{
    int32_t saved = nCurVersion;
    nCurVersion = v;
    auto f = cRecordFile::ForWriting("body", "");
    rec.Write(*f, ctx);
    nCurVersion = saved;
    return f->Bytes();
}

// Written at version v, then read into a default record as the runtime reads it.
template <class T>
T ReadBack(const T& rec, int32_t v, cDefContext ctx = deftest::Ctx(), bool* pOk = nullptr)
{
    std::string bytes = BodyAt(rec, v, ctx);
    ctx.nFileVersion = v;
    auto f = deftest::Reader(bytes);
    T out;
    bool ok = out.Read(*f, ctx);
    if (pOk)
        *pOk = ok;
    else
        EXPECT_TRUE(ok);
    EXPECT_EQ(f->Remaining(), 0u);
    return out;
}

// A record whose image carries values its validation would repair: written
// raw, with the appended parts a list reader expects.
template <class T>
std::string RawBody(T& rec, int32_t v = 786)
{
    deftest::cImage img;
    img.Base(rec, v);
    img.I16(rec.m_nX).I16(rec.m_nY);
    if constexpr (std::is_same_v<T, cCharaDef>) img.I32(rec.m_nCarryItem);
    img.I32(static_cast<int32_t>(rec.m_vecLinkFlag.size()));
    for (uint8_t b : rec.m_vecLinkFlag) img.I8(b);
    img.I32(0);                                                  // conditions
    if constexpr (!std::is_same_v<T, cBlock>) img.I32(0);        // flows or commands
    return img.bytes;
}

template <class T>
T ReadRaw(T rec, int32_t v = 786, cDefContext ctx = deftest::Ctx())
{
    return deftest::ReadImage(RawBody(rec, v), v, T(), ctx);
}

}  // namespace paltest
