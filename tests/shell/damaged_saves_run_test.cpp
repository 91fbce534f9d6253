// The player's damaged save files played as a player would, headless: the
// title, the challenge list and a stage clear, continue and the map, the map
// menu's save. What the screens show and what is on disk afterwards: nothing
// the player had is lost, and the game goes on.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "../tools/demo_fixture.h"
#include "../tools/demo_timeline.h"
#include "project/save_data.h"
#include "project/sysdata.h"
#include "screens/rank_set.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kChallenge = "user_data/challenge/Challenge.dat";
constexpr const char* kChallengeAside = "user_data/challenge/Challenge_damaged.dat";
constexpr const char* kSlot = "user_data/story/Story01.dat";
constexpr const char* kSlotAside = "user_data/story/Story01_damaged.dat";

// Title -> challenge -> its list (shown from frame 100) -> the first stage
// walked to its goal -> the clear confirmed, back on the list.
constexpr const char* kChallengeClear =
    "60 Down down\n62 Down up\n70 Down down\n72 Down up\n80 Z down\n82 Z up\n150 Z down\n152 Z up\n"
    "260 Right down\n420 Right up\n480 Z down\n483 Z up\n";
// Title -> continue -> the slot list (shown from frame 100) -> slot 1.
constexpr const char* kContinueSlot1 = "60 Down down\n62 Down up\n80 Z down\n82 Z up\n150 Z down\n152 Z up\n";

fs::path MakeDemo(const test::TempDir& dir)
{
    EXPECT_EQ(demotest::WriteDemoProject(dir.Path()), 0);
    return dir.Path();
}

struct cRun {
    test::RunResult r;
    std::string strStates;  // the state log
    std::string strShot;    // the picture asked for, if any
};

cRun Play(const fs::path& dir, const std::string& keys, int frames, const std::string& extra = "",
          const std::string& env = "", int shotAt = 0)
{
    test::WriteFile(dir / "keys.txt", keys);
    fs::remove(dir / "shot.png");
    std::string args = "--input keys.txt --state-log log.txt " + extra;
    if (shotAt) args += " --shot " + std::to_string(shotAt) + ":shot.png";
    cRun run;
    run.r = test::RunRuntime(dir, env, args, frames);
    run.strStates = test::ReadFile(dir / "log.txt");
    if (shotAt) run.strShot = test::ReadFile(dir / "shot.png");
    return run;
}

