// The seed inputs of the flow fuzz target: flow lists of several versions,
// built by our own writers. With RT_WRITE_FLOW_CORPUS set the test writes them
// into fuzz/corpus/flow; it always checks that each reads back whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../support/test_support.h"
#include "def_test_support.h"

namespace {

using deftest::cImage;
using deftest::Ctx;

// Builds three flows that together touch many parts of the format: conditions, key conditions,
// definitions, text, a marked flow, a nested flow and a kind outside the table.
std::vector<cFlow> SampleFlows()
{
    std::vector<cFlow> list(3);
    for (auto& fl : list) fl.SetDefault();
    list[0].m_nTrigger = 4;
    list[0].m_vecCond.resize(2);
    list[0].m_vecCond[0].m_nKind = 4;
    list[0].m_vecCond[1].m_nKind = 7;
    list[0].m_vecKeyCond.resize(1);
    list[0].m_vecKeyCond[0].m_vecKey.assign(kKeyChannels, 1);
    list[1].m_bTestOnly = 1;
    list[2].m_nFlowId = 3;

    // The returned reference points into the command vector, and the next add may move its
    // elements. Finish with one command before adding another.
    auto add = [&](int list1, int kind, std::vector<int32_t> params) -> cFlowCmd& {
        cFlowCmd c;
        c.m_nList = static_cast<int8_t>(list1);
        c.m_nKind = static_cast<int8_t>(kind);
        c.m_vecParam = std::move(params);
        list[0].m_vecCmd.push_back(c);
        return list[0].m_vecCmd.back();
    };
    ResetEdMove(add(0, 2, {}).m_spMove);
    ResetEdMove(add(0, 5, {}).m_spMove);
    ResetEdShot(add(0, 11, {}).m_spShot);
    ResetEdShot(add(0, 12, {}).m_spShot);
    cFlowCmd& op = add(0, 16, {0, 2, 3, 0});
    ResetCondList(op.m_spCondList);
    op.m_spCondList->m_vecCond.resize(1);
    add(0, 19, {0, 1, 2}).m_strText = "message";
    add(0, 21, std::vector<int32_t>(16, 1));
    add(0, 22, std::vector<int32_t>(18, 2));
    add(0, 37, {11, 5});
    add(0, 60, {1, 2});
    cFlowCmd& change = add(1, 1, {0, 0});
    change.m_vecFlow.push_back(list[2]);
    return list;
}

TEST(FlowCorpus, SeedsReadWhole)
{
    // This global is put back to 0 at the end for the tests that run after this one. The checks
    // are EXPECT, since an ASSERT would return before that.
    nCurVersion = 786;
    std::vector<cFlow> flows = SampleFlows();
    const char* out = std::getenv("RT_WRITE_FLOW_CORPUS");
    std::filesystem::path dir = std::filesystem::path(RT_SOURCE_DIR) / "fuzz" / "corpus" / "flow";
    for (int32_t v : {786, 767, 766, 764, 763, 761, 726, 675, 546, 513, 219, 200, 163, 131, 100, 42}) {
        cImage img;
        img.I32(v).I32(static_cast<int32_t>(flows.size()));
        for (auto& fl : flows) deftest::AppendFlow(img, fl, v);
        if (out) test::WriteFile(dir / ("v" + std::to_string(v) + ".bin"), img.bytes);
        // The seed file starts with its version word, but ReadFlowVector expects the count first,
        // so the four bytes are skipped here and the version is passed through Ctx(v).
        auto f = deftest::Reader(img.bytes.substr(4));
        std::vector<cFlow> back;
        EXPECT_TRUE(ReadFlowVector(back, *f, Ctx(v))) << v;
        EXPECT_EQ(f->Remaining(), 0u) << v;
        // All three flows return although the second was marked m_bTestOnly.
        EXPECT_EQ(back.size(), 3u) << v;
    }
    nCurVersion = 0;
}

}  // namespace
