// Damaged and odd files given to the demo game as a player's disk would hold
// them, each played headless as a player would reach it: the box or run-log
// line names the file, the game goes on where it can or ends at start-up
// where it cannot, nothing hangs or ends by an exception, and the files on
// disk are as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_timeline.h"
#include "project/database.h"
#include "project/option_data.h"
#include "shell/boot_window_data.h"
#include "project/world_map.h"

namespace {

namespace fs = std::filesystem;

// Title rows counted down from new game.
constexpr const char* kToFreePlay =
    "60 Down down\n62 Down up\n66 Down down\n68 Down up\n72 Down down\n74 Down up\n80 Z down\n82 Z up\n";
constexpr const char* kPickChallengeStage =
    "60 Down down\n62 Down up\n66 Down down\n68 Down up\n80 Z down\n82 Z up\n150 Z down\n152 Z up\n";
constexpr const char* kToContinue = "60 Down down\n62 Down up\n80 Z down\n82 Z up\n";
// Into the options (the row above quit) and straight back, which saves them.
constexpr const char* kOptionsAndBack =
    "20 Up down\n22 Up up\n26 Up down\n28 Up up\n34 Z down\n36 Z up\n100 X down\n102 X up\n";

struct cRun {
    test::RunResult result;
    std::vector<std::string> scenes;  // what the state log went through
    bool bRanToTheEnd = false;        // all its frames, no close before
};

class DamagedFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(demotest::WriteDemoProject(dir_.Path()), 0);
    }

    fs::path Dir() const { return dir_.Path(); }
    fs::path At(const std::string& rel) const { return Dir() / rel; }

    // A run that cannot hang the test: a process still running after a
    // minute is killed (and its exit code is not 0). limitAs: an address-space
    // limit in bytes, as a machine with little memory has.
    cRun Play(const std::string& keys, int frames, const std::string& args = "", uint64_t limitAs = 0,
              const std::string& wrap = "")
    {
        test::WriteFile(At("keys.txt"), keys);
        std::string env = "timeout -s KILL 60";
        if (limitAs) env += " prlimit --as=" + std::to_string(limitAs);
        if (!wrap.empty()) env += " " + wrap;
        cRun run;
        run.result = test::RunRuntime(Dir(), env, "--input keys.txt --state-log log.txt " + args, frames);
        run.scenes = demotest::Stages(test::ReadFile(At("log.txt")));
        run.bRanToTheEnd = run.result.log.find("Frames : " + std::to_string(frames) + " ") != std::string::npos;
        return run;
    }

    static bool Logged(const cRun& run, const std::string& utf8)
    {
        return run.result.log.find(test::AsLogged(utf8)) != std::string::npos;
    }
    static int CountLines(const cRun& run, const std::string& utf8)
    {
        int n = 0;
        for (size_t at = run.result.log.find(utf8); at != std::string::npos; at = run.result.log.find(utf8, at + 1)) ++n;
        return n;
    }
    // A checked access failed: a close that names no file.
    static bool CheckedAccessFailed(const cRun& run)
    {
        return run.result.log.find("err V[") != std::string::npos || run.result.log.find("err L[") != std::string::npos;
    }
    static bool GameStarted(const cRun& run) { return test::LineIndex(run.result, "GameLoop WM_QUIT!") >= 0; }

    // The player's folders as they stand: every file's name and bytes (a
    // pipe or a huge file by its kind and size alone). Window.dat is left
    // out: every close in a window writes the placement.
    std::vector<std::string> PlayerFiles(const std::string& savedByPlayer = "") const
    {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(At("user_data"), ec); !ec && it != fs::end(it); it.increment(ec)) {
            const fs::path& p = it->path();
            std::string line = p.lexically_relative(Dir()).string();
            // A link is shown by what it names: it may lead nowhere.
            const bool link = it->is_symlink();
            if ((!link && it->is_directory()) || p.filename() == "Window.dat" || line == savedByPlayer) continue;
            if (link) line += " -> " + fs::read_symlink(p).string();
            else if (it->is_fifo()) line += " fifo";
            else if (it->is_regular_file() && it->file_size() > (uint64_t{1} << 20))
                line += " " + std::to_string(it->file_size());
            else if (it->is_regular_file())
                line += " " + test::ReadFile(p);
            out.push_back(line);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    test::TempDir dir_;
};

