// Builders of definition images of any version, for the stage tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/record.h"
#include "stage/def_context.h"
#include "stage/flow.h"

namespace deftest {

// Byte images built piece by piece.
struct cImage {
    std::string bytes;

    template <class T>
    cImage& Put(T v)
    {
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    cImage& I8(int v) { return Put(static_cast<int8_t>(v)); }
    cImage& I16(int v) { return Put(static_cast<int16_t>(v)); }
    cImage& I32(int32_t v) { return Put(v); }
    // The base image of a record as a file of the given version holds it.
    cImage& Base(cRecord& r, int32_t version)
    {
        int32_t saved = nCurVersion;
        nCurVersion = version;
        auto f = cRecordFile::ForWriting("image", "");
        r.cRecord::Write(*f);
        nCurVersion = saved;
        bytes += f->Bytes();
        return *this;
    }
};

// A context with room in every list, for the given file version.
inline cDefContext Ctx(int32_t version = 786)
{
    cDefContext c;
    c.nFileVersion = version;
    c.nAnimeSets = c.nAnimes = c.nPictures = c.nSounds = c.nBgms = 50;
    c.nEffects = c.nCharaEffects = c.nScrEffects = 50;
    c.vecSwordFrameTimes = {{1}, {2, 3}};
    c.common = {50, 50, 50};
    c.stage = {50, 50, 50};
    return c;
}

inline RecordFilePtr Reader(const std::string& bytes) { return cRecordFile::FromBytes(bytes, "test"); }

// Images of whole definitions with the parts of the given version.
inline void AppendCondList(cImage& img, cCondList& l, int32_t v)
{
    img.Base(l, v);
    if (VersionAtLeast(v, 766)) {
        img.I32(static_cast<int32_t>(l.m_vecCond.size()));
        for (auto& c : l.m_vecCond) img.Base(c, v);
    }
}

inline void AppendFlow(cImage& img, cFlow& fl, int32_t v);

inline void AppendCmd(cImage& img, cFlowCmd& c, int32_t v)
{
    img.Base(c, v);
    img.I32(c.m_spMove ? 1 : 0);
    if (c.m_spMove) img.Base(*c.m_spMove, v);
    img.I32(c.m_spShot ? 1 : 0);
    if (c.m_spShot) img.Base(*c.m_spShot, v);
    if (VersionAtLeast(v, 764)) {
        img.I32(c.m_spCondList ? 1 : 0);
        if (c.m_spCondList) AppendCondList(img, *c.m_spCondList, v);
    }
    img.I32(static_cast<int32_t>(c.m_vecFlow.size()));
    for (auto& fl : c.m_vecFlow) AppendFlow(img, fl, v);
    img.I32(static_cast<int32_t>(c.m_vecParam.size()));
    for (int32_t p : c.m_vecParam) img.I32(p);
}

inline void AppendFlow(cImage& img, cFlow& fl, int32_t v)
{
    img.Base(fl, v);
    img.I32(static_cast<int32_t>(fl.m_vecCond.size()));
    for (auto& c : fl.m_vecCond) img.Base(c, v);
    img.I32(static_cast<int32_t>(fl.m_vecKeyCond.size()));
    for (auto& k : fl.m_vecKeyCond) {
        img.Base(k, v);
        img.I32(static_cast<int32_t>(k.m_vecKey.size()));
        for (uint8_t b : k.m_vecKey) img.I8(b);
    }
    img.I32(static_cast<int32_t>(fl.m_vecCmd.size()));
    for (auto& c : fl.m_vecCmd) AppendCmd(img, c, v);
}

// Reads a whole image into a record that starts as start, as the runtime does.
template <class T>
T ReadImage(const std::string& bytes, int32_t v, T start = T(), cDefContext ctx = Ctx())
{
    ctx.nFileVersion = v;
    auto f = Reader(bytes);
    EXPECT_TRUE(start.Read(*f, ctx));
    EXPECT_EQ(f->Remaining(), 0u);
    return start;
}

// Writes a command or flow as a file of version v holds it and reads it back
// as the runtime does.
inline cFlowCmd ReadCmdOf(cFlowCmd c, int32_t v, cDefContext ctx = Ctx())
{
    cImage img;
    AppendCmd(img, c, v);
    return ReadImage(img.bytes, v, cFlowCmd(), ctx);
}

inline cFlow ReadFlowOf(cFlow fl, int32_t v, cDefContext ctx = Ctx())
{
    cImage img;
    AppendFlow(img, fl, v);
    cFlow start;
    start.SetDefault();
    return ReadImage(img.bytes, v, start, ctx);
}

// Every test runs with the current format version set, as after start-up.
class DefTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nCurVersion = 786;
        bStripCR = 1;
    }
    void TearDown() override { nCurVersion = 0; }
};

}  // namespace deftest
