/*
 * Checks how a save record follows the player's progress: the current stage and its score key,
 * best scores, restarts, values carried between stages, challenge stages and the ranking kind on
 * show. Most tests set up the project's switches in the global SysData, call one or two methods on
 * a fresh record and compare its fields. Carried values take the longest path: a store copies them
 * into the record under marks taken from the project's flags, and a restore hands back only what
 * is still marked. The last tests feed in lists and numbers that are out of range, and those calls
 * must return without a close.
 */
#include <gtest/gtest.h>

#include <climits>

#include "project/carry_stage.h"
#include "stage/stage_load.h"
#include "save_fixture.h"

namespace {

class ProgressTest : public test::SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        // Both calls give access to shared values that a restored carry can overwrite, so each
        // test starts from known ones.
        CarryStageTimeLimit() = 200;
        CarryStageBgm() = 0;
    }
    static void SetKinds(int32_t mode, std::initializer_list<uint8_t> kinds)
    {
        SysData.m_vRankModes.At(mode).m_vKinds.assign(kinds);
    }
};

TEST_F(ProgressTest, CurrentStageAndItsKey)
{
    // The stage is the text before the last dash plus a dot, so A-1-1 gives "A-1." and counts as
    // multi-part. Without a dash it is the text up to and including the last dot, and with neither
    // it is empty. The key is the stage with the variable suffix added when setVar is 1.
    struct Case {
        const char* path;
        int32_t setVar, no, value;
        const char* stage;
        const char* key;
        int32_t multiPart;
    } cases[] = {
        {"data\\stg4\\W1-1.stg4_003", 0, 0, 0, "data\\stg4\\W1.", "data\\stg4\\W1.", 1},
        {"data\\stg4\\Boss.stg4_012", 0, 0, 0, "data\\stg4\\Boss.", "data\\stg4\\Boss.", 0},
        {"data\\stg4\\A-1-1.stg4_000", 0, 0, 0, "data\\stg4\\A-1.", "data\\stg4\\A-1.", 1},
        {"data\\stg4\\Boss.stg4_012", 1, 7, 3, "data\\stg4\\Boss.", "data\\stg4\\Boss_c007_3.", 0},
        {"noname", 0, 0, 0, "", "", 0},
        {"", 0, 0, 0, "", "", 0},
        {"", 1, 7, 3, "", "_c007_3", 0},
        {"a-2.b-1", 0, 0, 0, "a-2.b.", "a-2.b.", 1},
    };
    for (const Case& c : cases) {
        cSaveData s;
        s.SetCurrentStage(c.path, c.setVar, c.no, c.value);
        EXPECT_EQ(s.m_strStage, c.stage) << c.path;
        EXPECT_EQ(s.m_strStageKey, c.key) << c.path;
        EXPECT_EQ(s.m_bMultiPart, c.multiPart) << c.path;
        EXPECT_EQ(s.m_nSetVarNo, c.no);
    }
}

TEST_F(ProgressTest, StageSuffix)
{
    // The suffix goes before a final dot, or at the end if there is none. The number is padded to
    // three digits without counting its sign, so -5 becomes -005, while 1234 stays whole.
    // INT32_MIN has no positive counterpart in 32 bits, which makes its digits a case of their
    // own.
    struct Case {
        const char* key;
        int32_t setVar, no, value;
        const char* want;
    } cases[] = {
        {"stage3.", 1, 5, 2, "stage3_c005_2."},
        {"stage3", 1, 12, -1, "stage3_c012_-1"},
        {"s.", 1, 1234, 0, "s_c1234_0."},
        {"s.", 1, -5, 7, "s_c-005_7."},
        {"s.", 1, INT32_MIN, INT32_MIN, "s_c-2147483648_-2147483648."},
        {"s.", 0, 5, 2, "s."},
        {"", 1, 5, 2, "_c005_2"},
    };
    for (const Case& c : cases) {
        std::string key = c.key;
        AppendStageSuffix(key, c.setVar, c.no, c.value);
        EXPECT_EQ(key, c.want);
    }
    // The key counts up to its first NUL.
    std::string key("ab.\0junk", 8);
    AppendStageSuffix(key, 1, 1, 1);
    EXPECT_EQ(key, "ab_c001_1.");
}

