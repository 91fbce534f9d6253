// The demo game played headless from the title to the end of its story, as
// a chain of processes sharing the player's files: a new game clears the demo
// stage (its replay saved, a ranking entered with a name) and saves into a
// story slot; the options are changed; the next processes find them, continue
// the slot and clear the rest of the map; the saved replay plays back to the
// recorded play, frame by frame. The whole chain runs twice, side by side in
// two project folders, with the same state logs and pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_timeline.h"
#include "base/record_file.h"
#include "project/option_data.h"
#include "project/save_data.h"
#include "project/world_map.h"
#include "screens/rank_set.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSlot = "user_data/story/Story01.dat";
constexpr const char* kReplay = "user_data/rpl4/demo.rpl4_786";
constexpr const char* kDemoRanking = "user_data/story/demo.rkg";

// One process of the chain: its key timeline, its other options and the
// frames it saves as pictures (FRAME:FILE.png).
struct cSegment {
    std::string strName;
    std::string strKeys;
    int nFrames = 0;
    std::string strArgs;
    std::vector<std::string> vShots;
};

// What a process left: its state log, its pictures, the run log.
struct cSegmentRun {
    std::string strLog;
    std::vector<std::string> vShots;
    std::string strRunLog;
};

// The segments, their timelines made from the generator's stage timelines.
std::vector<cSegment> Segments(const fs::path& dir)
{
    std::vector<cSegment> out;
    // New game onto the demo stage and to its goal. On the clear screen F1
    // saves the cleared play (before the ranking, whose table takes the keys
    // until confirmed), F3 enters the score under the name ABC, confirm
    // closes the table and a second confirm shows the map with the gate open;
    // saved into slot 1, to the title.
    out.push_back({"new game",
                   std::string(demotest::kNewGameOntoTheDemoStage) +
                       demotest::StageTimeline(dir / "demo_keys_goal.txt", demotest::kDemoStageConfirm) +
                       demotest::ShiftTimeline("0 F1 down\n1 F1 up\n40 F3 down\n42 F3 up\n100 Z down\n102 Z up\n"
                                               "110 Z down\n112 Z up\n",
                                               demotest::kDemoStageCleared - 100) +
                       demotest::SaveIntoSlot1AndLeave(1560),
                   2000,
                   "--answer 登録名=ABC --answer 'リプレイファイルの保存=demo.rpl4_786'",
                   {"1460:ranking.png", "1550:map.png"}});
    // From the title into the options (the item above quit): colour set
    // 0 -> 1, music off; back to the title, which saves them.
    const std::string toOptions = "20 Up down\n22 Up up\n26 Up down\n28 Up up\n34 Z down\n36 Z up\n";
    out.push_back({"options",
                   toOptions +
                       "70 Z down\n72 Z up\n76 Up down\n78 Up up\n82 Z down\n84 Z up\n"
                       "88 Down down\n90 Down up\n94 Z down\n96 Z up\n100 Up down\n102 Up up\n106 Z down\n108 Z up\n"
                       "160 X down\n162 X up\n",
                   240,
                   "",
                   {"150:options.png"}});
    // The options again, the cursor on the music row as the last process
    // left it; back to the title, up from the options to continue, slot 1;
    // four steps right through the gate onto the two-part stage, its menu's
    // upper item; both parts; saved into slot 1, to the title.
    out.push_back({"continue",
                   toOptions +
                       "70 Down down\n72 Down up\n160 X down\n162 X up\n"
                       "200 Up down\n202 Up up\n206 Up down\n208 Up up\n212 Up down\n214 Up up\n"
                       "218 Up down\n220 Up up\n230 Z down\n232 Z up\n300 Z down\n302 Z up\n"
                       "360 Right down\n362 Right up\n390 Right down\n392 Right up\n420 Right down\n422 Right up\n"
                       "450 Right down\n452 Right up\n540 Z down\n542 Z up\n580 Up down\n582 Up up\n"
                       "600 Z down\n602 Z up\n" +
                       demotest::StageTimeline(dir / "demo2_keys.txt", 600) + demotest::SaveIntoSlot1AndLeave(1360),
                   1800,
                   "",
                   {"150:options.png", "340:continued.png", "1340:map.png"}});
    // Continue (a row below new game) onto the two-part stage's cell, two
    // steps right onto the arena, its menu's upper item; the arena walked to
    // its goal; its clear confirmed; saved into slot 1, to the title.
    out.push_back({"arena",
                   "60 Down down\n62 Down up\n80 Z down\n82 Z up\n150 Z down\n152 Z up\n"
                   "200 Right down\n202 Right up\n230 Right down\n232 Right up\n320 Z down\n322 Z up\n"
                   "360 Up down\n362 Up up\n380 Z down\n382 Z up\n" +
                       demotest::StageTimeline(dir / "demo_keys_arena.txt", 380) +
                       "1090 Z down\n1092 Z up\n" + demotest::SaveIntoSlot1AndLeave(1180),
                   1600,
                   "",
                   {"1170:map.png"}});
    // Continue onto the arena's cell, two steps right onto the show, its
    // menu's upper item; the show played to its clear, which ends the story:
    // confirmed, the title.
    out.push_back({"show",
                   "60 Down down\n62 Down up\n80 Z down\n82 Z up\n150 Z down\n152 Z up\n"
                   "200 Right down\n202 Right up\n230 Right down\n232 Right up\n320 Z down\n322 Z up\n"
                   "360 Up down\n362 Up up\n380 Z down\n382 Z up\n" +
                       demotest::StageTimeline(dir / "demo_keys_show.txt", 380) + "2201 Z down\n2203 Z up\n",
                   2300,
                   "",
                   {"2190:cleared.png", "2290:title.png"}});
    // The replay of the demo stage; confirm now and then closes the opening
    // message (live input reaches no play frame of a playback).
    std::string confirms;
    for (int at = 100; at <= 400; at += 40) confirms += demotest::ShiftTimeline("0 Z down\n2 Z up\n", at);
    out.push_back({"replay", confirms, 1000, std::string("--replay ") + kReplay, {"990:replayed.png"}});
    return out;
}

