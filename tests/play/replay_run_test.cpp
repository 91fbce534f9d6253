// The determinism harness: run A plays the demo stage headless and saves its
// replay with F1; run B plays that file back with --replay. The state logs'
// hashes of B's play frames must be A's, on every pass and every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "../tools/demo_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStage = "data/stg4/demo.stg4_000";
constexpr const char* kReplay = "user_data/rpl4/run.rpl4_786";

struct LogLine {
    uint64_t frame = 0;
    double left = 0;
    bool frozen = true;
    int state = -1;
    int taken = 0;
    std::string logic;
};

// The game-scene lines of a state log (other scenes' lines are skipped).
std::vector<LogLine> ParseLog(const std::string& text)
{
    std::vector<LogLine> lines;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        std::istringstream cols(row);
        LogLine l;
        std::string top, camX, camY, hash, mark;
        if (!(cols >> l.frame >> l.left >> top >> camX >> camY >> hash >> mark >> l.state >> l.taken >> l.logic)) continue;
        l.frozen = mark == "F";
        lines.push_back(l);
    }
    return lines;
}

// The logic hashes of the play frames, split into passes at each stage start
// (a return to the intro).
std::vector<std::vector<std::string>> PlayPasses(const std::vector<LogLine>& lines)
{
    std::vector<std::vector<std::string>> passes;
    bool inPlay = false;
    for (const LogLine& l : lines) {
        if (l.state == 1) inPlay = false;
        if (l.frozen) continue;
        if (!inPlay) passes.emplace_back();
        inPlay = true;
        passes.back().push_back(l.logic);
    }
    return passes;
}

class ReplayRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path tool = demotest::BuildDir() / "make-demo";
        ASSERT_EQ(demotest::RunShell("'" + tool.string() + "' '" + dir_.Path().string() + "' >/dev/null"), 0);
    }
    test::RunResult Run(const std::string& keys, const std::string& args, int frames, const char* log)
    {
        test::WriteFile(dir_.Path() / "keys.txt", keys);
        return test::RunRuntime(dir_.Path(), "", "--input keys.txt --state-log " + std::string(log) + " " + args,
                                frames);
    }
    std::vector<LogLine> Log(const char* name) { return ParseLog(test::ReadFile(dir_.Path() / name)); }

    test::TempDir dir_;
};

