// The demo stage played headless: the hero falls onto the ground and rests
// with its bottom on the last dot above ground row 13; the frame shows the
// blocks and the hero, the same on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "../tools/demo_fixture.h"
#include "platform/png.h"

namespace {

namespace fs = std::filesystem;

TEST(DemoPlayRun, HeroRestsOnTheGroundOnEveryRun)
{
    test::TempDir dir;
    const fs::path tool = demotest::BuildDir() / "make-demo";
    ASSERT_EQ(demotest::RunShell("'" + tool.string() + "' '" + dir.Path().string() + "' >/dev/null"), 0);
    const std::string args = "--shot 200:a.png --shot 299:b.png data/stg4/demo.stg4_000";
    ASSERT_EQ(test::RunRuntime(dir.Path(), "", args, 300).code, 0);
    const std::string first = test::ReadFile(dir.Path() / "a.png");
    ASSERT_FALSE(first.empty());
    // Enemies fly and circle, so the frames differ; each run draws the same ones.
    const std::string later = test::ReadFile(dir.Path() / "b.png");
    ASSERT_EQ(test::RunRuntime(dir.Path(), "", args, 300).code, 0);
    EXPECT_EQ(test::ReadFile(dir.Path() / "a.png"), first);
    EXPECT_EQ(test::ReadFile(dir.Path() / "b.png"), later);

    int32_t w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(plat::ReadPng((dir.Path() / "a.png").string(), w, h, px));
    ASSERT_EQ(w, 640);
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF; };
    // The hero's 32 x 32 sprite starts at stage cell (3, 12): screen (96, 384),
    // its bottom row on screen row 415 (map dot 735); the ground starts below.
    // The hero wears pure red, which nothing else on the stage does.
    auto heroInRows = [&](int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = 96; x < 128; ++x)
                if (at(x, y) == 0xFF0000) return true;
        return false;
    };
    EXPECT_TRUE(heroInRows(408, 415));
    EXPECT_FALSE(heroInRows(352, 383));
    EXPECT_FALSE(heroInRows(416, 440));
}

}  // namespace
