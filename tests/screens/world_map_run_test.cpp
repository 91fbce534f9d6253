// The story played headless through the world map: a slot saved from the map
// menu, a continue from it with the gate open, the two-part stage behind the
// gate played through both parts to its goal, and the map again with the
// slot saved by auto-save. Each process runs twice with the same results.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "../support/golden.h"
#include "../tools/demo_fixture.h"
#include "base/record_file.h"
#include "platform/png.h"
#include "project/save_data.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSlot = "user_data/story/Story01.dat";

// New game, the demo stage's menu declined, the map menu's save into slot 1.
constexpr const char* kSaveFromMap =
    "80 Z down\n82 Z up\n200 Right down\n202 Right up\n300 Z down\n302 Z up\n340 X down\n342 X up\n"
    "400 Z down\n402 Z up\n440 Z down\n442 Z up\n470 Up down\n472 Up up\n500 Z down\n502 Z up\n";

std::string LastLine(const fs::path& log)
{
    const std::string text = test::ReadFile(log);
    const size_t end = text.find_last_not_of('\n');
    const size_t start = text.rfind('\n', end);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    return text.substr(from, end - from + 1);
}

// The slot as a player who cleared the demo stage and switched auto-save on
// would have it.
void OpenTheGate(const fs::path& slot)
{
    const int32_t version = nCurVersion;
    nCurVersion = kSaveVersion;
    cSaveData save;
    ASSERT_EQ(save.ReadSaveFile(slot.string()), 1);
    save.m_vClearFlags.At(1) = 1;
    save.m_bAutoSave = 1;
    ASSERT_EQ(save.SaveFile(slot.string()), 1);
    nCurVersion = version;
}

int32_t ClearFlag(const fs::path& slot, int32_t flag)
{
    const int32_t version = nCurVersion;
    nCurVersion = kSaveVersion;
    cSaveData save;
    const int read = save.ReadSaveFile(slot.string());
    nCurVersion = version;
    return read == 1 ? save.m_vClearFlags.At(flag) : -1;
}

// Continue from slot 1, five steps right through the open gate onto the
// two-part stage, its menu's first item; part 1 walked to its goal, its clear
// screen confirmed; part 2 walked with a high jump over its gap to the goal,
// confirmed again: back on the map on the stage's cell.
constexpr const char* kPlayBehindTheGate =
    "60 Down down\n62 Down up\n80 Z down\n82 Z up\n150 Z down\n152 Z up\n"
    "240 Right down\n242 Right up\n270 Right down\n272 Right up\n300 Right down\n302 Right up\n"
    "330 Right down\n332 Right up\n360 Right down\n362 Right up\n420 Z down\n422 Z up\n"
    "460 Up down\n462 Up up\n480 Z down\n482 Z up\n"
    "600 Right down\n740 Right up\n820 Z down\n822 Z up\n"
    "940 Right down\n982 Down down\n984 Down up\n985 Z down\n1000 Z up\n1100 Right up\n1160 Z down\n1162 Z up\n";

// The scene (outside the game) or the game state of every state-log line,
// with repeats folded: what the run went through.
std::vector<std::string> Stages(const fs::path& log)
{
    std::vector<std::string> out;
    std::istringstream in(test::ReadFile(log));
    for (std::string line; std::getline(in, line);) {
        std::istringstream cols(line);
        std::string frame, c2, c3, c4, c5, c6, c7, state;
        cols >> frame >> c2 >> c3;
        std::string what = c2 == "scene" ? "scene " + c3 : ((cols >> c4 >> c5 >> c6 >> c7 >> state), "game " + state);
        if (out.empty() || out.back() != what) out.push_back(what);
    }
    return out;
}

TEST(WorldMapRun, TheStageBehindTheGateIsPlayedAndAutoSaveKeepsItsClear)
{
    test::TempDir tmp;
    const fs::path dir = tmp.Path();
    const fs::path tool = demotest::BuildDir() / "make-demo";
    ASSERT_EQ(demotest::RunShell("'" + tool.string() + "' '" + dir.string() + "' >/dev/null"), 0);
    test::WriteFile(dir / "save.txt", kSaveFromMap);
    ASSERT_EQ(test::RunRuntime(dir, "", "--input save.txt", 560).code, 0);
    ASSERT_TRUE(fs::exists(dir / kSlot));
    OpenTheGate(dir / kSlot);
    const std::string before = test::ReadFile(dir / kSlot);
    ASSERT_EQ(ClearFlag(dir / kSlot, 2), 0);

    test::WriteFile(dir / "play.txt", kPlayBehindTheGate);
    std::string firstLog, firstSlot, firstShot;
    for (int run = 0; run < 2; ++run) {
        test::WriteFile(dir / kSlot, before);
        const test::RunResult r =
            test::RunRuntime(dir, "", "--input play.txt --state-log log.txt --shot 1280:map.png", 1300);
        ASSERT_EQ(r.code, 0) << r.log;
        const std::string log = test::ReadFile(dir / "log.txt"), slot = test::ReadFile(dir / kSlot),
                          shot = test::ReadFile(dir / "map.png");
        if (run == 0) {
            firstLog = log;
            firstSlot = slot;
            firstShot = shot;
        } else {
            EXPECT_EQ(log, firstLog);
            EXPECT_EQ(slot, firstSlot);
            EXPECT_EQ(shot, firstShot);
        }
    }
    // Map, stage, both parts cleared (4) with the ranking entry (7) between,
    // and the map again.
    const std::vector<std::string> want = {"scene 0", "scene 1", "scene 4", "game 0", "game 1", "game 2",
                                           "game 4", "game 7", "game -1", "game 0", "game 1", "game 2",
                                           "game 4", "game 7", "scene 1"};
    EXPECT_EQ(Stages(dir / "log.txt"), want);
    // Auto-save wrote the slot on the way back, with the stage's cleared flag.
    EXPECT_NE(firstSlot, before);
    EXPECT_EQ(ClearFlag(dir / kSlot, 2), 1);
    EXPECT_EQ(ClearFlag(dir / kSlot, 1), 1);
    int32_t w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(plat::ReadPng((dir / "map.png").string(), w, h, px));
    EXPECT_EQ(test::CheckGolden("screens", "world_map_after_clear_d3d32", px, w, h), "");
}

}  // namespace
