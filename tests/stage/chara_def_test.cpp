/*
 * Checks how a chara definition is sized, given defaults, upgraded from old file versions and
 * repaired. Many tests fill a cCharaDef, pass it through the image helpers as a file of some
 * version and compare the result, which shows the upgrade steps and the dropping of flows.
 * Validate, the copy offsets and IsHero are called directly on a definition filled by hand.
 */
#include <gtest/gtest.h>

#include "palette_test_support.h"
#include "stage/chara_def.h"

namespace {

using deftest::Ctx;
using paltest::ReadBack;
using paltest::ReadRaw;

class CharaDefTest : public deftest::DefTest {};

TEST_F(CharaDefTest, FieldCountsPerVersion)
{
    struct Case {
        int32_t version;
        int32_t fields;
    } cases[] = {{100, 47}, {167, 47}, {168, 48}, {195, 48}, {196, 50}, {200, 50}, {201, 51},
                 {209, 51}, {210, 52}, {284, 52}, {285, 53}, {786, 53}};
    // The one object is initialised again for each version, so Init has to replace the field list
    // and not add to it. Fields arrive at 168, 196 (two), 201, 210 and 285: 47 + 1 + 2 + 1 + 1 + 1
    // = 53.
    cCharaDef c;
    for (const Case& k : cases) {
        c.Init(k.version);
        EXPECT_EQ(c.FieldCount(), k.fields) << k.version;
    }
    c.Init(786);
    EXPECT_EQ(c.StringCount(), 1);
    EXPECT_EQ(c.ImageSize(), 8u + 82u + 4u);
}

TEST_F(CharaDefTest, Defaults)
{
    cCharaDef c;
    EXPECT_EQ(c.m_nCarryItem, 0);
    EXPECT_EQ(c.m_vecLinkFlag, std::vector<uint8_t>(37, 0));
    EXPECT_EQ(c.m_nOperator, kOperatorComputer);
    EXPECT_EQ(c.m_nGroup, 1);
    EXPECT_EQ(c.m_nZ, 3);
    EXPECT_EQ(c.m_nAppearEffectOpt2, 1);
    EXPECT_EQ(c.m_nMhp, 10);
    EXPECT_EQ(c.m_nSheet, kSheetChara);
    EXPECT_EQ(c.m_nGiant, 1);
    EXPECT_EQ(c.m_nStop, 10);
    EXPECT_EQ(c.m_bFixedDir, 1);
    EXPECT_EQ(c.m_nReserved, 1);
    EXPECT_TRUE(c.m_vecFlow.empty());
}

TEST_F(CharaDefTest, LinkFlagsOfOldFilesGainTheNewGroupsSet)
{
    // Files before 210 end up with 37 flags whatever count they hold, so 35 grows and 40 is cut,
    // and the inserted groups are set to 1. Older files take more insertions: 167 gets three, 200
    // two and 205 one. From 210 the list stays as stored.
    struct Case {
        int32_t version;
        size_t flagsInFile;
        std::vector<size_t> set;
    } cases[] = {
        {167, 35, {21, 25, 29}}, {167, 40, {21, 25, 29}}, {200, 37, {21, 25}},
        {205, 37, {21}},         {210, 37, {}},           {786, 37, {}},
    };
    for (const Case& k : cases) {
        cCharaDef c;
        c.m_vecLinkFlag.assign(k.flagsInFile, 0);
        cCharaDef r = ReadRaw(c, k.version);
        std::vector<uint8_t> expect(k.version < 210 ? 37 : k.flagsInFile, 0);
        for (size_t i : k.set) expect[i] = 1;
        EXPECT_EQ(r.m_vecLinkFlag, expect) << k.version << " " << k.flagsInFile;
    }
}

TEST_F(CharaDefTest, InsertedGroupsMoveTheLaterFlagsUp)
{
    // A 167 file's flag 36 is lost at the first insertion, flag 26 ends at 28.
    cCharaDef c;
    c.m_vecLinkFlag.assign(37, 0);
    c.m_vecLinkFlag[26] = 7;
    c.m_vecLinkFlag[36] = 9;
    cCharaDef r = ReadRaw(c, 167);
    // The groups inserted at 21 and 25 lie below and push flag 26 up by two; the one at 29 lies
    // above and does not. 7 and 9 differ from the 1 of an inserted group, so both can be followed.
    EXPECT_EQ(r.m_vecLinkFlag[28], 7);
    EXPECT_EQ(std::count(r.m_vecLinkFlag.begin(), r.m_vecLinkFlag.end(), 9), 0);
}

TEST_F(CharaDefTest, UpgradesOfTheMembers)
{
    cCharaDef c;
    c.m_nBoxKind = 2;
    c.m_nDef = 50;
    c.m_nAppearEffectOpt1 = 4;
    c.m_nDeathEffectOpt = 4;
    c.m_bScrollSync = 1;
    c.m_nInvincibleOpt = 0;
    // Fields a version does not store keep the reader's defaults; the upgrade
    // then sets them.
    cCharaDef r = ReadRaw(c, 150);
    EXPECT_EQ(r.m_nDef, 0);
    EXPECT_EQ(r.m_nAppearEffectOpt1, 0);
    EXPECT_EQ(r.m_nDeathEffectOpt, 0);
    EXPECT_EQ(r.m_nBoxKind, 0);
    EXPECT_EQ(r.m_bScrollSync, 0);
    EXPECT_EQ(r.m_nInvincibleOpt, 1);

    // At 205 box kinds from 2 up move by one, so 2 gives 3 and 3 gives 4 while 1 stays; 206 keeps
    // its 2. The 150 file above came back with 0 instead.
    struct Case {
        int32_t version;
        int8_t boxKind;
        int8_t expect;
    } boxes[] = {{205, 2, 3}, {205, 1, 1}, {205, 3, 4}, {206, 2, 2}};
    for (const Case& k : boxes) {
        c.m_nBoxKind = k.boxKind;
        EXPECT_EQ(ReadRaw(c, k.version).m_nBoxKind, k.expect) << k.version << " " << int(k.boxKind);
    }
    // Shot chips follow the same rule as in blocks: at 218 they gain one and stop at 119.
    c.m_nSheet = kSheetShot;
    c.m_nChip = 119;
    EXPECT_EQ(ReadRaw(c, 218).m_nChip, 119);
    c.m_nChip = 4;
    EXPECT_EQ(ReadRaw(c, 218).m_nChip, 5);
    EXPECT_EQ(ReadRaw(c, 219).m_nChip, 4);
    c.m_nInvincibleOpt = 0;
    EXPECT_EQ(ReadRaw(c, 285).m_nInvincibleOpt, 0);
}

TEST_F(CharaDefTest, ValidationRepairsReferences)
{
    cDefContext ctx = Ctx();
    // Small counts make the index equal to a count the first one refused: chip 4 of 4, anime set 3
    // of 3, body hit effect 6 of 6.
    ctx.nCharaBitmaps = 4;
    ctx.nAnimeSets = 3;
    ctx.nCharaEffects = 2;
    ctx.nEffects = 6;
    cCharaDef c;
    c.m_nSheet = kSheetDedicated;
    c.m_nChip = 4;
    c.m_nGiant = -5;
    c.m_nAnimeSet = 3;
    c.m_nAppearEffect = -1;
    c.m_nDeathEffect = 1;
    c.m_nBodyHitEffect = 6;
    c.Validate(ctx);
    EXPECT_EQ(c.m_nChip, 1) << "a dedicated chip beyond the bitmaps becomes 1, not 0";
    EXPECT_EQ(c.m_nGiant, 1);
    EXPECT_EQ(c.m_nAnimeSet, 0);
    EXPECT_EQ(c.m_nAppearEffect, 0);
    EXPECT_EQ(c.m_nDeathEffect, 1);
    EXPECT_EQ(c.m_nBodyHitEffect, 0);

    c.m_nSheet = kSheetChara;
    // The bitmap count limits dedicated chips; on the chara sheet 400 stays although there are
    // just 4 bitmaps.
    c.m_nChip = 400;
    c.Validate(ctx);
    EXPECT_EQ(c.m_nChip, 400);
}

TEST_F(CharaDefTest, PlayerPlacementHasNoCopiesAndIsNoBlock)
{
    cCharaDef c;
    c.m_nOperator = kOperatorPlayer;
    c.m_nCopies = 3;
    c.m_bBlockChara = 1;
    cCharaDef r = ReadRaw(c);
    EXPECT_EQ(r.m_nCopies, 0);
    EXPECT_EQ(r.m_bBlockChara, 0);
    c.m_nOperator = kOperatorComputer;
    r = ReadRaw(c);
    EXPECT_EQ(r.m_nCopies, 3);
    EXPECT_EQ(r.m_bBlockChara, 1);
}

TEST_F(CharaDefTest, EmptyFlowsDisappearOnRead)
{
    cCharaDef c;
    c.m_vecFlow.resize(3);
    for (auto& fl : c.m_vecFlow) fl.SetDefault();
    c.m_vecFlow[1].m_vecCmd.resize(1);
    c.m_vecFlow[1].m_vecCmd[0].m_nKind = 40;  // a kind outside the table is kept as read
    deftest::cImage img;
    // After the base image come two 16-bit values, the carry item as -1, 37 flags behind their
    // count, a zero and three flows. Only the middle flow has a command, so the two default ones
    // are dropped.
    img.Base(c, 786).I16(0).I16(0).I32(-1).I32(37);
    for (int i = 0; i < 37; ++i) img.I8(0);
    img.I32(0).I32(3);
    for (auto& fl : c.m_vecFlow) deftest::AppendFlow(img, fl, 786);
    auto f = deftest::Reader(img.bytes);
    cCharaDef r;
    ASSERT_TRUE(r.Read(*f, Ctx()));
    ASSERT_EQ(r.m_vecFlow.size(), 1u);
    EXPECT_EQ(r.m_vecFlow[0].m_vecCmd.size(), 1u);
    EXPECT_EQ(r.m_nCarryItem, -1);
}

TEST_F(CharaDefTest, TestOnlyFlowsGoUnlessTheProjectOrTheEditorKeepsThem)
{
    cCharaDef c;
    c.m_vecFlow.resize(2);
    for (auto& fl : c.m_vecFlow) {
        fl.SetDefault();
        // A default flow without commands would be dropped as empty. The trigger makes both count
        // as used, so the test-only flag alone decides.
        fl.m_nTrigger = 2;
    }
    c.m_vecFlow[0].m_bTestOnly = 1;
    EXPECT_EQ(ReadBack(c, 786).m_vecFlow.size(), 1u);
    cDefContext keep = Ctx();
    keep.bKeepFlaggedFlows = true;
    EXPECT_EQ(ReadBack(c, 786, keep).m_vecFlow.size(), 2u);
    cDefContext editor = Ctx();
    editor.bLaunchedByEditor = true;
    EXPECT_EQ(ReadBack(c, 786, editor).m_vecFlow.size(), 2u);
}

TEST_F(CharaDefTest, CopyOffsets)
{
    cCharaDef c;
    // Copy 2 lies at 8 + 2 * 16 = 40, and the flip negates the sum when the second argument is 1.
    // The last Y case passes 2 and stays at -3 although its flip is on.
    c.m_nOffsetX = 8;
    c.m_nOffsetStepX = 16;
    c.m_bFlipOffsetX = 1;
    EXPECT_DOUBLE_EQ(c.CalcOffsetX(2, 1), -40.0);
    EXPECT_DOUBLE_EQ(c.CalcOffsetX(2, 0), 40.0);
    c.m_bFlipOffsetX = 0;
    EXPECT_DOUBLE_EQ(c.CalcOffsetX(2, 1), 40.0);
    EXPECT_DOUBLE_EQ(c.CalcOffsetX(2, 0), 40.0);
    c.m_nOffsetY = -3;
    c.m_nOffsetStepY = 2;
    c.m_bFlipOffsetY = 1;
    EXPECT_DOUBLE_EQ(c.CalcOffsetY(0, 1), 3.0);
    EXPECT_DOUBLE_EQ(c.CalcOffsetY(0, 2), -3.0);
}

TEST_F(CharaDefTest, HeroIsAPlayerPlacementWithAChip)
{
    cCharaDef c;
    c.m_nOperator = kOperatorPlayer;
    // The operator alone does not make a hero: the chip is still 0 here.
    EXPECT_FALSE(c.IsHero());
    c.m_nChip = 1;
    EXPECT_TRUE(c.IsHero());
    c.m_nOperator = kOperatorComputer;
    EXPECT_FALSE(c.IsHero());
}

}  // namespace
