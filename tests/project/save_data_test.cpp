#include "project/save_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

#include "project/database.h"
#include "save_fixture.h"

namespace {

class SaveDataTest : public test::SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        SysData.m_nChallengeStages = 3;
    }

    // Every stored member differs from its reset value.
    static cSaveData Populated()
    {
        cSaveData s;
        s.m_bCarryValid = 1;
        for (int32_t k = 0; k < kCarryProps; ++k) s.m_vCarryMark.At(k) = k % 2;
        s.m_vCarry.At(0).m_nHp = 31;
        s.m_vCarry.At(0).m_def.m_nChip = 12;
        s.m_vCarry.At(0).m_def.m_nMhp = 640;
        s.m_vCarry.At(0).m_def.m_strName = "hero";
        s.m_vCarry.emplace_back();
        s.m_vCarry.At(1).m_nBgm = 4;
        s.m_vCarry.At(1).m_nLives = 2;
        s.m_nMapX = 3;
        s.m_nMapY = 11;
        s.m_nRound = 2;
        for (int32_t i = 0; i < kClearFlagCount; i += 7) s.m_vClearFlags.At(i) = 1;
        for (int32_t i = 0; i < kCommonVarCount; ++i) s.m_vCommonVar.At(i) = i * 3 - 1000;
        s.m_strStage = "data\\stg4\\W1.";
        s.m_strStageKey = "data\\stg4\\W1_c007_3.";
        s.m_bSetVar = 1;
        s.m_nSetVarNo = 7;
        s.m_nSetVarValue = 3;
        s.m_nStageNo = 5;
        s.m_nPart = 2;
        s.m_nLivesStart = 3;
        s.m_nLives = 4;
        s.m_nScore = 150;
        s.m_nTotalScore = 9000;
        s.m_nBestSum = 12000;
        s.m_nTotalRemainTime = 40;
        s.m_nTotalClearTime = 500;
        s.m_nTotalHp = 21;
        s.m_nTotalSp = 22;
        s.m_bMultiPart = 1;
        s.m_nBgm = 6;
        s.m_bBgmLoop = 0;
        s.m_nMapDir = 2;
        s.m_bLeftToMap = 1;
        s.m_nMapMenuX = 1;
        s.m_nMapMenuY = 2;
        cStageScore sc;
        sc.m_strStage = "data\\stg4\\W1.";
        sc.m_strKey = "data\\stg4\\W1_c007_3.";
        sc.m_bSetVar = 1;
        sc.m_nSetVarNo = 7;
        sc.m_nSetVarValue = 3;
        sc.m_nBest = 8000;
        s.m_vStageScore.assign(2, sc);
        s.m_vStageScore.At(1).m_strKey = "other.";
        s.m_nChallengeOpen = 2;
        s.m_vChallenge.resize(3);
        s.m_vChallenge.At(0).m_bCleared = 1;
        s.m_vChallenge.At(0).m_nBest = 777;
        s.m_nLastSlot = 4;
        s.m_bAutoSave = 1;
        s.m_stSaveTime = Time(2024, 5, 6, 7, 8);
        s.m_strRankName = "ZZZ";
        s.m_bShowRanking = 1;
        s.m_nRankKind = 3;
        s.m_bNextEntry = 1;
        s.m_nNextEntryX = 9;
        s.m_nNextEntryY = 10;
        s.m_nNextEntryDir = 1;
        return s;
    }
};

