/*
 * Writes common palettes to bytes in memory or to a file and reads them back under start-up
 * conditions, with a stage of one entry per palette. The two helpers form the path: one puts the
 * version word before the palette, the other opens the bytes and demands that they are used up.
 * The last test goes through LoadCommonPalette, which fills the global CommonPalette and reports
 * damage in the log.
 */
#include <gtest/gtest.h>

#include "../support/test_support.h"
#include "palette_test_support.h"
#include "stage/common_palette.h"

namespace {

using deftest::Ctx;

class CommonPaletteTest : public deftest::DefTest {};

std::string PaletteFile(cCommonPalette& p, const cDefContext& ctx = Ctx())
{
    auto f = cRecordFile::ForWriting("p", "");
    f->WriteValue(nCurVersion);
    p.Write(*f, ctx);
    return f->Bytes();
}

bool ReadPalette(cCommonPalette& p, const std::string& bytes)
{
    // Opening takes the version word off the front, so the context has to be made after it, when
    // nFileVersion is that of this file.
    RecordFilePtr f = OpenRecordBytes(bytes, "p");
    if (!f) return false;
    // At start-up the stage of play is a new stage: one entry in each palette.
    cDefContext ctx = Ctx(nFileVersion);
    ctx.stage = {1, 1, 1};
    bool ok = p.Read(*f, ctx);
    // Bytes left over count as a failure too, so a reader that stops early cannot pass.
    return ok && !f->Ended() && f->Remaining() == 0;
}

TEST_F(CommonPaletteTest, AFileWithoutEntriesGivesTwoDefaultsEach)
{
    // 786 is 0x0312; then come the 8 bytes of an empty base image and three zero counts, 24 in
    // all.
    std::string empty("\x12\x03\0\0" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0", 24);
    cCommonPalette p;
    ASSERT_TRUE(ReadPalette(p, empty));
    EXPECT_EQ(p.m_vecBlock.size(), 2u);
    EXPECT_EQ(p.m_vecChara.size(), 2u);
    EXPECT_EQ(p.m_vecItem.size(), 2u);
    EXPECT_EQ(p.m_vecChara[1].m_nMhp, 10);
}

TEST_F(CommonPaletteTest, EntryZeroIsResetAndNoEntryKeepsALink)
{
    cCommonPalette p;
    p.m_vecBlock.resize(4);
    p.m_vecBlock[0].m_nChip = 5;
    p.m_vecBlock[3].m_nChip = 8;
    p.m_vecBlock[3].m_nHitKind = kHitDeadly;
    // Entry 2 takes its hit kind from entry 3, which still holds its default then.
    p.m_vecBlock[2].m_nChip = 1;
    p.m_vecBlock[2].m_nLinkSrc = kPalCommon;
    p.m_vecBlock[2].m_nLinkIdx = 3;
    p.m_vecBlock[2].m_vecLinkFlag[6] = 1;
    p.m_vecChara.resize(2);
    p.m_vecChara[1].m_vecLinkFlag.assign(37, 1);
    p.m_vecItem.resize(3);
    p.m_vecItem[0].m_strName = "zero";
    p.m_vecItem[2].m_vecLinkFlag.assign(20, 1);
    cCommonPalette r;
    ASSERT_TRUE(ReadPalette(r, PaletteFile(p)));
    EXPECT_EQ(r.m_vecBlock[0].m_nChip, 0);
    EXPECT_EQ(r.m_vecItem[0].m_strName, "");
    EXPECT_EQ(r.m_vecBlock[2].m_nHitKind, kHitSolid);
    EXPECT_EQ(r.m_vecBlock[3].m_nHitKind, kHitDeadly);
    // Eleven zeros mean the default flags are all clear, among them flag 6 that was set on entry
    // 2. The item list below keeps its length of 20 and loses just the values.
    for (auto& b : r.m_vecBlock) EXPECT_EQ(std::count(b.m_vecLinkFlag.begin(), b.m_vecLinkFlag.end(), 0), 11);
    for (auto& c : r.m_vecChara) EXPECT_EQ(std::count(c.m_vecLinkFlag.begin(), c.m_vecLinkFlag.end(), 0), 37);
    EXPECT_EQ(r.m_vecItem[2].m_vecLinkFlag, std::vector<uint8_t>(20, 0));
}

TEST_F(CommonPaletteTest, StagePaletteLinksFindNoStageAtStartUp)
{
    cCommonPalette p;
    p.m_vecItem.resize(2);
    p.m_vecItem[1].m_nLinkSrc = kPalStage;
    // The reader's stage has one entry per palette, so index 1 is the first that does not fit.
    p.m_vecItem[1].m_nLinkIdx = 1;
    cCommonPalette r;
    ASSERT_TRUE(ReadPalette(r, PaletteFile(p)));
    EXPECT_EQ(r.m_vecItem[1].m_nLinkSrc, 0);
}

TEST_F(CommonPaletteTest, LoadRefusesMissingNewerAndDamagedFiles)
{
    test::LogAndWindow env;
    EXPECT_FALSE(LoadCommonPalette("data\\CommonPalette.cplt4"));
    cCommonPalette p;
    p.m_vecChara.resize(3);
    std::string good = PaletteFile(p);
    test::WriteFile("data/CommonPalette.cplt4", good);
    EXPECT_TRUE(LoadCommonPalette("data\\CommonPalette.cplt4"));
    EXPECT_EQ(CommonPalette.m_vecChara.size(), 3u);
    test::WriteFile("data/CommonPalette.cplt4", good.substr(0, good.size() - 3));
    EXPECT_FALSE(LoadCommonPalette("data\\CommonPalette.cplt4"));
    // Start-up stops on it, so nothing of it is kept.
    EXPECT_NE(env.Log().find("data\\CommonPalette.cplt4 : the file ends early or is damaged; it is not used"),
              std::string::npos)
        << env.Log();
    EXPECT_EQ(env.Log().find("previous values"), std::string::npos);
    std::string newer = good;
    // 0x13 in the low byte makes the version 787, one above the current format.
    newer[0] = 0x13;
    test::WriteFile("data/CommonPalette.cplt4", newer);
    EXPECT_FALSE(LoadCommonPalette("data\\CommonPalette.cplt4"));
    // The good load filled the global palette; it is emptied so that later tests do not see its
    // three charas.
    CommonPalette = cCommonPalette();
}

}  // namespace
