// Files written by older editors read back with the values their upgrades give.
#include <cstring>

#include "platform/text.h"
#include "sysdata_fixture.h"

namespace {

using test::SysDataTest;

// Copies four bytes out with memcpy, because offsets in the image need not be multiples of four:
// one used below is 111, after three single colour bytes. The caller must keep off + 4 within the
// string, as nothing here checks it.
int32_t I32At(const std::string& b, size_t off)
{
    int32_t v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}

// Every switch that an old file gets, by the version it is named after.
struct Switch {
    const char* name;
    // First version whose file stores the switch itself; from - 1 is the last one that leaves it
    // to the upgrade.
    int32_t from;
    // A pointer to member, so one loop can reach a different field of any cSysData through the .*
    // operator.
    int32_t cSysData::*member;
};
// Two rows share version 763, so the name and not the number tells them apart in a failure.
// m_nCompat637 is left out because its cut-off does not follow its number.
const Switch kSwitches[] = {
    {"214", 214, &cSysData::m_nCompat214},   {"261", 261, &cSysData::m_nCompat261},
    {"525", 525, &cSysData::m_nCompat525},   {"555", 555, &cSysData::m_nCompat555},
    {"669", 669, &cSysData::m_nCompat669},   {"677", 677, &cSysData::m_nCompat677},
    {"695", 695, &cSysData::m_nCompat695},   {"696", 696, &cSysData::m_nCompat696},
    {"697", 697, &cSysData::m_nCompat697},   {"721", 721, &cSysData::m_nCompat721},
    {"728", 728, &cSysData::m_nCompat728},   {"733", 733, &cSysData::m_nCompat733},
    {"744", 744, &cSysData::m_nCompat744},   {"749", 749, &cSysData::m_nCompat749},
    {"752", 752, &cSysData::m_nCompat752},   {"763a", 763, &cSysData::m_nCompat763a},
    {"763b", 763, &cSysData::m_nCompat763b}, {"768", 768, &cSysData::m_nCompat768},
    {"773", 773, &cSysData::m_nCompat773},   {"781", 781, &cSysData::m_nCompat781},
    {"782", 782, &cSysData::m_nCompat782},   {"783", 783, &cSysData::m_nCompat783},
};

TEST_F(SysDataTest, SwitchesAreSetForFilesOlderThanTheirVersion)
{
    for (const Switch& sw : kSwitches) {
        SCOPED_TRACE(sw.name);
        // The source keeps its defaults, so the 1 expected one version below the limit can only
        // come from the upgrade. For 214, a file of 213 reads 1 and a file of 214 reads 0.
        cSysData src;
        // The file just below sets it; the file of that version stores 0 and keeps it.
        EXPECT_EQ(RoundTrip(src, sw.from - 1).*sw.member, 1);
        EXPECT_EQ(RoundTrip(src, sw.from).*sw.member, 0);
    }
}

TEST_F(SysDataTest, Switch637OnlyForFilesOf616OrOlder)
{
    cSysData src;
    // The limit is 616 and not 636: a file of 620 reads 0 although it is older than the number in
    // the name. In kSwitches the row would fail, since that loop expects 1 at 636.
    const std::pair<int32_t, int32_t> cases[] = {{100, 1}, {616, 1}, {617, 0}, {620, 0}, {636, 0}, {637, 0}};
    for (auto [version, expected] : cases) EXPECT_EQ(RoundTrip(src, version).m_nCompat637, expected) << version;
}

TEST_F(SysDataTest, Version100File)
{
    cSysData src;
    // The one value set before writing; it must come back from the file, while the checks after it
    // look at what the upgrade and the defaults supply.
    src.m_nExtraLifeScore = 500;
    cSysData s = RoundTrip(src, 100);
    EXPECT_EQ(s.m_nExtraLifeScore, 500);
    EXPECT_EQ(s.m_nFontName, 60);
    EXPECT_EQ(s.m_nPaletteAnimStep, 16);
    EXPECT_EQ(s.m_nColorModeD3D, 0);
    EXPECT_EQ(s.m_nColorModeDD, 2);
    for (const Switch& sw : kSwitches) EXPECT_EQ(s.*sw.member, 1) << sw.name;
    EXPECT_EQ(s.m_nCompat637, 1);
    EXPECT_EQ(s.m_bKeepFlaggedFlows, 0);
    EXPECT_EQ(s.m_bTitleMenuPictures, 0);
    EXPECT_EQ(s.m_bTextCentreGlyphs, 0);
    EXPECT_EQ(s.m_bExtraLife, 1);
    EXPECT_EQ(s.m_bReplay, 1);
    EXPECT_EQ(s.m_bTransmit, 0);
    EXPECT_EQ(s.m_rgbTransmit.g, 177);
    EXPECT_EQ(s.m_bPaletteCycle, 1);
    EXPECT_EQ(s.m_bDeathMenu, 0);
    EXPECT_EQ(s.m_bMapShowLives, 0);
    EXPECT_EQ(s.m_bTestRestore, 1);
    EXPECT_EQ(s.m_bStoryPauseA, 0);
    EXPECT_EQ(s.m_bStoryPauseB, 0);
    EXPECT_EQ(s.m_bChallengePause, 0);
    EXPECT_EQ(s.m_vLivesInfinite, (cVecChk<int32_t>{0, 0, 0, 1}));
    // No ranking modes stored: the defaults lose kinds 3 and 4.
    EXPECT_EQ(s.CountRankKinds(kPlayStory), 3);
    EXPECT_EQ(s.m_vCarryReset, cVecChk<uint8_t>(25, 0));
    // With the percentage flag, a limit of 33 means that 33 of 100 counts as low and 34 does not.
    EXPECT_EQ(s.m_vStatusItems.At(2).m_nLowLimit, 33);
    EXPECT_EQ(s.m_vStatusItems.At(3).m_bLowPercent, 1);
    EXPECT_EQ(s.m_vStatusItems.At(0).m_bShowValue, 1);
}

TEST_F(SysDataTest, Version112FileStoresSixNumbers)
{
    cSysData src;
    src.m_nExtraLifeScore = 11;
    src.m_bPauseHidesStage = 0;
    src.m_bTextBitmapFont = 1;
    src.m_bCarryLives = 0;
    src.m_nChallengeStages = 7;
    src.m_bChallengeAllOpen = 0;
    std::string b = Bytes(src, 112);
    EXPECT_EQ(I32At(b, 0), 112);
    ASSERT_EQ(I32At(b, 4), 6);
    // The same values in the order they were assigned above, which is also their order in the
    // file. Version and count take the first 8 bytes, so number i lies at 8 + 4 * i and the 7 at
    // byte 24.
    const int32_t stored[] = {11, 0, 1, 0, 7, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(I32At(b, 8 + 4 * i), stored[i]);
    cSysData s = FromBytes(b);
    EXPECT_EQ(s.m_bTextBitmapFont, 1);
    EXPECT_EQ(s.m_nChallengeStages, 7);
    EXPECT_EQ(s.m_bChallengeAllOpen, 0);
}

TEST_F(SysDataTest, Version240FileDropsItsExtraNumber)
{
    cSysData src;
    // A value that neither the upgrade (1) nor the default (0) gives, so reading 7 back proves
    // that it came from the file.
    src.m_nCompat214 = 7;
    std::string b = Bytes(src, 240);
    // 25 numbers, three colour bytes, m_nCompat214 and the extra one.
    ASSERT_EQ(I32At(b, 4), 30);
    // 8 bytes of version and count, 25 numbers of 4 bytes and 3 colour bytes make 111. The extra
    // number therefore starts at 115 and the string count at 119. The count of 30 includes each
    // colour byte as one: 25 + 3 + 1 + 1.
    EXPECT_EQ(I32At(b, 111), 7);
    // A pattern that stands out: if the reader did not step over these four bytes, it would take
    // them for the string count and the lists after it would not parse.
    std::memcpy(b.data() + 115, "\x78\x56\x34\x12", 4);
    EXPECT_EQ(I32At(b, 119), 1);  // the string count follows it
    cSysData s = FromBytes(b);
    EXPECT_EQ(s.m_nCompat214, 7);
    EXPECT_EQ(s.m_nCompat261, 1);  // not in the file: the upgrade's value
    EXPECT_EQ(s.m_vSysTexts.Count(), 29);
    // Versions 221 and 259 have it, 220 and 260 do not.
    EXPECT_EQ(I32At(Bytes(src, 221), 4), 28);  // before the pause switches of 224
    EXPECT_EQ(I32At(Bytes(src, 259), 4), 30);
    EXPECT_EQ(I32At(Bytes(src, 220), 4), 27);  // nor the two pause switches of 224
    // This version has the pause switches but not the extra number, hence 30 - 1; version 220
    // lacks all three, hence 27.
    EXPECT_EQ(I32At(Bytes(src, 260), 4), 29);
}

TEST_F(SysDataTest, Version168TextsAndWorldMapMenu)
{
    cSysData src;
    src.m_vSysTexts = test::NumberedTexts(12);
    src.m_cmdWorldMap.resize(3);
    src.m_cmdWorldMap.At(0).m_strLabel = "Save";
    src.m_cmdWorldMap.At(1).m_strLabel = "Back";
    src.m_cmdWorldMap.At(2).m_strLabel = "Title";
    // Disabled so that the check at index 3 shows the flag moving along with its label when a
    // command is inserted before it.
    src.m_cmdWorldMap.At(2).m_bEnabled = 0;
    cSysData s = RoundTrip(src, 168);
    const std::string none;
    // Twelve stored texts grow to 29. Two go in at index 8, which moves T8 to 10; three follow T11
    // at 14 to 16; 17 to 21 are empty; the map and retry texts take 22 to 24, and four empty ones
    // fill the rest.
    cVecChk<std::string> expected = {
        "T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7", SJ("残りHP"), SJ("残りSP"), "T8", "T9", "T10", "T11",
        SJ("オートセーブＯＮ"), SJ("オートセーブＯＦＦ"), SJ("保存先が不明です！一度は「セーブ」して下さい！"),
        none, none, none, none, none, SJ("マップへ戻る"), SJ("リトライ"), SJ("マップへ戻る"), none, none, none, none};
    EXPECT_EQ(s.m_vSysTexts, expected);
    ASSERT_EQ(s.m_cmdWorldMap.Count(), 4);
    EXPECT_EQ(s.m_cmdWorldMap.At(0).m_strLabel, "Save");
    EXPECT_EQ(s.m_cmdWorldMap.At(1).m_strLabel, SJ("オートセーブ"));
    EXPECT_EQ(s.m_cmdWorldMap.At(1).m_bEnabled, 1);
    EXPECT_EQ(s.m_cmdWorldMap.At(2).m_strLabel, "Back");
    EXPECT_EQ(s.m_cmdWorldMap.At(3).m_strLabel, "Title");
    EXPECT_EQ(s.m_cmdWorldMap.At(3).m_bEnabled, 0);
}

TEST_F(SysDataTest, Version192TextsMoveUpAndTheLastAreDropped)
{
    cSysData src;
    src.m_vSysTexts = test::NumberedTexts(29);
    cSysData s = RoundTrip(src, 192);
    ASSERT_EQ(s.m_vSysTexts.Count(), 29);
    EXPECT_EQ(s.m_vSysTexts.At(21), "T21");
    EXPECT_EQ(s.m_vSysTexts.At(22), SJ("マップへ戻る"));
    EXPECT_EQ(s.m_vSysTexts.At(23), SJ("リトライ"));
    EXPECT_EQ(s.m_vSysTexts.At(24), SJ("マップへ戻る"));
    // Three texts inserted at 22 push T22 to 25 and T25 to 28, the last place. T26 to T28 no
    // longer fit in the 29 and are lost, so the loop ends at 25.
    for (int i = 22; i <= 25; ++i) EXPECT_EQ(s.m_vSysTexts.At(i + 3), "T" + std::to_string(i));
}

TEST_F(SysDataTest, CarryFlagInsertsOfThreeVersions)
{
    cSysData src;
    src.m_vCarryFlags.clear();
    // The 22 stored values start at 2, so the inserted 0s and 1 cannot be mistaken for them. They
    // land at indices 9, 15 and 18 of the result, giving 25 entries.
    for (uint8_t v = 2; v <= 23; ++v) src.m_vCarryFlags.push_back(v);
    cSysData s = RoundTrip(src, 167);
    EXPECT_EQ(s.m_vCarryFlags, (cVecChk<uint8_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 11, 12, 13, 14, 15, 0, 16, 17, 1, 18, 19,
                                                 20, 21, 22, 23}));
}

TEST_F(SysDataTest, Version285SettingsBecomeTheCurrentTable)
{
    cSysData src;
    src.m_vIniSettings.assign(5, cIniSetting());
    src.m_vIniSettings.At(0).SetNumber("WindowMode", 0);
    src.m_vIniSettings.At(1).SetNumber("Bpp", 0);
    // Above the range the upgrade keeps, so it reads back as 2 in the table below.
    src.m_vIniSettings.At(2).SetNumber("VSync", 5);
    src.m_vIniSettings.At(3).SetNumber("ShowFps", 1);
    src.m_vIniSettings.At(4).SetText("FreeStage", "x");
    cSysData s = RoundTrip(src, 285);
    // The five stored settings keep their order and defaults, apart from VSync, while new ones go
    // in around them: Direct3D in front, three cache and stretch settings after VSync, English at
    // the end. VSync so moves from index 2 to 3 and FreeStage from 4 to 8.
    const std::pair<const char*, int32_t> expected[] = {
        {"Direct3D", 1}, {"WindowMode", 0},      {"Bpp", 0},     {"VSync", 2},     {"D3D_FontCache", 0},
        {"DD_FontCache", 1}, {"DD_VideoStretch", 0}, {"ShowFps", 1}, {"FreeStage", 0}, {"English", 0}};
    ASSERT_EQ(s.m_vIniSettings.Count(), 10);
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(s.m_vIniSettings.At(i).m_strKey, expected[i].first) << i;
        EXPECT_EQ(s.m_vIniSettings.At(i).m_nDefault, expected[i].second) << i;
    }
    EXPECT_EQ(s.m_vIniSettings.At(8).m_strDefault, "x");
    // A VSync default below 3 stays.
    src.m_vIniSettings.At(2).SetNumber("VSync", 1);
    EXPECT_EQ(RoundTrip(src, 285).m_vIniSettings.At(3).m_nDefault, 1);
}