TEST_F(SaveDataTest, ResetState)
{
    cSaveData s;
    EXPECT_EQ(s.m_vCarryMark, cVecChk<int32_t>(25, 0));
    EXPECT_EQ(s.m_vCarry.size(), 1u);
    ASSERT_EQ(s.m_vClearFlags.size(), 1000u);
    EXPECT_EQ(s.m_vClearFlags.At(0), 1);
    EXPECT_EQ(std::count(s.m_vClearFlags.begin(), s.m_vClearFlags.end(), 0), 999);
    EXPECT_EQ(s.m_vCommonVar, cVecChk<int32_t>(1001, 0));
    EXPECT_TRUE(s.m_vStageScore.empty());
    EXPECT_TRUE(s.m_vChallenge.empty());
    EXPECT_EQ(s.m_nChallengeOpen, 1);
    EXPECT_EQ(s.m_nLastSlot, -1);
    EXPECT_EQ(s.m_strRankName, "aaa");
    // The globals start the same way.
    EXPECT_EQ(SaveData.m_nLastSlot, -1);
    EXPECT_EQ(SaveDataPrev.m_strRankName, "aaa");
}

TEST_F(SaveDataTest, PopulatedSaveRoundTrips)
{
    cSaveData s = Populated();
    ASSERT_EQ(s.SaveFile("user_data\\story\\Story05.dat"), 1);
    const std::string bytes = test::ReadFile("user_data/story/Story05.dat");

    cSaveData back;
    bool damaged = true;
    ASSERT_EQ(back.LoadFile("user_data\\story\\Story05.dat", &damaged), 1);
    EXPECT_FALSE(damaged);
    // Everything stored comes back: the record writes the same bytes again.
    EXPECT_EQ(BytesAt(back), bytes);
    EXPECT_EQ(back.m_vCommonVar.At(1000), 2000);
    EXPECT_EQ(back.m_vCarry.size(), 2u);
    EXPECT_EQ(back.m_vCarry.At(0).m_def.m_nMhp, 640);
    EXPECT_EQ(back.m_vCarry.At(0).m_def.m_strName, "hero");
    EXPECT_EQ(back.m_vCarry.At(1).m_nLives, 2);
    EXPECT_EQ(back.m_vStageScore.At(1).m_strKey, "other.");
    EXPECT_EQ(back.m_vChallenge.At(0).m_nBest, 777);
    EXPECT_TRUE(test::SameTime(back.m_stSaveTime, s.m_stSaveTime));
    EXPECT_EQ(back.m_strStageKey, "data\\stg4\\W1_c007_3.");
    EXPECT_EQ(back.m_nNextEntryDir, 1);
    EXPECT_EQ(back.m_bAutoSave, 1);

    // The layout: version, 35 fields, 3 strings.
    int32_t head[2];
    std::memcpy(head, bytes.data(), sizeof head);
    EXPECT_EQ(head[0], 786);
    EXPECT_EQ(head[1], 35);
    EXPECT_EQ(s.StringCount(), 3);
}

// The carried definition is the stage files' character definition: its flows
// come back, it is checked against the running project's databases, and it
// upgrades itself by the save file's version.
TEST_F(SaveDataTest, CarriedDefinitionKeepsWhatTheProjectHas)
{
    struct Restore {
        ~Restore()
        {
            Database.m_vecAnimeSet.clear();
            Database.m_vecCharaEffect.clear();
        }
    } restore;
    Database.m_vecAnimeSet.resize(4);
    Database.m_vecCharaEffect.resize(3);
    cSaveData s;
    cCharaDef& def = s.m_vCarry.At(0).m_def;
    def.m_nAnimeSet = 3;
    def.m_nAppearEffect = 2;
    def.m_nDeathEffect = 7;  // beyond the project's character effects
    def.m_vecFlow.resize(2);
    def.m_vecFlow[0].m_nFlowId = 5;
    def.m_vecFlow[0].m_nKeyGroup = 2;
    def.m_vecFlow[1].m_nFlowId = 6;
    def.m_nInvincibleOpt = 0;

    cSaveData back;
    ASSERT_TRUE(ReadBytes(back, BytesAt(s)));
    const cCharaDef& got = back.m_vCarry.At(0).m_def;
    EXPECT_EQ(got.m_nAnimeSet, 3);
    EXPECT_EQ(got.m_nAppearEffect, 2);
    EXPECT_EQ(got.m_nDeathEffect, 0);
    ASSERT_EQ(got.m_vecFlow.size(), 2u);
    EXPECT_EQ(got.m_vecFlow[0].m_nKeyGroup, 2);
    EXPECT_EQ(got.m_vecFlow[1].m_nFlowId, 6);
    EXPECT_EQ(got.m_nInvincibleOpt, 0);

    // A save of version 284 predates the option: the definition's upgrade sets it.
    cSaveData old;
    ASSERT_TRUE(ReadBytes(old, BytesAt(s, 284)));
    EXPECT_EQ(old.m_vCarry.At(0).m_def.m_nInvincibleOpt, 1);
    EXPECT_EQ(old.m_vCarry.At(0).m_def.m_nAnimeSet, 3);
}