TEST_F(ReplayRunTest, PlaybackRepeatsTheRecordedPlayFrameByFrame)
{
    // Run, jump, shoot, the pause menu open for 50 frames and resumed, the
    // other way, and F1 for one frame; the save dialog takes the name.
    const std::string keysA =
        "165 Right down\n180 Z down\n184 Z up\n190 X down\n196 X up\n200 Space down\n203 Space up\n"
        "252 Z down\n254 Z up\n262 Right up\n262 Left down\n280 Left up\n300 F1 down\n301 F1 up\n";
    auto a = Run(keysA, "--answer 'リプレイファイルの保存=run.rpl4_786' " + std::string(kStage), 340, "a.log");
    ASSERT_EQ(a.code, 0) << a.log;
    ASSERT_TRUE(fs::exists(dir_.Path() / kReplay)) << a.log;
    // The demo replay seeds the replay reader's fuzz target.
    if (const char* out = std::getenv("RT_WRITE_REPLAY_CORPUS"))
        fs::copy_file(dir_.Path() / kReplay, fs::path(out) / "demo", fs::copy_options::overwrite_existing);
    const std::vector<LogLine> linesA = Log("a.log");
    const auto passesA = PlayPasses(linesA);
    ASSERT_EQ(passesA.size(), 1u);  // one stage start; the pause menu is frozen
    const std::vector<std::string>& recorded = passesA[0];
    // Everything up to the F1 frame (which the dialog skipped) was recorded.
    size_t pauseFrames = 0;
    for (const LogLine& l : linesA) {
        if (l.frame >= 300) break;
        if (!l.frozen) {
            EXPECT_EQ(l.taken, 1) << l.frame;
        }
        pauseFrames += l.state == 3;
    }
    EXPECT_GE(pauseFrames, 50u);
    auto f1 = std::find_if(linesA.begin(), linesA.end(), [](const LogLine& l) { return l.frame == 300; });
    ASSERT_NE(f1, linesA.end());
    EXPECT_TRUE(f1->frozen);
    const size_t recordedFrames =
        std::count_if(linesA.begin(), f1, [](const LogLine& l) { return !l.frozen; });

    // Confirm now and then: live input is ignored in a playback's play frames,
    // and it closes the opening message of each pass.
    std::string keysB = "100 Z down\n102 Z up\n330 Return down\n331 Return up\n";
    for (int f = 230; f < 700; f += 40) keysB += std::to_string(f) + " Z down\n" + std::to_string(f + 2) + " Z up\n";
    auto b = Run(keysB, "--replay " + std::string(kReplay), 700, "b.log");
    ASSERT_EQ(b.code, 0) << b.log;
    const auto passesB = PlayPasses(Log("b.log"));
    ASSERT_GE(passesB.size(), 2u) << b.log;
    // The recording's end restarts the stage; each pass is the recorded play.
    ASSERT_EQ(passesB[0].size(), recordedFrames);
    EXPECT_EQ(passesB[0], std::vector<std::string>(recorded.begin(), recorded.begin() + recordedFrames));
    EXPECT_EQ(passesB[1], std::vector<std::string>(passesB[0].begin(), passesB[0].begin() + passesB[1].size()));

    auto again = Run(keysB, "--replay " + std::string(kReplay), 700, "b2.log");
    ASSERT_EQ(again.code, 0);
    EXPECT_EQ(test::ReadFile(dir_.Path() / "b2.log"), test::ReadFile(dir_.Path() / "b.log"));
}

// A small stage walked to its goal, taking a coin on the way; after the clear
// screen the same stage starts again and F2 saves the cleared play. Played
// back, it takes the coin and reaches the clear on the same frames.
TEST_F(ReplayRunTest, AClearedPlaySavedWithF2PlaysBackToItsClear)
{
    const std::string keysA = "100 Right down\n240 Right up\n300 Z down\n302 Z up\n430 F2 down\n431 F2 up\n";
    auto a = Run(keysA, "--answer 'リプレイファイルの保存=clear.rpl4_786' data/stg4/c01-1.stg4_000", 470, "a.log");
    ASSERT_EQ(a.code, 0) << a.log;
    ASSERT_TRUE(fs::exists(dir_.Path() / "user_data/rpl4/clear.rpl4_786")) << a.log;
    const std::vector<LogLine> linesA = Log("a.log");
    const auto passesA = PlayPasses(linesA);
    ASSERT_GE(passesA.size(), 2u);
    auto clearedAt = [](const std::vector<LogLine>& lines) {
        auto it = std::find_if(lines.begin(), lines.end(), [](const LogLine& l) { return l.state == 4; });
        return it == lines.end() ? uint64_t{0} : it->frame;
    };
    const uint64_t clearA = clearedAt(linesA);
    ASSERT_GT(clearA, 0u);

    const std::string keysB = "100 Z down\n102 Z up\n300 Z down\n302 Z up\n";
    for (const char* log : {"b.log", "b2.log"}) {
        auto b = Run(keysB, "--replay user_data/rpl4/clear.rpl4_786", 330, log);
        ASSERT_EQ(b.code, 0) << b.log;
        const std::vector<LogLine> linesB = Log(log);
        const auto passesB = PlayPasses(linesB);
        ASSERT_FALSE(passesB.empty());
        EXPECT_EQ(passesB[0], passesA[0]);
        EXPECT_EQ(clearedAt(linesB), clearA);
    }
    EXPECT_EQ(test::ReadFile(dir_.Path() / "b2.log"), test::ReadFile(dir_.Path() / "b.log"));
}

