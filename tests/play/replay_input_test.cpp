// The replay record: run-length coding, the file layout, and damaged files,
// which must leave the stage, the progress and the record as they were.
#include "play/replay_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../support/test_support.h"
#include "globals.h"
#include "platform/options.h"
#include "platform/savefile.h"
#include "platform/text.h"
#include "play/replay_requests.h"
#include "shell/scene_manager.h"
#include "stage/stage_load.h"

namespace {

// The input of a few frames and the lists it must be coded into. Suffix 0 is the direction channel
// and suffix 1 the button channel, and the run at an index is the number of frames its value was
// held.
struct RunCase {
    const char* name;
    std::vector<int16_t> dirs, buttons;
    std::vector<int16_t> values0;
    std::vector<int32_t> runs0;
    std::vector<int16_t> values1;
    std::vector<int32_t> runs1;
};

TEST(ReplayInput, RecordsRunsPerChannelAndPlaysThemBack)
{
    // The channels are coded apart from each other: in the first case the directions 0 0 0 4 4
    // give values 0, 4 with runs 3, 2, while the unchanged button makes one run of 5. In the
    // second, the return to 0 opens a third run and does not lengthen the first.
    const RunCase cases[] = {
        {"held and changed", {0, 0, 0, 4, 4}, {1, 1, 1, 1, 1}, {0, 4}, {3, 2}, {1}, {5}},
        {"back to an earlier word", {0, 4, 0}, {0, 0, 2}, {0, 4, 0}, {1, 1, 1}, {0, 2}, {2, 1}},
        {"empty", {}, {}, {}, {}, {}, {}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        cReplayInput rec;
        for (size_t i = 0; i < c.dirs.size(); ++i) rec.Record(c.dirs[i], c.buttons[i]);
        EXPECT_EQ(rec.m_vValue0, c.values0);
        EXPECT_EQ(rec.m_vRun0, c.runs0);
        EXPECT_EQ(rec.m_vValue1, c.values1);
        EXPECT_EQ(rec.m_vRun1, c.runs1);
        for (size_t i = 0; i < c.dirs.size(); ++i) {
            // Filled with a word no case records, so a channel that Play leaves unwritten shows up
            // as a mismatch.
            int16_t out[2] = {-1, -1};
            ASSERT_EQ(rec.Play(out), 0) << i;
            EXPECT_EQ(out[0], c.dirs[i]) << i;
            EXPECT_EQ(out[1], c.buttons[i]) << i;
        }
        // One call past the last frame. In the empty case this is the very first call, so an empty
        // record reports its end at once.
        int16_t out[2] = {77, 77};
        EXPECT_EQ(rec.Play(out), 1);
        EXPECT_EQ(out[0], 77);  // the end leaves the words alone
        EXPECT_EQ(out[1], 77);
    }
}

TEST(ReplayInput, CopyTakesTheInputAndSeedButNotThePositionAndClearEmptiesAll)
{
    cReplayInput a, b;
    a.m_nSeed = 1234;
    a.Record(8, 1);
    a.Record(8, 0);
    a.m_nFileVersion = 700;
    int16_t out[2];
    // Two different words make two runs of one frame in each channel, so a single Play uses up the
    // first run and leaves both cursors at 1.
    b.Record(1, 1);
    b.Record(2, 2);
    b.Play(out);
    b.CopyFrom(a);
    EXPECT_EQ(b.m_nSeed, 1234);
    EXPECT_EQ(b.m_vValue0, a.m_vValue0);
    EXPECT_EQ(b.m_vRun1, a.m_vRun1);
    EXPECT_EQ(b.m_nFileVersion, 700);
    EXPECT_EQ(b.m_nCursor0, 1);  // b's own position stays
    EXPECT_EQ(b.m_nCursor1, 1);

    // Clear also puts the file version back to the current one, so the 700 taken over from the
    // copied record must not survive it.
    b.Clear();
    EXPECT_EQ(b.m_nSeed, 0);
    EXPECT_TRUE(b.m_vValue0.empty() && b.m_vValue1.empty() && b.m_vRun0.empty() && b.m_vRun1.empty());
    EXPECT_EQ(b.m_nCursor0 + b.m_nCursor1 + b.m_nRunCt0 + b.m_nRunCt1, 0);
    EXPECT_EQ(b.m_nFileVersion, kReplayVersion);
    EXPECT_EQ(b.Play(out), 1);
}

// --- Files ---------------------------------------------------------------------

cStage MakeStage(bool hero)
{
    // Builds the small stage that the files and the fixture share. Without the hero its list of
    // placed characters stays empty, which is what the "no hero" damage relies on. Validate comes
    // last, when the size and the characters are set.
    cStage s;
    s.m_strName = "tiny";
    s.m_nWidth = 20;
    s.m_nHeight = 15;
    if (hero) {
        cCharaDef h;
        h.m_nChip = 1;
        h.m_nOperator = kOperatorPlayer;
        h.m_nX = 2;
        h.m_nY = 10;
        s.m_vecCharaPlace.push_back(h);
    }
    s.Validate();
    return s;
}

std::string Bytes(const std::function<void(cRecordFile&)>& write)
{
    // Runs a writer against a record file in memory and returns what it wrote, so a test can
    // compare or splice one part of a replay without touching the disk.
    auto f = cRecordFile::ForWriting("mem", "");
    write(*f);
    return f->Bytes();
}

template <class T>
void Put(std::string& s, T v)
{
    // Appends the raw bytes of the value with nothing between them. The argument's type sets the
    // width in the file, which is why callers spell out int32_t or cast a size() to uint32_t.
    s.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <class T>
T Get(const std::string& s, size_t at)
{
    // Copied rather than read through a pointer, as a field may start at any offset. The range is
    // not checked: the caller must know that the string reaches at + sizeof(T).
    T v;
    std::memcpy(&v, s.data() + at, sizeof v);
    return v;
}

// The parts of a replay file, each one changeable to damage it.
struct ReplayParts {
    int32_t version = 786;
    bool hero = true;
    bool badTrailer = false;
    std::vector<int16_t> values0{0, 4}, values1{1};
    // Together the defaults make a sound file: one run for each value, and both channels cover
    // five frames (3 + 2 and 5).
    std::vector<int32_t> runs0{3, 2}, runs1{5};
    int32_t seed = 99;
    std::optional<uint32_t> count0;  // a count that differs from the values written
    bool progress = true;
};

std::string BuildReplay(const ReplayParts& p, cSaveData& progress)
{
    // Puts the file together field by field, so a count, a run or the trailer can be made to
    // disagree with the rest. The order is version, stage, seed block, the values of both
    // channels, the runs of both channels, progress.
    std::string s;
    Put(s, p.version);
    cStage stage = MakeStage(p.hero);
    cStage start;
    stage.CopySettingsTo(start);
    std::string st = Bytes([&](cRecordFile& f) { stage.WriteForReplay(f, start); });
    // The trailer is the last four bytes of the stage part. Flipping one bit of its final byte
    // spoils it and leaves the length and all other fields as they were.
    if (p.badTrailer) st[st.size() - 1] ^= 0x40;
    s += st;
    Put(s, int32_t{1});
    Put(s, p.seed);
    Put(s, int32_t{0});
    // Only the count is replaced; the real values still follow it, so a huge count promises more
    // than the file holds.
    Put(s, p.count0.value_or(static_cast<uint32_t>(p.values0.size())));
    for (int16_t v : p.values0) Put(s, v);
    Put(s, static_cast<uint32_t>(p.values1.size()));
    for (int16_t v : p.values1) Put(s, v);
    Put(s, static_cast<uint32_t>(p.runs0.size()));
    for (int32_t v : p.runs0) Put(s, v);
    Put(s, static_cast<uint32_t>(p.runs1.size()));
    for (int32_t v : p.runs1) Put(s, v);
    if (p.progress) s += Bytes([&](cRecordFile& f) { progress.Write(f); });
    return s;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next line reads it. An existing file is replaced, and binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fills the global stage, progress and replay record with values that the test files do not carry,
// so that a refused load that changed one of them is noticed. TearDown puts the globals back for
// later tests.
class ReplayFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        keepVersion_ = nCurVersion;
        nCurVersion = 786;
        plat::Options o;
        o.bHeadless = true;
        plat::SetRunOptions(o);
        RunLogOpen((dir_.Path() / "Report_Game.txt").string());
        std::filesystem::create_directories("user_data/rpl4");
        Stage = MakeStage(true);
        // The name is set before the settings are copied, so that both stages carry "before". The
        // stages in the files are called "tiny", which tells a loaded stage from an untouched one.
        Stage.m_strName = "before";
        Stage.CopySettingsTo(StageLoaded);
        SaveData.Reset();
        SaveData.m_nLives = 7;
        SaveData.m_nScore = 4321;
        ReplayRec.Clear();
        ReplayRec.m_nSeed = 5;
        ReplayRec.Record(2, 2);
    }
    void TearDown() override
    {
        // Cleared here as well, because a test that stops early at a failed ASSERT would otherwise
        // leave writes failing in the tests after it.
        plat::SetWriteFaultHook(nullptr);
        Stage.SetDefault();
        StageLoaded.SetDefault();
        SaveData.Reset();
        ReplayRec.Clear();
        ReplayRecPrev.Clear();
        plat::SetRunOptions(plat::Options{});
        RunLogReset();
        nCurVersion = keepVersion_;
    }
    // Whatever a refused file did, these must be as SetUp left them.
    static void ExpectUntouched()
    {
        EXPECT_EQ(Stage.m_strName, "before");
        EXPECT_EQ(StageLoaded.m_strName, "before");
        EXPECT_EQ(Stage.m_vecCharaPlace.size(), 1u);
        EXPECT_EQ(SaveData.m_nLives, 7);
        EXPECT_EQ(SaveData.m_nScore, 4321);
        EXPECT_EQ(ReplayRec.m_nSeed, 5);
        EXPECT_EQ(ReplayRec.m_vValue0, std::vector<int16_t>{2});
    }
    std::string RunLogText() const { return ReadBytes((dir_.Path() / "Report_Game.txt").string()); }

    // As a member it is destroyed after TearDown, by which time the run log inside the folder has
    // been reset.
    test::TempDir dir_;
    int32_t keepVersion_ = 0;
};

TEST_F(ReplayFileTest, LayoutIsVersionStageInputProgressAndReadsBackEqual)
{
    cReplayInput rec;
    // Four different bytes, so a seed written in another byte order or at a shifted offset cannot
    // compare equal.
    rec.m_nSeed = 0x01020304;
    for (int16_t d : {0, 0, 4}) rec.Record(d, 1);
    cStage stage = MakeStage(true);
    stage.m_strName = "tiny";
    cStage start;
    stage.CopySettingsTo(start);
    cSaveData progress;
    progress.Reset();
    progress.m_nScore = 55;
    ASSERT_EQ(rec.SaveFile("user_data\\rpl4\\t_00.rpl4_786", stage, start, progress), 1);

    const std::string file = ReadBytes("user_data/rpl4/t_00.rpl4_786");
    const std::string st = Bytes([&](cRecordFile& f) { stage.WriteForReplay(f, start); });
    const std::string pr = Bytes([&](cRecordFile& f) { progress.Write(f); });
    // version 4, stage, 12 (record block), 4 + 2 * 2, 4 + 2 * 1, 4 + 4 * 2, 4 + 4 * 1, progress
    const size_t in = 4 + st.size();
    // The input part takes 12 + 8 + 6 + 12 + 8 = 46 bytes, so the progress begins at in + 46. The
    // size is asserted first because the reads below do not check their range.
    ASSERT_EQ(file.size(), in + 12 + 8 + 6 + 12 + 8 + pr.size());
    EXPECT_EQ(Get<int32_t>(file, 0), 786);
    EXPECT_EQ(file.substr(4, st.size()), st);
    EXPECT_EQ(Get<uint32_t>(file, in - 4), kStageTrailer);
    EXPECT_EQ(Get<int32_t>(file, in), 1);  // one field: the seed
    EXPECT_EQ(Get<int32_t>(file, in + 4), 0x01020304);
    EXPECT_EQ(Get<int32_t>(file, in + 8), 0);  // no strings
    EXPECT_EQ(Get<uint32_t>(file, in + 12), 2u);
    EXPECT_EQ(Get<int16_t>(file, in + 16), 0);
    EXPECT_EQ(Get<int16_t>(file, in + 18), 4);
    EXPECT_EQ(Get<uint32_t>(file, in + 20), 1u);
    EXPECT_EQ(Get<int16_t>(file, in + 24), 1);
    EXPECT_EQ(Get<uint32_t>(file, in + 26), 2u);
    EXPECT_EQ(Get<int32_t>(file, in + 30), 2);
    EXPECT_EQ(Get<int32_t>(file, in + 34), 1);
    EXPECT_EQ(Get<uint32_t>(file, in + 38), 1u);
    EXPECT_EQ(Get<int32_t>(file, in + 42), 3);
    EXPECT_EQ(file.substr(in + 46), pr);

    ASSERT_EQ(ReplayRec.LoadFile("user_data\\rpl4\\t_00.rpl4_786", Stage, StageLoaded, SaveData), 1);
    EXPECT_EQ(ReplayRec.m_nSeed, 0x01020304);
    EXPECT_EQ(ReplayRec.m_vValue0, rec.m_vValue0);
    EXPECT_EQ(ReplayRec.m_vRun0, rec.m_vRun0);
    EXPECT_EQ(ReplayRec.m_vValue1, rec.m_vValue1);
    EXPECT_EQ(ReplayRec.m_vRun1, rec.m_vRun1);
    EXPECT_EQ(ReplayRec.m_nFileVersion, 786);
    EXPECT_EQ(Stage.m_strName, "tiny");
    EXPECT_EQ(StageLoaded.m_strName, "tiny");
    // The loaded start stage holds settings only; the placed characters belong to the stage
    // itself.
    EXPECT_TRUE(StageLoaded.m_vecCharaPlace.empty());
    EXPECT_EQ(SaveData.m_nScore, 55);
    // Written again from what was read, the file is the same.
    ASSERT_EQ(ReplayRec.SaveFile("user_data\\rpl4\\t_01.rpl4_786", Stage, StageLoaded, SaveData), 1);
    EXPECT_EQ(ReadBytes("user_data/rpl4/t_01.rpl4_786"), file);
}

TEST_F(ReplayFileTest, AVersion172FileEndsBeforeTheProgressAndLeavesIt)
{
    // A 172 file: the stage in that version's layout, with no trailer yet.
    nCurVersion = 172;
    cStage stage = MakeStage(true);
    cStage start;
    stage.CopySettingsTo(start);
    std::string st = Bytes([&](cRecordFile& f) { stage.WriteForReplay(f, start); });
    // The writer still ends the stage with its four-byte trailer here, so it is cut off by hand.
    st.resize(st.size() - 4);
    cReplayInput rec;
    rec.m_nSeed = 3;
    rec.Record(4, 1);
    std::string bytes;
    Put(bytes, int32_t{172});
    bytes += st + Bytes([&](cRecordFile& f) { rec.Write(f); });
    // Everything in the old layout must be built before this point. The load then runs as the
    // current program meeting an older file.
    nCurVersion = 786;
    WriteBytes("old.rpl4_786", bytes);

    ASSERT_EQ(ReplayRec.LoadFile("old.rpl4_786", Stage, StageLoaded, SaveData), 1);
    EXPECT_EQ(ReplayRec.m_nFileVersion, 172);
    EXPECT_EQ(ReplayRec.m_nSeed, 3);
    EXPECT_EQ(SaveData.m_nLives, 7);
    EXPECT_EQ(SaveData.m_nScore, 4321);
    // The playback's key rules follow the replay, whatever is read after it.
    nFileVersion = 786;
    // A loaded record alone does not make a playback: the version is given only while the replay
    // item of the title is chosen, and then it is the record's 172, not the 786 just set.
    EXPECT_EQ(PlaybackReplayVersion(), std::nullopt);
    SceneManager.m_nTitleItem = kTitleItemReplay;
    EXPECT_EQ(PlaybackReplayVersion(), 172);
    // TearDown does not reset the title item, so the test does it.
    SceneManager.m_nTitleItem = 0;
}

TEST_F(ReplayFileTest, DamagedFilesAreRefusedWithTheBoxAndChangeNothing)
{
    cSaveData progress;
    progress.Reset();
    struct Damage {
        const char* name;
        std::function<void(ReplayParts&)> edit;
    };
    // Each entry spoils one thing in an otherwise sound file. For the unequal counts, a single run
    // of 5 stands against the two values 0 and 4, though the frames still add up to five; version
    // 787 is one above the current 786.
    const Damage damages[] = {
        {"newer version", [](ReplayParts& p) { p.version = 787; }},
        {"no hero", [](ReplayParts& p) { p.hero = false; }},
        {"wrong trailer", [](ReplayParts& p) { p.badTrailer = true; }},
        {"unequal counts", [](ReplayParts& p) { p.runs0 = {5}; }},
        {"run of 0", [](ReplayParts& p) { p.runs1 = {0}; }},
        {"negative run", [](ReplayParts& p) { p.runs0 = {3, -2}; }},
        {"huge count", [](ReplayParts& p) { p.count0 = 0xFFFFFFF0u; }},
        {"no progress", [](ReplayParts& p) { p.progress = false; }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        ReplayParts parts;
        d.edit(parts);
        WriteBytes("bad.rpl4_786", BuildReplay(parts, progress));
        EXPECT_FALSE(LoadReplayFile("bad.rpl4_786"));
        ExpectUntouched();
    }
    EXPECT_NE(RunLogText().find(SJ("リプレイファイル bad.rpl4_786 の読み込みに失敗しました！")), std::string::npos);

    // Cuts of a sound file: every one up to the end of the input part, then
    // through the (long, uniform) progress record at a stride and at its end.
    const std::string whole = BuildReplay(ReplayParts{}, progress);
    const size_t progressAt = whole.size() - Bytes([&](cRecordFile& f) { progress.Write(f); }).size();
    WriteBytes("good.rpl4_786", whole);
    cReplayInput probe;
    cStage s1 = Stage, s2 = StageLoaded;
    cSaveData sd = SaveData;
    // Loaded into copies, this proves that the uncut file is accepted, so the refusals below come
    // from the cutting alone, and the globals keep their marks.
    ASSERT_EQ(probe.LoadFile("good.rpl4_786", s1, s2, sd), 1);
    std::vector<size_t> cuts;
    // Steps by 1 up to 64 bytes into the progress, then by 61. Length 0, the empty file, is the
    // first cut, and the next loop adds the last eight lengths, down to one byte missing.
    for (size_t n = 0; n < whole.size(); n += n < progressAt + 64 ? 1 : 61) cuts.push_back(n);
    for (size_t n = whole.size() - 8; n < whole.size(); ++n) cuts.push_back(n);
    for (size_t n : cuts) {
        WriteBytes("cut.rpl4_786", whole.substr(0, n));
        ASSERT_EQ(ReplayRec.LoadFile("cut.rpl4_786", Stage, StageLoaded, SaveData), 0) << n;
    }
    // One check after the loop is enough, as nothing in it would put a changed global back.
    ExpectUntouched();
}

// The fuzz target's seeds (RT_WRITE_REPLAY_CORPUS=an absolute folder): a sound
// replay and its cut, unequal, zero-run and huge-count forms.
TEST_F(ReplayFileTest, WritesTheFuzzSeedsWhenAsked)
{
    const char* out = std::getenv("RT_WRITE_REPLAY_CORPUS");
    if (!out) GTEST_SKIP();
    cSaveData progress;
    progress.Reset();
    const std::filesystem::path dir(out);
    std::filesystem::create_directories(dir);
    // A cut of 0 keeps the whole file. A cut beyond the file's length would pad it with zero
    // bytes, since resize works both ways.
    auto seed = [&](const char* name, const std::function<void(ReplayParts&)>& edit, size_t cut = 0) {
        ReplayParts p;
        edit(p);
        std::string bytes = BuildReplay(p, progress);
        if (cut) bytes.resize(cut);
        WriteBytes((dir / name).string(), bytes);
    };
    seed("sound", [](ReplayParts&) {});
    seed("cut", [](ReplayParts&) {}, 1540);
    seed("unequal", [](ReplayParts& p) { p.runs0 = {5}; });
    seed("zero-run", [](ReplayParts& p) { p.runs1 = {0}; });
    // The largest count that is still positive as a signed 32-bit number, unlike the one in the
    // damage test above.
    seed("huge-count", [](ReplayParts& p) { p.count0 = 0x7FFFFFFFu; });
    seed("v172", [](ReplayParts& p) {
        p.version = 172;
        p.progress = false;
    });
}

TEST_F(ReplayFileTest, AFailedSaveShowsItsBoxAndLeavesTheOldFile)
{
    SaveDataAtStart.Reset();
    WriteBytes("user_data/rpl4/keep.rpl4_786", "old");
    // Refuses each write, so the save fails part-way. The old three bytes can only survive if the
    // target is not emptied before the new contents are written.
    plat::SetWriteFaultHook([](size_t) { return false; });
    EXPECT_FALSE(SaveReplayFile(0, "user_data\\rpl4\\keep.rpl4_786"));
    plat::SetWriteFaultHook(nullptr);
    EXPECT_EQ(ReadBytes("user_data/rpl4/keep.rpl4_786"), "old");
    EXPECT_NE(RunLogText().find(SJ("リプレイファイル user_data\\rpl4\\keep.rpl4_786 の保存に失敗しました！")),
              std::string::npos);
}

TEST_F(ReplayFileTest, TheProposedNameIsTheFirstFreeOfTheEightyOne)
{
    EXPECT_EQ(ProposeReplayFileName(""), "");
    SaveData.m_bSetVar = 0;
    // The folder and the stage's extension are dropped, and the first free number and the replay
    // extension are added.
    EXPECT_EQ(ProposeReplayFileName("data\\stg4\\Forest.stg4_002"), "Forest_00.rpl4_786");
    WriteBytes("user_data/rpl4/Forest_00.rpl4_786", "x");
    EXPECT_EQ(ProposeReplayFileName("data\\stg4\\Forest.stg4_002"), "Forest_01.rpl4_786");
    // Both digits run from 0 to 8, which gives 9 * 9 = 81 names; _09 is not among them.
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j)
            WriteBytes("user_data/rpl4/Forest_" + std::to_string(i) + std::to_string(j) + ".rpl4_786", "x");
    // With all of them taken the last name is proposed although that file exists, so a proposed
    // name is not proof of a free one.
    EXPECT_EQ(ProposeReplayFileName("data\\stg4\\Forest.stg4_002"), "Forest_88.rpl4_786");
    // A stage played with a set variable carries its suffix.
    SaveData.m_bSetVar = 1;
    // The number is padded to three digits and the value is not: 7 and 12 become _c007_12. The
    // files written above have other names, so counting starts at _00 again.
    SaveData.m_nSetVarNo = 7;
    SaveData.m_nSetVarValue = 12;
    EXPECT_EQ(ProposeReplayFileName("data\\stg4\\Forest.stg4_002"), "Forest_c007_12_00.rpl4_786");
}

}  // namespace