// A list that play reads whatever the stage, written empty by the project's
// own writer: refused at start-up with the box naming it, where it once
// loaded and closed the game a few frames into the stage naming nothing.
TEST_F(DamagedFiles, AnEmptyListThatPlayAlwaysReadsEndsTheStartWithItsBox)
{
    const int32_t keep = nCurVersion;
    nCurVersion = 786;
    cVecChk<cAnimeSetRec> noSets;
    cVecChk<cBmpCharaExcRec> noBitmaps;
    cVecChk<cBgmRec> noMusic;
    cVecChk<cAnimeRec> noAnimes;
    const std::string pristine = test::ReadFile(At("data/database/Anime.dat"));
    struct Case {
        const char* file;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"AnimeSet.dat", [&] { test::WriteDatabaseList(Dir(), DatabaseFilePaths[0], noSets); }},
        {"Bmp_CharaExc.dat", [&] { test::WriteDatabaseList(Dir(), DatabaseFilePaths[2], noBitmaps); }},
        {"Bgm.dat", [&] { test::WriteDatabaseList(Dir(), DatabaseFilePaths[9], noMusic); }},
    };
    nCurVersion = keep;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = At(std::string("data/database/") + c.file);
        const std::string good = test::ReadFile(file);
        nCurVersion = 786;
        c.write();
        nCurVersion = keep;
        const std::string damaged = test::ReadFile(file);
        ASSERT_EQ(damaged.size(), 8u);
        // The demo stage, started from the command line.
        const cRun run = Play("", 120, "data/stg4/demo.stg4_000");
        EXPECT_EQ(run.result.code, 0);
        EXPECT_TRUE(Logged(run, std::string("Box [エラー] data\\database\\") + c.file + " の読み込みに失敗しました！"))
            << run.result.log;
        EXPECT_TRUE(Logged(run, "Box [エラー] データベースの読み込みに失敗…"));
        EXPECT_FALSE(CheckedAccessFailed(run)) << run.result.log;
        EXPECT_FALSE(GameStarted(run));
        EXPECT_EQ(test::ReadFile(file), damaged);
        test::WriteFile(file, good);
    }
    // A list play reads only where a stage names an entry may be empty: the
    // demo stage starts and plays with no animation records.
    nCurVersion = 786;
    test::WriteDatabaseList(Dir(), DatabaseFilePaths[1], noAnimes);
    nCurVersion = keep;
    const cRun run = Play("", 120, "data/stg4/demo.stg4_000");
    EXPECT_TRUE(run.bRanToTheEnd) << run.result.log;
    EXPECT_FALSE(CheckedAccessFailed(run)) << run.result.log;
    test::WriteFile(At("data/database/Anime.dat"), pristine);
}

// Cells whose value names no tile kind (a flipped byte) show as empty cells,
// with one run-log line for the file; the map is drawn and walked, and the
// stage beside it starts.
TEST_F(DamagedFiles, WorldMapCellsOutsideTheirTableShowAsEmpty)
{
    const int32_t keep = nCurVersion;
    nCurVersion = 786;
    const std::string path = At("data/WorldMap.dat").string();
    cWorldMapData map;
    ASSERT_EQ(map.LoadFile(path), 1);
    const int32_t x = map.m_nStartX, y = map.m_nStartY;
    map.m_vecCell.At(map.CellIndex(x, y)) ^= 0x8e0000;
    map.m_vecCell.At(map.CellIndex(x + 1, y)) = -3;
    ASSERT_EQ(map.SaveFile(path), 1);
    nCurVersion = keep;
    const std::string damaged = test::ReadFile(path);

    const cRun run = Play(demotest::kNewGameOntoTheDemoStage, 400);
    EXPECT_TRUE(run.bRanToTheEnd) << run.result.log;
    EXPECT_FALSE(CheckedAccessFailed(run)) << run.result.log;
    EXPECT_EQ(CountLines(run, "data\\WorldMap.dat : 2 cells name no tile kind of its 10; they show as empty cells"), 1)
        << run.result.log;
    ASSERT_FALSE(run.scenes.empty());
    EXPECT_NE(std::find(run.scenes.begin(), run.scenes.end(), "scene 1"), run.scenes.end());
    EXPECT_EQ(run.scenes.back().rfind("game", 0), 0u) << "the demo stage started";
    EXPECT_EQ(test::ReadFile(path), damaged);
}

