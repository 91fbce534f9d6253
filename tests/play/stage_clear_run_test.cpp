// Stages played headless to their goal: the clear caption, the result panel,
// the ranking entry and table of a stage started from the command line, and a
// challenge stage started from the title's list that comes back to the list.
// Each run is made twice and must give the same frames and state log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "../support/golden.h"
#include "../tools/demo_fixture.h"
#include "platform/png.h"

namespace {

namespace fs = std::filesystem;

// Walks right from the start to the goal of a small demo stage.
constexpr const char* kWalkToGoal = "100 Right down\n240 Right up\n";

struct Shot {
    int frame;
    const char* golden;
};

fs::path MakeDemo(const test::TempDir& dir)
{
    EXPECT_EQ(demotest::WriteDemoProject(dir.Path()), 0);
    return dir.Path();
}

std::string ShotArgs(const std::vector<Shot>& shots)
{
    std::string args;
    for (const Shot& s : shots) args += " --shot " + std::to_string(s.frame) + ":" + s.golden + ".png";
    return args;
}

// Runs twice from the same files; the frames, the state log and the given
// saved file must be alike on both runs and the frames match their goldens.
void RunTwiceAndCheck(const fs::path& dir, const std::string& args, int frames, const std::vector<Shot>& shots,
                      const fs::path& saved)
{
    std::vector<std::string> first;
    for (int run = 0; run < 2; ++run) {
        fs::remove_all(dir / "user_data");
        const test::RunResult r = test::RunRuntime(dir, "", args + ShotArgs(shots) + " --state-log log.txt", frames);
        ASSERT_EQ(r.code, 0) << r.log;
        std::vector<std::string> outputs = {test::ReadFile(dir / "log.txt"), test::ReadFile(dir / saved)};
        for (const Shot& s : shots) outputs.push_back(test::ReadFile(dir / (std::string(s.golden) + ".png")));
        for (const std::string& o : outputs) ASSERT_FALSE(o.empty());
        if (run == 0) first = outputs;
        else EXPECT_EQ(outputs, first);
    }
    for (const Shot& s : shots) {
        int32_t w = 0, h = 0;
        std::vector<uint32_t> px;
        ASSERT_TRUE(plat::ReadPng((dir / (std::string(s.golden) + ".png")).string(), w, h, px));
        EXPECT_EQ(test::CheckGolden("play", s.golden, px, w, h), "");
    }
}

// The last state-log line: its second column is "scene" outside the game.
std::string LastLine(const fs::path& log)
{
    const std::string text = test::ReadFile(log);
    const size_t end = text.find_last_not_of('\n');
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// The state column (the eighth) of a frame's state-log line.
std::string StateOn(const fs::path& log, int frame)
{
    std::istringstream lines(test::ReadFile(log));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream cols(line);
        std::string c[8];
        for (std::string& v : c) cols >> v;
        if (c[0] == std::to_string(frame)) return c[7];
    }
    return "";
}

// Free play of a stage file: F3 enters the ranking, the name is typed into
// the name-entry dialog, V switches the table's kind, confirm closes the
// table and leaves the clear screen on; the next confirm goes on to the same
// stage again.
TEST(StageClearRun, CaptionPanelRankingEntryAndTable)
{
    test::TempDir tmp;
    const fs::path dir = MakeDemo(tmp);
    test::WriteFile(dir / "keys.txt", std::string(kWalkToGoal) +
                                          "300 F3 down\n305 F3 up\n360 V down\n363 V up\n420 Z down\n423 Z up\n"
                                          "440 Z down\n443 Z up\n");
    const std::vector<Shot> shots = {{250, "clear_caption_d3d32"},
                                     {290, "clear_panel_d3d32"},
                                     {340, "clear_table_score_d3d32"},
                                     {400, "clear_table_time_d3d32"}};
    RunTwiceAndCheck(dir, "--input keys.txt --answer 登録名=ABC data/stg4/c01-1.stg4_000", 470, shots,
                     "user_data/free/c01.rkg");
    // The press that closed the table is not taken again by the clear screen.
    EXPECT_EQ(StateOn(dir / "log.txt", 435), "4");
    // After the next confirm the stage starts again from its intro.
    const std::string last = LastLine(dir / "log.txt");
    EXPECT_EQ(last.substr(0, 13), "470 424.5000 ") << last;
}

// The F3 hint shows on the clear screen until the entry is made; after it the
// clear screen comes back with the bottom line as the ranking table left it.
TEST(StageClearRun, TheF3HintGoesWithTheEntry)
{
    test::TempDir tmp;
    const fs::path dir = MakeDemo(tmp);
    test::WriteFile(dir / "keys.txt", std::string(kWalkToGoal) +
                                          "300 F3 down\n305 F3 up\n360 Z down\n361 Z up\n");
    const test::RunResult r = test::RunRuntime(
        dir, "", "--input keys.txt --answer 登録名=ABC --shot 290:hint.png --shot 350:table.png --shot 400:after.png "
                 "data/stg4/c01-1.stg4_000",
        410);
    ASSERT_EQ(r.code, 0) << r.log;
    auto region = [&](const char* png, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        int32_t w = 0, h = 0;
        std::vector<uint32_t> px, out;
        EXPECT_TRUE(plat::ReadPng((dir / png).string(), w, h, px)) << png;
        if (w != 640 || h != 480) return out;
        for (int32_t y = y0; y < y1; ++y) out.insert(out.end(), px.begin() + y * 640 + x0, px.begin() + y * 640 + x1);
        return out;
    };
    const auto hintBand = region("hint.png", 0, 448, 640, 480), tableBand = region("table.png", 0, 448, 640, 480),
               afterBand = region("after.png", 0, 448, 640, 480);
    ASSERT_FALSE(hintBand.empty());
    EXPECT_NE(hintBand, tableBand);
    EXPECT_EQ(afterBand, tableBand);
    // The clear screen again, without the table over it.
    EXPECT_EQ(region("after.png", 184, 64, 456, 416), region("hint.png", 184, 64, 456, 416));
    EXPECT_NE(region("table.png", 184, 64, 456, 416), region("hint.png", 184, 64, 456, 416));
}

// Title → challenge → the list → the first stage played to its goal → back on
// the list with the second stage listed and the cursor on the first.
TEST(StageClearRun, ChallengeStageFromTheListComesBackToTheList)
{
    test::TempDir tmp;
    const fs::path dir = MakeDemo(tmp);
    test::WriteFile(dir / "keys.txt",
                    "60 Down down\n62 Down up\n70 Down down\n72 Down up\n80 Z down\n82 Z up\n150 Z down\n152 Z up\n"
                    "260 Right down\n420 Right up\n480 Z down\n483 Z up\n");
    RunTwiceAndCheck(dir, "--input keys.txt --answer 登録名=ABC", 600, {{590, "challenge_list_after_clear_d3d32"}},
                     "user_data/challenge/Challenge.dat");
    EXPECT_EQ(LastLine(dir / "log.txt"), "600 scene 3");
}

// The arena's own timeline walks its hero to the goal: the stage is cleared,
// and nothing on the way took any of its 3 HP.
TEST(StageClearRun, ArenaTimelineWalksToTheGoalUnhurt)
{
    test::TempDir tmp;
    const fs::path dir = MakeDemo(tmp);
    const test::RunResult r =
        test::RunRuntime(dir, "", "--input demo_keys_arena.txt --state-log log.txt data/stg4/arena.stg4_000", 520);
    ASSERT_EQ(r.code, 0) << r.log;
    std::istringstream lines(test::ReadFile(dir / "log.txt"));
    int clearedAt = 0, lowestHp = 99, nLines = 0;
    for (std::string line; std::getline(lines, line); ++nLines) {
        std::istringstream cols(line);
        std::string skip;
        int frame = 0, state = 0, hp = 0;
        cols >> frame;
        for (int i = 0; i < 6; ++i) cols >> skip;
        cols >> state >> skip >> skip >> hp;
        if (state == 2) lowestHp = std::min(lowestHp, hp);
        if (state == 4 && !clearedAt) clearedAt = frame;
    }
    ASSERT_GT(nLines, 500);
    EXPECT_GT(clearedAt, 0) << "the hero never reached the goal";
    EXPECT_EQ(lowestHp, 3);
}

}  // namespace
