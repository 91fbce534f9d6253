// Damaged and hostile stage files: every one fails cleanly (no crash, no
// hang, no allocation beyond what its bytes can describe), and the stage read
// stays valid enough to validate and write again.
#include <gtest/gtest.h>

#include <cstring>

#include "stage_test_support.h"

namespace {

using stagetest::ReadStageBytes;
using stagetest::StageTest;

std::string RichFile()
{
    cStage s = stagetest::RichStage();
    return stagetest::StageFile(s);
}

// What a stage holds after a failed read is still a stage: it validates and writes.
void ExpectUsable(cStage& s)
{
    s.Validate(deftest::Ctx());
    auto f = cRecordFile::ForWriting("again", "");
    s.Write(*f, deftest::Ctx());
    EXPECT_GE(s.m_vecBlockPal.size(), 2u);
    EXPECT_LE(int64_t{s.m_nWidth} * s.m_nHeight, kMaxStageCells);
}

TEST_F(StageTest, EveryCutFails)
{
    std::string whole = RichFile();
    for (size_t cut = 0; cut < whole.size(); cut += 97) {
        cStage s;
        EXPECT_FALSE(ReadStageBytes(s, whole.substr(0, cut))) << cut;
        ExpectUsable(s);
    }
    // Only the trailer missing.
    cStage s;
    EXPECT_FALSE(ReadStageBytes(s, whole.substr(0, whole.size() - 4)));
}

TEST_F(StageTest, HugeCountsAnywhereFailCleanly)
{
    std::string whole = RichFile();
    const uint32_t huge[] = {0x7FFFFFFF, 0xFFFFFFFF, 0x80000000};
    int refused = 0;
    for (size_t at = 4; at + 4 <= whole.size(); ++at) {
        for (uint32_t v : huge) {
            std::string bad = whole;
            std::memcpy(bad.data() + at, &v, 4);
            cStage s;
            if (!ReadStageBytes(s, bad)) ++refused;
            ExpectUsable(s);
        }
    }
    // Most positions are values, not counts: only the counts must fail, and some do.
    EXPECT_GT(refused, 0);
}

TEST_F(StageTest, ANewerFileIsRefusedAtOpen)
{
    std::string whole = RichFile();
    uint32_t v = 787;
    std::memcpy(whole.data(), &v, 4);
    EXPECT_EQ(OpenRecordBytes(whole, "stage"), nullptr);
    EXPECT_EQ(nFileVersionFlag, 1);
}

}  // namespace
