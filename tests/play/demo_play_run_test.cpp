// The demo stage played headless: the hero falls onto the ground and rests
// with its bottom on the last dot above ground row 13; the frame shows the
// blocks and the hero, the same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// The columns of a state-log line that tell how the game goes.
struct cPlayLine {
    int frame = 0, state = 0, hp = 0, dying = 0, score = 0, charasDying = 0;
    size_t items = 0;
    bool bRan = false;  // the play logic ran on this frame
};

std::vector<cPlayLine> ReadPlayLines(const fs::path& file)
{
    std::vector<cPlayLine> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream cols(line);
        cPlayLine l;
        std::string skip, frozen;
        if (!(cols >> l.frame >> skip >> skip >> skip >> skip >> skip >> frozen >> l.state >> skip >> skip >> l.hp >>
              l.dying >> l.score >> l.charasDying >> l.items))
            continue;
        l.bRan = frozen == "-";
        out.push_back(l);
    }
    return out;
}

TEST(DemoPlayRun, TheKeyTimelineHitsAWalkerTakesItemsAndRidesTheFerry)
{
    test::TempDir dir;
    const fs::path tool = demotest::BuildDir() / "make-demo";
    ASSERT_EQ(demotest::RunShell("'" + tool.string() + "' '" + dir.Path().string() + "' >/dev/null"), 0);
    const std::string args = "--input demo_keys.txt --state-log log.txt data/stg4/demo.stg4_000";
    ASSERT_EQ(test::RunRuntime(dir.Path(), "", args, 600).code, 0);
    const std::string first = test::ReadFile(dir.Path() / "log.txt");
    ASSERT_EQ(test::RunRuntime(dir.Path(), "", args, 600).code, 0);
    EXPECT_EQ(test::ReadFile(dir.Path() / "log.txt"), first);

    const std::vector<cPlayLine> lines = ReadPlayLines(dir.Path() / "log.txt");
    ASSERT_FALSE(lines.empty());
    const cPlayLine& start = lines.front();
    const cPlayLine& end = lines.back();
    EXPECT_EQ(end.frame, 600);
    // Two coins gone; the gem twice (10 each) and the walker (100); each coin
    // rand(C1, C1 + 10), C1 counting the frames of play (the counter flow may
    // run after the take in its frame).
    EXPECT_EQ(end.items + 2, start.items);
    int ran = 0, coinScore = 0, coins = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].bRan) ++ran;
        if (lines[i].items + 1 != lines[i - 1].items) continue;
        const int bonus = lines[i].score - lines[i - 1].score;
        EXPECT_GE(bonus, ran - 1) << "frame " << lines[i].frame;
        EXPECT_LE(bonus, ran + 10) << "frame " << lines[i].frame;
        coinScore += bonus;
        ++coins;
    }
    EXPECT_EQ(coins, 2);
    EXPECT_EQ(end.score, 120 + coinScore);
    // The walker died and left once its death display was over.
    int mostDying = 0;
    for (const cPlayLine& l : lines) mostDying = std::max(mostDying, l.charasDying);
    EXPECT_EQ(mostDying, 1);
    EXPECT_EQ(end.charasDying, 0);
    EXPECT_EQ(end.hp, 2);
    EXPECT_EQ(end.dying, 0);
    EXPECT_EQ(end.state, 2);
    // The walker hit the hero once: 3 HP, then 2 for the rest of the run.
    int drops = 0;
    for (size_t i = 1; i < lines.size(); ++i) drops += lines[i].hp < lines[i - 1].hp;
    EXPECT_EQ(drops, 1);
}

TEST(DemoPlayRun, TheHeroDiesOnTheSpikesAndTheStageStartsAgain)
{
    test::TempDir dir;
    const fs::path tool = demotest::BuildDir() / "make-demo";
    ASSERT_EQ(demotest::RunShell("'" + tool.string() + "' '" + dir.Path().string() + "' >/dev/null"), 0);
    // The demo's timeline, then off the ferry and right on into the second
    // gap, whose bottom is spikes.
    {
        std::ifstream keys(dir.Path() / "demo_keys.txt");
        std::stringstream text;
        text << keys.rdbuf() << "494 Right down\n";
        std::ofstream out(dir.Path() / "keys.txt");
        out << text.str();
    }
    const auto r = test::RunRuntime(dir.Path(), "", "--input keys.txt --state-log log.txt data/stg4/demo.stg4_000", 800);
    ASSERT_EQ(r.code, 0);
    EXPECT_GE(test::LineIndex(r, "Dead 4"), 0) << r.errLog;
    const std::vector<cPlayLine> lines = ReadPlayLines(dir.Path() / "log.txt");
    size_t died = 0;
    while (died < lines.size() && !lines[died].dying) ++died;
    ASSERT_LT(died, lines.size());
    // Play again from the intro, with a life less and every HP back.
    size_t again = died;
    while (again < lines.size() && lines[again].state != 1) ++again;
    ASSERT_LT(again, lines.size());
    EXPECT_EQ(lines[again].hp, 3);
    EXPECT_EQ(lines[again].score, 0);
}

