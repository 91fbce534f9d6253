/*
 * Checks that the system-data record survives being written and read, that old, cut or damaged
 * files load to known results, and that a new record has the expected defaults. Typically a test
 * turns a record into bytes with Bytes, alters or cuts them, and loads them into a new record.
 * LoadFile reads the file alone; Load also takes the number of music records and checks the screen
 * music against it. The offsets at which files are damaged are the ones CurrentFileLayout pins
 * down, so a change of layout has to be carried into them.
 */
#include <cstring>
#include <functional>

#include "platform/text.h"
#include "sysdata_fixture.h"

namespace {

using test::SysDataTest;

int32_t I32At(const std::string& b, size_t off)
{
    int32_t v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}

// Overwrites four bytes in place, so everything behind them keeps its offset; off + 4 must lie
// within b.
void PutI32(std::string& b, size_t off, int32_t v) { std::memcpy(b.data() + off, &v, 4); }

// Differs from the defaults everywhere a file can reach.
cSysData Populated()
{
    cSysData s;
    s.m_strTitle = SJ("テストゲーム");
    s.m_vCarryFlags.assign(25, 1);
    s.m_vCarryReset.assign(25, 1);
    s.m_bExtraLife = 1;
    s.m_nExtraLifeScore = 12345;
    s.m_nFontName = 3;
    s.m_bTextCentreGlyphs = 1;
    s.m_bKeepFlaggedFlows = 1;
    s.m_bReplay = 0;
    // Six items against the default five, so a load has to grow the list, or shrink it when the
    // default file is read over this record.
    s.m_vStatusItems.resize(6);
    s.m_vStatusItems.At(2).m_nLowLimit = 20;
    s.m_vStatusItems.At(2).m_bLowPercent = 1;
    s.m_vStatusItems.At(5).m_strLabel = "X";
    s.m_bTitleMenuPictures = 0;
    s.m_cmdTitle.At(6).m_bEnabled = 0;
    s.m_cmdOption.At(5).m_strLabel = "extra";
    s.m_vRankModeTexts = test::NumberedTexts(4);
    s.m_nChallengeStages = 12;
    s.m_vLives.assign({1, 2, 3, 4});
    s.m_vLivesInfinite.assign({0, 1, 0, 1});
    s.m_vRankModes.At(0).m_vKinds.assign({1, 0, 1, 0, 1});
    s.m_bStoryPauseB = 0;
    s.m_bTransmit = 1;
    s.m_rgbTransmit = cRgb{1, 2, 3};
    s.m_vSysSounds.At(16) = "wave\\se16.wav";
    s.m_vScreenBgm.assign({1, 2, 3, 4});
    s.m_vScreenBgmLoop.assign({0, 1, 0, 1});
    s.m_vSysTexts.At(22) = "line1\r\nline2";  // texts keep their carriage returns
    s.m_vIniSettings.At(8).SetText("FreeStage", "data\\stg4\\a.stg4_000");
    s.m_nCompat214 = 1;
    s.m_nCompat261 = 1;
    s.m_bDeathSwitch = 1;
    s.m_bD3DGraphicSwitch = 1;
    s.m_nPaletteAnimStep = 8;
    s.m_bPaletteCycle = 1;
    s.m_nCompat525 = 1;
    s.m_nCompat696 = 1;
    s.m_nCompat783 = 1;
    s.m_nColorModeD3D = 1;
    s.m_nColorModeDD = 0;
    return s;
}

TEST_F(SysDataTest, CurrentFileLayout)
{
    cSysData s;
    std::string b = Bytes(s);
    // 0x0312 is version 786, low byte first, and 0x3A is the count of 58 numbers. The length 8 is
    // given because the literal holds zero bytes.
    EXPECT_EQ(b.substr(0, 8), std::string("\x12\x03\0\0\x3A\0\0\0", 8));
    EXPECT_EQ(I32At(b, 56), 40);  // m_nChallengeStages
    // The three colour bytes sit unaligned before m_nCompat214.
    s.m_rgbTransmit = cRgb{0xA1, 0xA2, 0xA3};
    s.m_nCompat214 = 0x01020304;
    s.m_nColorModeDD = 7;
    b = Bytes(s);
    EXPECT_EQ(b.substr(108, 3), "\xA1\xA2\xA3");
    EXPECT_EQ(I32At(b, 111), 0x01020304);
    EXPECT_EQ(I32At(b, 227), 7);
    EXPECT_EQ(I32At(b, 231), 1);  // one string
    EXPECT_EQ(I32At(b, 235), 1);  // the empty title
    // The lists follow: 25 carry flags first.
    EXPECT_EQ(I32At(b, 239), 25);
    // A title of three letters takes 4 + 4 bytes instead of the empty title's 4, which moves the
    // first list from 239 to 243.
    s.m_strTitle = "abc";
    b = Bytes(s);
    EXPECT_EQ(b.substr(235, 8), std::string("\x04\0\0\0abc\0", 8));
    EXPECT_EQ(I32At(b, 243), 25);
}

TEST_F(SysDataTest, DefaultFileReadsBackIdentically)
{
    cSysData def;
    const std::string defBytes = Bytes(def);
    // Read into a record that differs everywhere, so nothing passes by chance.
    cSysData other = Populated();
    ASSERT_NE(Bytes(other), defBytes);
    test::WriteFile("System.dat", defBytes);
    ASSERT_EQ(other.LoadFile("System.dat"), 1);
    // Comparing the rewritten bytes covers every stored field at once. The counts below show that
    // lists are replaced, not merged: six status items go back to five.
    EXPECT_EQ(Bytes(other), defBytes);
    EXPECT_EQ(other.m_vSysTexts.Count(), 29);
    EXPECT_EQ(other.m_vStatusItems.Count(), 5);
    EXPECT_EQ(other.m_nExtraLifeScore, 100);
}

TEST_F(SysDataTest, PopulatedFileReadsBackIdentically)
{
    cSysData s = Populated();
    const std::string bytes = Bytes(s);
    cSysData back = FromBytes(bytes);
    EXPECT_EQ(Bytes(back), bytes);
    EXPECT_EQ(back.m_vSysTexts.At(22), "line1\r\nline2");
    EXPECT_EQ(back.m_vStatusItems.Count(), 6);
    EXPECT_EQ(back.m_strTitle, SJ("テストゲーム"));
    // A current file takes no upgrade: its switches stay as stored.
    EXPECT_EQ(back.m_nCompat637, 0);
    EXPECT_EQ(back.m_nCompat783, 1);
}

TEST_F(SysDataTest, RecordStringsLoseCarriageReturnsButTextsKeepThem)
{
    cSysData s;
    s.m_cmdTitle.At(0).m_strLabel = "a\r\nb";
    s.m_strTitle = "t\r";
    s.m_vSysSounds.At(0) = "s\r";
    cSysData back = RoundTrip(s, kSysDataVersion);
    // A carriage return is dropped wherever it stands: "a\r\nb" becomes "a\nb" and "t\r" becomes
    // "t". Sound names are a list and come back as stored, like the texts.
    EXPECT_EQ(back.m_cmdTitle.At(0).m_strLabel, "a\nb");
    EXPECT_EQ(back.m_strTitle, "t");
    EXPECT_EQ(back.m_vSysSounds.At(0), "s\r");
}

TEST_F(SysDataTest, DefaultsOfANewProject)
{
    cSysData s;
    EXPECT_EQ(s.m_strTitle, "");
    ASSERT_EQ(s.m_cmdTitle.Count(), 7);
    EXPECT_EQ(s.m_cmdTitle.At(0).m_strLabel, SJ("はじめから"));
    EXPECT_EQ(s.m_cmdTitle.At(6).m_strLabel, SJ("しゅうりょう"));
    for (auto& e : s.m_cmdTitle) EXPECT_EQ(e.m_bEnabled, 1);
    ASSERT_EQ(s.m_cmdWorldMap.Count(), 4);
    EXPECT_EQ(s.m_cmdWorldMap.At(1).m_strLabel, SJ("オートセーブ"));
    ASSERT_EQ(s.m_cmdOption.Count(), 6);
    EXPECT_EQ(s.m_cmdOption.At(5).m_strLabel, "");
    EXPECT_EQ(s.m_cmdOption.At(5).m_bEnabled, 1);
    ASSERT_EQ(s.m_vSysTexts.Count(), 29);
    EXPECT_EQ(s.m_vSysTexts.At(22), "");
    EXPECT_EQ(s.m_vSysTexts.At(16), SJ("保存先が不明です！一度は「セーブ」して下さい！"));
    EXPECT_EQ(s.m_vSysTexts.At(28), SJ("F3キーでランキングへ登録"));
    EXPECT_EQ(s.m_vSysSounds.Count(), 17);
    EXPECT_EQ(s.m_vLivesInfinite, (cVecChk<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(s.m_vCarryFlags,
              (cVecChk<uint8_t>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(s.m_vCarryReset.At(11) + s.m_vCarryReset.At(12), 2);
    EXPECT_EQ(s.CountRankKinds(kPlayStory), 5);
    EXPECT_EQ(s.CountRankKinds(kPlayReplay), 0);
    EXPECT_EQ(s.m_vStatusItems.At(4).m_strLabel, SJ("人"));
    EXPECT_EQ(s.m_vStatusItems.At(0).m_nDigits, 4);
    EXPECT_EQ(s.m_vStatusItems.At(2).m_bLowPercent, 0);
    ASSERT_EQ(s.m_vIniSettings.Count(), 10);
    EXPECT_EQ(s.m_vIniSettings.At(0).m_strKey, "Direct3D");
    EXPECT_EQ(s.m_vIniSettings.At(0).m_nDefault, 2);
    EXPECT_EQ(s.m_vIniSettings.At(8).m_nKind, 1);
    EXPECT_EQ(s.m_vIniSettings.At(8).m_strKey, "FreeStage");
    EXPECT_EQ(s.m_vIniSettings.At(9).m_strKey, "English");
    EXPECT_EQ(s.m_nColorModeD3D, 0);
    EXPECT_EQ(s.m_nColorModeDD, 2);
    EXPECT_EQ(s.m_nCompat637, 0);
}

TEST_F(SysDataTest, DefaultsMadeBeforeTheVersionIsSetAreTheSame)
{
    // The global record was built at static initialisation, with version 0.
    cSysData now;
    std::string expected = Bytes(now);
    // Holds only while nothing earlier in the process has changed the global SysData, so tests
    // have to work on records of their own.
    EXPECT_EQ(Bytes(SysData), expected);
    // Only the construction of early runs under version 0. The version is back before Bytes
    // writes, so a difference could come from the constructor alone.
    nCurVersion = 0;
    cSysData early;
    nCurVersion = kSysDataVersion;
    EXPECT_EQ(Bytes(early), expected);
}

TEST_F(SysDataTest, ValidateDropsMusicThatNamesNoRecord)
{
    cSysData s;
    s.m_vScreenBgm.assign({-1, 3, 0, 2});
    // With 3 music records the valid values are 0 to 2, so -1 and 3 turn to 0 and 2 stays. With no
    // records every entry turns to 0.
    s.Validate(3);
    EXPECT_EQ(s.m_vScreenBgm, (cVecChk<int32_t>{0, 0, 0, 2}));
    s.m_vScreenBgm.assign({1, 1, 1, 1});
    s.Validate(0);
    EXPECT_EQ(s.m_vScreenBgm, (cVecChk<int32_t>{0, 0, 0, 0}));
}

TEST_F(SysDataTest, LoadValidatesWithTheMusicCount)
{
    cSysData src;
    src.m_vScreenBgm.assign({4, 5, 6, 1});
    Bytes(src);
    cSysData s;
    // LoadFile takes no music count, so the rule is reached through Load. With 5 records 4 is the
    // last valid value, and 5 and 6 become 0.
    ASSERT_EQ(s.Load("System.dat", 5), 1);
    EXPECT_EQ(s.m_vScreenBgm, (cVecChk<int32_t>{4, 0, 0, 1}));
}

TEST_F(SysDataTest, MissingOrNewerFileFailsWithTheBoxAndPath)
{
    const std::string expected = plat::Utf8ToSjis("data\\System.dat の読み込みに失敗…");
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file
        int32_t flag;
    };
    const Case cases[] = {
        {"missing", "", 0},
        {"787", std::string("\x13\x03\0\0", 4), 1},
        {"negative version", std::string("\xFF\xFF\xFF\xFF", 4), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunLogOpen("Report_Game.txt");
        std::error_code ec;
        std::filesystem::remove_all("data", ec);
        if (!c.bytes.empty()) test::WriteFile("data/System.dat", c.bytes);
        // The flag is global and a refused version leaves it at 1; without the reset the next case
        // could pass on the old value.
        nFileVersionFlag = 0;
        cSysData s;
        // 777 is not the default 100, so a reset to the defaults would show as well as a partial
        // read.
        s.m_nExtraLifeScore = 777;
        EXPECT_EQ(s.Load("data\\System.dat", 10), 0);
        EXPECT_EQ(s.m_nExtraLifeScore, 777);  // untouched
        EXPECT_EQ(nFileVersionFlag, c.flag);
        std::string log = env_.Log();
        EXPECT_NE(log.find(expected + "\r\n"), std::string::npos) << plat::SjisToUtf8(log);
        EXPECT_NE(log.find("Box ["), std::string::npos);
    }
}

TEST_F(SysDataTest, CutFileLoadsWhatItHas)
{
    cSysData src = Populated();
    const std::string whole = Bytes(src);
    // The populated title takes 12 bytes and its zero.
    constexpr size_t kLists = 235 + 4 + 13;
    ASSERT_EQ(I32At(whole, kLists), 25);
    // A value or list is taken only when it is whole. At 14 bytes the score, stored in bytes 12 to
    // 15, is half there and stays 100; at 16 it reads 12345. The first list takes 4 + 25 bytes, so
    // at kLists + 15 it has only 11 flags, which are dropped for the default's nine; past kLists +
    // 29 all 25 are taken.
    struct Case {
        size_t length;
        int32_t extraLifeScore;  // offset 12
        int32_t challengeStages; // offset 56
        int32_t colorModeDD;     // offset 227
        size_t carryFlagsSet;    // list 1: from the file, or the default's nine
        int32_t textCount;
    };
    const Case cases[] = {
        {4, 100, 40, 2, 9, 29},               // the version word alone
        {14, 100, 40, 2, 9, 29},              // half of m_nExtraLifeScore
        {16, 12345, 40, 2, 9, 29},            // the first numbers only
        {58, 12345, 40, 2, 9, 29},            // inside m_nChallengeStages
        {231, 12345, 12, 0, 9, 29},           // every number, no strings
        {kLists - 1, 12345, 12, 0, 9, 29},    // inside the title
        {kLists + 15, 12345, 12, 0, 9, 29},   // inside the first list
        {kLists + 29 + 2, 12345, 12, 0, 25, 29},  // first list whole, second cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        cSysData s = FromBytes(whole.substr(0, c.length));
        EXPECT_EQ(s.m_nExtraLifeScore, c.extraLifeScore);
        EXPECT_EQ(s.m_nChallengeStages, c.challengeStages);
        EXPECT_EQ(s.m_nColorModeDD, c.colorModeDD);
        size_t set = 0;
        for (uint8_t f : s.m_vCarryFlags) set += f;
        EXPECT_EQ(set, c.carryFlagsSet);
        EXPECT_EQ(s.m_vSysTexts.Count(), c.textCount);
        EXPECT_EQ(s.m_strTitle, c.length >= kLists ? src.m_strTitle : "");
    }
    EXPECT_NE(env_.Log().find("ends early"), std::string::npos);
    EXPECT_EQ(env_.Closes(), 0);  // a short file is no fatal error
}

TEST_F(SysDataTest, CutOldFileIsStillUpgraded)
{
    cSysData src;
    std::string b = Bytes(src, 100);
    // Twelve bytes hold the version, the number count and one number. The upgrade goes by the
    // version, 100, not by how much was read, so the switches are still set and m_vLivesInfinite
    // gets 0, 0, 0, 1 in place of the default's four ones.
    cSysData s = FromBytes(b.substr(0, 12));
    EXPECT_EQ(s.m_nCompat214, 1);
    EXPECT_EQ(s.m_nCompat783, 1);
    EXPECT_EQ(s.m_vLivesInfinite, (cVecChk<int32_t>{0, 0, 0, 1}));
}

TEST_F(SysDataTest, DamagedCountsAndLengthsAreRefused)
{
    cSysData src = Populated();
    const std::string whole = Bytes(src);
    // Each case replaces one count or length word. Only the too large number and string counts
    // raise the number of closes; the negative counts, title lengths and list counts do not.
    // LoadFile still returns 1 in every case, which FromBytes checks.
    struct Case {
        const char* what;
        size_t offset;
        int32_t value;
        bool fatal;  // a checked-access failure, as for any record
    };
    const Case cases[] = {
        {"huge number count", 4, 0x7FFFFFFF, true},
        {"negative number count", 4, -5, false},
        {"huge string count", 231, 1000, true},
        {"negative title length", 235, -3, false},
        {"huge title length", 235, 0x7FFFFFF0, false},
        {"huge carry-flag count", 235 + 4 + 13, 0x40000000, false},
        {"carry-flag count beyond the file", 235 + 4 + 13, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string b = whole;
        PutI32(b, c.offset, c.value);
        int closesBefore = env_.Closes();
        cSysData s = FromBytes(b);
        EXPECT_EQ(s.m_vCarryFlags.Count(), 25);
        EXPECT_EQ(s.m_vSysTexts.Count(), 29);
        EXPECT_EQ(env_.Closes() > closesBefore, c.fatal);
    }
}

// A count one short, the bytes unchanged: every list after it was read from
// the wrong bytes (a settings list whose keys match no System.ini line).
// The lists before it keep what the file holds, it and those after keep
// their defaults, and the run log says from which list on.
TEST_F(SysDataTest, AShortListCountLeavesTheListsFromItOnAtTheirDefaults)
{
    cSysData src;  // every list its usual length
    // Each changed value marks one list, so a list taken from the file can be told from one left
    // at its defaults.
    src.m_vCarryFlags.assign(25, 1);
    src.m_vLives.assign({1, 2, 3, 4});
    src.m_vSysTexts.At(0) = "changed";
    src.m_cmdOption.At(0).m_strLabel = "changed";
    src.m_vIniSettings.At(1).m_nDefault = 7;
    const std::string whole = Bytes(src);
    // The count of the list `shorten` takes one entry off: the first byte at
    // which the two files differ.
    auto countOffset = [&](const std::function<void(cSysData&)>& shorten) {
        // The shortened record is written only to locate the count; the damage is then done to a
        // copy of whole, whose entries all stay in place.
        cSysData s = src;
        shorten(s);
        const std::string fewer = Bytes(s);
        size_t at = 0;
        while (at < whole.size() && at < fewer.size() && whole[at] == fewer[at]) ++at;
        return at;  // the low byte of the count comes first
    };
    const cSysData defaults;
    struct Case {
        const char* what;
        std::function<void(cSysData&)> shorten;
        int list;           // counted from 1 in file order
        bool bCarryKept;    // list 1
        bool bLivesKept;    // list 4
        bool bTextsKept;    // list 7
        bool bOptionsKept;  // list 13
    };
    const Case cases[] = {
        {"lives", [](cSysData& s) { s.m_vLives.pop_back(); }, 4, true, false, false, false},
        {"texts", [](cSysData& s) { s.m_vSysTexts.pop_back(); }, 7, true, true, false, false},
        {"option menu", [](cSysData& s) { s.m_cmdOption.pop_back(); }, 13, true, true, true, false},
        {"ranking-mode names", [](cSysData& s) { s.m_vRankModeTexts.pop_back(); }, 14, true, true, true, true},
        {"settings", [](cSysData& s) { s.m_vIniSettings.pop_back(); }, 15, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string b = whole;
        const size_t at = countOffset(c.shorten);
        // With the count of lives at 3 instead of 4, the fourth life's bytes are taken for the
        // start of the next list, and the reading goes on from the wrong place.
        PutI32(b, at, I32At(b, at) - 1);
        const size_t logBefore = env_.Log().size();
        const cSysData s = FromBytes(b);
        EXPECT_EQ(s.m_vCarryFlags, c.bCarryKept ? src.m_vCarryFlags : defaults.m_vCarryFlags);
        EXPECT_EQ(s.m_vLives, c.bLivesKept ? src.m_vLives : defaults.m_vLives);
        EXPECT_EQ(s.m_vSysTexts, c.bTextsKept ? src.m_vSysTexts : defaults.m_vSysTexts);
        EXPECT_EQ(s.m_cmdOption.At(0).m_strLabel, (c.bOptionsKept ? src : defaults).m_cmdOption.At(0).m_strLabel);
        EXPECT_EQ(s.m_vRankModeTexts, defaults.m_vRankModeTexts);
        ASSERT_EQ(s.m_vIniSettings.Count(), 10);
        // The settings are the last list, 15, so they lie at or after the damaged one in every
        // case and the 7 from the file is never kept.
        EXPECT_EQ(s.m_vIniSettings.At(1).m_nDefault, defaults.m_vIniSettings.At(1).m_nDefault);
        EXPECT_EQ(s.m_nExtraLifeScore, src.m_nExtraLifeScore);  // the base block is whole
        const std::string log = env_.Log().substr(logBefore);
        EXPECT_NE(log.find("System.dat : its lists from list " + std::to_string(c.list) + " on are damaged"),
                  std::string::npos)
            << log;
    }
    EXPECT_EQ(env_.Closes(), 0);
}

TEST_F(SysDataTest, DamagedBytesNeverCrash)
{
    cSysData src = Populated();
    const std::string whole = Bytes(src);
    // The fixed seed makes every run damage the same bytes, so a failing round can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 214013u + 2531011u; };
    for (int round = 0; round < 300; ++round) {
        std::string b = whole;
        int flips = 1 + static_cast<int>(next() % 4);
        // Positions start at 4 to spare the version word, as a changed version could end the load
        // before anything else is read. The new byte comes from the upper bits, since the low bits
        // of such a generator repeat in short cycles.
        for (int i = 0; i < flips; ++i) b[4 + next() % (b.size() - 4)] = static_cast<char>(next() >> 16);
        if (round % 3 == 0) b.resize(4 + next() % (b.size() - 4));
        test::WriteFile("System.dat", b);
        cSysData s;
        // The result is not checked: a refused file is fine as long as the bounds below hold. The
        // last of them needs Load with its 3 music records, not LoadFile.
        s.Load("System.dat", 3);
        EXPECT_LE(s.m_nChallengeStages, kMaxChallengeStages);
        EXPECT_GE(s.m_nChallengeStages, 0);
        for (int32_t m = 0; m < s.m_vRankModes.Count(); ++m) EXPECT_LE(s.CountRankKinds(m), kRankKindCount);
        for (int32_t v : s.m_vScreenBgm) EXPECT_TRUE(v >= 0 && v < 3);
    }
}

TEST_F(SysDataTest, ChallengeStageCountIsBounded)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {-1, 0}, {INT32_MIN, 0}, {0, 0}, {99, 99}, {kMaxChallengeStages, kMaxChallengeStages},
        {kMaxChallengeStages + 1, kMaxChallengeStages}, {INT32_MAX, kMaxChallengeStages},
    };
    // A count out of range is pulled to the nearer end, not refused: -1 becomes 0 and INT32_MAX
    // becomes kMaxChallengeStages.
    for (auto [stored, read] : cases) {
        cSysData s;
        s.m_nChallengeStages = stored;
        EXPECT_EQ(RoundTrip(s, kSysDataVersion).m_nChallengeStages, read) << stored;
    }
}

TEST_F(SysDataTest, RankKindBytesBeyondTheFiveAreKeptButNotCounted)
{
    cSysData s;
    // Kinds past the fifth survive the trip but do not count: mode 1 has its only ones at places 5
    // and 6 and counts 0. A list shorter than five is counted as far as it goes, 1, 0, 1 giving 2.
    s.m_vRankModes.At(1).m_vKinds.assign({0, 0, 0, 0, 0, 1, 1});
    s.m_vRankModes.At(2).m_vKinds.assign({1, 0, 1});
    cSysData back = RoundTrip(s, kSysDataVersion);
    EXPECT_EQ(back.m_vRankModes.At(1).m_vKinds.Count(), 7);
    EXPECT_EQ(back.CountRankKinds(kPlayChallenge), 0);
    EXPECT_EQ(back.CountRankKinds(kPlayFree), 2);
    // Story mode counts 5 by default, so the 0 comes from m_bRanking alone.
    back.m_vRankModes.At(0).m_bRanking = 0;
    EXPECT_EQ(back.CountRankKinds(kPlayStory), 0);
}

}  // namespace
