/*
 * Checks the stage as an object in memory, without reading or writing a file: the fields each
 * version has, the values of a new stage, the figures derived from the speed level, and the search
 * for the hero. Validate is the common step that brings settings into range, pads the palettes and
 * computes the derived values, so tests that need those call it first. The last test covers
 * CopySettingsTo, which passes on the settings without palettes and placements.
 */
#include <gtest/gtest.h>

#include "stage_test_support.h"

namespace {

using stagetest::StageTest;

TEST_F(StageTest, FieldCountsPerVersion)
{
    struct Case {
        int32_t version;
        // The versions come in pairs around each change, such as 154 with 71 fields and 155 with
        // 79. A new field needs its own pair here and has to match the thresholds used when older
        // files are upgraded.
        int32_t fields;
    } cases[] = {{100, 71}, {154, 71}, {155, 79}, {165, 79}, {166, 80}, {182, 80}, {183, 81}, {184, 82},
                 {198, 82}, {199, 83}, {200, 97}, {224, 97}, {225, 98}, {786, 98}};
    cStage s;
    for (const Case& k : cases) {
        // The same object is set up again for each version, so Init must replace the field list;
        // if it added to it, the counts would grow from case to case.
        s.Init(k.version);
        EXPECT_EQ(s.FieldCount(), k.fields) << k.version;
        EXPECT_EQ(s.StringCount(), 1);
    }
    cObjRule r;
    EXPECT_EQ(r.FieldCount(), 8);
    r.Init(124);
    EXPECT_EQ(r.FieldCount(), 5);
    cBackground b;
    EXPECT_EQ(b.FieldCount(), 10);
    b.Init(61);
    EXPECT_EQ(b.FieldCount(), 9);
    // Version 60 lacks four of the layer fields that 61 has, which is why such files take default
    // values for them.
    b.Init(60);
    EXPECT_EQ(b.FieldCount(), 5);
}

TEST_F(StageTest, NewStage)
{
    cStage s;
    // A new stage has one entry in each palette; the second is added by Validate.
    EXPECT_EQ(s.m_vecBlockPal.size(), 1u);
    EXPECT_EQ(s.m_vecCharaPal.size(), 1u);
    EXPECT_EQ(s.m_vecItemPal.size(), 1u);
    EXPECT_TRUE(s.m_vecBlockPlace.empty() && s.m_vecCharaPlace.empty() && s.m_vecItemPlace.empty());
    ASSERT_EQ(s.m_vecBackground.size(), 1u);
    EXPECT_EQ(s.m_vecBackground[0].m_bFill, 1);
    EXPECT_EQ(s.m_vecBackground[0].m_bShow, 1);
    EXPECT_EQ(s.m_vecBackground[0].m_nFillColour, 16);
    EXPECT_DOUBLE_EQ(s.m_vecBackground[0].m_dScrollY, 0.1);
    EXPECT_EQ(s.m_vecResultKinds, std::vector<int32_t>(5, 1));
    EXPECT_EQ(s.m_nFrameRate, 60);
    EXPECT_EQ(s.m_nSpeedLevel, 10);
    EXPECT_EQ(s.m_nTimeLimit, 200);
    EXPECT_EQ(s.m_nTimeWarning, 20);
    EXPECT_EQ(s.m_bStartCaption, 1);
    EXPECT_EQ(s.m_nHeroGuard, 30);
    EXPECT_EQ(s.m_anCharaGeom[1], 24);
    EXPECT_EQ(s.m_anHeroGeom[9], 8);
    EXPECT_EQ(s.m_anItemBox[0], 28);
    EXPECT_EQ(s.m_anSpareBoxB[1], 16);
    EXPECT_EQ(s.m_nSpare, 1);
    EXPECT_EQ(s.m_rule[0].m_bLeft, 0);
    EXPECT_EQ(s.m_rule[3].m_bBottom, 1);
    EXPECT_EQ(s.m_rule[3].m_nBottom, 0);
    EXPECT_EQ(s.m_rule[4].m_nLeft, 10);
    // The derived values wait for the first validation.
    EXPECT_EQ(s.m_nSubSteps, 0);
}

TEST_F(StageTest, SpeedLevels)
{
    struct Case {
        int32_t level;
        int32_t steps;
        // Up to level 10 the steps equal the level, and from 11 to 19 they are the level less 10
        // at a fixed top speed of 60. From 20 on they equal the level again, up to 100. Outside
        // the middle range the top speed is 6 * steps.
        double maxSpeed;
    } cases[] = {{1, 1, 6},     {10, 10, 60},   {11, 1, 60},      {19, 9, 60},
                 {20, 20, 120}, {25, 25, 150}, {500, 100, 600}, {0, 1, 6}};
    cStage s;
    s.m_dGravity = 0.4;
    for (const Case& k : cases) {
        s.SetSpeedLevel(k.level);
        // SetSpeedLevel keeps the level as given, even 500 or 0, and bounds only the steps.
        // Cutting the level itself is left to Validate.
        EXPECT_EQ(s.m_nSpeedLevel, k.level);
        EXPECT_EQ(s.m_nSubSteps, k.steps) << k.level;
        EXPECT_DOUBLE_EQ(s.m_dSubSteps, k.steps);
        EXPECT_DOUBLE_EQ(s.m_dSubStepsSq, double(k.steps) * k.steps);
        EXPECT_EQ(s.m_nTenthSteps, 6 * k.steps);
        EXPECT_EQ(s.m_nFallDelay, 8 * k.steps);
        EXPECT_DOUBLE_EQ(s.m_dMaxSpeed, k.maxSpeed) << k.level;
        EXPECT_DOUBLE_EQ(s.m_dMaxSpeedStep, k.maxSpeed / k.steps);
        // Dividing a frame into n steps divides a speed by n but an acceleration by n squared: at
        // level 10 the gravity of 0.4 becomes 0.4 / 100 = 0.004.
        EXPECT_DOUBLE_EQ(s.m_dGravityStep, 0.4 / (double(k.steps) * k.steps));
    }
    s.SetSpeedLevel(10);
    EXPECT_DOUBLE_EQ(s.m_dGravityStep, 0.004);
}

TEST_F(StageTest, FindHeroSkipsEmptyChipsAndComputerPlacements)
{
    cStage s;
    EXPECT_EQ(s.FindHero(), -1);
    cCharaDef empty;
    empty.m_nOperator = kOperatorPlayer;
    cCharaDef computer;
    computer.m_nChip = 3;
    cCharaDef hero = empty;
    hero.m_nChip = 2;
    // Entry 0 has no chip and entry 1 is not run by the player. Entries 2 and 3 both qualify, and
    // the first of them is returned.
    s.m_vecCharaPlace = {empty, computer, hero, hero};
    EXPECT_EQ(s.FindHero(), 2);
    s.m_vecCharaPlace = {empty, computer};
    EXPECT_FALSE(s.HasHero());
}

TEST_F(StageTest, ValidationCutsTheScrollRangeAndUnknownMusic)
{
    cDefContext ctx = deftest::Ctx();
    // Seven tunes make 0 to 6 the valid numbers; both 7 and -1 fall back to 0.
    ctx.nBgms = 7;
    // The top limit leaves one screen (15 blocks) below it: at most 30 - 15.
    struct Case {
        int32_t limitRight, bgm, limitTop;
        int32_t expectRight, expectBgm, expectTop;
    } cases[] = {{70, 7, 3, 39, 0, 3},  {-5, -1, 100, -5, 0, 15}, {39, 6, 15, 39, 6, 15},
                 {10, 0, 16, 10, 0, 15}, {10, 0, 14, 10, 0, 14}};
    for (const Case& k : cases) {
        cStage s;
        s.m_nWidth = 40;
        s.m_nHeight = 30;
        s.m_nLimitLeft = 100;
        s.m_nLimitTop = k.limitTop;
        s.m_nLimitBottom = 30;
        s.m_nLimitRight = k.limitRight;
        s.m_nBgm = k.bgm;
        s.Validate(ctx);
        EXPECT_EQ(s.m_nLimitRight, k.expectRight);
        EXPECT_EQ(s.m_nBgm, k.expectBgm);
        // The left limit leaves 20 columns to its right: 40 - 20 = 20.
        EXPECT_EQ(s.m_nLimitLeft, 20);
        EXPECT_EQ(s.m_nLimitTop, k.expectTop) << k.limitTop;
        EXPECT_EQ(s.m_nLimitBottom, 29);
        EXPECT_EQ(s.m_nSubSteps, 10);
        EXPECT_EQ(s.m_vecBlockPal.size(), 2u);
        EXPECT_EQ(s.m_vecCharaPal.size(), 2u);
        EXPECT_EQ(s.m_vecItemPal.size(), 2u);
    }
}

TEST_F(StageTest, HostileSizesAndRatesAreBounded)
{
    struct Case {
        int32_t width, height, speed, rate;
        // The width is brought into 0 to 32767 first, then the height is cut until the area fits.
        // A width of 32767 leaves 128 rows, while 2048 by 2048 just fits and one more row is
        // dropped.
        int32_t expectWidth, expectHeight, expectSpeed, expectRate;
    } cases[] = {
        {-5, -1, 0, 0, 0, 0, 1, 1},
        {100000, 20, -7, -60, 32767, 20, 1, 1},
        {32767, 32767, 20, 1001, 32767, 128, 20, 1000},
        {2048, 2048, 0x7FFFFFFF, 60, 2048, 2048, 100, 60},
        {2048, 2049, 12, 60, 2048, 2048, 12, 60},
        {300, 15, 19, 30, 300, 15, 19, 30},
    };
    for (const Case& k : cases) {
        cStage s;
        s.m_nWidth = k.width;
        s.m_nHeight = k.height;
        s.m_nSpeedLevel = k.speed;
        s.m_nFrameRate = k.rate;
        s.Validate(deftest::Ctx());
        EXPECT_EQ(s.m_nWidth, k.expectWidth) << k.width;
        EXPECT_EQ(s.m_nHeight, k.expectHeight) << k.height;
        EXPECT_EQ(s.m_nSpeedLevel, k.expectSpeed);
        EXPECT_EQ(s.m_nFrameRate, k.expectRate);
        // The product is widened to 64 bits so that the check itself could not overflow if a size
        // were left uncut.
        EXPECT_LE(int64_t{s.m_nWidth} * s.m_nHeight, kMaxStageCells);
    }
}

TEST_F(StageTest, CarriedItemMustBeAnItemPlacementOfTheStage)
{
    cStage s;
    s.m_vecItemPlace.resize(2);
    struct Case {
        // With two item placements only 0 and 1 name one; any other index becomes -1, which stands
        // for no item.
        int32_t carry, expect;
    } cases[] = {{-1, -1}, {0, 0}, {1, 1}, {2, -1}, {-7, -1}, {0x7FFFFFFF, -1}};
    for (const Case& k : cases) {
        cCharaDef c;
        c.m_nCarryItem = k.carry;
        s.m_vecCharaPlace = {c};
        s.Validate(deftest::Ctx());
        EXPECT_EQ(s.m_vecCharaPlace[0].m_nCarryItem, k.expect) << k.carry;
    }
    // Palette entries name no placement of their own: theirs stays.
    s.m_vecCharaPal[1].m_nCarryItem = 9;
    // Entry 1 exists only because Validate padded the palette in the loop above; a new stage has
    // entry 0 alone.
    s.Validate(deftest::Ctx());
    EXPECT_EQ(s.m_vecCharaPal[1].m_nCarryItem, 9);
}

TEST_F(StageTest, SettingsCopyLeavesPalettesAndPlacementsEmpty)
{
    cStage s = stagetest::RichStage();
    // Without this call m_nSubSteps would be 0 in both stages and comparing them would prove
    // nothing.
    s.Validate(deftest::Ctx());
    cStage out;
    s.CopySettingsTo(out);
    EXPECT_EQ(out.m_nWidth, 60);
    EXPECT_EQ(out.m_strName, "rich");
    EXPECT_EQ(out.m_nSubSteps, s.m_nSubSteps);
    EXPECT_EQ(out.m_rule[2].m_nTop, 3);
    EXPECT_EQ(out.m_vecResultKinds, s.m_vecResultKinds);
    ASSERT_EQ(out.m_vecBackground.size(), 2u);
    EXPECT_EQ(out.m_vecBackground[1].m_strPicture, "bmp\\sky.bmp");
    EXPECT_EQ(out.m_vecVarName.size(), 3u);
    // The target began with one default entry in each palette, so the copy has to clear these
    // lists and not just skip them.
    EXPECT_TRUE(out.m_vecBlockPal.empty() && out.m_vecCharaPal.empty() && out.m_vecItemPal.empty());
    EXPECT_TRUE(out.m_vecBlockPlace.empty() && out.m_vecCharaPlace.empty() && out.m_vecItemPlace.empty());
}

}  // namespace
