// System.dat byte images checked against layouts written out by hand, so that a
// mistake the writer and the reader share cannot pass as a round trip.
#include <cstring>

#include "platform/text.h"
#include "sysdata_fixture.h"

namespace {

using test::SysDataTest;

// Copies through memcpy because the numbers after the three colour bytes lie at unaligned offsets
// such as 111. There is no bounds check, so off + 4 must not pass the end of b.
int32_t I32At(const std::string& b, size_t off)
{
    int32_t v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}

std::string I32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
// A string is stored as its length with the closing zero counted, then the characters and that
// zero: "HP" becomes 3, H, P, 0, seven bytes in all. The empty string is the bare length 1, with
// no zero byte after it.
std::string Text(const std::string& s) { return s.empty() ? I32(1) : I32(static_cast<int32_t>(s.size() + 1)) + s + '\0'; }

// The image a sub-record writes at a version.
template <class T>
std::string ImageAt(int32_t version, T& rec)
{
    // Write takes the version from the global nCurVersion, so it is set for this call and then put
    // back, since the rest of the test counts on the fixture's value.
    const int32_t keep = nCurVersion;
    nCurVersion = version;
    auto f = cRecordFile::ForWriting("mem", "");
    rec.Write(*f);
    nCurVersion = keep;
    return f->Bytes();
}

// Every int32 of the version-786 base block at its offset.
TEST_F(SysDataTest, EveryNumberOfACurrentFileAtItsOffset)
{
    struct Slot {
        size_t offset;
        int32_t cSysData::*member;
    };
    // Offsets rise by 4, except from m_bTransmit at 104 to m_nCompat214 at 111, where the three
    // colour bytes lie between.
    const Slot slots[] = {
        {8, &cSysData::m_bExtraLife},          {12, &cSysData::m_nExtraLifeScore},   {16, &cSysData::m_bPauseHidesStage},
        {20, &cSysData::m_bTextBitmapFont},    {24, &cSysData::m_nFontName},         {28, &cSysData::m_bTextCentreGlyphs},
        {32, &cSysData::m_bKeepFlaggedFlows},  {36, &cSysData::m_bReplay},           {40, &cSysData::m_bTitleMenuPictures},
        {44, &cSysData::m_bCarryLives},        {48, &cSysData::m_bDeathMenu},        {52, &cSysData::m_bMapShowLives},
        {56, &cSysData::m_nChallengeStages},   {60, &cSysData::m_bChallengeAllOpen}, {64, &cSysData::m_bMapShowScore},
        {68, &cSysData::m_bMapMenuShowTotal},  {72, &cSysData::m_bStoryRestore},     {76, &cSysData::m_bStoryPauseA},
        {80, &cSysData::m_bListShowHighScore}, {84, &cSysData::m_bListShowTotal},    {88, &cSysData::m_bChallengeRestore},
        {92, &cSysData::m_bChallengePause},    {96, &cSysData::m_bFreeRestore},      {100, &cSysData::m_bTestRestore},
        {104, &cSysData::m_bTransmit},         {111, &cSysData::m_nCompat214},       {115, &cSysData::m_nCompat261},
        {119, &cSysData::m_bDeathSwitch},      {123, &cSysData::m_bD3DGraphicSwitch}, {127, &cSysData::m_nPaletteAnimStep},
        {131, &cSysData::m_bPaletteCycle},     {135, &cSysData::m_bStoryPauseB},     {139, &cSysData::m_nCompat525},
        {143, &cSysData::m_nCompat555},        {147, &cSysData::m_nCompat637},       {151, &cSysData::m_nCompat669},
        {155, &cSysData::m_nCompat677},        {159, &cSysData::m_nCompat695},       {163, &cSysData::m_nCompat696},
        {167, &cSysData::m_nCompat697},        {171, &cSysData::m_nCompat721},       {175, &cSysData::m_nCompat728},
        {179, &cSysData::m_nCompat733},        {183, &cSysData::m_nCompat744},       {187, &cSysData::m_nCompat749},
        {191, &cSysData::m_nCompat752},        {195, &cSysData::m_nCompat763a},      {199, &cSysData::m_nCompat763b},
        {203, &cSysData::m_nCompat768},        {207, &cSysData::m_nCompat773},       {211, &cSysData::m_nCompat781},
        {215, &cSysData::m_nCompat782},        {219, &cSysData::m_nCompat783},       {223, &cSysData::m_nColorModeD3D},
        {227, &cSysData::m_nColorModeDD},
    };
    cSysData s;
    int32_t value = 1000;
    // Each member gets a value of its own, from 1000 up, so two swapped members cannot pass.
    for (const Slot& slot : slots) s.*slot.member = value++;
    s.m_nChallengeStages = 77;  // kept within the bound the reader applies
    s.m_rgbTransmit = cRgb{0xB1, 0xB2, 0xB3};
    const std::string b = Bytes(s);
    // 58 is the 55 slots plus the three colour bytes, each of which counts as a number.
    ASSERT_EQ(I32At(b, 4), 58);
    for (const Slot& slot : slots) EXPECT_EQ(I32At(b, slot.offset), s.*slot.member) << "offset " << slot.offset;
    EXPECT_EQ(b.substr(108, 3), "\xB1\xB2\xB3");
    EXPECT_EQ(I32At(b, 231), 1);
    // And it reads back into the same members.
    cSysData back = FromBytes(b);
    for (const Slot& slot : slots) EXPECT_EQ(back.*slot.member, s.*slot.member) << "offset " << slot.offset;
}

TEST_F(SysDataTest, StatusItemImageByVersion)
{
    cSysStatusItem item;
    item.m_bShow = 11;
    item.m_bIcon = 12;
    item.m_strLabel = "HP";
    item.m_bShowValue = 13;
    item.m_nDigits = 14;
    item.m_nLowLimit = 15;
    item.m_bLowPercent = 16;
    const std::string label = Text("HP");
    // The versions straddle two changes: 204 adds m_bShowValue, 587 the low limit and its percent
    // switch. New numbers go at the end, so m_nDigits (14) is written before m_bShowValue (13).
    struct Case {
        int32_t version;
        std::string numbers;
    } cases[] = {
        {203, I32(3) + I32(11) + I32(12) + I32(14)},
        {204, I32(4) + I32(11) + I32(12) + I32(14) + I32(13)},
        {586, I32(4) + I32(11) + I32(12) + I32(14) + I32(13)},
        {587, I32(6) + I32(11) + I32(12) + I32(14) + I32(13) + I32(15) + I32(16)},
    };
    // After the numbers come the string count 1 and the label, so the image at 203 is 4 + 12 + 4 +
    // 7 = 27 bytes.
    for (const Case& c : cases) EXPECT_EQ(ImageAt(c.version, item), c.numbers + I32(1) + label) << c.version;
}

TEST_F(SysDataTest, MenuRankingAndSettingImages)
{
    cCmdItem entry;
    entry.m_bEnabled = 0;
    entry.m_strLabel = "go";
    EXPECT_EQ(ImageAt(786, entry), I32(1) + I32(0) + I32(1) + Text("go"));

    cSysRankMode mode;
    mode.m_bRanking = 1;
    mode.m_vKinds.assign({1, 0, 1});
    // The kinds follow the string count, 0 here, as a list: its count, then one byte per entry.
    // The literal needs its length 3, or it would end at the zero byte.
    EXPECT_EQ(ImageAt(786, mode), I32(1) + I32(1) + I32(0) + I32(3) + std::string("\1\0\1", 3));

    cIniSetting number;
    number.SetNumber("VSync", 2);
    // A setting writes its kind, number, key and text whatever the kind is. A number setting
    // leaves the text empty, a text setting leaves the number 0.
    EXPECT_EQ(ImageAt(786, number), I32(2) + I32(0) + I32(2) + I32(2) + Text("VSync") + Text(""));
    cIniSetting text;
    text.SetText("FreeStage", "a.stg4");
    EXPECT_EQ(ImageAt(786, text), I32(2) + I32(1) + I32(0) + I32(2) + Text("FreeStage") + Text("a.stg4"));
}

}  // namespace
