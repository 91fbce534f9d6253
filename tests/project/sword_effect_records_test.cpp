/*
 * Writes sword and effect records at chosen database versions and reads them back, which pins down
 * the fields each version stores and what the reader supplies for the others. Image gives the
 * bytes written at a version, RoundTrip the record those bytes become. The last test fills the
 * global Database and checks the steps BuildEffectPatterns derives from it.
 */
#include "project/sword_effect_records.h"

#include <gtest/gtest.h>

#include "db_test_support.h"
#include "project/patterns.h"

namespace {

using dbtest::DatabaseTest;
using dbtest::StepsOf;
using dbtest::I32At;
using dbtest::Image;
using dbtest::RoundTrip;

cSwordTypeRec Sword(int32_t aux)
{
    cSwordTypeRec s = MakeDefaultRecord<cSwordTypeRec>();
    s.m_nAux = aux;
    s.m_strFile1 = "one";
    s.m_vecFrame.resize(2, MakeDefaultRecord<cSwordTypeSubRec>());
    for (int i = 0; i < 2; ++i) {
        cSwordTypeSubRec& f = s.m_vecFrame[i];
        f.m_nOffsetX = 10 + i;
        // The flips are the reverse of the 1, 0 the reader supplies for an old file, so a stored
        // value can be told from a supplied one.
        f.m_bFlipX = 0;
        f.m_bFlipY = 1;
        f.m_nPlace = 2;
        f.m_nHeight = 20;
        f.m_nTime = 3 + i;
    }
    return s;
}

TEST_F(DatabaseTest, SwordFramesAndTheirUpgrades)
{
    EXPECT_EQ(Image(786, Sword(0).m_vecFrame[0]).size(), 48u);
    EXPECT_EQ(I32At(Image(137, Sword(0).m_vecFrame[0]), 0), 8);

    cSwordTypeRec now = RoundTrip(786, Sword(5));
    EXPECT_EQ(now.m_nAux, 5);
    EXPECT_EQ(now.m_strFile1, "one");
    ASSERT_EQ(now.m_vecFrame.size(), 2u);
    EXPECT_EQ(now.m_vecFrame[1].m_nTime, 4);
    EXPECT_EQ(now.m_vecFrame[1].m_bFlipY, 1);

    // Before 138 the flips were not stored: every frame takes the reader's 1, 0.
    cSwordTypeRec old = RoundTrip(137, Sword(5));
    ASSERT_EQ(old.m_vecFrame.size(), 2u);
    for (auto& f : old.m_vecFrame) {
        EXPECT_EQ(f.m_bFlipX, 1);
        EXPECT_EQ(f.m_bFlipY, 0);
        EXPECT_EQ(f.m_nPlace, 2);
        EXPECT_EQ(f.m_nHeight, 20);
    }
    EXPECT_EQ(old.m_vecFrame[0].m_nOffsetX, 10);
    // m_nAux is stored from 153 on; one version earlier the 5 is dropped and reads as 0.
    EXPECT_EQ(RoundTrip(152, Sword(5)).m_nAux, 0);
    EXPECT_EQ(RoundTrip(153, Sword(5)).m_nAux, 5);

    // A stored frame count of 0 gives no frames.
    cSwordTypeRec none = Sword(0);
    none.m_vecFrame.clear();
    EXPECT_TRUE(RoundTrip(786, none).m_vecFrame.empty());
}

TEST_F(DatabaseTest, EffectRecordsByVersion)
{
    cEffectRec e = MakeDefaultRecord<cEffectRec>();
    e.m_nAux = 9;
    e.m_nCellW = 24;
    e.m_nCellH = 16;
    e.m_nOpt = 2;
    e.m_vecFrame[0].m_nFrame = 4;
    // The leading number count goes from 3 to 4 at 151, where m_nAux joins the file, so the trip
    // through 150 below loses the 9.
    EXPECT_EQ(I32At(Image(150, e), 0), 3);
    EXPECT_EQ(I32At(Image(151, e), 0), 4);
    EXPECT_EQ(Image(786, e.m_vecFrame[0]).size(), 16u);
    cEffectRec old = RoundTrip(150, e);
    EXPECT_EQ(old.m_nAux, 0);
    EXPECT_EQ(old.m_nCellW, 24);
    EXPECT_EQ(old.m_nCellH, 16);
    EXPECT_EQ(old.m_nOpt, 2);
    EXPECT_EQ(old.m_vecFrame[0].m_nFrame, 4);
    EXPECT_EQ(RoundTrip(786, e).m_nAux, 9);
}

TEST_F(DatabaseTest, EffectPatterns)
{
    cEffectRec e = MakeDefaultRecord<cEffectRec>();
    e.m_vecFrame.clear();
    for (auto [frame, time] : {std::pair{2, 1}, std::pair{3, 4}}) {
        cEffectFrameRec f;
        f.m_nFrame = frame;
        f.m_nTime = time;
        e.m_vecFrame.push_back(f);
    }
    cEffectRec empty = e;
    empty.m_vecFrame.clear();
    // The same record stands at 0 and 1 because the place in the list matters: entry 0 ignores the
    // frame times, while entry 1 multiplies them by 6, 1 giving 6 and 4 giving 24. A record
    // without frames yields the closing step alone.
    Database.m_vecEffect = {e, e, empty};
    BuildEffectPatterns(EffectPatterns);
    ASSERT_EQ(EffectPatterns.size(), 3u);
    using V = std::vector<cPatternStep>;
    EXPECT_EQ(StepsOf(EffectPatterns[0]), (V{{2, 0, 1}, {3, 0, 1}, {-2, 0, 1}}));
    EXPECT_EQ(StepsOf(EffectPatterns[1]), (V{{2, 6, 0}, {3, 24, 0}, {-4, 0, 0}}));
    EXPECT_EQ(StepsOf(EffectPatterns[2]), (V{{-4, 0, 0}}));
}

}  // namespace