TEST_F(SaveDataTest, TheRunTimeEntryReferenceIsNeverStored)
{
    cWorldMapData map;
    map.m_vecNode.assign(1, cWorldNode());
    cSaveData s = Populated();
    s.m_pMapEntry = &map.m_vecNode.At(0).m_vecEntry.At(0);
    const std::string with = BytesAt(s);
    s.m_pMapEntry = nullptr;
    EXPECT_EQ(BytesAt(s), with);
    // Field 4 of the image holds 0.
    int32_t ref = -1;
    std::memcpy(&ref, with.data() + 8 + 3 * 4, 4);
    EXPECT_EQ(ref, 0);
    // Assignment carries the reference along, as the copies at stage start need.
    s.m_pMapEntry = &map.m_vecNode.At(0).m_vecEntry.At(0);
    cSaveData copy;
    copy = s;
    EXPECT_EQ(copy.m_pMapEntry, s.m_pMapEntry);
    // A file's value there is dropped.
    std::string bytes = with;
    const int32_t junk = 0x12345678;
    std::memcpy(bytes.data() + 8 + 3 * 4, &junk, 4);
    cSaveData back;
    ASSERT_TRUE(ReadBytes(back, bytes));
    EXPECT_EQ(back.m_nMapEntryRef, 0);
    EXPECT_EQ(back.m_pMapEntry, nullptr);
}