TEST_F(SysDataTest, Version671ReplacesTheLastSetting)
{
    cSysData src;
    // Takes the last of the ten places; neither this key nor its 4 may survive, while the
    // neighbour at index 8 must stay.
    src.m_vIniSettings.At(9).SetNumber("Other", 4);
    cSysData s = RoundTrip(src, 671);
    EXPECT_EQ(s.m_vIniSettings.At(9).m_strKey, "English");
    EXPECT_EQ(s.m_vIniSettings.At(9).m_nDefault, 0);
    EXPECT_EQ(s.m_vIniSettings.At(8).m_strKey, "FreeStage");
}

TEST_F(SysDataTest, ScalarUpgradesByVersion)
{
    struct Case {
        int32_t version;
        bool transmit;
        int32_t paletteCycle, statusLowLimit, showValue, extraLife, deathMenu;
    };
    // The versions sit on both sides of each cut-off. Up to 288 the palette cycle is not taken
    // from the file but is the opposite of the transmit flag: off gives 1, on gives 0.
    const Case cases[] = {
        {186, false, 1, 33, 1, 0, 0},  // the file's m_bExtraLife (185 on) is 0
        {203, true, 0, 33, 1, 0, 1},   // transmit stored from 187 on
        {204, false, 1, 33, 0, 0, 1},  // m_bShowValue stored
        {288, true, 0, 33, 0, 0, 1},
        {289, true, 0, 33, 0, 0, 1},   // the stored cycle (0) stays
        {586, false, 0, 33, 0, 0, 1},
        {587, false, 0, 0, 0, 0, 1},   // low limits stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        cSysData src;
        // The stored values are chosen to differ from what an upgrade gives, for example a cycle
        // of 0 against 1, so each result shows where it came from.
        src.m_bTransmit = c.transmit;
        src.m_bExtraLife = 0;
        src.m_bPaletteCycle = 0;
        src.m_bDeathMenu = 1;
        cSysData s = RoundTrip(src, c.version);
        EXPECT_EQ(s.m_bTransmit, c.transmit ? 1 : 0);
        EXPECT_EQ(s.m_bPaletteCycle, c.paletteCycle);
        EXPECT_EQ(s.m_vStatusItems.At(2).m_nLowLimit, c.statusLowLimit);
        EXPECT_EQ(s.m_vStatusItems.At(4).m_bShowValue, c.showValue);
        EXPECT_EQ(s.m_bExtraLife, c.extraLife);
        EXPECT_EQ(s.m_bDeathMenu, c.deathMenu);
    }
}