struct cStageCase {
    const char* name;
    const char* file;    // the stage file damaged
    bool bNoHero;        // replaced by a stage without a hero, else cut to 3000 bytes
    const char* keys;    // how the player picks it
    const char* args;
    int frames;
    const char* lastScene;  // where the game stands at the end; null: start-up ended
};

const cStageCase kStageCases[] = {
    {"stage select, cut", "c01-1.stg4_000", false, kPickChallengeStage, "", 200, "scene 3"},
    {"stage select, no hero", "c01-1.stg4_000", true, kPickChallengeStage, "", 200, "scene 3"},
    // The demo stage's menu opens as the walker steps on it; its upper item
    // after the failed load goes back to the map.
    {"world map menu, cut", "demo.stg4_000", false, demotest::kNewGameOntoTheDemoStage, "", 400, "scene 1"},
    {"free play, cut", "c01-1.stg4_000", false, kToFreePlay,
     "--answer 'ステージファイルの読み込み=c01-1.stg4_000'", 200, "scene 0"},
    {"free play, no hero", "c01-1.stg4_000", true, kToFreePlay,
     "--answer 'ステージファイルの読み込み=c01-1.stg4_000'", 200, "scene 0"},
    {"command line, cut", "c01-1.stg4_000", false, "", "data/stg4/c01-1.stg4_000", 200, nullptr},
    {"command line, no hero", "c01-1.stg4_000", true, "", "data/stg4/c01-1.stg4_000", 200, nullptr},
};

class DamagedStage : public DamagedFiles, public ::testing::WithParamInterface<cStageCase> {};

// A damaged stage picked on a screen shows the loader's box and the screen
// stays; a start file that cannot be played ends the start-up, with status 1.
TEST_P(DamagedStage, PickedOnAScreenKeepsTheScreen)
{
    const cStageCase& c = GetParam();
    const fs::path file = At(std::string("data/stg4/") + c.file);
    if (c.bNoHero) {
        // The hero stage of the shell's tests, its only hero placement showing nothing.
        const int32_t keep = nCurVersion;
        nCurVersion = 786;
        cStage s;
        s.m_nWidth = 20;
        s.m_nHeight = 15;
        cCharaDef hero;
        hero.m_nChip = 0;
        hero.m_nOperator = kOperatorPlayer;
        s.m_vecCharaPlace.push_back(hero);
        ASSERT_EQ(s.SaveFile(file.string()), 1);
        nCurVersion = keep;
    } else {
        test::WriteFile(file, test::ReadFile(file).substr(0, 3000));
    }
    const std::string damaged = test::ReadFile(file);
    const std::vector<std::string> before = PlayerFiles();

    const cRun run = Play(c.keys, c.frames, c.args);
    // A refused start file ends the run with status 1.
    EXPECT_EQ(run.result.code, c.lastScene ? 0 : 1);
    const std::string shown = std::string("data\\stg4\\") + c.file;
    if (c.bNoHero)
        EXPECT_TRUE(Logged(run, "Box [エラー] 主人公が配置されていないのでプレイできません！")) << run.result.log;
    else
        EXPECT_TRUE(Logged(run, "Box [エラー] ステージファイル ") && Logged(run, shown + " が破損しています！"))
            << run.result.log;
    EXPECT_FALSE(CheckedAccessFailed(run)) << run.result.log;
    if (c.lastScene) {
        EXPECT_TRUE(run.bRanToTheEnd) << run.result.log;
        ASSERT_FALSE(run.scenes.empty());
        EXPECT_EQ(run.scenes.back(), c.lastScene);
        EXPECT_EQ(std::count(run.scenes.begin(), run.scenes.end(), "scene 4"), 0) << "no play began";
    } else {
        EXPECT_FALSE(GameStarted(run)) << run.result.log;
    }
    EXPECT_EQ(test::ReadFile(file), damaged);
    EXPECT_EQ(PlayerFiles(), before);
}

