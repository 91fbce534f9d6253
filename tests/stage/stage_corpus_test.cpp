// The seed inputs of the stage fuzz target, built by our own writer: a stage
// using every list at the current version and plainer stages of older
// versions. With RT_WRITE_STAGE_CORPUS set the test writes them into
// fuzz/corpus/stage; it always checks that each reads back whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../support/test_support.h"
#include "stage_test_support.h"

namespace {

using stagetest::StageTest;

TEST_F(StageTest, CorpusSeedsReadWhole)
{
    const char* out = std::getenv("RT_WRITE_STAGE_CORPUS");
    std::filesystem::path dir = std::filesystem::path(RT_SOURCE_DIR) / "fuzz" / "corpus" / "stage";
    auto check = [&](const std::string& name, const std::string& bytes) {
        if (out) test::WriteFile(dir / name, bytes);
        cStage s;
        size_t left = 1;
        EXPECT_TRUE(stagetest::ReadStageBytes(s, bytes, deftest::Ctx(), &left)) << name;
        EXPECT_EQ(left, 0u) << name;
    };
    cStage rich = stagetest::RichStage();
    check("v786_rich.stg4", stagetest::StageFile(rich));

    cStage plain = stagetest::WithoutFlows(stagetest::RichStage());
    for (int32_t v : {60, 124, 150, 172, 173, 200, 218, 225, 753})
        check("v" + std::to_string(v) + ".stg4", stagetest::StageFileAt(plain, v));
}

}  // namespace