TEST_F(SysDataTest, ListsAnOldFileLacksComeFromTheDefaults)
{
    cSysData src;
    // Each list gets contents unlike its default, so a default read back means the file did not
    // supply that list.
    src.m_vScreenBgmLoop.assign({0, 0, 0, 0});
    src.m_vRankModeTexts = test::NumberedTexts(4);
    src.m_vRankModes.At(0).m_bRanking = 0;
    src.m_vLivesInfinite.assign({0, 0, 0, 0});
    cSysData s201 = RoundTrip(src, 201);
    EXPECT_EQ(s201.m_vScreenBgmLoop, (cVecChk<uint8_t>{1, 1, 1, 1}));
    EXPECT_EQ(s201.m_vRankModeTexts.At(0), SJ("手動登録（登録名入力）"));
    EXPECT_EQ(s201.m_vRankModes.At(0).m_bRanking, 0);  // stored from 186 on
    EXPECT_EQ(s201.m_vLivesInfinite, (cVecChk<int32_t>{0, 0, 0, 0}));
    cSysData s185 = RoundTrip(src, 185);
    EXPECT_EQ(s185.m_vRankModes.At(0).m_bRanking, 1);
    EXPECT_EQ(s185.CountRankKinds(kPlayStory), 5);  // 181 on keeps all five kinds
    // 673 and 674 enclose the version from which the ranking texts are stored: the first reads the
    // default, the second the T3 written here.
    cSysData s673 = RoundTrip(src, 673);
    EXPECT_EQ(s673.m_vRankModeTexts.At(3), SJ("自動登録（登録名固定）"));
    EXPECT_EQ(RoundTrip(src, 674).m_vRankModeTexts.At(3), "T3");
}

}  // namespace