// Walking right as in the demo's timeline, the hero shoots three times and
// swings its sword: the first walker dies of the shots before it reaches
// the hero, who keeps every HP, and its score is paid.
TEST(DemoPlayRun, ShotsAndASwingKillTheWalkerBeforeItHitsTheHero)
{
    test::TempDir dir;
    const fs::path tool = demotest::BuildDir() / "make-demo";
    ASSERT_EQ(demotest::RunShell("'" + tool.string() + "' '" + dir.Path().string() + "' >/dev/null"), 0);
    {
        std::ofstream out(dir.Path() / "keys.txt");
        // Z closes the opening message, which holds the game for ten frames.
        out << "1 Right down\n180 Z down\n183 Z up\n185 X down\n187 X up\n195 X down\n197 X up\n"
               "205 X down\n207 X up\n240 C down\n243 C up\n272 Right up\n";
    }
    const std::string args = "--input keys.txt --state-log log.txt data/stg4/demo.stg4_000";
    ASSERT_EQ(test::RunRuntime(dir.Path(), "", args, 300).code, 0);
    const std::string first = test::ReadFile(dir.Path() / "log.txt");
    ASSERT_EQ(test::RunRuntime(dir.Path(), "", args, 300).code, 0);
    EXPECT_EQ(test::ReadFile(dir.Path() / "log.txt"), first);

    const std::vector<cPlayLine> lines = ReadPlayLines(dir.Path() / "log.txt");
    ASSERT_FALSE(lines.empty());
    // The walker starts dying (its display ends within the run) and pays.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const cPlayLine& l) { return l.charasDying == 1; }));
    EXPECT_GE(lines.back().score, 100);
    for (const cPlayLine& l : lines) EXPECT_EQ(l.hp, 3) << l.frame;
}

// What a player of the small stages sees: the hero's greeting from the
// start, the hero of the layers stage standing through the run, and every
// sword picture loaded.
TEST(DemoPlayRun, TheGreetingShowsTheLayersHeroStandsAndTheSwordLoads)
{
    test::TempDir dir;
    const fs::path tool = demotest::BuildDir() / "make-demo";
    ASSERT_EQ(demotest::RunShell("'" + tool.string() + "' '" + dir.Path().string() + "' >/dev/null"), 0);

    // The presented frame of c01-1's tenth frame of play, then that frame.
    ASSERT_EQ(test::RunRuntime(dir.Path(), "", "--state-log log.txt data/stg4/c01-1.stg4_000", 200).code, 0);
    int playFrame = 0, shot = 0;
    for (const cPlayLine& l : ReadPlayLines(dir.Path() / "log.txt"))
        if (l.state == 2 && l.bRan && ++playFrame == 10) shot = l.frame;
    ASSERT_GT(shot, 0);
    const auto greet = test::RunRuntime(dir.Path(), "", "--shot " + std::to_string(shot) + ":g.png data/stg4/c01-1.stg4_000",
                                        shot + 1);
    ASSERT_EQ(greet.code, 0);
    EXPECT_EQ(greet.errLog.find("読み込み失敗"), std::string::npos) << greet.errLog;
    int32_t w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(plat::ReadPng((dir.Path() / "g.png").string(), w, h, px));
    ASSERT_EQ(w, 640);
    // The window stands at screen block (1, 2) over the stage's black sky.
    int lit = 0, all = 0;
    for (int y = 66; y < 80; ++y)
        for (int x = 40; x < 300; ++x, ++all) lit += (px[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF) != 0;
    EXPECT_GT(lit, all / 2) << "no greeting on frame " << shot;

    ASSERT_EQ(test::RunRuntime(dir.Path(), "", "--state-log log.txt data/stg4/layers.stg4_000", 600).code, 0);
    const std::vector<cPlayLine> lines = ReadPlayLines(dir.Path() / "log.txt");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().frame, 600);
    EXPECT_EQ(lines.back().state, 2);
    EXPECT_EQ(lines.back().hp, 3);
    for (const cPlayLine& l : lines) ASSERT_EQ(l.dying, 0) << "frame " << l.frame;
}

}  // namespace
