// The story played headless through the world map: a new game walks onto the
// demo stage (its menu opens at once), clears it, finds the gate open, saves
// into slot 1 from the map menu and goes back to the title; a second process
// continues from the slot, switches auto-save on and plays the two-part stage
// behind the gate through both parts, and the map again has the slot saved by
// auto-save. Each process runs twice with the same results.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "../support/golden.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_timeline.h"
#include "base/record_file.h"
#include "platform/png.h"
#include "project/save_data.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSlot = "user_data/story/Story01.dat";

// New game onto the demo stage, played to its goal; the clear screen
// confirmed: the map, the gate open. Saved into slot 1 from the map menu at
// 1560, then to the title.
constexpr int kMapMenu = 1560;
constexpr int kFramesFirst = 2000;

// Continue from slot 1; the map menu's auto-save switched on (its upper item;
// the cursor opens on "off") and the menu left with cancel; four steps right
// through the open gate onto the two-part stage, its menu opened and its
// upper item confirmed at 660 (both parts played from demo2_keys.txt), back
// on the map on its cell.
constexpr const char* kContinueAndPlay =
    "60 Down down\n62 Down up\n80 Z down\n82 Z up\n150 Z down\n152 Z up\n"
    "200 X down\n202 X up\n240 Down down\n242 Down up\n260 Z down\n262 Z up\n290 Up down\n292 Up up\n"
    "310 Z down\n312 Z up\n350 X down\n352 X up\n"
    "420 Right down\n422 Right up\n450 Right down\n452 Right up\n480 Right down\n482 Right up\n"
    "510 Right down\n512 Right up\n600 Z down\n602 Z up\n640 Up down\n642 Up up\n660 Z down\n662 Z up\n";
constexpr int kTwoPartConfirm = 660;
constexpr int kFramesSecond = 1460;

// Runs a timeline twice from the same user files; both runs must leave the
// same state log, PNGs and user files. Returns the first run's result.
struct cRunFiles {
    std::string log, slot;
    std::vector<std::string> shots;
};

cRunFiles RunTwice(const fs::path& dir, const std::string& keys, const std::vector<std::string>& shots, int frames,
                   const std::string& slotBefore)
{
    test::WriteFile(dir / "keys.txt", keys);
    std::string args = "--input keys.txt --state-log log.txt";
    for (const std::string& s : shots) args += " --shot " + s;
    cRunFiles first;
    for (int run = 0; run < 2; ++run) {
        std::filesystem::remove_all(dir / "user_data");
        if (!slotBefore.empty()) test::WriteFile(dir / kSlot, slotBefore);
        const test::RunResult r = test::RunRuntime(dir, "", args, frames);
        EXPECT_EQ(r.code, 0) << r.log;
        EXPECT_EQ(r.errLog.find("err V["), std::string::npos) << r.errLog;
        cRunFiles now{test::ReadFile(dir / "log.txt"), test::ReadFile(dir / kSlot), {}};
        for (const std::string& s : shots) now.shots.push_back(test::ReadFile(dir / s.substr(s.find(':') + 1)));
        if (run == 0) {
            first = now;
            continue;
        }
        EXPECT_EQ(now.log, first.log);
        EXPECT_EQ(now.slot, first.slot);
        EXPECT_EQ(now.shots, first.shots);
    }
    return first;
}

std::vector<uint32_t> Pixels(const fs::path& png)
{
    int32_t w = 0, h = 0;
    std::vector<uint32_t> px;
    EXPECT_TRUE(plat::ReadPng(png.string(), w, h, px)) << png;
    EXPECT_EQ(w, 640);
    return px;
}

TEST(WorldMapRun, TheDemoStageClearedOpensTheGateAndTheSlotCarriesTheStoryOn)
{
    test::TempDir tmp;
    const fs::path dir = tmp.Path();
    const fs::path tool = demotest::BuildDir() / "make-demo";
    ASSERT_EQ(demotest::RunShell("'" + tool.string() + "' '" + dir.string() + "' >/dev/null"), 0);

    const std::string first =
        std::string(demotest::kNewGameOntoTheDemoStage) +
        demotest::StageTimeline(dir / "demo_keys_goal.txt", demotest::kDemoStageConfirm) +
        demotest::ShiftTimeline("0 Z down\n2 Z up\n", demotest::kDemoStageCleared) + demotest::SaveIntoSlot1AndLeave(kMapMenu);
    const cRunFiles one = RunTwice(dir, first, {"1550:cleared.png"}, kFramesFirst, "");
    // Title, map, the demo stage played to its clear and confirmed, the map,
    // its menu, the title.
    const std::vector<std::string> wantOne = {"scene 0", "scene 1", "scene 4", "game 0", "game 1", "game 2",
                                              "game 4", "game 7", "scene 1", "scene 2", "scene 0"};
    EXPECT_EQ(demotest::Stages(test::ReadFile(dir / "log.txt")), wantOne);
    ASSERT_FALSE(one.slot.empty());
    const cSaveData saved = demotest::ReadSlot(dir / kSlot);
    EXPECT_EQ(saved.m_vClearFlags.At(1), 1);
    EXPECT_EQ(saved.m_vClearFlags.At(2), 0);
    EXPECT_EQ(saved.m_nMapX, 10);
    EXPECT_EQ(saved.m_nMapY, 7);
    EXPECT_EQ(saved.m_bAutoSave, 0);
    EXPECT_EQ(saved.m_nLastSlot, 0);
    EXPECT_EQ(test::CheckGolden("screens", "world_map_gate_open_d3d32", Pixels(dir / "cleared.png"), 640, 480), "");

    const std::string second = std::string(kContinueAndPlay) +
                               demotest::StageTimeline(dir / "demo2_keys.txt", kTwoPartConfirm);
    const cRunFiles two = RunTwice(dir, second, {"190:continued.png", "1450:map.png"}, kFramesSecond, one.slot);
    // Continued onto the map where the first process left it: the same
    // cursor, gate, score line and lives as after the clear.
    EXPECT_EQ(Pixels(dir / "continued.png"), Pixels(dir / "cleared.png"));
    // Map, its menu, map, the stage, both parts cleared (4) with the ranking
    // entry (7) between, and the map again.
    const std::vector<std::string> wantTwo = {"scene 0", "scene 1", "scene 2", "scene 1", "scene 4", "game 0",
                                              "game 1",  "game 2",  "game 4",  "game 7",  "game -1", "game 0",
                                              "game 1",  "game 2",  "game 4",  "game 7",  "scene 1"};
    EXPECT_EQ(demotest::Stages(test::ReadFile(dir / "log.txt")), wantTwo);
    // Auto-save wrote the slot on the way back, with the stage's cleared flag
    // and auto-save on.
    EXPECT_NE(two.slot, one.slot);
    const cSaveData after = demotest::ReadSlot(dir / kSlot);
    EXPECT_EQ(after.m_vClearFlags.At(1), 1);
    EXPECT_EQ(after.m_vClearFlags.At(2), 1);
    EXPECT_EQ(after.m_bAutoSave, 1);
    EXPECT_EQ(after.m_nMapX, 14);
    EXPECT_EQ(test::CheckGolden("screens", "world_map_after_clear_d3d32", Pixels(dir / "map.png"), 640, 480), "");
}

}  // namespace