cSegmentRun RunSegment(const fs::path& dir, const cSegment& seg)
{
    test::WriteFile(dir / "keys.txt", seg.strKeys);
    std::string args = "--input keys.txt --state-log log.txt " + seg.strArgs;
    for (const std::string& s : seg.vShots) args += " --shot " + s;
    const test::RunResult r = test::RunRuntime(dir, "", args, seg.nFrames);
    EXPECT_EQ(r.code, 0) << seg.strName << "\n" << r.log;
    cSegmentRun out{test::ReadFile(dir / "log.txt"), {}, r.log};
    for (const std::string& s : seg.vShots) out.vShots.push_back(test::ReadFile(dir / s.substr(s.find(':') + 1)));
    return out;
}

// Run-log lines that report a fault.
std::vector<std::string> FaultLines(const std::string& runLog)
{
    std::vector<std::string> out;
    std::istringstream in(runLog);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool fault = line.find("err ") != std::string::npos || line.find("Err") != std::string::npos ||
                           line.find("失敗") != std::string::npos || line.find("Box [") != std::string::npos ||
                           line.find("--input:") != std::string::npos || line.find("not saved") != std::string::npos;
        if (fault) out.push_back(line);
    }
    return out;
}

// The logic-state hashes of the game's first pass of play: its frames with
// the play logic run, from the stage's start to its first leave.
std::vector<std::string> FirstPlayHashes(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    bool started = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream cols(line);
        std::string frame, left, top, camX, camY, objects, mark, state, taken, hash;
        if (!(cols >> frame >> left) || left == "scene") {
            if (started) break;
            continue;
        }
        cols >> top >> camX >> camY >> objects >> mark >> state >> taken >> hash;
        started = true;
        if (mark == "-") out.push_back(hash);
    }
    return out;
}

bool ClearedOn(const std::string& log)
{
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream cols(line);
        std::string c[8];
        for (std::string& s : c) cols >> s;
        if (c[1] != "scene" && c[7] == "4") return true;
    }
    return false;
}

// Whether the project holds a version of the stage a map entry names (the
// name without its version number, in Windows form).
bool StageExists(const fs::path& dir, std::string winName)
{
    for (char& c : winName)
        if (c == '\\') c = '/';
    const fs::path stage = dir / winName;
    std::error_code ec;
    for (const fs::directory_entry& f : fs::directory_iterator(stage.parent_path(), ec))
        if (f.path().filename().string().rfind(stage.filename().string() + "_", 0) == 0) return true;
    return false;
}

template <class T>
T ReadRecordFile(const fs::path& file)
{
    const int32_t version = nCurVersion;
    nCurVersion = kSaveVersion;
    T rec;
    EXPECT_EQ(rec.LoadFile(file.string()), 1) << file;
    nCurVersion = version;
    return rec;
}

std::vector<cSegmentRun> RunChain(const fs::path& dir, const std::vector<cSegment>& segments)
{
    std::vector<cSegmentRun> runs;
    for (const cSegment& seg : segments) {
        runs.push_back(RunSegment(dir, seg));
        EXPECT_EQ(FaultLines(runs.back().strRunLog), std::vector<std::string>{}) << seg.strName;
    }
    return runs;
}

