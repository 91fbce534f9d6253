#include "project/save_slots.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/savefile.h"
#include "platform/text.h"
#include "project/paths.h"
#include "save_fixture.h"

namespace {

class SaveSlotsTest : public test::SaveTest {
protected:
    static std::string SlotFile(int32_t slot)
    {
        char name[32];
        std::snprintf(name, sizeof name, "user_data/story/Story%02d.dat", slot + 1);
        return name;
    }
    static void WriteSlot(int32_t slot, cSaveData& s, int32_t version = kSaveVersion)
    {
        test::WriteFile(SlotFile(slot), BytesAt(s, version));
    }
};

TEST_F(SaveSlotsTest, SlotFileNames)
{
    EXPECT_EQ(MakeStorySlotPath(0), "user_data\\story\\Story01.dat");
    EXPECT_EQ(MakeStorySlotPath(8), "user_data\\story\\Story09.dat");
    EXPECT_EQ(MakeStorySlotPath(9), "user_data\\story\\Story10.dat");
    EXPECT_EQ(MakeStorySlotPath(98), "user_data\\story\\Story99.dat");
    EXPECT_EQ(SaveSlots.size(), 99u);
}

TEST_F(SaveSlotsTest, ScanTellsUsedUnusedAndDamagedSlotsApart)
{
    cSaveData s;
    s.m_stSaveTime = Time(2023, 1, 2, 3, 4);
    WriteSlot(0, s);
    test::WriteFile(SlotFile(1), "");                                  // zero length
    test::WriteFile(SlotFile(2), BytesAt(s).substr(0, 40));            // cut inside the image
    s.m_stSaveTime = Time(2021, 6, 7, 8, 9);
    WriteSlot(3, s, 500);                                              // older, whole
    test::WriteFile(SlotFile(4), BytesAt(s, 787));                     // newer
    std::string cutLate = BytesAt(s);
    test::WriteFile(SlotFile(5), cutLate.substr(0, cutLate.size() - 2));  // cut inside its last list
    std::filesystem::create_directory(SlotFile(6));                    // a folder of that name

    ScanStorySlots(SaveSlots);
    struct Want {
        int32_t used, damaged;
    } want[] = {{1, 0}, {0, 1}, {0, 1}, {1, 0}, {0, 1}, {1, 1}, {0, 0}, {0, 0}};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(SaveSlots.At(i).m_bUsed, want[i].used) << i;
        EXPECT_EQ(SaveSlots.At(i).m_bDamaged, want[i].damaged) << i;
    }
    EXPECT_TRUE(test::SameTime(SaveSlots.At(0).m_stTime, Time(2023, 1, 2, 3, 4)));
    EXPECT_TRUE(test::SameTime(SaveSlots.At(3).m_stTime, Time(2021, 6, 7, 8, 9)));
    EXPECT_TRUE(test::SameTime(SaveSlots.At(5).m_stTime, Time(2021, 6, 7, 8, 9)));
    for (int32_t i = 8; i < 99; ++i) EXPECT_EQ(SaveSlots.At(i).m_bUsed, 0) << i;
    // Each damaged slot is named in the run log.
    const std::string log = env_.Log();
    EXPECT_NE(log.find("Story02.dat"), std::string::npos);
    EXPECT_NE(log.find("Story03.dat"), std::string::npos);
    EXPECT_NE(log.find("Story05.dat : the file was written by a newer version; it is not used"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Story06.dat"), std::string::npos);
    EXPECT_EQ(env_.Closes(), 0);

    // A later scan forgets what is gone.
    std::filesystem::remove(SlotFile(0));
    ScanStorySlots(SaveSlots);
    EXPECT_EQ(SaveSlots.At(0).m_bUsed, 0);
}

TEST_F(SaveSlotsTest, SavingStampsTheTimeAndShowsItAtOnce)
{
    const SYSTEMTIME now = Time(2025, 12, 31, 23, 59);
    plat::SetLocalTimeForTests(now);
    cSaveData s;
    s.m_nLastSlot = 4;
    s.m_nTotalScore = 1234;
    ASSERT_EQ(s.SaveSlot(4), 1);
    EXPECT_TRUE(test::SameTime(s.m_stSaveTime, now));
    EXPECT_EQ(SaveSlots.At(4).m_bUsed, 1);
    EXPECT_TRUE(test::SameTime(SaveSlots.At(4).m_stTime, now));
    EXPECT_EQ(test::ReadFile(SlotFile(4)), BytesAt(s));

    cSaveData back;
    ASSERT_EQ(back.LoadSlot(4), 1);
    EXPECT_EQ(back.m_nTotalScore, 1234);
    EXPECT_EQ(back.m_nLastSlot, 4);
}

TEST_F(SaveSlotsTest, AFailedWriteLeavesTheOldSlotIntact)
{
    plat::SetLocalTimeForTests(Time(2020, 1, 1, 0, 0));
    cSaveData s;
    s.m_nTotalScore = 1;
    ASSERT_EQ(s.SaveSlot(4), 1);
    const std::string before = test::ReadFile(SlotFile(4));

    for (size_t failAt : {size_t{0}, size_t{100}, before.size()}) {
        SCOPED_TRACE(failAt);
        plat::SetLocalTimeForTests(Time(2030, 2, 2, 2, 2));
        plat::SetWriteFaultHook([failAt](size_t written) { return written < failAt; });
        s.m_nTotalScore = 2;
        EXPECT_EQ(s.SaveSlot(4), 0);
        plat::SetWriteFaultHook(nullptr);
        EXPECT_EQ(test::ReadFile(SlotFile(4)), before);
        // Neither the directory nor the record claims the failed save.
        EXPECT_TRUE(test::SameTime(SaveSlots.At(4).m_stTime, Time(2020, 1, 1, 0, 0)));
        EXPECT_TRUE(test::SameTime(s.m_stSaveTime, Time(2020, 1, 1, 0, 0)));
    }
    // No temporary file is left behind.
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator("user_data/story")) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
    EXPECT_NE(env_.Log().find("Story05.dat"), std::string::npos);

    // A missing folder fails the same way.
    std::filesystem::remove_all("user_data/story");
    EXPECT_EQ(s.SaveSlot(7), 0);
    EXPECT_EQ(SaveSlots.At(7).m_bUsed, 0);
}

TEST_F(SaveSlotsTest, ASlotOutsideTheDirectoryWritesNothing)
{
    cSaveData s;
    for (int32_t slot : {-1, 99}) {
        EXPECT_EQ(s.SaveSlot(slot), 0);
    }
    EXPECT_EQ(env_.Closes(), 2);
    EXPECT_TRUE(std::filesystem::is_empty("user_data/story"));
}

TEST_F(SaveSlotsTest, LoadingFixesTheLivesForThePlayMode)
{
    struct Case {
        int32_t infinite, modeLives, savedLives, savedStart, wantLives, wantStart;
    } cases[] = {
        {1, 5, 3, 3, 999999, 999999},
        {0, 5, 999999, 999999, 5, 999999},
        {0, 5, 2, 3, 2, 3},
    };
    for (const Case& c : cases) {
        for (int32_t mode : {kPlayStory, kPlayChallenge}) {
            SCOPED_TRACE(mode);
            SysData.m_vLivesInfinite.At(mode) = c.infinite;
            SysData.m_vLives.At(mode) = c.modeLives;
            SysData.m_vLivesInfinite.At(1 - mode) = 1 - c.infinite;
            SysData.m_vLives.At(1 - mode) = 77;
            cSaveData s;
            s.m_nLives = c.savedLives;
            s.m_nLivesStart = c.savedStart;
            if (mode == kPlayStory)
                WriteSlot(2, s);
            else
                test::WriteFile("user_data/challenge/Challenge.dat", BytesAt(s));
            cSaveData r;
            ASSERT_EQ(mode == kPlayStory ? r.LoadSlot(2) : r.LoadChallenge(), 1);
            EXPECT_EQ(r.m_nLives, c.wantLives);
            EXPECT_EQ(r.m_nLivesStart, c.wantStart);
        }
    }
}

TEST_F(SaveSlotsTest, LoadsRefuseFilesWhoseBaseBlockIsCut)
{
    cSaveData live;
    live.m_nTotalScore = 55;
    live.m_strRankName = "live";
    // Missing: nothing changes.
    EXPECT_EQ(live.LoadSlot(3), 0);
    EXPECT_EQ(live.LoadChallenge(), 0);
    EXPECT_EQ(live.m_nTotalScore, 55);

    cSaveData other;
    other.m_nTotalScore = 99;
    other.m_strRankName = "file";
    const std::string bytes = BytesAt(other);
    // Empty, cut inside the image, cut inside the save time.
    const size_t timeAt = other.ImageSize() + 4;
    for (const std::string& damaged : {std::string(), bytes.substr(0, 60), bytes.substr(0, timeAt + 10)}) {
        test::WriteFile(SlotFile(3), damaged);
        test::WriteFile("user_data/challenge/Challenge.dat", damaged);
        EXPECT_EQ(live.LoadSlot(3), 0);
        EXPECT_EQ(live.LoadChallenge(), 0);
        EXPECT_EQ(live.m_nTotalScore, 55);
        EXPECT_EQ(live.m_strRankName, "live");
    }
    EXPECT_NE(env_.Log().find("Story04.dat : the file ends early or is damaged; it is not used"), std::string::npos);
    // An older whole file keeps the live values where it stores none.
    live.m_nMapMenuX = 1;
    test::WriteFile(SlotFile(3), BytesAt(other, 190));
    EXPECT_EQ(live.LoadSlot(3), 1);
    EXPECT_EQ(live.m_nTotalScore, 99);
    EXPECT_EQ(live.m_nMapMenuX, 0);  // the upgrade's value
    EXPECT_EQ(live.m_strRankName, "file");
}

// A save cut inside its trailing lists still holds the player's progress: it
// loads what it holds, so the next save does not overwrite the rest.
TEST_F(SaveSlotsTest, AFileCutInsideItsListsLoadsWhatItHolds)
{
    SysData.m_nChallengeStages = 3;
    for (int32_t mode : {kPlayStory, kPlayChallenge}) SysData.m_vLivesInfinite.At(mode) = 0;
    SysData.m_vLives.At(kPlayStory) = 4;
    SysData.m_vLives.At(kPlayChallenge) = 6;
    cSaveData saved;
    saved.m_nTotalScore = 4321;
    saved.m_nLives = kLivesInfinite;  // the fix-up runs on a taken file
    saved.RecordStageScore("data\\stg4\\a.stg4", "a.stg4", 0, 0, 0, 900);
    saved.m_vChallenge.resize(3);
    saved.m_vChallenge.At(0).m_bCleared = 1;
    saved.m_vChallenge.At(0).m_nBest = 700;
    saved.m_vChallenge.At(2).m_bCleared = 1;
    saved.m_nChallengeOpen = 3;
    for (int32_t i = 0; i < kCommonVarCount; ++i) saved.m_vCommonVar.At(i) = i + 1;
    const std::string bytes = BytesAt(saved);
    const std::string cut = bytes.substr(0, bytes.size() - 8);  // cut inside the common variables, the last list
    test::WriteFile("user_data/challenge/Challenge.dat", cut);
    WriteSlot(6, saved);
    test::WriteFile(SlotFile(6), cut);

    for (int32_t mode : {kPlayStory, kPlayChallenge}) {
        SCOPED_TRACE(mode);
        cSaveData live;  // as the title has it before a load
        ASSERT_EQ(mode == kPlayStory ? live.LoadSlot(6) : live.LoadChallenge(), 1);
        EXPECT_EQ(live.m_nTotalScore, 4321);
        EXPECT_EQ(live.m_nLives, mode == kPlayStory ? 4 : 6);
        EXPECT_EQ(live.GetStageScore("a.stg4"), 900);
        ASSERT_EQ(live.m_vChallenge.size(), 3u);
        EXPECT_EQ(live.m_vChallenge.At(0).m_bCleared, 1);
        EXPECT_EQ(live.m_vChallenge.At(0).m_nBest, 700);
        EXPECT_EQ(live.m_vChallenge.At(1).m_bCleared, 0);
        EXPECT_EQ(live.m_vChallenge.At(2).m_bCleared, 1);
        EXPECT_EQ(live.m_nChallengeOpen, 3);
        // A list whose count the rest of the file cannot hold keeps the live values.
        ASSERT_EQ(live.m_vCommonVar.size(), size_t{kCommonVarCount});
        EXPECT_EQ(live.m_vCommonVar.At(5), 0);
    }
    ScanStorySlots(SaveSlots);
    EXPECT_EQ(SaveSlots.At(6).m_bUsed, 1);
    const std::string log = env_.Log();
    EXPECT_NE(log.find("Challenge.dat : the file ends early or is damaged; what it lacks keeps its previous values"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Story07.dat : the file ends early"), std::string::npos);
    EXPECT_EQ(env_.Closes(), 0);
}

// A count beyond what the file's version stores: in the base block the save
// cannot be used; in an element of a list it is taken as far as it goes, as
// a file cut there is. Either way the game goes on.
TEST_F(SaveSlotsTest, SurplusCountsInTheBaseRefuseAndInAListKeepWhatWasRead)
{
    cSaveData other;
    other.m_nTotalScore = 99;
    other.m_vCarry.clear();
    other.RecordStageScore("s.stg4", "s.stg4", 1, 2, 3, 10);
    std::string baseSurplus = BytesAt(other);
    ++baseSurplus[4];
    std::string elementSurplus = BytesAt(other);
    // Version 758 stores one field of a stage score where the file has four.
    const int32_t v758 = 758;
    std::memcpy(elementSurplus.data(), &v758, 4);

    struct Case {
        const std::string* bytes;
        const char* name;
        int32_t used;
    } cases[] = {{&baseSurplus, "base", 0}, {&elementSurplus, "element", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(SlotFile(3), *c.bytes);
        test::WriteFile("user_data/challenge/Challenge.dat", *c.bytes);
        ScanStorySlots(SaveSlots);
        EXPECT_EQ(SaveSlots.At(3).m_bUsed, c.used);
        EXPECT_EQ(SaveSlots.At(3).m_bDamaged, 1);
        for (int32_t mode : {kPlayStory, kPlayChallenge}) {
            cSaveData live;
            live.m_nTotalScore = 55;
            EXPECT_EQ(mode == kPlayStory ? live.LoadSlot(3) : live.LoadChallenge(), c.used);
            EXPECT_EQ(live.m_nTotalScore, c.used ? 99 : 55);
            // The element's first field and its path were read before the surplus.
            EXPECT_EQ(live.m_vStageScore.size(), c.used ? 1u : 0u);
        }
    }
    const std::string log = env_.Log();
    EXPECT_EQ(log.find("err V["), std::string::npos) << log;
    EXPECT_NE(log.find("Story04.dat : the file holds more entries than its version stores; it is not used"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Challenge.dat : the file holds more entries than its version stores; what it lacks keeps"),
              std::string::npos)
        << log;
    EXPECT_EQ(env_.Closes(), 0);
}

// A save never writes over a file it could not take whole: the old file is
// moved to the first free "_damaged" name beside it, and a box says where.
TEST_F(SaveSlotsTest, ASaveOverADamagedFileKeepsTheOldOneBesideIt)
{
    EXPECT_EQ(DamagedSaveName("user_data\\story\\Story05.dat", 1), "user_data\\story\\Story05_damaged.dat");
    EXPECT_EQ(DamagedSaveName("user_data\\challenge\\Challenge.dat", 3),
              "user_data\\challenge\\Challenge_damaged3.dat");
    EXPECT_EQ(DamagedSaveName("a.b\\noext", 1), "a.b\\noext_damaged");

    cSaveData s;
    s.m_nTotalScore = 7;
    const std::string whole = BytesAt(s);
    std::string partial = whole.substr(0, whole.size() - 2), newer = whole;
    const int32_t v787 = 787;
    std::memcpy(newer.data(), &v787, 4);
    struct Case {
        const char* name;
        const std::string* bytes;  // null: no file
        bool kept;
    } cases[] = {{"missing", nullptr, false},
                 {"whole", &whole, false},
                 {"cut in a list", &partial, true},
                 {"newer", &newer, true}};
    const std::string aside = "user_data/story/Story05_damaged.dat";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(SlotFile(4));
        std::filesystem::remove(aside);
        if (c.bytes) test::WriteFile(SlotFile(4), *c.bytes);
        ASSERT_EQ(s.SaveSlot(4), 1);
        EXPECT_EQ(std::filesystem::exists(aside), c.kept);
        if (c.kept) { EXPECT_EQ(test::ReadFile(aside), *c.bytes); }
        cSaveData back;
        EXPECT_EQ(back.ReadSaveFile(MakeStorySlotPath(4)), eSaveFile::Whole);
    }
    EXPECT_NE(env_.Log().find(SJ("user_data\\story\\Story05.dat は破損していたため、上書きせずに "
                                 "user_data\\story\\Story05_damaged.dat として残しました。")),
              std::string::npos)
        << env_.Log();

    // Earlier kept files stay; with every name taken nothing is written over.
    test::WriteFile(SlotFile(4), partial);
    test::WriteFile(aside, "first");
    ASSERT_EQ(s.SaveSlot(4), 1);
    EXPECT_EQ(test::ReadFile(aside), "first");
    EXPECT_EQ(test::ReadFile("user_data/story/Story05_damaged2.dat"), partial);
    for (int32_t n = 3; n <= 99; ++n)
        test::WriteFile("user_data/story/Story05_damaged" + std::to_string(n) + ".dat", "x");
    test::WriteFile(SlotFile(4), partial);
    EXPECT_EQ(s.SaveSlot(4), 0);
    EXPECT_EQ(test::ReadFile(SlotFile(4)), partial);
    EXPECT_EQ(env_.Closes(), 0);
}

// A save that cannot be written (a full disk) leaves the damaged file where
// it was, so the slot and the challenge still load what it holds.
TEST_F(SaveSlotsTest, AFailedSaveOverADamagedFileLeavesItInPlace)
{
    cSaveData s;
    s.m_nTotalScore = 7;
    const std::string whole = BytesAt(s);
    const std::string partial = whole.substr(0, whole.size() - 2);
    test::WriteFile(SlotFile(4), partial);
    test::WriteFile("user_data/challenge/Challenge.dat", partial);
    plat::SetDiskFreeForTests(0);
    const int slotSaved = s.SaveSlot(4), challengeSaved = s.SaveChallenge();
    plat::SetDiskFreeForTests(std::nullopt);
    EXPECT_EQ(slotSaved, 0);
    EXPECT_EQ(challengeSaved, 0);
    EXPECT_TRUE(test::ReadFile(SlotFile(4)) == partial);
    EXPECT_TRUE(test::ReadFile("user_data/challenge/Challenge.dat") == partial);
    EXPECT_FALSE(std::filesystem::exists("user_data/story/Story05_damaged.dat"));
    EXPECT_FALSE(std::filesystem::exists("user_data/challenge/Challenge_damaged.dat"));
    // No box told of a file kept aside that is not.
    EXPECT_EQ(env_.Log().find(SJ("として残しました")), std::string::npos) << env_.Log();
    EXPECT_EQ(env_.Closes(), 0);
}

// A save over a damaged file killed (SIGKILL, as a crash or a power cut)
// after the old file is kept and before the new one is in place, at each
// write of the new file and at its sync: the name the game reads still holds
// the old file, whole, and the next save takes the kept name again.
TEST_F(SaveSlotsTest, ASaveOverADamagedFileKilledPartWayLeavesTheOldFileWhereTheGameReadsIt)
{
    cSaveData s;
    s.m_nTotalScore = 7;
    const std::string whole = BytesAt(s);
    const std::string partial = whole.substr(0, whole.size() - 2);
    struct Target {
        const char* file;
        const char* aside;
        std::function<int(cSaveData&)> save;
    } targets[] = {
        {"user_data/story/Story05.dat", "user_data/story/Story05_damaged", [](cSaveData& d) { return d.SaveSlot(4); }},
        {"user_data/challenge/Challenge.dat", "user_data/challenge/Challenge_damaged",
         [](cSaveData& d) { return d.SaveChallenge(); }},
    };
    for (const Target& t : targets) {
        for (int killAt : {0, 1}) {  // the hook's calls: before the write, before the sync
            SCOPED_TRACE(std::string(t.file) + " killed at hook call " + std::to_string(killAt));
            for (const char* n : {".dat", "2.dat"}) std::filesystem::remove(std::string(t.aside) + n);
            test::WriteFile(t.file, partial);
            const pid_t pid = fork();
            if (pid == 0) {
                int calls = 0;
                plat::SetWriteFaultHook([&](size_t) {
                    if (calls++ == killAt) raise(SIGKILL);
                    return true;
                });
                cSaveData d;
                d.m_nTotalScore = 8;
                t.save(d);
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            cSaveData back;
            ASSERT_EQ(back.ReadSaveFile(t.file), eSaveFile::Partial);
            EXPECT_EQ(back.m_nTotalScore, 7);
            EXPECT_TRUE(test::ReadFile(std::string(t.aside) + ".dat") == partial);
            ASSERT_EQ(t.save(s), 1);
            EXPECT_EQ(back.ReadSaveFile(t.file), eSaveFile::Whole);
            EXPECT_TRUE(test::ReadFile(std::string(t.aside) + ".dat") == partial);
            EXPECT_FALSE(std::filesystem::exists(std::string(t.aside) + "2.dat"));
        }
    }
    EXPECT_EQ(env_.Closes(), 0);
}

// The list drawing, recorded.
struct DrawLog {
    std::vector<std::string> ops;
    cSlotDrawHook Hook()
    {
        cSlotDrawHook h;
        h.frame = [this](DDSURFACEDATA*, int32_t x, int32_t y, int32_t w, int32_t hh) {
            ops.push_back("frame " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                          std::to_string(hh));
        };
        h.fill = [this](DDSURFACEDATA*, int32_t x, int32_t y, int32_t w, int32_t hh, uint32_t c) {
            ops.push_back("fill " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                          std::to_string(hh) + " " + std::to_string(c));
        };
        h.text = [this](DDSURFACEDATA*, int32_t x, int32_t y, const std::string& t) {
            ops.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + t);
        };
        return h;
    }
};

TEST_F(SaveSlotsTest, DrawingAPageOfTheList)
{
    DrawLog log;
    SetSlotDrawHook(log.Hook());
    SaveSlots.At(97).SetFrom(cSaveData());
    SaveSlots.At(97).m_stTime = Time(2024, 2, 3, 4, 5);
    SaveSlots.At(96).m_bDamaged = 1;  // there, but cannot be used
    DrawSlotList(nullptr, 10, 20, SaveSlots, 96, 4);
    SetSlotDrawHook({});
    const std::vector<std::string> want = {
        "frame 10,20 320x64",
        "fill 10,35 320x1 240",
        "text 26,20 97",
        std::string("text 74,20 ") + SJ("破損しています"),
        "fill 10,51 320x1 240",
        "text 26,36 98",
        "text 74,36 2024/02/03 04:05\n",
        "fill 10,67 320x1 240",
        "text 26,52 99",
        // Row 3 lies beyond slot 99: the list stops there.
    };
    EXPECT_EQ(log.ops, want);

    // Loaded in part: the mark takes the place of the time.
    DrawLog partial;
    SetSlotDrawHook(partial.Hook());
    SaveSlots.At(97).m_bDamaged = 1;
    DrawSlotList(nullptr, 10, 20, SaveSlots, 97, 1);
    SetSlotDrawHook({});
    const std::vector<std::string> wantPartial = {"frame 10,20 320x16", "text 26,20 98",
                                                  std::string("text 74,20 2024/02/03 ") + SJ("一部破損")};
    EXPECT_EQ(partial.ops, wantPartial);

    // An empty directory draws the frame and no row.
    DrawLog empty;
    SetSlotDrawHook(empty.Hook());
    DrawSlotList(nullptr, 0, 0, cVecChk<cSaveSlotInfo>(), 0, 1);
    SetSlotDrawHook({});
    EXPECT_EQ(empty.ops, std::vector<std::string>{"frame 0,0 320x16"});
}

}  // namespace