TEST_F(ProgressTest, BestScoresAndTheirSum)
{
    cSaveData s;
    s.RecordStageScore("w.", "w.", 0, 0, 0, 500);
    s.RecordStageScore("w.", "w.", 0, 0, 0, 300);
    EXPECT_EQ(s.GetStageScore("w."), 500);
    EXPECT_EQ(s.m_nBestSum, 500);
    s.RecordStageScore("w.", "w.", 0, 0, 0, 800);
    // The sum moves by the gain over the old best: 500 + (800 - 500) = 800.
    EXPECT_EQ(s.m_nBestSum, 800);
    // A first score of 0 or less still makes an entry.
    s.RecordStageScore("x.", "x_c002_1.", 1, 2, 1, -20);
    ASSERT_EQ(s.m_vStageScore.size(), 2u);
    // A negative first score lowers the sum: 800 - 20 = 780.
    EXPECT_EQ(s.m_nBestSum, 780);
    EXPECT_EQ(s.m_vStageScore.At(1).m_nSetVarNo, 2);
    EXPECT_EQ(s.GetStageScore("x_c002_1."), -20);
    EXPECT_EQ(s.GetStageScore("unknown."), 0);

    // Only the stages on the map count in the map's sum.
    WorldMapData.m_vecNode.assign(1, cWorldNode());
    cWorldStageEntry& e = WorldMapData.m_vecNode.At(0).m_vecEntry.At(0);
    // The score was recorded under "w.", so the map's file name has to lose its part number and
    // extension before the two match.
    e.m_strFile = "w-1.stg4";
    s.SumMapScores();
    EXPECT_EQ(s.m_nBestSum, 800);
    e.m_strFile = "x.stg4";
    s.SumMapScores();
    EXPECT_EQ(s.m_nBestSum, 0);  // x is on the map only with its variable instruction
    // With the instruction set to number 2 and value 1 the entry's key becomes "x_c002_1.", the
    // one recorded above with -20.
    e.m_bSetVar = 1;
    e.m_nSetVarNo = 2;
    e.m_nSetVarValue = 1;
    s.SumMapScores();
    EXPECT_EQ(s.m_nBestSum, -20);
}

