// The seed inputs of the common-palette fuzz target, built by our own writer
// from the rich stage's palettes. With RT_WRITE_PALETTE_CORPUS set the test
// writes them into fuzz/corpus/common_palette; it always checks that the whole
// files read whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "../support/test_support.h"
#include "stage_test_support.h"

namespace {

using stagetest::StageTest;

std::string PaletteFileAt(cCommonPalette p, int32_t v)
{
    int32_t saved = nCurVersion;
    nCurVersion = v;
    auto f = cRecordFile::ForWriting("palette", "");
    f->WriteValue(v);
    p.Write(*f, deftest::Ctx(v));
    nCurVersion = saved;
    return f->Bytes();
}

TEST_F(StageTest, CommonPaletteCorpusSeeds)
{
    const char* out = std::getenv("RT_WRITE_PALETTE_CORPUS");
    std::filesystem::path dir = std::filesystem::path(RT_SOURCE_DIR) / "fuzz" / "corpus" / "common_palette";
    auto seed = [&](const std::string& name, const std::string& bytes, bool whole) {
        if (out && *out) test::WriteFile(dir / name, bytes);
        if (!whole) return;
        RecordFilePtr f = OpenRecordBytes(bytes, "palette");
        ASSERT_TRUE(f) << name;
        cCommonPalette p;
        EXPECT_TRUE(p.Read(*f, deftest::Ctx(nFileVersion))) << name;
        EXPECT_EQ(f->Remaining(), 0u) << name;
    };
    cStage rich = stagetest::RichStage();
    cCommonPalette p;
    p.m_vecBlock = rich.m_vecBlockPal;
    p.m_vecChara = rich.m_vecCharaPal;
    p.m_vecItem = rich.m_vecItemPal;
    const std::string good = PaletteFileAt(p, 786);
    seed("v786_rich.cplt4", good, true);
    cCommonPalette plain = p;
    for (auto& c : plain.m_vecChara) c.m_vecFlow.clear();
    for (auto& it : plain.m_vecItem) it.m_vecCmd.clear();
    for (int32_t v : {173, 225, 753}) seed("v" + std::to_string(v) + ".cplt4", PaletteFileAt(plain, v), true);
    seed("cut_half.cplt4", good.substr(0, good.size() / 2), false);
    std::string huge = good;
    const uint32_t many = 0x7FFFFFFF;
    std::memcpy(huge.data() + 4 + 8, &many, 4);  // the block count after the empty base image
    seed("block_count_huge.cplt4", huge, false);
}

}  // namespace