// What an older file gives after reading into a record whose values are set
// (members the version lacks keep them, unless an upgrade sets them).
TEST_F(SaveDataTest, OlderVersionsUpgrade)
{
    cSaveData src = Populated();
    src.m_bBgmLoop = 0;
    src.m_vCommonVar.resize(1000);  // the older files' count
    src.m_vCommonVar.At(999) = 55;
    struct Case {
        int32_t version;
        std::function<void(const cSaveData&)> check;
    } cases[] = {
        {165,
         [](const cSaveData& r) {
             EXPECT_EQ(r.m_bBgmLoop, 1);
             EXPECT_EQ(r.m_bAutoSave, 0);
             EXPECT_EQ(r.m_nTotalHp, 0);
             EXPECT_EQ(r.m_nTotalSp, 0);
             EXPECT_EQ(r.m_bLeftToMap, 0);
             EXPECT_EQ(r.m_nMapMenuX, 0);
             EXPECT_EQ(r.m_nMapMenuY, 0);
             EXPECT_EQ(r.m_nMapDir, 0);
         }},
        {168, [](const cSaveData& r) { EXPECT_EQ(r.m_bBgmLoop, 0); EXPECT_EQ(r.m_bAutoSave, 0); }},
        {181, [](const cSaveData& r) { EXPECT_EQ(r.m_bAutoSave, 1); EXPECT_EQ(r.m_nTotalHp, 0); }},
        {189, [](const cSaveData& r) { EXPECT_EQ(r.m_nTotalSp, 22); EXPECT_EQ(r.m_bLeftToMap, 0); }},
        {190, [](const cSaveData& r) { EXPECT_EQ(r.m_bLeftToMap, 1); EXPECT_EQ(r.m_nMapMenuY, 0); }},
        {193, [](const cSaveData& r) { EXPECT_EQ(r.m_nMapMenuY, 2); EXPECT_EQ(r.m_nMapDir, 0); }},
        {194, [](const cSaveData& r) { EXPECT_EQ(r.m_nMapDir, 2); }},
        // No carry-mark vector before 501: all 25 marks set.
        {500, [](const cSaveData& r) { EXPECT_EQ(r.m_vCarryMark, cVecChk<int32_t>(25, 1)); }},
        {501, [](const cSaveData& r) { EXPECT_EQ(r.m_vCarryMark.At(1), 1); EXPECT_EQ(r.m_vCarryMark.At(2), 0); }},
        // The missing stage key keeps the record's own; 1000 common variables become 1001.
        {723,
         [](const cSaveData& r) {
             EXPECT_EQ(r.m_strStageKey, "kept");
             EXPECT_EQ(r.m_nNextEntryX, 9);
         }},
        {753,
         [](const cSaveData& r) {
             ASSERT_EQ(r.m_vCommonVar.size(), 1001u);
             EXPECT_EQ(r.m_vCommonVar.At(999), 55);
             EXPECT_EQ(r.m_vCommonVar.At(1000), 0);
             ASSERT_EQ(r.m_vCommonVarAtStart.size(), 1001u);
             EXPECT_EQ(r.m_vCommonVarAtStart.At(0), 42);
             EXPECT_EQ(r.m_strStageKey, "data\\stg4\\W1_c007_3.");
         }},
        // From 754 on no upgrade runs; a list shorter than the game reads still grows.
        {754,
         [](const cSaveData& r) {
             ASSERT_EQ(r.m_vCommonVar.size(), 1001u);
             EXPECT_EQ(r.m_vCommonVar.At(999), 55);
             EXPECT_EQ(r.m_vCommonVar.At(1000), 0);
         }},
        // Before 758 the save has no variable instruction: the record's values stay.
        {757,
         [](const cSaveData& r) {
             EXPECT_EQ(r.m_bSetVar, 0);
             EXPECT_EQ(r.m_nSetVarNo, 99);
         }},
        // Before 759 the score entries have no key: it is their stage path.
        {758,
         [](const cSaveData& r) {
             EXPECT_EQ(r.m_nSetVarNo, 7);
             ASSERT_EQ(r.m_vStageScore.size(), 2u);
             EXPECT_EQ(r.m_vStageScore.At(1).m_strKey, "data\\stg4\\W1.");
             EXPECT_EQ(r.m_vStageScore.At(1).m_bSetVar, 0);
             EXPECT_EQ(r.m_vStageScore.At(1).m_nSetVarNo, 0);
             EXPECT_EQ(r.m_vStageScore.At(1).m_nBest, 8000);
         }},
        {759, [](const cSaveData& r) { EXPECT_EQ(r.m_vStageScore.At(1).m_strKey, "other."); }},
        {677, [](const cSaveData& r) { EXPECT_EQ(r.m_bNextEntry, 0); EXPECT_EQ(r.m_nNextEntryDir, 5); }},
        {678, [](const cSaveData& r) { EXPECT_EQ(r.m_bNextEntry, 1); EXPECT_EQ(r.m_nNextEntryDir, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        cSaveData r;
        r.m_bAutoSave = 1;
        r.m_nLastSlot = 4;
        r.m_strStageKey = "kept";
        r.m_bSetVar = 0;
        r.m_nSetVarNo = 99;
        r.m_bNextEntry = 0;
        r.m_nNextEntryX = 9;
        r.m_nNextEntryDir = 5;
        r.m_vCommonVarAtStart.assign(3, 42);
        ASSERT_TRUE(ReadBytes(r, BytesAt(src, c.version)));
        c.check(r);
        EXPECT_EQ(r.m_nTotalScore, 9000);
        EXPECT_EQ(r.m_strRankName, "ZZZ");
    }
}

// The base image field by field, for writers of several versions: each field
// carries its position in the current image, so a field registered out of
// place or under the wrong version shows at once.
TEST_F(SaveDataTest, BaseImageFieldsByVersion)
{
    SysData.m_nChallengeStages = 40;
    cSaveData s;
    int32_t* const fields[] = {
        &s.m_bCarryValid,    &s.m_nMapX,          &s.m_nMapY,        &s.m_nMapEntryRef,   &s.m_nRound,
        &s.m_bSetVar,        &s.m_nSetVarNo,      &s.m_nSetVarValue, &s.m_nStageNo,       &s.m_nPart,
        &s.m_nLivesStart,    &s.m_nLives,         &s.m_nScore,       &s.m_nTotalScore,    &s.m_nBestSum,
        &s.m_nTotalRemainTime, &s.m_nTotalClearTime, &s.m_nTotalHp,  &s.m_nTotalSp,       &s.m_bMultiPart,
        &s.m_nBgm,           &s.m_bBgmLoop,       &s.m_nMapDir,      &s.m_bLeftToMap,     &s.m_nMapMenuX,
        &s.m_nMapMenuY,      &s.m_nChallengeOpen, &s.m_nLastSlot,    &s.m_bAutoSave,      &s.m_bShowRanking,
        &s.m_nRankKind,      &s.m_bNextEntry,     &s.m_nNextEntryX,  &s.m_nNextEntryY,    &s.m_nNextEntryDir,
    };
    // The first version that stores each field (0: all versions).
    const int32_t from[] = {0, 0, 0,   0,   0,   758, 758, 758, 0, 0,   0,   0,   0,   0,   0,   0,   0,   182,
                            182, 0, 0, 166, 194, 190, 191, 191, 0, 0, 169, 0, 0, 678, 678, 678, 679};
    static_assert(std::size(fields) == 35 && std::size(from) == 35);
    for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = static_cast<int32_t>(i + 1);
    s.m_strStage = "S";
    s.m_strStageKey = "K";
    s.m_strRankName = "R";

    for (int32_t version : {786, 759, 758, 757, 724, 723, 679, 678, 677, 501, 500, 194, 193, 191, 190, 189, 182,
                            181, 169, 168, 166, 165, 100}) {
        SCOPED_TRACE(version);
        std::vector<int32_t> want;
        for (size_t i = 0; i < std::size(fields); ++i)
            if (version >= from[i]) want.push_back(i == 3 ? 0 : static_cast<int32_t>(i + 1));  // the reference: 0
        const std::string bytes = BytesAt(s, version);
        int32_t n = 0;
        std::memcpy(&n, bytes.data() + 4, 4);
        ASSERT_EQ(n, static_cast<int32_t>(want.size()));
        std::vector<int32_t> got(want.size());
        std::memcpy(got.data(), bytes.data() + 8, got.size() * 4);
        EXPECT_EQ(got, want);

        // The strings: the stage, the key from 724 on, the ranking name.
        size_t at = 8 + got.size() * 4;
        int32_t m = 0;
        std::memcpy(&m, bytes.data() + at, 4);
        at += 4;
        std::string texts;
        for (int32_t k = 0; k < m; ++k) {
            int32_t len = 0;
            std::memcpy(&len, bytes.data() + at, 4);
            texts += bytes.substr(at + 4, static_cast<size_t>(len - 1));
            at += 4 + static_cast<size_t>(len);
        }
        EXPECT_EQ(texts, version >= 724 ? "SKR" : "SR");
        // The save time follows, then the carry marks (from 501 on) and the carry records.
        uint32_t next = 0;
        std::memcpy(&next, bytes.data() + at + 16, 4);
        EXPECT_EQ(next, version >= 501 ? 25u : 1u);
        // The file ends with the clear flags and the common variables.
        uint32_t flags = 0, vars = 0;
        std::memcpy(&vars, bytes.data() + bytes.size() - 4 * 1001 - 4, 4);
        std::memcpy(&flags, bytes.data() + bytes.size() - 4 * 1001 - 4 - 4 * 1000 - 4, 4);
        EXPECT_EQ(vars, 1001u);
        EXPECT_EQ(flags, 1000u);
    }
}

// The score entries: the variable instruction and the key from 759 on.
TEST_F(SaveDataTest, StageScoreImageByVersion)
{
    cStageScore e;
    e.m_strStage = "S";
    e.m_strKey = "K";
    e.m_bSetVar = 1;
    e.m_nSetVarNo = 2;
    e.m_nSetVarValue = 3;
    e.m_nBest = 4;
    const std::string cur = BytesAt(e, 786);
    EXPECT_EQ(cur, std::string("\x12\x03\0\0\x04\0\0\0\x01\0\0\0\x02\0\0\0\x03\0\0\0\x04\0\0\0"
                               "\x02\0\0\0\x02\0\0\0S\0\x02\0\0\0K\0",
                               40));
    const std::string old = BytesAt(e, 758);
    EXPECT_EQ(old, std::string("\xf6\x02\0\0\x01\0\0\0\x04\0\0\0\x01\0\0\0\x02\0\0\0S\0", 22));
}

TEST_F(SaveDataTest, NormalizeFitsTheMapAndTheChallengeList)
{
    SysData.m_nChallengeStages = 40;
    struct Case {
        int32_t mapX, mapY, wantX, wantY;
    } cases[] = {{20, 3, 9, 3}, {19, 15, 19, 7}, {-1, -8, 9, 7}, {-1, 3, 9, 3}, {INT32_MIN, 0, 9, 0}, {25, 40, 9, 7}};
    for (const Case& c : cases) {
        cSaveData s = Populated();
        s.m_nMapX = c.mapX;
        s.m_nMapY = c.mapY;
        s.m_vChallenge.resize(45);
        s.m_nChallengeOpen = 45;
        cSaveData r;
        ASSERT_TRUE(ReadBytes(r, BytesAt(s)));
        EXPECT_EQ(r.m_nMapX, c.wantX);
        EXPECT_EQ(r.m_nMapY, c.wantY);
        EXPECT_EQ(r.m_vChallenge.size(), 40u);
        EXPECT_EQ(r.m_nChallengeOpen, 40);
    }
    // A shorter list grows with cleared-free entries; fewer open stages stay.
    cSaveData s;
    s.m_vChallenge.resize(2);
    s.m_vChallenge.At(1).m_nBest = 5;
    s.Normalize();
    ASSERT_EQ(s.m_vChallenge.size(), 40u);
    EXPECT_EQ(s.m_vChallenge.At(1).m_nBest, 5);
    EXPECT_EQ(s.m_vChallenge.At(39).m_bCleared, 0);
    EXPECT_EQ(s.m_nChallengeOpen, 1);
}

// Every list the game indexes by a number holds that number's entry after a
// read, whatever count the file gave it; what the file held stays, and a
// longer list is kept whole.
TEST_F(SaveDataTest, NormalizeSizesEveryListTheGameReads)
{
    struct Case {
        const char* name;
        size_t marks, carry, flags, vars;
    } cases[] = {{"empty", 0, 0, 0, 0}, {"short", 3, 1, 2, 7}, {"longer", 30, 2, 1200, 1100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cSaveData s;
        s.m_vCarryMark.assign(c.marks, 1);
        s.m_vCarry.assign(c.carry, cCarryRec());
        s.m_vClearFlags.assign(c.flags, 1);
        s.m_vCommonVar.assign(c.vars, 7);
        // Written as a file with those counts (the writer itself normalizes).
        auto f = cRecordFile::ForWriting("image", "");
        f->WriteValue(kSaveVersion);
        s.cRecord::Write(*f);
        f->WriteValue(s.m_stSaveTime);
        WritePodVector(*f, s.m_vCarryMark);
        WriteRecordVector(*f, s.m_vCarry);
        WriteRecordVector(*f, s.m_vStageScore);
        WriteRecordVector(*f, s.m_vChallenge);
        WritePodVector(*f, s.m_vClearFlags);
        WritePodVector(*f, s.m_vCommonVar);
        cSaveData r;
        r.m_vClearFlags.clear();
        ASSERT_TRUE(ReadBytes(r, f->Bytes()));
        EXPECT_EQ(r.m_vCarryMark.size(), std::max<size_t>(c.marks, kCarryProps));
        EXPECT_EQ(r.m_vCarry.size(), std::max<size_t>(c.carry, 1));
        ASSERT_EQ(r.m_vClearFlags.size(), std::max<size_t>(c.flags, kClearFlagCount));
        ASSERT_EQ(r.m_vCommonVar.size(), std::max<size_t>(c.vars, kCommonVarCount));
        // Flag 0 is set as a new game sets it when the file held no flag at all.
        EXPECT_EQ(r.m_vClearFlags.At(0), 1);
        EXPECT_EQ(r.m_vClearFlags.At(kClearFlagCount - 1), c.flags >= kClearFlagCount ? 1 : 0);
        EXPECT_EQ(std::count(r.m_vCommonVar.begin(), r.m_vCommonVar.end(), 7), static_cast<long>(c.vars));
        EXPECT_EQ(r.m_vCarryMark.At(kCarryProps - 1), c.marks >= kCarryProps ? 1 : 0);
    }
}

TEST_F(SaveDataTest, AutoSaveNeedsASlot)
{
    struct Case {
        int32_t lastSlot, autoSave, want;
    } cases[] = {{-1, 1, 0}, {99, 1, 0}, {INT32_MIN, 1, 0}, {0, 1, 1}, {98, 1, 1}, {-1, 0, 0}};
    for (const Case& c : cases) {
        cSaveData s;
        s.m_nLastSlot = c.lastSlot;
        s.m_bAutoSave = c.autoSave;
        cSaveData r;
        ASSERT_TRUE(ReadBytes(r, BytesAt(s)));
        EXPECT_EQ(r.m_bAutoSave, c.want) << c.lastSlot;
        EXPECT_EQ(r.m_nLastSlot, c.lastSlot);
    }
}

TEST_F(SaveDataTest, DamagedFilesReadWithoutOverrun)
{
    cSaveData s = Populated();
    const std::string good = BytesAt(s);
    for (size_t cut = 0; cut < good.size(); cut += 97) {
        cSaveData r;
        EXPECT_FALSE(ReadBytes(r, good.substr(0, cut))) << cut;
    }
    // Counts beyond the bytes left are refused before anything is allocated:
    // the clear-flag count, found from the end (common variables, then flags).
    std::string bytes = good;
    const size_t flagsCountAt = good.size() - 4 * (1 + 1001) - 4 * (1 + 1000);
    for (uint32_t count : {0x7FFFFFFFu, 0xFFFFFFFFu, 1002u + 1001u}) {
        std::memcpy(bytes.data() + flagsCountAt, &count, 4);
        cSaveData r;
        r.m_vClearFlags.assign(3, 9);
        EXPECT_FALSE(ReadBytes(r, bytes)) << count;
        // The flags held are kept, and the list has every flag the game reads.
        ASSERT_EQ(r.m_vClearFlags.size(), size_t{kClearFlagCount});
        EXPECT_EQ(std::count(r.m_vClearFlags.begin(), r.m_vClearFlags.begin() + 3, 9), 3);
        EXPECT_EQ(r.m_vClearFlags.At(3), 0);
    }
}

}  // namespace
