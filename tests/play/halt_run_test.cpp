// The demo stage's opening message played headless: it holds the game logic
// from its first frame until confirm, ignores a press in its first 10 frames,
// and every run shows and logs the same frames. F1 saves the play as a
// replay, in the halt or in play, once per press.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "../tools/demo_fixture.h"

namespace {

namespace fs = std::filesystem;

struct cLine {
    int frame = 0;
    bool frozen = true;
    int state = -1;
    std::string logic;
};

std::vector<cLine> ReadStateLog(const fs::path& file)
{
    std::vector<cLine> lines;
    std::istringstream in(test::ReadFile(file));
    std::string row;
    while (std::getline(in, row)) {
        std::istringstream cols(row);
        cLine l;
        std::string left, top, camX, camY, hash, mark, taken;
        if (!(cols >> l.frame >> left >> top >> camX >> camY >> hash >> mark >> l.state >> taken >> l.logic)) continue;
        l.frozen = mark == "F";
        lines.push_back(l);
    }
    return lines;
}

TEST(HaltRun, TheOpeningMessageHoldsTheLogicUntilConfirmAfterItsGuard)
{
    test::TempDir dir;
    const fs::path tool = demotest::BuildDir() / "make-demo";
    ASSERT_EQ(demotest::RunShell("'" + tool.string() + "' '" + dir.Path().string() + "' >/dev/null"), 0);
    // Play begins at frame 170 and the message halts it there; the press at
    // 175 falls in the guard, the one at 200 closes the message.
    test::WriteFile(dir.Path() / "keys.txt", "175 Z down\n177 Z up\n200 Z down\n204 Z up\n");
    const std::string args =
        "--input keys.txt --state-log state.log --shot 185:held.png --shot 215:after.png data/stg4/demo.stg4_000";
    ASSERT_EQ(test::RunRuntime(dir.Path(), "", args, 230).code, 0);
    const std::vector<cLine> lines = ReadStateLog(dir.Path() / "state.log");
    ASSERT_GE(lines.size(), 215u);
    const std::string held = test::ReadFile(dir.Path() / "held.png");
    const std::string after = test::ReadFile(dir.Path() / "after.png");
    ASSERT_FALSE(held.empty());
    ASSERT_FALSE(after.empty());

    auto at = [&](int frame) -> const cLine& { return lines[static_cast<size_t>(frame - 1)]; };
    ASSERT_EQ(at(170).state, 2);
    for (int f = 170; f < 200; ++f) {
        EXPECT_TRUE(at(f).frozen) << f;
        EXPECT_EQ(at(f).logic, at(170).logic) << f;  // play counter and every object unchanged
    }
    // The press ends the halted play frame; the next one plays.
    EXPECT_FALSE(at(201).frozen);
    EXPECT_NE(at(201).logic, at(170).logic);

    const std::string log = test::ReadFile(dir.Path() / "state.log");
    ASSERT_EQ(test::RunRuntime(dir.Path(), "", args, 230).code, 0);
    EXPECT_EQ(test::ReadFile(dir.Path() / "state.log"), log);
    EXPECT_EQ(test::ReadFile(dir.Path() / "held.png"), held);
    EXPECT_EQ(test::ReadFile(dir.Path() / "after.png"), after);
}

// The save dialog holds the input: the release of the F1 that opened it
// comes while it is open, so a press saves once; a key never released opens
// it frame after frame, and the run still ends at its frames, the last one presented.
TEST(HaltRun, F1SavesOneReplayPerPressAndTheRunEndsAtItsFrames)
{
    const struct {
        const char* name;
        const char* keys;
        size_t saved;
    } cases[] = {
        {"a press in the opening message", "172 F1 down\n175 F1 up\n", 1},
        {"a press in play", "180 Z down\n183 Z up\n200 F1 down\n203 F1 up\n", 1},
        {"a press in the message, another in play", "172 F1 down\n175 F1 up\n180 Z down\n183 Z up\n"
                                                    "200 F1 down\n203 F1 up\n", 2},
        {"held from the message on", "172 F1 down\n", 29},
    };
    test::TempDir dir;
    const fs::path tool = demotest::BuildDir() / "make-demo";
    ASSERT_EQ(demotest::RunShell("'" + tool.string() + "' '" + dir.Path().string() + "' >/dev/null"), 0);
    constexpr int kFrames = 200;
    for (const auto& c : cases) {
        fs::remove_all(dir.Path() / "user_data");
        test::WriteFile(dir.Path() / "keys.txt", c.keys);
        // A run that never ends is stopped, and fails.
        const test::RunResult r = test::RunRuntime(dir.Path(), "timeout 60",
                                                   "--input keys.txt --state-log state.log data/stg4/demo.stg4_000", kFrames);
        ASSERT_EQ(r.code, 0) << c.name;
        EXPECT_EQ(ReadStateLog(dir.Path() / "state.log").size(), static_cast<size_t>(kFrames)) << c.name;
        std::set<std::string> saved;
        for (const fs::directory_entry& f : fs::directory_iterator(dir.Path() / "user_data" / "rpl4"))
            saved.insert(f.path().filename().string());
        EXPECT_EQ(saved.size(), c.saved) << c.name;
        EXPECT_EQ(saved.count("demo_00.rpl4_786"), 1u) << c.name;
    }
}

// The show's messages and waits halt the logic inside play frames; the frames
// of a halt show the scene as it halted. The frame that ends a halt is the
// one whose logic went on, and is marked as run.
TEST(HaltRun, AFrameThatEndsAHaltIsMarkedAsRun)
{
    test::TempDir dir;
    const fs::path tool = demotest::BuildDir() / "make-demo";
    ASSERT_EQ(demotest::RunShell("'" + tool.string() + "' '" + dir.Path().string() + "' >/dev/null"), 0);
    const std::string args = "--input demo_keys_show.txt --state-log state.log data/stg4/show.stg4_000";
    ASSERT_EQ(test::RunRuntime(dir.Path(), "", args, 400).code, 0);
    const std::vector<cLine> lines = ReadStateLog(dir.Path() / "state.log");
    ASSERT_GE(lines.size(), 400u);
    int halts = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].state != 2 || lines[i - 1].state != 2) continue;
        if (!lines[i - 1].frozen || lines[i].logic == lines[i - 1].logic) continue;
        ++halts;
        EXPECT_FALSE(lines[i].frozen) << "frame " << lines[i].frame;
    }
    EXPECT_GT(halts, 0);
}