TEST_F(ProgressTest, StageStartSnapshotAndRestarts)
{
    // force brings back both variables and lives. Without it lives stay as they are, and variables
    // follow a switch in story mode: switchStory normally, switchTest when freeStage is 1. Other
    // modes bring the variables back whatever the switches say.
    struct Case {
        int32_t force, mode, freeStage;
        int32_t switchStory, switchTest;
        bool varsBack, livesBack;
    } cases[] = {
        {1, kPlayStory, 0, 0, 0, true, true},
        {0, kPlayStory, 0, 0, 1, false, false},
        {0, kPlayStory, 0, 1, 0, true, false},
        {0, kPlayStory, 1, 1, 0, false, false},  // a file started directly follows its own switch
        {0, kPlayStory, 1, 0, 1, true, false},
        {0, kPlayReplay, 0, 0, 0, true, false},  // no switch for replays
        {0, 17, 0, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SysData.m_bStoryRestore = c.switchStory;
        SysData.m_bTestRestore = c.switchTest;
        cSaveData s;
        s.m_vCommonVar.At(5) = 10;
        s.m_nLives = 3;
        s.m_nTotalScore = 100;
        s.SnapshotStageStart();
        s.m_vCommonVar.At(5) = 11;
        // The extra element shows that a restore replaces the whole list, length included: 1001
        // entries when restored, 1002 when not.
        s.m_vCommonVar.push_back(1);
        s.m_nLives = 2;
        s.m_nTotalScore = 180;
        s.RestoreStageStart(c.force, c.mode, c.freeStage);
        // The total score goes back in every case, whatever the switches are.
        EXPECT_EQ(s.m_nTotalScore, 100);
        EXPECT_EQ(s.m_vCommonVar.At(5), c.varsBack ? 10 : 11) << c.mode << "/" << c.freeStage;
        EXPECT_EQ(s.m_vCommonVar.size(), c.varsBack ? 1001u : 1002u);
        EXPECT_EQ(s.m_nLives, c.livesBack ? 3 : 2);
    }
}

TEST_F(ProgressTest, HeroValuesCarryFromStageToStage)
{
    SysData.m_vCarryFlags.assign(25, 0);
    for (int32_t k : {0, 4, 11, 13, 21, 22, 23, 24}) SysData.m_vCarryFlags.At(k) = 1;
    cSaveData s;
    cCharaDef def;
    def.m_nChip = 0;
    def.m_nSheet = 4;
    def.m_nCell = 9;
    def.m_nAppearEffect = 1;  // not taken: property 4 comes from the arguments
    def.m_nMhp = 99;
    def.m_nPower = 5;         // property 16 is not carried
    def.m_vecFlow.resize(3);
    // A value already in the record shows what happens to a property that is not carried: 42 stays
    // and the definition's 5 is not copied.
    s.m_vCarry.At(0).m_def.m_nPower = 42;
    // After the definition come 7 and 8 for m_nHp and m_nSp, the appear effect 300 with options 2
    // and 3, the time 120, the lives 4 and the music 6. The 8 is not kept, because its property is
    // not flagged.
    s.StoreHeroCarry(0, def, 7, 8, 300, 2, 3, 120, 4, 6);
    EXPECT_EQ(s.m_bCarryValid, 1);
    // The store copies the project's flags into the record's marks, and later restores go by those
    // marks.
    for (int32_t k = 0; k < 25; ++k) EXPECT_EQ(s.m_vCarryMark.At(k), SysData.m_vCarryFlags.At(k)) << k;
    const cCarryRec& rec = s.m_vCarry.At(0);
    EXPECT_EQ(rec.m_def.m_nAppearEffect, 300);
    EXPECT_EQ(rec.m_def.m_nAppearEffectOpt1, 2);
    EXPECT_EQ(rec.m_nHp, 7);
    EXPECT_EQ(rec.m_nSp, 0);
    EXPECT_EQ(rec.m_nTime, 120);
    EXPECT_EQ(rec.m_def.m_nPower, 42);

    // Into the next stage: chip 0 returns as 1, the stage gets time and music.
    cCharaDef hero;
    hero.m_nPower = 1;
    s.m_nLives = 1;
    s.RestoreHeroCarry(0, hero, nullptr);
    EXPECT_EQ(hero.m_nChip, 1);
    EXPECT_EQ(hero.m_nSheet, 4);
    EXPECT_EQ(hero.m_nCell, 9);
    EXPECT_EQ(hero.m_nAppearEffect, 300);
    EXPECT_EQ(hero.m_nAppearEffectOpt2, 3);
    EXPECT_EQ(hero.m_nMhp, 99);
    EXPECT_EQ(hero.m_vecFlow.size(), 3u);
    // The hero's own power stays, neither the 42 in the record nor the 5 in the definition.
    EXPECT_EQ(hero.m_nPower, 1);
    EXPECT_EQ(Stage.m_nTimeLimit, 120);
    EXPECT_EQ(Stage.m_nBgm, 6);
    EXPECT_EQ(s.m_nLives, 4);
    // -1 stands for "not written": the carried hp replaces it, while sp is left alone.
    int32_t hp = -1, sp = -1;
    s.RestoreCarryValues(0, hp, sp);
    EXPECT_EQ(hp, 7);
    EXPECT_EQ(sp, -1);

    // A death clears the marks the project asks for; those values stay out.
    SysData.m_vCarryReset.assign(25, 0);
    // Property 11 governs hp and 22 the time limit, as the two checks after the next restore show.
    SysData.m_vCarryReset.At(11) = 1;
    SysData.m_vCarryReset.At(22) = 1;
    s.ClearCarryMarks();
    EXPECT_EQ(s.m_vCarryMark.At(11), 0);
    EXPECT_EQ(s.m_vCarryMark.At(22), 0);
    EXPECT_EQ(s.m_vCarryMark.At(23), 1);
    // The first restore left 120 here. Another value is needed to tell a skipped restore from a
    // repeated one.
    CarryStageTimeLimit() = 200;
    hp = -1;
    s.RestoreHeroCarry(0, hero, nullptr);
    s.RestoreCarryValues(0, hp, sp);
    EXPECT_EQ(CarryStageTimeLimit(), 200);
    EXPECT_EQ(hp, -1);

    // Nothing is applied before a store.
    cSaveData fresh;
    cCharaDef untouched;
    // With all 25 marks set, missing marks cannot be what holds the restore back. An applied carry
    // would turn chip 0 into 1.
    fresh.m_vCarryMark.assign(25, 1);
    fresh.RestoreHeroCarry(0, untouched, nullptr);
    EXPECT_EQ(untouched.m_nChip, 0);
    // A hero without a carry record is a checked-access failure, not an overrun.
    s.StoreHeroCarry(3, def, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(env_.Closes(), 1);
}

TEST_F(ProgressTest, NextRound)
{
    cSaveData s;
    s.m_vClearFlags.assign(1000, 1);
    s.m_nMapX = 1;
    s.m_nRound = 2;
    s.BeginNextRound();
    EXPECT_EQ(s.m_nRound, 3);
    // Flag 0 is cleared as well, although a newly made record starts with it set.
    EXPECT_EQ(s.m_vClearFlags, cVecChk<int32_t>(1000, 0));
    EXPECT_EQ(s.m_nMapX, 9);
    EXPECT_EQ(s.m_nMapY, 7);
}

TEST_F(ProgressTest, ChallengeClearsOpenTheNextStage)
{
    SysData.m_nChallengeStages = 40;
    // Clearing stage n opens n + 1, but never beyond the 40 stages and never fewer than were open:
    // stage 39 with 2 open gives 40, stage 1 with 5 open stays at 5.
    struct Case {
        int32_t stage, open, wantOpen;
    } cases[] = {{3, 3, 4}, {40, 40, 40}, {1, 5, 5}, {39, 2, 40}};
    for (const Case& c : cases) {
        cSaveData s;
        // Normalize sizes the challenge list to the project's stage count. Without it the At calls
        // below would have no entry to reach.
        s.Normalize();
        s.m_nStageNo = c.stage;
        s.m_nChallengeOpen = c.open;
        s.m_nTotalScore = 700;
        // Stage numbers start at 1, list positions at 0.
        s.m_vChallenge.At(c.stage - 1).m_nBest = 500;
        s.m_nBestSum = 1000;
        EXPECT_EQ(s.ClearChallengeStage(), 1);
        EXPECT_EQ(s.m_nChallengeOpen, c.wantOpen) << c.stage;
        EXPECT_EQ(s.m_vChallenge.At(c.stage - 1).m_bCleared, 1);
        EXPECT_EQ(s.m_vChallenge.At(c.stage - 1).m_nBest, 700);
        // Only the improvement is added: 1000 + (700 - 500) = 1200.
        EXPECT_EQ(s.m_nBestSum, 1200);
        cSaveData back;
        // Nothing here saves explicitly, so this load also proves that ClearChallengeStage wrote
        // the file.
        ASSERT_EQ(back.LoadChallenge(), 1);
        EXPECT_EQ(back.m_nChallengeOpen, c.wantOpen);
        EXPECT_EQ(back.m_vChallenge.At(c.stage - 1).m_nBest, 700);
    }
    // A lower score keeps the best.
    cSaveData s;
    s.Normalize();
    s.m_nStageNo = 2;
    s.m_nTotalScore = 10;
    s.m_vChallenge.At(1).m_nBest = 50;
    s.ClearChallengeStage();
    EXPECT_EQ(s.m_vChallenge.At(1).m_nBest, 50);
    EXPECT_EQ(s.m_nBestSum, 0);
}

TEST_F(ProgressTest, StepRankKind)
{
    SetKinds(kPlayStory, {1, 0, 0, 1, 0});
    // Only kinds 0 and 3 are shown, and stepping wraps at both ends. From a hidden kind the first
    // step goes to the nearest shown one in that direction, so 2 by 2 goes to 3 and then 0; a step
    // of 0 moves forward to a shown kind. With two kinds only the parity of the count matters, so
    // INT32_MAX, an odd number, takes 0 to 3.
    struct Case {
        int32_t from, n, want;
    } cases[] = {
        {0, 1, 3}, {3, 1, 0}, {0, -1, 3}, {3, -1, 0}, {0, 2, 0}, {0, 3, 3},
        {1, 0, 3}, {4, 0, 0}, {3, 0, 3}, {1, 1, 3}, {1, -1, 0}, {2, 2, 0},
        {0, INT32_MAX, 3}, {0, INT32_MIN, 0}, {1, INT32_MAX, 3}, {2, INT32_MIN + 1, 0},
    };
    for (const Case& c : cases) {
        cSaveData s;
        s.m_nRankKind = c.from;
        s.StepRankKind(kPlayStory, c.n);
        EXPECT_EQ(s.m_nRankKind, c.want) << c.from << " by " << c.n;
    }
}

// Inputs a damaged System.dat or save can hold; each call must return.
TEST_F(ProgressTest, StepRankKindReturnsOnMalformedInput)
{
    // Kind bytes only beyond the five kinds: there is nothing to step to.
    SetKinds(kPlayStory, {0, 0, 0, 0, 0, 1, 1});
    cSaveData s;
    s.m_nRankKind = 2;
    // Zero, forward and backward steps all have to give up here without looping forever, and kind
    // 2 stays although it is not shown.
    for (int32_t n : {0, 1, -1, 7}) s.StepRankKind(kPlayStory, n);
    EXPECT_EQ(s.m_nRankKind, 2);

    // A shown kind outside 0 to 4, as a save file may hold, with a short kind list.
    SetKinds(kPlayChallenge, {0, 1});
    // Kind 1 is the only one shown, so every start and step count must end there. Kinds 2 to 4
    // have no byte in the list and count as hidden.
    for (int32_t from : {99, -1, 5, INT32_MIN, INT32_MAX}) {
        for (int32_t n : {0, 1, -1, 3}) {
            cSaveData t;
            t.m_nRankKind = from;
            t.StepRankKind(kPlayChallenge, n);
            EXPECT_EQ(t.m_nRankKind, 1) << from << " by " << n;
        }
    }
    // An empty list does nothing.
    SetKinds(kPlayFree, {});
    s.m_nRankKind = 44;
    s.StepRankKind(kPlayFree, 1);
    EXPECT_EQ(s.m_nRankKind, 44);
    // A checked access past the short or empty lists would have raised this count, as the missing
    // carry record does in the hero test.
    EXPECT_EQ(env_.Closes(), 0);
}

}  // namespace