TEST(WholeGameRun, TheDemoGamePlaysFromTheTitleToTheEndOfTheStory)
{
    test::TempDir tmp;
    const fs::path dir = tmp.Path() / "a", again = tmp.Path() / "b";
    for (const fs::path& d : {dir, again}) ASSERT_EQ(demotest::WriteDemoProject(d), 0);
    const std::vector<cSegment> segments = Segments(dir);

    // The second chain runs beside the first: each folder is its own
    // project, with its own instance lock and player files.
    std::vector<cSegmentRun> second;
    std::thread other([&] { second = RunChain(again, segments); });
    const std::vector<cSegmentRun> first = RunChain(dir, segments);
    other.join();
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(second[i].strLog, first[i].strLog) << segments[i].strName;
        EXPECT_EQ(second[i].vShots, first[i].vShots) << segments[i].strName;
        for (size_t k = 0; k < segments[i].vShots.size(); ++k)
            EXPECT_FALSE(first[i].vShots[k].empty()) << segments[i].strName << " " << segments[i].vShots[k];
    }
    if (HasFailure()) return;

    // The new game: the map, the demo stage to its clear (4) and the map
    // again, its menu, the title.
    const std::vector<std::string> newGame = {"scene 0", "scene 1", "scene 4", "game 0", "game 1", "game 2",
                                              "game 4",  "game 7",  "scene 1", "scene 2", "scene 0"};
    EXPECT_EQ(demotest::Stages(first[0].strLog), newGame);
    const cRankSet ranking = ReadRecordFile<cRankSet>(dir / kDemoRanking);
    ASSERT_TRUE(ranking.m_vTables.InRange(0));
    EXPECT_EQ(ranking.m_vTables[0].m_vEntries.At(0).m_strName, "ABC");
    EXPECT_EQ(ranking.m_vTables[0].m_vEntries.At(0).m_bUsed, 1);

    // The options were kept: the next process draws their screen as this one
    // left it, and the file holds them.
    EXPECT_EQ(first[2].vShots[0], first[1].vShots[0]);
    const cOptionData options = ReadRecordFile<cOptionData>(dir / "user_data" / "Option.dat");
    EXPECT_EQ(options.m_nColorSet, 1);
    EXPECT_EQ(options.m_bBgm, 0);

    // Continued on the slot where the first process saved it (the map as it
    // showed after the clear) and played through the two-part stage.
    EXPECT_EQ(first[2].vShots[1], first[0].vShots[1]);
    const std::vector<std::string> rest = {"scene 0", "scene 5", "scene 0", "scene 1", "scene 4", "game 0",
                                           "game 1",  "game 2",  "game 4",  "game 7",  "game -1", "game 0",
                                           "game 1",  "game 2",  "game 4",  "game 7",  "scene 1", "scene 2",
                                           "scene 0"};
    EXPECT_EQ(demotest::Stages(first[2].strLog), rest);
    const std::vector<std::string> arena = {"scene 0", "scene 1", "scene 4", "game 0", "game 1", "game 2",
                                            "game 4",  "game 7",  "scene 1", "scene 2", "scene 0"};
    EXPECT_EQ(demotest::Stages(first[3].strLog), arena);
    // The show's clear ends the story: from its clear straight to the title.
    const std::vector<std::string> end = {"scene 0", "scene 1", "scene 4", "game 0",
                                          "game 1",  "game 2",  "game 4",  "game 7", "scene 0"};
    EXPECT_EQ(demotest::Stages(first[4].strLog), end);
    // Every other stage of the map that the project holds is cleared in the
    // slot (the show's clear saves nothing: no map follows it).
    const cSaveData slot = demotest::ReadSlot(dir / kSlot);
    const cWorldMapData map = ReadRecordFile<cWorldMapData>(dir / "data" / "WorldMap.dat");
    int stages = 0;
    for (const cWorldNode& node : map.m_vecNode)
        for (const cWorldStageEntry& e : node.m_vecEntry)
            if (e.m_nKind == kWorldEntryStage && StageExists(dir, e.m_strFile) &&
                e.m_strFile != "data\\stg4\\show.stg4") {
                ++stages;
                EXPECT_EQ(slot.m_vClearFlags.At(e.m_nClearFlag), 1) << e.m_strTitle;
            }
    EXPECT_GE(stages, 3);

    // The replay repeats the recorded play of the demo stage frame by frame,
    // to its clear.
    const std::vector<std::string> recorded = FirstPlayHashes(first[0].strLog);
    ASSERT_GT(recorded.size(), 600u);
    EXPECT_EQ(FirstPlayHashes(first.back().strLog), recorded);
    EXPECT_TRUE(ClearedOn(first.back().strLog));
}

}  // namespace