INSTANTIATE_TEST_SUITE_P(Shell, DamagedStage, ::testing::ValuesIn(kStageCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// A System.dat that holds no project gets its own box and start-up ends
// there, instead of a screen-mode box blaming System.ini or a close at frame 1.
TEST_F(DamagedFiles, AnUnusableSystemDatEndsTheStartWithItsBox)
{
    const fs::path file = At("data/System.dat");
    const std::string good = test::ReadFile(file);
    for (const std::string& bytes : {std::string(), good.substr(0, 6), good.substr(0, 10), std::string(4096, '\0')}) {
        SCOPED_TRACE(bytes.size());
        test::WriteFile(file, bytes);
        const cRun run = Play("", 60);
        EXPECT_EQ(run.result.code, 0);
        EXPECT_TRUE(Logged(run, "Box [エラー] data\\System.dat の読み込みに失敗…")) << run.result.log;
        EXPECT_EQ(CountLines(run, "Box ["), 1) << run.result.log;
        EXPECT_FALSE(CheckedAccessFailed(run));
        EXPECT_FALSE(GameStarted(run));
        EXPECT_EQ(test::ReadFile(file), bytes);
    }
}

struct cOddCase {
    const char* name;
    const char* file;
    bool bHuge;  // a 4 GB sparse file, else a named pipe
    const char* keys;
    const char* report;  // in the run log
    bool bGoesOn;        // the game plays on (else start-up ends, or the screen closes naming the file)
    const char* savedByPlayer = "";  // a file the player's answer writes
};

const cOddCase kOddCases[] = {
    // On the defaults the drawing mode is asked, and the answer kept.
    {"System.ini pipe", "System.ini", false, "", "Box [エラー] System.ini の読み込みに失敗しました！", true,
     "user_data/Boot.dat"},
    {"key config pipe", "user_data/KeyConfig.dat", false, "",
     "user_data\\KeyConfig.dat : the file is not a regular file; it is not read", true},
    {"picture pipe", "bmp/Window.bmp", false, "", "Box [エラー] bmp\\Window.bmp の読み込みに失敗！", false},
    {"world map pipe", "data/WorldMap.dat", false, "", "Box [エラー] data\\WorldMap.dat のロードに失敗！", false},
    {"save pipe", "user_data/story/Story01.dat", false, kToContinue,
     "user_data\\story\\Story01.dat : the file is not a regular file; it is not read", true},
    {"huge save", "user_data/story/Story01.dat", true, kToContinue,
     "user_data\\story\\Story01.dat : the file is larger than any file of its kind; it is not read", true},
    {"huge world map", "data/WorldMap.dat", true, "", "Box [エラー] data\\WorldMap.dat のロードに失敗！", false},
    {"huge picture", "bmp/Window.bmp", true, "", "Box [エラー] bmp\\Window.bmp の読み込みに失敗！", false},
    {"huge stage", "data/stg4/c01-1.stg4_000", true, kPickChallengeStage,
     "Box [エラー] ステージファイル data\\stg4\\c01-1.stg4 が読み込めません！", true},
};

class OddFile : public DamagedFiles, public ::testing::WithParamInterface<cOddCase> {};

// A named pipe hung start-up for ever, and a 4 GB file ended the process
// with an uncaught allocation failure where memory is limited: both are
// refused before anything waits or allocates, with the reader's message.
TEST_P(OddFile, IsRefusedWithItsMessage)
{
    const cOddCase& c = GetParam();
    const fs::path file = At(c.file);
    fs::create_directories(file.parent_path());
    fs::remove(file);
    if (c.bHuge) {
        test::WriteFile(file, "");
        fs::resize_file(file, uint64_t{4} << 30);  // sparse: no block is written
    } else {
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    }
    const std::vector<std::string> before = PlayerFiles();
    // Address space for the sanitizer's shadow memory cannot be limited.
    const cRun run = Play(c.keys, 200, "", test::kSanitized ? 0 : uint64_t{3} << 30);
    EXPECT_EQ(run.result.code, 0) << "killed after a minute, or ended by a signal";
    EXPECT_TRUE(Logged(run, c.report)) << run.result.log;
    EXPECT_EQ(run.bRanToTheEnd, c.bGoesOn) << run.result.log;
    EXPECT_FALSE(CheckedAccessFailed(run)) << run.result.log;
    EXPECT_EQ(PlayerFiles(c.savedByPlayer), before);
    if (c.bHuge) { EXPECT_EQ(fs::file_size(file), uint64_t{4} << 30); }
    else EXPECT_TRUE(fs::is_fifo(file));
}

INSTANTIATE_TEST_SUITE_P(Shell, OddFile, ::testing::ValuesIn(kOddCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// A file that is there but cannot be opened was taken as missing with no
// word: the run log names it and why, the game goes on on the defaults, and
// the link stays as it was.
TEST_F(DamagedFiles, AFileThatCannotBeOpenedIsNamedWithTheReason)
{
    struct Case {
        const char* file;
        const char* keys;
    };
    for (const Case& c : {Case{"user_data/Option.dat", ""}, Case{"user_data/KeyConfig.dat", ""},
                          Case{"user_data/story/Story01.dat", kToContinue}}) {
        SCOPED_TRACE(c.file);
        const fs::path file = At(c.file);
        const std::string bytes = test::ReadFile(file);
        fs::create_directories(file.parent_path());
        fs::remove(file);
        fs::create_symlink(file.filename(), file);  // a link to itself
        const std::vector<std::string> before = PlayerFiles();
        const cRun run = Play(c.keys, 200);
        EXPECT_EQ(run.result.code, 0);
        std::string shown = c.file;
        std::replace(shown.begin(), shown.end(), '/', '\\');
        EXPECT_TRUE(Logged(run, shown + " : the file cannot be opened: it is a link that leads round in a loop"))
            << run.result.log;
        EXPECT_TRUE(run.bRanToTheEnd) << run.result.log;
        EXPECT_FALSE(CheckedAccessFailed(run)) << run.result.log;
        EXPECT_EQ(PlayerFiles(), before);
        EXPECT_TRUE(fs::is_symlink(file));
        fs::remove(file);
        if (!bytes.empty()) test::WriteFile(file, bytes);
    }
}

// The options save wrote over an Option.dat the player could not read, and
// every close in a window over such a Window.dat: each is kept aside, as a
// damaged save is (the options with a box that says where), and the new file
// is whole.
TEST_F(DamagedFiles, ASaveOverAnUnreadableSettingFileKeepsItAside)
{
    const std::optional<std::string> wrap = test::WithoutPermissionOverride();
    if (!wrap) GTEST_SKIP() << "running as root, and no setpriv to drop the permission override";
    struct Case {
        const char* file;
        const char* aside;
        const char* keys;
        bool bBox;
    };
    for (const Case& c : {Case{"Option.dat", "Option_damaged.dat", kOptionsAndBack, true},
                          Case{"Window.dat", "Window_damaged.dat", "", false}}) {
        SCOPED_TRACE(c.file);
        const fs::path file = At(std::string("user_data/") + c.file);
        const fs::path aside = At(std::string("user_data/") + c.aside);
        fs::create_directories(file.parent_path());
        fs::remove(file);
        test::WriteFile(file, "the player's settings");
        fs::permissions(file, fs::perms::none);
        const cRun run = Play(c.keys, 200, "", 0, *wrap);
        std::error_code ec;
        fs::permissions(aside, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        EXPECT_EQ(run.result.code, 0);
        const std::string shown = std::string("user_data\\") + c.file, shownAside = std::string("user_data\\") + c.aside;
        EXPECT_TRUE(Logged(run, shown + " : the file cannot be opened: there is no permission to read it"))
            << run.result.log;
        EXPECT_TRUE(Logged(run, shown + " : the damaged file is kept as " + shownAside + " before the save")) << run.result.log;
        EXPECT_EQ(Logged(run, "Box [エラー] " + shown + " は読み込めなかったため、上書きせずに " + shownAside +
                                  " として残しました。"),
                  c.bBox)
            << run.result.log;
        EXPECT_EQ(test::ReadFile(aside), "the player's settings");
        const int32_t keep = nCurVersion;
        nCurVersion = 786;
        cOptionData options;
        cWindowData window;
        cRecord& saved = c.bBox ? static_cast<cRecord&>(options) : window;
        bool damaged = true;
        EXPECT_EQ(saved.LoadFile(file.string(), &damaged), 1);
        EXPECT_FALSE(damaged) << "the new file is whole";
        nCurVersion = keep;
        fs::remove(aside);
    }
}

// A database file one record short (its count 2 set to 1, the bytes of both
// records left): it loads, and the stage's character that uses the missing
// record closed the game naming nothing. The close stays; the run log says
// at start-up that the count is damaged, and the failed access names the
// file and the record in its box.
TEST_F(DamagedFiles, ADatabaseOneRecordShortNamesItsFileAndTheRecord)
{
    const fs::path file = At("data/database/Bmp_CharaExc.dat");
    std::string bytes = test::ReadFile(file);
    ASSERT_GT(bytes.size(), 8u);
    ASSERT_EQ(bytes[4], 2);
    bytes[4] = 1;
    test::WriteFile(file, bytes);
    const cRun run = Play(demotest::kNewGameOntoTheDemoStage, 500);
    EXPECT_EQ(run.result.code, 0);
    EXPECT_TRUE(Logged(run, "data\\database\\Bmp_CharaExc.dat : "));
    EXPECT_TRUE(Logged(run, "bytes follow its last record; its record count is damaged")) << run.result.log;
    EXPECT_EQ(CountLines(run, test::AsLogged("Box [エラー] data\\database\\Bmp_CharaExc.dat に 1 番のデータがありません！")), 1)
        << run.result.log;
    EXPECT_EQ(test::ReadFile(file), bytes);
}

// The close that a failed access asks for stops the frames where it was asked,
// however late the user-interface thread takes it up (a busy machine): the
// frames of a fast run pass in no time, and ran on to the run's last.
TEST_F(DamagedFiles, AFailedAccessClosesAtItsFrameHoweverLateTheWindowTakesItUp)
{
    const fs::path file = At("data/database/Bmp_CharaExc.dat");
    std::string bytes = test::ReadFile(file);
    ASSERT_GT(bytes.size(), 8u);
    bytes[4] = 1;  // one record short
    test::WriteFile(file, bytes);
    const cRun prompt = Play(demotest::kNewGameOntoTheDemoStage, 500);
    const std::string frames = test::ReadFile(At("log.txt"));
    const cRun late = Play(demotest::kNewGameOntoTheDemoStage, 500, "", 0, "env RT_TEST_UI_LAG_MS=300");
    for (const cRun* run : {&prompt, &late}) {
        EXPECT_EQ(run->result.code, 0);
        EXPECT_FALSE(run->bRanToTheEnd) << run->result.log;
        EXPECT_TRUE(CheckedAccessFailed(*run)) << run->result.log;
    }
    EXPECT_GT(std::count(frames.begin(), frames.end(), '\n'), 100);
    EXPECT_TRUE(test::ReadFile(At("log.txt")) == frames);
}

// A System.dat with a list count one short (its bytes unchanged): the lists
// after it were read from the wrong bytes and the game failed on another
// file's account (a screen-mode box, full screen in 8-bit colour, a close on a
// checked access). The lists from the damaged one on keep their defaults, the
// run log names System.dat, and the game plays.
TEST_F(DamagedFiles, ASystemDatListCountOneShortPlaysOnItsDefaults)
{
    const fs::path file = At("data/System.dat");
    const int32_t keep = nCurVersion;
    nCurVersion = 786;
    cSysData src;
    ASSERT_EQ(src.LoadFile(file.string()), 1);
    const std::string whole = test::ReadFile(file);
    struct Case {
        const char* what;
        int list;  // counted from 1 in file order
        std::function<void(cSysData&)> shorten;
    };
    const Case cases[] = {
        {"lives", 4, [](cSysData& s) { s.m_vLives.pop_back(); }},
        {"texts", 7, [](cSysData& s) { s.m_vSysTexts.pop_back(); }},
        {"option menu", 13, [](cSysData& s) { s.m_cmdOption.pop_back(); }},
        {"ranking-mode names", 14, [](cSysData& s) { s.m_vRankModeTexts.pop_back(); }},
        {"settings", 15, [](cSysData& s) { s.m_vIniSettings.pop_back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count is where the file with one entry fewer first differs.
        cSysData fewer = src;
        c.shorten(fewer);
        nCurVersion = 786;
        ASSERT_EQ(fewer.SaveFileAtVersion(At("fewer.dat").string(), 786), 1);
        nCurVersion = keep;
        const std::string other = test::ReadFile(At("fewer.dat"));
        size_t at = 0;
        while (at < whole.size() && at < other.size() && whole[at] == other[at]) ++at;
        std::string damaged = whole;
        damaged[at] = other[at];
        test::WriteFile(file, damaged);

        const cRun run = Play(demotest::kNewGameOntoTheDemoStage, 400);
        EXPECT_EQ(run.result.code, 0);
        EXPECT_TRUE(run.bRanToTheEnd) << run.result.log;
        EXPECT_EQ(CountLines(run, "Box ["), 0) << run.result.log;
        EXPECT_FALSE(CheckedAccessFailed(run)) << run.result.log;
        EXPECT_TRUE(Logged(run, "Mode : Window")) << run.result.log;
        EXPECT_TRUE(Logged(run, "data\\System.dat : its lists from list " + std::to_string(c.list) + " on are damaged"))
            << run.result.log;
        EXPECT_EQ(test::ReadFile(file), damaged);
    }
    test::WriteFile(file, whole);
}

// A whole replay chosen in the free-play chooser, which lists replays beside
// the stages, was refused as a damaged stage file. It is refused as no stage
// file, and the title stays.
TEST_F(DamagedFiles, AReplayChosenForFreePlayIsNoStageFile)
{
    const cRun saved = Play("165 Right down\n200 F1 down\n201 F1 up\n", 240,
                            "--answer 'リプレイファイルの保存=run.rpl4_786' data/stg4/demo.stg4_000");
    const fs::path replay = At("user_data/rpl4/run.rpl4_786");
    ASSERT_TRUE(fs::exists(replay)) << saved.result.log;
    const std::string bytes = test::ReadFile(replay);

    // The chooser opens in data\stg4.
    const cRun run = Play(kToFreePlay, 200, "--answer 'ステージファイルの読み込み=..\\..\\user_data\\rpl4\\run.rpl4_786'");
    EXPECT_EQ(run.result.code, 0);
    EXPECT_TRUE(Logged(run, "Box [エラー] user_data\\rpl4\\run.rpl4_786 はステージファイルではありません！"))
        << run.result.log;
    EXPECT_FALSE(Logged(run, "破損")) << run.result.log;
    EXPECT_TRUE(run.bRanToTheEnd) << run.result.log;
    ASSERT_FALSE(run.scenes.empty());
    EXPECT_EQ(run.scenes.back(), "scene 0");
    EXPECT_EQ(test::ReadFile(replay), bytes);
}

}  // namespace