std::string LastLine(const std::string& text)
{
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

// The first frame the state log shows in that scene or state; 0 when none.
int FirstFrameOf(const std::string& states, const std::string& what)
{
    std::istringstream in(states);
    for (std::string line; std::getline(in, line);) {
        const size_t sp = line.find(' ');
        if (sp != std::string::npos && line.compare(sp + 1, std::string::npos, what) == 0)
            return std::stoi(line.substr(0, sp));
    }
    return 0;
}

// A save as the runtime reads it, with the project's challenge stage count.
struct cSaveReader {
    cSaveReader()
    {
        nOldVersion = nCurVersion;
        nCurVersion = kSaveVersion;
        cSysData sys;
        EXPECT_EQ(sys.Load("data\\System.dat", 1000), 1);
        nStages = sys.m_nChallengeStages;
        nOldStages = SysData.m_nChallengeStages;
        SysData.m_nChallengeStages = nStages;
    }
    ~cSaveReader()
    {
        SysData.m_nChallengeStages = nOldStages;
        nCurVersion = nOldVersion;
    }
    eSaveFile Read(const std::string& path, cSaveData& out) const { return out.ReadSaveFile(path); }
    int32_t nStages = 0, nOldStages = 0, nOldVersion = 0;
};

int32_t Word(const std::string& b, size_t at)
{
    int32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void SetWord(std::string& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Where a save's clear-flag list starts: counted from the end, the two lists
// the writer puts last (1000 flags, 1001 common variables).
size_t ClearFlagCountAt(const std::string& bytes)
{
    return bytes.size() - 4 * (1 + kCommonVarCount) - 4 * (1 + kClearFlagCount);
}

// A Challenge.dat with a best score of 999 999 on stage 1 and stage 2 cleared,
// written by the progress's own writer in the project folder (the current one).
std::string WriteChallengeSave(int32_t stages)
{
    fs::create_directories(fs::path(kChallenge).parent_path());
    cSaveData s;
    s.m_vChallenge.assign(static_cast<size_t>(stages), cChallengeStageRec());
    s.m_vChallenge.At(0).m_bCleared = 1;
    s.m_vChallenge.At(0).m_nBest = 999999;
    s.m_vChallenge.At(1).m_bCleared = 1;
    s.m_vChallenge.At(1).m_nBest = 1234;
    s.m_nChallengeOpen = stages;
    s.m_nBestSum = 999999 + 1234;
    EXPECT_EQ(s.SaveChallenge(), 1);
    return test::ReadFile(kChallenge);
}

// One surplus count in a player's challenge save: the title takes what was
// read, the list shows it, and the next clear keeps the old file beside the
// new one and says so. A save that cannot be used at all (written by a newer
// version) is kept the same way.
TEST(DamagedSavesRun, AChallengeSaveWithASurplusCountKeepsItsScoresAndIsKeptBesideTheNextSave)
{
    test::TempDir tmp;
    const fs::path dir = MakeDemo(tmp);
    cSaveReader reader;
    ASSERT_GE(reader.nStages, 2);
    const std::string whole = WriteChallengeSave(reader.nStages);
    // The string count of the last stage's entry, 0 -> 1: the entry just
    // before the clear flags (its two fields, then its string count).
    std::string damaged = whole;
    const size_t lastStrings = ClearFlagCountAt(whole) - 4;
    ASSERT_EQ(Word(damaged, lastStrings), 0);
    SetWord(damaged, lastStrings, 1);

    // What the list shows of the whole save, to compare with.
    const cRun wholeRun = Play(dir, kChallengeClear, 140, "", "", 140);
    ASSERT_EQ(wholeRun.r.code, 0) << wholeRun.r.log;

    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;
        bool sameList;  // the list shows what the whole file shows
    } cases[] = {
        {"surplus count", damaged, "holds more entries than its version stores; what it lacks keeps", true},
        {"newer version", "", "was written by a newer version; it is not used", false},
    };
    cases[1].bytes = whole;
    SetWord(cases[1].bytes, 0, kSaveVersion + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(kChallengeAside);
        test::WriteFile(kChallenge, c.bytes);
        const cRun run = Play(dir, kChallengeClear, 600, "--answer 登録名=ABC", "", 140);
        ASSERT_EQ(run.r.code, 0) << run.r.log;
        EXPECT_EQ(LastLine(run.strStates), "600 scene 3");  // back on the list after the clear
        EXPECT_NE(run.r.log.find(c.logged), std::string::npos) << run.r.log;
        EXPECT_EQ(run.strShot == wholeRun.strShot, c.sameList);
        EXPECT_EQ(run.r.log.find("err V["), std::string::npos) << run.r.log;
        // The old file's bytes are on disk beside the new save, and a box said where.
        EXPECT_EQ(test::ReadFile(kChallengeAside), c.bytes);
        EXPECT_NE(run.r.log.find("Challenge.dat は破損していたため、上書きせずに "
                                 "user_data\\challenge\\Challenge_damaged.dat として残しました。"),
                  std::string::npos)
            << run.r.log;
        cSaveData now;
        ASSERT_EQ(reader.Read(kChallenge, now), eSaveFile::Whole);
        EXPECT_EQ(now.m_vChallenge.At(0).m_bCleared, 1);
        if (c.sameList) {
            // What was read stays: the best score and stage 2's clear.
            EXPECT_EQ(now.m_vChallenge.At(0).m_nBest, 999999);
            EXPECT_EQ(now.m_vChallenge.At(1).m_bCleared, 1);
        }
    }

    // A second damaged file finds the first one kept and takes the next name.
    test::WriteFile(kChallenge, damaged);
    const cRun again = Play(dir, kChallengeClear, 600, "--answer 登録名=ABC");
    ASSERT_EQ(again.r.code, 0) << again.r.log;
    EXPECT_EQ(test::ReadFile(kChallengeAside), cases[1].bytes);
    EXPECT_EQ(test::ReadFile("user_data/challenge/Challenge_damaged2.dat"), damaged);
}

// A challenge save the player's account cannot read: logged at the title,
// never replaced unseen. Run as another user where the tests run as root,
// who reads every file.
TEST(DamagedSavesRun, AnUnreadableChallengeSaveIsMovedAsideNotReplaced)
{
    test::TempDir tmp;
    const fs::path dir = MakeDemo(tmp);
    cSaveReader reader;
    const std::string whole = WriteChallengeSave(reader.nStages);
    std::string env;
    if (geteuid() == 0) {
        if (demotest::RunShell("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv to drop root";
        ASSERT_EQ(demotest::RunShell("chmod -R a+rwX '" + dir.string() + "'"), 0);
        env = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    ASSERT_EQ(::chmod(kChallenge, 0), 0);
    const cRun run = Play(dir, kChallengeClear, 600, "--answer 登録名=ABC", env);
    ::chmod(kChallengeAside, 0644);
    ASSERT_EQ(run.r.code, 0) << run.r.log;
    EXPECT_EQ(LastLine(run.strStates), "600 scene 3");
    EXPECT_NE(run.r.log.find("Challenge.dat : the file cannot be read; it is not used"), std::string::npos)
        << run.r.log;
    EXPECT_EQ(test::ReadFile(kChallengeAside), whole);
    EXPECT_NE(run.r.log.find("Challenge_damaged.dat として残しました。"), std::string::npos) << run.r.log;
}

// Title -> challenge -> its list; the ranking panel shown and its five
// tables stepped through, one picture each (frames 120 to 200).
constexpr const char* kChallengeRankTables =
    "60 Down down\n62 Down up\n70 Down down\n72 Down up\n80 Z down\n82 Z up\n110 C down\n112 C up\n"
    "130 V down\n132 V up\n150 V down\n152 V up\n170 V down\n172 V up\n190 V down\n192 V up\n";
// The clear of the first challenge stage with a ranking entry (F3), then the
// ranking page and the clear confirmed: back on the list from frame 600.
constexpr const char* kChallengeClearRanked =
    "60 Down down\n62 Down up\n70 Down down\n72 Down up\n80 Z down\n82 Z up\n150 Z down\n152 Z up\n"
    "260 Right down\n420 Right up\n460 F3 down\n462 F3 up\n520 Z down\n522 Z up\n580 Z down\n582 Z up\n";
constexpr const char* kRanking = "user_data/challenge/c01.rkg";
constexpr const char* kRankingAside = "user_data/challenge/c01_damaged.rkg";

// The five table pictures of the list.
std::vector<std::string> RankTablePictures(const fs::path& dir)
{
    std::string shots;
    for (int i = 0; i < kRankTables; ++i)
        shots += " --shot " + std::to_string(120 + 20 * i) + ":table" + std::to_string(i) + ".png";
    const cRun run = Play(dir, kChallengeRankTables, 200, shots);
    EXPECT_EQ(run.r.code, 0) << run.r.log;
    std::vector<std::string> pictures;
    for (int i = 0; i < kRankTables; ++i) pictures.push_back(test::ReadFile(dir / ("table" + std::to_string(i) + ".png")));
    return pictures;
}

// The names in a table of the ranking file, sorted (equal results may place
// either first: the runs' scores differ).
std::vector<std::string> RankNames(const cRankSet& set, int32_t table)
{
    std::vector<std::string> names;
    for (const cRankEntry& e : set.m_vTables.At(table).m_vEntries)
        if (e.m_bUsed) names.push_back(e.m_strName);
    std::sort(names.begin(), names.end());
    return names;
}

// A ranking file damaged in its last table only: the panel shows every table
// it holds, and the next entry keeps them, with the old bytes kept beside the
// new file and a box saying where. A whole file takes the entry as before.
TEST(DamagedSavesRun, ARankingDamagedInItsLastTableKeepsItsTablesAndIsKeptBesideTheNextEntry)
{
    test::TempDir tmp;
    const fs::path dir = MakeDemo(tmp);
    cSaveReader reader;  // the version the files are read with
    // The first stage cleared and ranked as ABC: five tables of one entry each.
    const cRun first = Play(dir, kChallengeClearRanked, 600, "--answer 登録名=ABC");
    ASSERT_EQ(first.r.code, 0) << first.r.log;
    const std::string whole = test::ReadFile(kRanking);
    ASSERT_FALSE(whole.empty());
    const std::vector<std::string> wholeTables = RankTablePictures(dir);
    const std::string saved = test::ReadFile(kChallenge);

    std::string surplus = whole;
    ASSERT_EQ(Word(surplus, surplus.size() - 8), 1);  // the last entry's string count (an empty place)
    SetWord(surplus, surplus.size() - 8, 2);
    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;  // null: no line
        int sameTables;      // the tables drawn as the whole file draws them
    } cases[] = {
        {"whole", whole, nullptr, kRankTables},
        {"one byte cut", whole.substr(0, whole.size() - 1), "c01.rkg : the file ends early or is damaged; what it "
                                                            "holds is kept, the rest is empty", kRankTables},
        {"cut 100 bytes earlier", whole.substr(0, whole.size() - 101), "c01.rkg : the file ends early or is damaged; "
                                                                       "what it holds is kept, the rest is empty", 4},
        {"surplus string count", surplus, "c01.rkg : the file holds more entries than its version stores; what it "
                                          "holds is kept, the rest is empty", kRankTables},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(kRankingAside);
        test::WriteFile(kRanking, c.bytes);
        test::WriteFile(kChallenge, saved);
        const std::vector<std::string> tables = RankTablePictures(dir);
        for (int i = 0; i < c.sameTables; ++i) EXPECT_TRUE(tables[i] == wholeTables[i]) << "table " << i + 1;

        const cRun run = Play(dir, kChallengeClearRanked, 600, "--answer 登録名=XYZ");
        ASSERT_EQ(run.r.code, 0) << run.r.log;
        EXPECT_EQ(LastLine(run.strStates), "600 scene 3");
        if (c.logged) { EXPECT_NE(run.r.log.find(c.logged), std::string::npos) << run.r.log; }
        EXPECT_EQ(run.r.log.find("previous values"), std::string::npos) << run.r.log;
        cRankSet now;
        ASSERT_EQ(LoadRankSet(now, kPlayChallenge, "data\\stg4\\c01.", 0, 0, 0), 1) << run.r.log;
        for (int32_t k = 0; k < 4; ++k)
            EXPECT_EQ(RankNames(now, k), (std::vector<std::string>{"ABC", "XYZ"})) << "table " << k + 1;
        const bool damaged = c.logged != nullptr;
        EXPECT_EQ(fs::exists(kRankingAside), damaged);
        if (damaged) { EXPECT_TRUE(test::ReadFile(kRankingAside) == c.bytes); }
        const bool boxed = run.r.log.find("c01.rkg は破損していたため、上書きせずに "
                                          "user_data\\challenge\\c01_damaged.rkg として残しました。") !=
                           std::string::npos;
        EXPECT_EQ(boxed, damaged) << run.r.log;
    }
}

// A story slot saved by the game itself, from the map menu of a new game.
std::string SaveASlotByPlaying(const fs::path& dir)
{
    const cRun run = Play(dir, std::string("80 Z down\n82 Z up\n") + demotest::SaveIntoSlot1AndLeave(200), 700);
    EXPECT_EQ(run.r.code, 0) << run.r.log;
    return test::ReadFile(dir / kSlot);
}

// A slot whose clear-flag list is shorter than the map needs loads, is shown
// as damaged after its date, and continue goes on to the map and plays there.
TEST(DamagedSavesRun, ASlotWithAShortClearFlagListContinuesOnTheMap)
{
    test::TempDir tmp;
    const fs::path dir = MakeDemo(tmp);
    const std::string good = SaveASlotByPlaying(dir);
    ASSERT_FALSE(good.empty());
    const cRun wholeRun = Play(dir, kContinueSlot1, 140, "", "", 140);

    std::string shortFlags = good;
    ASSERT_EQ(Word(shortFlags, ClearFlagCountAt(good)), kClearFlagCount);
    SetWord(shortFlags, ClearFlagCountAt(good), 2);
    test::WriteFile(dir / kSlot, shortFlags);
    const cRun run = Play(dir, kContinueSlot1, 400, "", "", 140);
    ASSERT_EQ(run.r.code, 0) << run.r.log;
    EXPECT_EQ(run.r.log.find("err V["), std::string::npos) << run.r.log;
    EXPECT_NE(run.r.log.find("Story01.dat : the file ends early or is damaged; what it lacks keeps"), std::string::npos)
        << run.r.log;
    EXPECT_EQ(LastLine(run.strStates), "400 scene 1");  // on the map, still running
    // The list told it from a whole slot.
    EXPECT_FALSE(run.strShot.empty());
    EXPECT_TRUE(run.strShot != wholeRun.strShot) << "the damaged slot is drawn as a whole one";
    // Continuing wrote nothing.
    EXPECT_EQ(test::ReadFile(dir / kSlot), shortFlags);
}

// A slot that cannot be used shows as damaged, not empty; continue refuses
// it; saving over it from the map menu asks first (no by default) and, when
// the player says yes, keeps the old file beside the new save.
TEST(DamagedSavesRun, ADamagedSlotShowsAsDamagedAndASaveOverItAsksAndKeepsIt)
{
    test::TempDir tmp;
    const fs::path dir = MakeDemo(tmp);
    const std::string good = SaveASlotByPlaying(dir);
    ASSERT_GT(good.size(), 60u);
    const std::string cut = good.substr(0, 60);  // inside the base block
    fs::remove(dir / kSlot);
    const cRun emptyRun = Play(dir, kContinueSlot1, 140, "", "", 140);

    // Continue: the list, slot 1 refused (the list stays), back, new game,
    // the map menu's save into slot 1.
    const std::string keys = std::string(kContinueSlot1) + "200 X down\n202 X up\n230 Up down\n232 Up up\n"
                             "250 Z down\n252 Z up\n" + demotest::SaveIntoSlot1AndLeave(400);
    struct Case {
        const char* name;
        const char* answer;
        bool saved;
    } cases[] = {{"no by default", "", false}, {"yes", "--answer 上書きしますか=Yes", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(dir / kSlot, cut);
        fs::remove(dir / kSlotAside);
        const cRun run = Play(dir, keys, 900, c.answer, "", 140);
        ASSERT_EQ(run.r.code, 0) << run.r.log;
        EXPECT_FALSE(run.strShot.empty());
        EXPECT_TRUE(run.strShot != emptyRun.strShot) << "the damaged slot is drawn as an empty one";
        EXPECT_NE(run.r.log.find("Story01.dat : the file ends early or is damaged; it is not used"), std::string::npos);
        // Refused on the list: the map came only after the new game.
        EXPECT_GT(FirstFrameOf(run.strStates, "scene 1"), 252);
        EXPECT_NE(run.r.log.find("Story01.dat は破損しています。"), std::string::npos) << run.r.log;
        if (c.saved) {
            EXPECT_EQ(test::ReadFile(dir / kSlotAside), cut);
            cSaveReader reader;
            cSaveData now;
            EXPECT_EQ(reader.Read(kSlot, now), eSaveFile::Whole);
        } else {
            EXPECT_EQ(test::ReadFile(dir / kSlot), cut);
            EXPECT_FALSE(fs::exists(dir / kSlotAside));
        }
    }
}

// A damaged Option.dat: the options screen left saves over it, and the old
// bytes are kept beside the new file, as for a save.
TEST(DamagedSavesRun, LeavingTheOptionsOverADamagedOptionFileKeepsItBeside)
{
    test::TempDir tmp;
    const fs::path dir = MakeDemo(tmp);
    // Title -> options (the item above quit) -> back to the title, which saves them.
    const std::string keys = "20 Up down\n22 Up up\n26 Up down\n28 Up up\n34 Z down\n36 Z up\n160 X down\n162 X up\n";
    const cRun first = Play(dir, keys, 240);
    ASSERT_EQ(first.r.code, 0) << first.r.log;
    const std::string whole = test::ReadFile("user_data/Option.dat");
    ASSERT_GT(whole.size(), 20u);
    const std::string cut = whole.substr(0, whole.size() - 3);
    test::WriteFile("user_data/Option.dat", cut);
    const cRun run = Play(dir, keys, 240);
    ASSERT_EQ(run.r.code, 0) << run.r.log;
    EXPECT_TRUE(test::ReadFile("user_data/Option_damaged.dat") == cut);
    EXPECT_TRUE(test::ReadFile("user_data/Option.dat") == whole);
    EXPECT_NE(run.r.log.find("Option.dat は破損していたため、上書きせずに user_data\\Option_damaged.dat として残しました。"),
              std::string::npos)
        << run.r.log;
}

// Trials of a save over a damaged file killed by SIGKILL (a crash, a power
// cut) at a random moment after the old file's kept name appears: every next
// start finds the file it reads, old or new, holding the progress. RT_KILL_TRIALS
// sets the trials per file (a few by default: each is a whole run).
class SaveKilledRun : public ::testing::Test {
protected:
    static int Trials()
    {
        const char* n = std::getenv("RT_KILL_TRIALS");
        return n && std::atoi(n) > 0 ? std::atoi(n) : 3;
    }
    // Plays keys in dir and kills the run a random 0 to 2 ms after kept shows
    // up in its folder; false when the run ended first.
    bool KillAfter(const fs::path& dir, const std::string& keys, int frames, const std::string& extra,
                   const std::string& kept)
    {
        test::WriteFile(dir / "keys.txt", keys);
        const std::string cmd = "exec " + test::CleanEnv() + " '" RT_RUNTIME_PATH "' --headless --fast --frames " +
                                std::to_string(frames) + " --input keys.txt " + extra + " >/dev/null 2>&1";
        const fs::path folder = dir / fs::path(kept).parent_path();
        const std::string name = fs::path(kept).filename().string();
        const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        EXPECT_GE(watch, 0);
        EXPECT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            if (::chdir(dir.c_str()) == 0) execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        bool killed = false;
        for (int status = 0; !killed && waitpid(pid, &status, WNOHANG) == 0;) {
            pollfd p{watch, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            alignas(inotify_event) char buf[4096];
            for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;)
                for (char* at = buf; at < buf + n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(at);
                    if (e->len && name == e->name) killed = true;
                    at += sizeof(inotify_event) + e->len;
                }
            if (!killed) continue;
            std::uniform_int_distribution<int> delay(0, 2000);
            usleep(static_cast<useconds_t>(delay(rng_)));
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        close(watch);
        return killed;
    }
    std::mt19937 rng_{std::random_device{}()};
};

TEST_F(SaveKilledRun, AChallengeClearKilledDuringTheSaveOverADamagedSaveLosesNothing)
{
    test::TempDir tmp;
    const fs::path dir = MakeDemo(tmp);
    cSaveReader reader;
    const std::string whole = WriteChallengeSave(reader.nStages);
    std::string damaged = whole;
    SetWord(damaged, ClearFlagCountAt(whole) - 4, 1);  // a surplus string count in the last stage's entry
    int killed = 0, beforeRename = 0;
    for (int t = 0; t < Trials(); ++t) {
        SCOPED_TRACE(t);
        for (const char* f : {kChallengeAside, "user_data/challenge/Challenge_damaged2.dat"}) fs::remove(f);
        test::WriteFile(kChallenge, damaged);
        killed += KillAfter(dir, kChallengeClear, 600, "--answer 登録名=ABC", kChallengeAside);
        beforeRename += test::ReadFile(kChallenge) == damaged;
        cSaveData now;
        const eSaveFile state = reader.Read(kChallenge, now);
        EXPECT_TRUE(state == eSaveFile::Whole || state == eSaveFile::Partial) << static_cast<int>(state);
        if (state != eSaveFile::Whole && state != eSaveFile::Partial) continue;
        EXPECT_EQ(now.m_vChallenge.At(0).m_nBest, 999999);
        EXPECT_EQ(now.m_vChallenge.At(1).m_bCleared, 1);
        if (fs::exists(kChallengeAside)) { EXPECT_TRUE(test::ReadFile(kChallengeAside) == damaged); }
    }
    // How many kills fell before the new file was in place (the old one read).
    RecordProperty("killed", killed);
    RecordProperty("before_the_new_file", beforeRename);
}

TEST_F(SaveKilledRun, AMapMenuSaveKilledDuringTheSaveOverADamagedSlotLosesNothing)
{
    test::TempDir tmp;
    const fs::path dir = MakeDemo(tmp);
    const std::string good = SaveASlotByPlaying(dir);
    ASSERT_FALSE(good.empty());
    std::string shortFlags = good;
    SetWord(shortFlags, ClearFlagCountAt(good), 2);  // damaged in its lists: it loads and is shown damaged
    cSaveReader reader;
    cSaveData before;
    ASSERT_EQ(reader.Read(kSlot, before), eSaveFile::Whole);
    // Continue from slot 1, then the map menu's save into it, over the damage.
    const std::string keys = std::string(kContinueSlot1) + demotest::SaveIntoSlot1AndLeave(250);
    int killed = 0, beforeRename = 0;
    for (int t = 0; t < Trials(); ++t) {
        SCOPED_TRACE(t);
        for (const char* f : {kSlotAside, "user_data/story/Story01_damaged2.dat"}) fs::remove(f);
        test::WriteFile(kSlot, shortFlags);
        killed += KillAfter(dir, keys, 700, "--answer 上書きしますか=Yes", kSlotAside);
        beforeRename += test::ReadFile(kSlot) == shortFlags;
        cSaveData now;
        const eSaveFile state = reader.Read(kSlot, now);
        EXPECT_TRUE(state == eSaveFile::Whole || state == eSaveFile::Partial) << static_cast<int>(state);
        if (state != eSaveFile::Whole && state != eSaveFile::Partial) continue;
        EXPECT_EQ(now.m_nMapX, before.m_nMapX);
        EXPECT_EQ(now.m_nMapY, before.m_nMapY);
        EXPECT_EQ(now.m_vClearFlags.At(0), before.m_vClearFlags.At(0));
        if (fs::exists(kSlotAside)) { EXPECT_TRUE(test::ReadFile(kSlotAside) == shortFlags); }
    }
    RecordProperty("killed", killed);
    RecordProperty("before_the_new_file", beforeRename);
}

}  // namespace
