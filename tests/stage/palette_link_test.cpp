/*
 * Checks how a record takes over groups of members from the palette entry it links to. A link is a
 * source, an index and a list of flags, one for each group to copy. Some tests send the record
 * through ReadRaw, where clamps and validation follow the link; others call ApplyPaletteLink
 * directly to see the copy alone. The list test reads a whole palette whose entries link to one
 * another, so the result depends on which entries have been read by then.
 */
#include <gtest/gtest.h>

#include "palette_test_support.h"
#include "stage/palette_link.h"

namespace {

using deftest::Reader;
using paltest::cPalettes;
using paltest::RawBody;
using paltest::ReadRaw;

class PaletteLinkTest : public deftest::DefTest {};

TEST_F(PaletteLinkTest, IndexZeroIsNoLink)
{
    cPalettes pal;
    pal.commonBlocks[0].m_strName = "zero";
    pal.commonBlocks[0].m_nHitKind = kHitDeadly;
    cBlock b;
    b.m_nChip = 1;
    b.m_nLinkSrc = kPalCommon;
    b.m_nLinkIdx = 0;
    // Sets the flags of all 11 block groups, so index 0 alone must be what stops the copy.
    b.m_vecLinkFlag.assign(11, 1);
    cBlock r = ReadRaw(b, 786, pal.Ctx());
    EXPECT_EQ(r.m_strName, "");
    EXPECT_EQ(r.m_nHitKind, kHitSolid);
    // The source survives: index 0 means no link, but it is not treated as out of range.
    EXPECT_EQ(r.m_nLinkSrc, kPalCommon);
}

TEST_F(PaletteLinkTest, OneFlaggedGroupIsTakenAndNothingElse)
{
    cPalettes pal;
    cBlock& e = pal.commonBlocks[3];
    e.m_strName = "entry";
    e.m_nChip = 9;
    e.m_nHitKind = kHitDeadly;
    e.m_nPassGroup = 2;
    cBlock b;
    b.m_strName = "own";
    b.m_nChip = 1;
    b.m_nLinkSrc = kPalCommon;
    b.m_nLinkIdx = 3;
    // Flag 6 is the group of the hit kind.
    b.m_vecLinkFlag[6] = 1;
    cBlock r = ReadRaw(b, 786, pal.Ctx());
    EXPECT_EQ(r.m_nHitKind, kHitDeadly);
    EXPECT_EQ(r.m_strName, "own");
    EXPECT_EQ(r.m_nChip, 1);
    // The entry has 2 here; -1 is the block's own value, kept because its group is not flagged.
    EXPECT_EQ(r.m_nPassGroup, -1);
}

TEST_F(PaletteLinkTest, FlagsPastTheTableCopyNothing)
{
    cPalettes pal;
    pal.commonBlocks[2].m_strName = "entry";
    cBlock b;
    b.m_nChip = 1;
    b.m_nLinkSrc = kPalCommon;
    b.m_nLinkIdx = 2;
    // Twelve flags for a table of 11 groups: flag 11 stands for no group, and the list must still
    // keep its length.
    b.m_vecLinkFlag.assign(12, 0);
    b.m_vecLinkFlag[11] = 1;
    cBlock r = ReadRaw(b, 786, pal.Ctx());
    EXPECT_EQ(r.m_strName, "");
    EXPECT_EQ(r.m_vecLinkFlag.size(), 12u);
}

TEST_F(PaletteLinkTest, EveryGroupOfEveryKindCopiesItsMembers)
{
    // One distinct value per group in the entry; each group alone must bring
    // exactly its own members.
    cPalettes pal;
    // Uses entry 1, since index 0 would mean no link.
    cCharaDef& e = pal.commonCharas[1];
    e.m_strName = "e";
    e.m_nGroup = 5;
    e.m_nMhp = 777;
    e.m_nStop = 55;
    e.m_nGetsc = -9;
    e.m_nReserved = 42;
    e.m_nBoxKind = 3;
    e.m_nActGroup = 12;
    e.m_bActGroup = 1;
    struct Case {
        size_t group;
        bool (*check)(const cCharaDef&);
    } cases[] = {
        {0, [](const cCharaDef& c) { return c.m_strName == "e"; }},
        {2, [](const cCharaDef& c) { return c.m_nGroup == 5; }},
        {23, [](const cCharaDef& c) { return c.m_nMhp == 777; }},
        {25, [](const cCharaDef& c) { return c.m_nBoxKind == 3; }},
        {31, [](const cCharaDef& c) { return c.m_nStop == 55; }},
        {33, [](const cCharaDef& c) { return c.m_nActGroup == 12 && c.m_bActGroup == 1; }},
        {34, [](const cCharaDef& c) { return c.m_nGetsc == -9; }},
        {35, [](const cCharaDef& c) { return c.m_nReserved == 42; }},
    };
    for (const Case& k : cases) {
        // A fresh record for each case, so nothing copied by an earlier group can satisfy a later
        // check.
        cCharaDef c;
        c.m_nLinkSrc = kPalCommon;
        c.m_nLinkIdx = 1;
        c.m_vecLinkFlag[k.group] = 1;
        c.ApplyPaletteLink(pal.Ctx());
        EXPECT_TRUE(k.check(c)) << k.group;
        // This works only while every value set in the entry differs from the member's default; a
        // case added with a default value would fail here.
        for (const Case& other : cases) {
            if (other.group != k.group) {
                EXPECT_FALSE(other.check(c)) << k.group << " brought " << other.group;
            }
        }
    }
}

TEST_F(PaletteLinkTest, FlowGroupOfAnEntryWithoutFlowsGivesOneDefaultFlow)
{
    cPalettes pal;
    cCharaDef c;
    c.m_vecFlow.resize(2);
    c.m_vecFlow[0].m_nTrigger = 3;
    c.m_nLinkSrc = kPalStage;
    c.m_nLinkIdx = 2;
    // Flag 36, the last of the 37 character flags, is the flow group.
    c.m_vecLinkFlag[36] = 1;
    c.ApplyPaletteLink(pal.Ctx());
    // The record's own two flows are replaced, and the empty list of the entry arrives as one
    // default flow.
    ASSERT_EQ(c.m_vecFlow.size(), 1u);
    EXPECT_EQ(c.m_vecFlow[0].m_nKeyGap, 3);
    // Validation then drops that flow, so the order of link and validation decides whether it is
    // seen.
    c.Validate(pal.Ctx());
    EXPECT_TRUE(c.m_vecFlow.empty());
}

// A stage palette read as a list: entries link to earlier, later and their own positions.
TEST_F(PaletteLinkTest, ListLinksSeeEarlierEntriesAsReadAndLaterOnesAsDefaults)
{
    cPalettes pal;
    std::vector<cCharaDef> file(5);
    file[1].m_nMhp = 111;
    file[1].m_strName = "one";
    file[4].m_nMhp = 444;
    file[4].m_strName = "four";
    auto link = [](cCharaDef& c, int16_t to) {
        c.m_nLinkSrc = kPalStage;
        c.m_nLinkIdx = to;
        // Flag 0 is the name and flag 23 the group with m_nMhp, the two values followed through
        // the list.
        c.m_vecLinkFlag[0] = 1;
        c.m_vecLinkFlag[23] = 1;
    };
    link(file[2], 4);
    link(file[3], 1);
    file[3].m_nMhp = 5;
    link(file[4], 4);
    deftest::cImage img;
    img.I32(5);
    for (auto& c : file) img.bytes += RawBody(c);

    std::vector<cCharaDef> list;
    cDefContext ctx = pal.Ctx();
    // Makes the list being filled the stage palette, so links resolve against it while it is still
    // growing.
    ctx.stageLists.pCharas = &list;
    auto f = Reader(img.bytes);
    ASSERT_TRUE(ReadCharaDefVector(list, *f, ctx, &ctx.stage.nCharas));
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(ctx.stage.nCharas, 5u);
    // Entry 2 links forward to entry 4, whose 444 has not been read yet, so it gets the default of
    // 10.
    EXPECT_EQ(list[2].m_nMhp, 10) << "a later entry gives its default values";
    EXPECT_EQ(list[2].m_strName, "");
    // Its own value of 5 is overwritten by the 111 of entry 1.
    EXPECT_EQ(list[3].m_nMhp, 111) << "an earlier entry gives its values as read";
    EXPECT_EQ(list[3].m_strName, "one");
    // Self-link: copied once from the entry as it stands.
    EXPECT_EQ(list[4].m_nMhp, 444);
    EXPECT_EQ(list[4].m_strName, "four");
}

TEST_F(PaletteLinkTest, SelfLinkOfEveryKindKeepsTheEntryWhole)
{
    cPalettes pal;
    cItemDef it;
    it.m_strName = "self";
    it.m_nScale = 3;
    it.m_vecCmd.resize(1);
    it.m_vecCmd[0].m_nList = 1;
    it.m_vecCmd[0].m_nKind = 1;
    it.m_vecCond.resize(2);
    it.m_nLinkSrc = kPalStage;
    it.m_nLinkIdx = 1;
    // With all 13 flags set, source and target are the same object. A copy that cleared its target
    // first would lose the command and both conditions.
    it.m_vecLinkFlag.assign(13, 1);
    pal.stageItems.resize(1);
    cDefContext ctx = pal.Ctx();
    ctx.stage.nItems = 2;  // the entry itself is element 1 of the list being read
    pal.stageItems.push_back(it);
    // Taken after push_back, which may move the elements and leave an earlier reference dangling.
    cItemDef& self = pal.stageItems[1];
    self.ApplyPaletteLink(ctx);
    EXPECT_EQ(self.m_strName, "self");
    EXPECT_EQ(self.m_nScale, 3);
    EXPECT_EQ(self.m_vecCmd.size(), 1u);
    EXPECT_EQ(self.m_vecCond.size(), 2u);

    cCharaDef c;
    c.m_vecFlow.resize(1);
    c.m_vecFlow[0].m_nTrigger = 4;
    c.m_vecFlow[0].m_vecCmd.resize(3);
    c.m_nLinkSrc = 3;  // no palette: the record itself
    c.m_nLinkIdx = 1;
    c.m_vecLinkFlag.assign(37, 1);
    c.ApplyPaletteLink(ctx);
    ASSERT_EQ(c.m_vecFlow.size(), 1u);
    EXPECT_EQ(c.m_vecFlow[0].m_vecCmd.size(), 3u);
    EXPECT_EQ(c.m_nLinkSrc, 3);
}

TEST_F(PaletteLinkTest, OutOfRangeLinkDropsTheSourceBeforeTheClampSoTheIndexStays)
{
    cPalettes pal;
    pal.stageItems.resize(5);
    cItemDef it;
    it.m_nLinkSrc = kPalStage;
    // The palette has 5 entries, so 7 is out of range. The source becomes 0 and the index is left
    // at 7.
    it.m_nLinkIdx = 7;
    it.m_vecLinkFlag.assign(13, 1);
    cItemDef r = ReadRaw(it, 786, pal.Ctx());
    EXPECT_EQ(r.m_nLinkSrc, 0);
    EXPECT_EQ(r.m_nLinkIdx, 7);
    // Normalising again must change nothing, as the record no longer has a source.
    r.Normalise(pal.Ctx());
    EXPECT_EQ(r.m_nLinkSrc, 0);
    EXPECT_EQ(r.m_nLinkIdx, 7);
}

TEST_F(PaletteLinkTest, ClampsAndValidationRunAfterTheLink)
{
    cPalettes pal;
    pal.commonBlocks[1].m_nChip = 5;
    pal.commonBlocks[1].m_nHitKind = kHitSolid;
    cBlock b;
    b.m_nChip = 0;
    b.m_nLinkSrc = kPalCommon;
    b.m_nLinkIdx = 1;
    // Copies the hit kind but not the chip, which stays 0. The solid kind taken from the entry is
    // then turned into kHitPass, which could not happen if the clamp ran before the link.
    b.m_vecLinkFlag[6] = 1;
    EXPECT_EQ(ReadRaw(b, 786, pal.Ctx()).m_nHitKind, kHitPass);

    pal.commonCharas[2].m_nCopies = 2;
    cCharaDef c;
    c.m_nOperator = kOperatorPlayer;
    c.m_nLinkSrc = kPalCommon;
    c.m_nLinkIdx = 2;
    // Brings in the 2 copies of the entry. They are reset to 0 for a player and kept for a
    // computer-run character.
    c.m_vecLinkFlag[6] = 1;
    EXPECT_EQ(ReadRaw(c, 786, pal.Ctx()).m_nCopies, 0);
    c.m_nOperator = kOperatorComputer;
    EXPECT_EQ(ReadRaw(c, 786, pal.Ctx()).m_nCopies, 2);
}

TEST_F(PaletteLinkTest, OldCharacterFilesTakeTheNewGroupsFromTheirEntry)
{
    // A version-200 placement linked to an entry: the collision range and the
    // scroll sync, unknown to its file, come from the entry.
    cPalettes pal;
    pal.commonCharas[1].m_nBoxKind = 3;
    pal.commonCharas[1].m_bScrollSync = 1;
    pal.commonCharas[1].m_nMhp = 99;
    cCharaDef c;
    c.m_nLinkSrc = kPalCommon;
    c.m_nLinkIdx = 1;
    // No flag is set, yet both members arrive, because version 200 is older than their first
    // versions, 201 and 210. m_nMhp is stored in the file, so it keeps its own 10 and not the
    // entry's 99.
    cCharaDef r = ReadRaw(c, 200, pal.Ctx(200));
    EXPECT_EQ(r.m_nBoxKind, 3);
    EXPECT_EQ(r.m_bScrollSync, 1);
    EXPECT_EQ(r.m_nMhp, 10);
}

}  // namespace