// Challenge c02 from the list (after c01, which opens it): the hero passes its
// restart point (a clear to the same part), falls into the gap and starts
// again at the restart point, where F1 saves the play. Played back, the replay
// starts there too and repeats the play frame by frame.
TEST_F(ReplayRunTest, APlaySavedAfterADeathPlaysBackFromTheRestartPoint)
{
    const std::string keysA =
        "60 Down down\n62 Down up\n70 Down down\n72 Down up\n80 Z down\n82 Z up\n150 Z down\n152 Z up\n"
        "260 Right down\n420 Right up\n480 Z down\n483 Z up\n"  // c01 cleared, back to the list
        "600 Down down\n602 Down up\n620 Z down\n622 Z up\n700 Z down\n702 Z up\n"  // c02
        "740 Right down\n790 Right up\n900 Z down\n902 Z up\n"  // the restart point's clear
        "1020 Right down\n1080 Right up\n"                         // into the gap
        "1230 Right down\n1240 Z down\n1244 Z up\n1250 Right up\n1290 F1 down\n1291 F1 up\n";
    auto a = Run(keysA, "--answer 登録名=ABC --answer 'リプレイファイルの保存=restart.rpl4_786'", 1320, "a.log");
    ASSERT_EQ(a.code, 0) << a.log;
    ASSERT_TRUE(fs::exists(dir_.Path() / "user_data/rpl4/restart.rpl4_786")) << a.log;
    const std::vector<LogLine> linesA = Log("a.log");
    const auto passesA = PlayPasses(linesA);
    ASSERT_GE(passesA.size(), 4u);  // c01, c02, c02 from the restart point, and after the death
    // The start of each pass: c02's own start, then the restart point twice.
    std::vector<double> starts;
    bool inPlay = false;
    for (const LogLine& l : linesA) {
        if (l.state == 1) inPlay = false;
        if (l.frozen) continue;
        if (!inPlay) starts.push_back(l.left);
        inPlay = true;
    }
    ASSERT_EQ(starts.size(), passesA.size());
    const size_t n = starts.size();
    EXPECT_EQ(starts[n - 1], starts[n - 2]);
    EXPECT_EQ(starts[n - 2], starts[n - 3] + 3 * 32);  // one block past the point, three past the hero
    auto f1 = std::find_if(linesA.begin(), linesA.end(), [](const LogLine& l) { return l.frame == 1290; });
    ASSERT_NE(f1, linesA.end());
    EXPECT_TRUE(f1->frozen);
    size_t recordedFrames = passesA.back().size();
    for (auto it = f1; it != linesA.end(); ++it) recordedFrames -= !it->frozen && it->state != 1;

    std::string keysB;
    for (int f = 60; f < 400; f += 40) keysB += std::to_string(f) + " Z down\n" + std::to_string(f + 2) + " Z up\n";
    for (const char* log : {"b.log", "b2.log"}) {
        auto b = Run(keysB, "--replay user_data/rpl4/restart.rpl4_786", 400, log);
        ASSERT_EQ(b.code, 0) << b.log;
        const std::vector<LogLine> linesB = Log(log);
        const auto passesB = PlayPasses(linesB);
        ASSERT_FALSE(passesB.empty()) << b.log;
        auto first = std::find_if(linesB.begin(), linesB.end(), [](const LogLine& l) { return !l.frozen; });
        ASSERT_NE(first, linesB.end());
        EXPECT_EQ(first->left, starts.back());
        ASSERT_EQ(passesB[0].size(), recordedFrames);
        EXPECT_EQ(passesB[0],
                  std::vector<std::string>(passesA.back().begin(), passesA.back().begin() + recordedFrames));
    }
    EXPECT_EQ(test::ReadFile(dir_.Path() / "b2.log"), test::ReadFile(dir_.Path() / "b.log"));
}

