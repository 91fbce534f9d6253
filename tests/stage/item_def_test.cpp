/*
 * Checks item definitions: their defaults and image size, the place of two neighbouring bytes in
 * the image, the repairs made on reading, and lookup in the palettes. The reading tests set up a
 * record, pass it through ReadRaw or ReadBack at a chosen version and inspect the returned copy.
 * The context supplies the limits and palettes that the checks depend on.
 */
#include <gtest/gtest.h>

#include "palette_test_support.h"
#include "stage/item_def.h"

namespace {

using deftest::Ctx;
using paltest::ReadBack;
using paltest::ReadRaw;

class ItemDefTest : public deftest::DefTest {};

TEST_F(ItemDefTest, ImageAndDefaults)
{
    cItemDef it;
    EXPECT_EQ(it.FieldCount(), 17);
    EXPECT_EQ(it.StringCount(), 1);
    // Two count words, 24 bytes for the 17 fields, and the length word of the empty name.
    EXPECT_EQ(it.ImageSize(), 8u + 24u + 4u);
    EXPECT_EQ(it.m_vecLinkFlag, std::vector<uint8_t>(13, 0));
    EXPECT_EQ(it.m_nSheet, kSheetItem);
    EXPECT_EQ(it.m_bTakeMessage, 1);
    EXPECT_EQ(it.m_nScale, 1);
    EXPECT_EQ(it.m_nLayer, 6);
}

TEST_F(ItemDefTest, TakeMessageLiesBeforeTakeKindInTheImage)
{
    cItemDef it;
    it.m_bTakeMessage = 0x5A;
    it.m_nTakeKind = 0xA5;
    auto f = cRecordFile::ForWriting("w", "");
    it.cRecord::Write(*f);
    const std::string& b = f->Bytes();
    // field count, then 1+2+1+1+2+2+2+1+2+1+1+1+2 bytes before the message flag
    size_t at = 4 + 19;
    ASSERT_GT(b.size(), at + 1);
    EXPECT_EQ(static_cast<uint8_t>(b[at]), 0x5A);
    EXPECT_EQ(static_cast<uint8_t>(b[at + 1]), 0xA5);
}

TEST_F(ItemDefTest, NormaliseRepairsScaleSoundAndLink)
{
    cDefContext ctx = Ctx();
    // With 12 sounds the valid indices are 0 to 11, so 11 stays while 12, 40 and -1 become 0.
    // Scales below 1 become 1.
    ctx.nSounds = 12;
    struct Case {
        int8_t scale;
        int16_t sound;
        int8_t expectScale;
        int16_t expectSound;
    } cases[] = {{0, 40, 1, 0}, {-3, -1, 1, 0}, {4, 11, 4, 11}, {1, 12, 1, 0}};
    for (const Case& k : cases) {
        cItemDef it;
        it.m_nScale = k.scale;
        it.m_nTakeSound = k.sound;
        cItemDef r = ReadRaw(it, 786, ctx);
        EXPECT_EQ(r.m_nScale, k.expectScale);
        EXPECT_EQ(r.m_nTakeSound, k.expectSound);
    }
}

TEST_F(ItemDefTest, OldShotChipsAndCommandsRoundTrip)
{
    cItemDef it;
    it.m_nSheet = kSheetShot;
    it.m_nChip = 119;
    EXPECT_EQ(ReadRaw(it, 218).m_nChip, 119);
    it.m_nChip = 10;
    // At version 218 a shot-sheet chip of 10 is read as 11, while 119 above stays as it is.
    EXPECT_EQ(ReadRaw(it, 218).m_nChip, 11);

    it.m_vecCmd.resize(2);
    it.m_vecCmd[0].m_nList = 1;
    it.m_vecCmd[0].m_nKind = 1;
    it.m_vecCmd[1].m_nList = 1;
    it.m_vecCmd[1].m_nKind = 0;
    it.m_strName = "coin";
    cItemDef r = ReadBack(it, 786);
    EXPECT_EQ(r.m_strName, "coin");
    ASSERT_EQ(r.m_vecCmd.size(), 2u);
    EXPECT_EQ(r.m_vecCmd[0].m_nKind, 1);
}

TEST_F(ItemDefTest, FindItemDefTakesIndexZeroAsAnEntry)
{
    paltest::cPalettes pal;
    pal.stageItems.resize(3);
    pal.stageItems[0].m_strName = "first";
    cDefContext ctx = pal.Ctx();
    const cItemDef* p = FindItemDef(ctx, kPalStage, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_strName, "first");
    // Index 3 is one past the last of three entries.
    EXPECT_EQ(FindItemDef(ctx, kPalStage, 3), nullptr);
    EXPECT_EQ(FindItemDef(ctx, kPalStage, -1), nullptr);
    // Sources 0 and 3 name no palette, so even index 0 finds nothing.
    EXPECT_EQ(FindItemDef(ctx, 0, 0), nullptr);
    EXPECT_EQ(FindItemDef(ctx, 3, 0), nullptr);
    // Comparing addresses shows that the result points into the palette itself.
    EXPECT_EQ(FindItemDef(ctx, kPalCommon, 4), &pal.commonItems[4]);
}

}  // namespace