// A dialog unseen takes the timeline only until the key that opened it is
// released: a walk held from before stays the game's, and a later confirm
// reaches the game. The save dialog opened by F1 in the opening message (the
// confirm at 380 closes the message), and the name entry opened by F3 on the
// clear screen (the confirm at 300 ends the ranking table, the one at 330
// starts the stage again).
TEST(HaltRun, ADialogTakesTheTimelineUntilItsOwnKeyIsReleasedAndNoLonger)
{
    const struct {
        const char* name;
        const char* stage;
        const char* keys;
        int confirm;     // the frame of the confirm that must reach the game
        int stateAfter;  // a state the game reaches only with it
    } cases[] = {
        {"F1 in the opening message", "data/stg4/demo.stg4_000",
         "1 Right down\n170 F1 down\n173 F1 up\n380 Z down\n383 Z up\n", 380, -1},
        {"F3 on the clear screen", "data/stg4/c01-1.stg4_000",
         "100 Right down\n260 F3 down\n262 F3 up\n300 Z down\n302 Z up\n330 Z down\n332 Z up\n", 330, 1},
    };
    test::TempDir dir;
    ASSERT_EQ(demotest::WriteDemoProject(dir.Path()), 0);
    constexpr int kFrames = 450;
    for (const auto& c : cases) {
        const test::RunResult r = test::RunStageWithKeys(dir.Path(), c.stage, c.keys, kFrames);
        ASSERT_EQ(r.code, 0) << c.name;
        const std::vector<cLine> lines = ReadStateLog(dir.Path() / "state.log");
        ASSERT_GE(lines.size(), static_cast<size_t>(kFrames)) << c.name;
        auto ranAfter = [&](int frame) {
            for (const cLine& l : lines)
                if (l.frame > frame && !l.frozen) return true;
            return false;
        };
        if (c.stateAfter < 0) {
            // Held until the confirm, play runs after it.
            for (const cLine& l : lines) {
                if (l.frame >= 170 && l.frame < c.confirm) {
                    EXPECT_TRUE(l.frozen) << c.name << " " << l.frame;
                }
            }
            EXPECT_TRUE(ranAfter(c.confirm)) << c.name;
            EXPECT_TRUE(fs::exists(dir.Path() / "user_data/rpl4/run.rpl4_786")) << c.name;
        } else {
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const cLine& l) {
                return l.frame > c.confirm && l.state == c.stateAfter;
            })) << c.name;
            EXPECT_NE(test::ReadFile(dir.Path() / "user_data/free/c01.rkg").find("ABC"), std::string::npos) << c.name;
        }
    }
}

}  // namespace