TEST_F(ReplayRunTest, ARefusedReplayEndsTheRunAfterItsBoxWithStatusOne)
{
    test::WriteFile(dir_.Path() / "user_data" / "rpl4" / "bad.rpl4_786", std::string("\x12\x03\x00\x00", 4));
    auto r = Run("", "--replay user_data/rpl4/bad.rpl4_786", 100, "bad.log");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.log.find("リプレイファイル user_data\\rpl4\\bad.rpl4_786 の読み込みに失敗しました！"), std::string::npos)
        << r.log;
    EXPECT_EQ(r.log.find("Frames :"), std::string::npos) << r.log;
}

}  // namespace

namespace {

TEST_F(ReplayRunTest, APauseOfAnyLengthOverTheRandomBlockLeavesThePlayFramesAlone)
{
    // The pause menu draws the stage frozen, the random block included, for
    // 10 frames in one run and 100 in the other; play goes on the same.
    auto keys = [](int resume) {
        return "1 Right down\n200 Space down\n202 Space up\n" + std::to_string(resume) + " Z down\n" +
               std::to_string(resume + 2) + " Z up\n";
    };
    ASSERT_EQ(Run(keys(210), std::string(kStage), 420, "short.log").code, 0);
    ASSERT_EQ(Run(keys(300), std::string(kStage), 420, "long.log").code, 0);
    // Every play frame in order, across stage starts.
    auto flat = [](const std::vector<std::vector<std::string>>& passes) {
        std::vector<std::string> all;
        for (const auto& p : passes) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const std::vector<std::string> a = flat(PlayPasses(Log("short.log")));
    const std::vector<std::string> b = flat(PlayPasses(Log("long.log")));
    ASSERT_GT(b.size(), 100u);
    ASSERT_GT(a.size(), b.size());
    for (size_t i = 0; i < b.size(); ++i) ASSERT_EQ(a[i], b[i]) << "play frame " << i;
}

// F1 where no replay can be saved: with a plain file as the replay folder
// the save dialog fell back to the project folder and saved the replay there,
// where no list shows it. A save that fails named its file by a full path.
// Now no dialog opens for the missing folder and a box says why; a failed
// save names its file from the project folder; the play goes on in both.
TEST_F(ReplayRunTest, AReplayThatCannotBeSavedSaysWhy)
{
    const fs::path folder = dir_.Path() / "user_data" / "rpl4";
    const std::string keys = "165 Right down\n200 F1 down\n201 F1 up\n";
    auto replaysSaved = [&] {
        int n = 0;
        for (const auto& e : fs::recursive_directory_iterator(dir_.Path()))
            n += e.path().filename().string().find(".rpl4_") != std::string::npos;
        return n;
    };

    fs::create_directories(folder.parent_path());
    test::WriteFile(folder, "not a folder");
    auto a = Run(keys, std::string(kStage), 260, "a.log");
    EXPECT_EQ(a.code, 0);
    EXPECT_NE(a.log.find("Box [エラー] user_data\\rpl4 がフォルダではないため、リプレイファイルを保存できません！"),
              std::string::npos)
        << a.log;
    EXPECT_NE(a.log.find("Frames : 260 "), std::string::npos) << a.log;
    EXPECT_EQ(replaysSaved(), 0);
    EXPECT_EQ(test::ReadFile(folder), "not a folder");

    const std::optional<std::string> wrap = test::WithoutPermissionOverride();
    if (!wrap) GTEST_SKIP() << "running as root, and no setpriv to drop the permission override";
    fs::remove(folder);
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    test::WriteFile(dir_.Path() / "keys.txt", keys);
    auto b = test::RunRuntime(dir_.Path(), *wrap, "--input keys.txt " + std::string(kStage), 260);
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(b.code, 0);
    EXPECT_NE(b.log.find("Box [エラー] リプレイファイル user_data\\rpl4\\demo_00.rpl4_786 の保存に失敗しました！"),
              std::string::npos)
        << b.log;
    EXPECT_NE(b.log.find("Frames : 260 "), std::string::npos) << b.log;
    EXPECT_EQ(replaysSaved(), 0);
}

}  // namespace
