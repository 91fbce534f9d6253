// The demo as a player sees it, in each personality: the frames of two runs
// are the same, and they are the golden images (backgrounds, status bar and
// time, blocks, hero, enemies, items; the pause that hides the stage; the
// stage of eight layers behind its circular sight).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "../support/golden.h"
#include "../tools/demo_fixture.h"
#include "platform/png.h"

namespace {

namespace fs = std::filesystem;

struct Personality {
    const char* name;
    const char* ini;
};

class StageDrawRun : public ::testing::TestWithParam<Personality> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(demotest::WriteDemoProject(dir_.Path()), 0);
        test::WriteFile(dir_.Path() / "System.ini", GetParam().ini);
    }
    std::string Golden(const char* file, const std::string& name)
    {
        int32_t w = 0, h = 0;
        std::vector<uint32_t> px;
        if (!plat::ReadPng((dir_.Path() / file).string(), w, h, px)) return std::string("no frame ") + file;
        return test::CheckGolden("play", name + "_" + GetParam().name, px, w, h);
    }
    test::TempDir dir_;
};

TEST_P(StageDrawRun, DemoFramesRepeatAndMatchTheGoldens)
{
    // The demo's walk, and the pause menu opened at frame 250.
    test::WriteFile(dir_.Path() / "keys.txt",
                    test::ReadFile(dir_.Path() / "demo_keys.txt") + "250 Space down\n252 Space up\n");
    const std::string args = "--input keys.txt --shot 60:a.png --shot 240:b.png --shot 270:p.png data/stg4/demo.stg4_000";
    ASSERT_EQ(test::RunRuntime(dir_.Path(), "", args, 300).code, 0);
    const std::string a = test::ReadFile(dir_.Path() / "a.png"), b = test::ReadFile(dir_.Path() / "b.png");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(Golden("a.png", "demo_stage_60"), "");
    EXPECT_EQ(Golden("b.png", "demo_stage_240"), "");
    EXPECT_EQ(Golden("p.png", "demo_stage_pause"), "");
    ASSERT_EQ(test::RunRuntime(dir_.Path(), "", args, 300).code, 0);
    EXPECT_EQ(test::ReadFile(dir_.Path() / "a.png"), a);
    EXPECT_EQ(test::ReadFile(dir_.Path() / "b.png"), b);
}

TEST_P(StageDrawRun, LayerStageBehindTheCircularSight)
{
    // Walking right, the hero (layer 4) passes behind the platform in front
    // of the objects, below the coins of the eight layers.
    const std::string args = "--input demo_keys.txt --shot 120:l.png data/stg4/layers.stg4_000";
    ASSERT_EQ(test::RunRuntime(dir_.Path(), "", args, 121).code, 0);
    EXPECT_EQ(Golden("l.png", "layer_stage_120"), "");
}

INSTANTIATE_TEST_SUITE_P(Personalities, StageDrawRun,
                         ::testing::Values(Personality{"d3d32", "Direct3D=1\nWindowMode=1\nBpp=32\nShowFps=0\nExit\n"},
                                           Personality{"dd32", "Direct3D=0\nWindowMode=1\nBpp=32\nShowFps=0\nExit\n"},
                                           Personality{"dd8", "Direct3D=0\nBpp=8\nShowFps=0\nExit\n"}),
                         [](const ::testing::TestParamInfo<Personality>& i) { return std::string(i.param.name); });

}  // namespace
