#include "project/anime_records.h"

#include <gtest/gtest.h>

#include "db_test_support.h"
#include "platform/text.h"
#include "project/patterns.h"

namespace {

using dbtest::DatabaseTest;
using dbtest::StepsOf;

cAnimeRec Anim(std::initializer_list<std::array<int32_t, 3>> frames)
{
    cAnimeRec a = MakeDefaultRecord<cAnimeRec>();
    a.m_vecFrame.clear();
    for (auto& f : frames) {
        cAnimeFrameRec fr;
        fr.m_nFrame = f[0];
        fr.m_nTime = f[1];
        fr.m_bLock = f[2];
        a.m_vecFrame.push_back(fr);
    }
    return a;
}

cAnimeSetRec SetWithMotions(size_t n)
{
    cAnimeSetRec s = MakeDefaultRecord<cAnimeSetRec>();
    s.m_vecMotion.resize(n, MakeDefaultRecord<cAnimeRec>());
    for (size_t i = 0; i < n; ++i) s.m_vecMotion[i].m_strName = "m" + std::to_string(i);
    s.m_nChipOffsetC = 3;
    return s;
}

TEST_F(DatabaseTest, AnimeImagesAndOldOptions)
{
    cAnimeRec a = Anim({{1, 2, 0}, {3, 4, 1}});
    a.m_nOpt1 = -2;
    a.m_nOpt2 = 7;
    a.m_nOpt3 = 300;
    std::string img = dbtest::Image(786, a);
    EXPECT_EQ(dbtest::I32At(img, 0), 3);           // n
    EXPECT_EQ(dbtest::I32At(img, 4 + 5), 1);       // m, after 5 bytes of options
    EXPECT_EQ(img.size(), 4 + 5 + 4 + 4 + 4 + 2 * 20u);  // empty name, frame count, two 20-byte frames
    cAnimeRec back = dbtest::RoundTrip(786, a);
    EXPECT_EQ(back.m_nOpt1, -2);
    EXPECT_EQ(back.m_nOpt2, 7);
    EXPECT_EQ(back.m_nOpt3, 300);
    ASSERT_EQ(back.m_vecFrame.size(), 2u);
    EXPECT_EQ(back.m_vecFrame[1].m_bLock, 1);

    // Version 54 stores no options: they keep the default element's 0, 1, 0.
    EXPECT_EQ(dbtest::I32At(dbtest::Image(54, a), 0), 0);
    cAnimeRec old = dbtest::RoundTrip(54, a);
    EXPECT_EQ(old.m_nOpt1, 0);
    EXPECT_EQ(old.m_nOpt2, 1);
    EXPECT_EQ(old.m_nOpt3, 0);
    EXPECT_EQ(old.m_vecFrame[1].m_nTime, 4);
}

TEST_F(DatabaseTest, AnimeSetMotionUpgrades)
{
    struct Case {
        int32_t version;
        size_t stored, expected;
        bool renamed;
    } cases[] = {
        {118, 6, 4, true}, {118, 1, 4, true}, {120, 2, 4, true}, {127, 5, 4, true},
        {128, 2, 2, false}, {128, 6, 6, false}, {786, 0, 0, false},
    };
    for (const Case& c : cases) {
        cAnimeSetRec back = dbtest::RoundTrip(c.version, SetWithMotions(c.stored));
        ASSERT_EQ(back.m_vecMotion.size(), c.expected) << c.version << " " << c.stored;
        EXPECT_EQ(back.m_nChipOffsetC, c.version < 119 ? 0 : 3) << c.version;
        if (c.expected > 0) {
            EXPECT_EQ(back.m_vecMotion[0].m_strName, "m0");
        }
        if (c.renamed) {
            EXPECT_EQ(back.m_vecMotion[2].m_strName, SJ("飛行"));
            EXPECT_EQ(back.m_vecMotion[3].m_strName, SJ("飛行移動"));
        } else if (c.expected > 3) {
            EXPECT_EQ(back.m_vecMotion[3].m_strName, "m3");
        }
        if (c.stored < c.expected) {
            // Appended motions are default animations.
            EXPECT_EQ(back.m_vecMotion[c.expected - 1].m_vecFrame.size(), 1u);
            EXPECT_EQ(back.m_vecMotion[c.expected - 1].m_vecFrame[0].m_nTime, 1);
        }
    }
}

TEST_F(DatabaseTest, AnimeSetImageCounts)
{
    std::string img = dbtest::Image(786, SetWithMotions(0));
    EXPECT_EQ(dbtest::I32At(img, 0), 3);
    EXPECT_EQ(dbtest::I32At(img, 16), 1);
    EXPECT_EQ(dbtest::I32At(dbtest::Image(118, SetWithMotions(0)), 0), 2);
}

TEST_F(DatabaseTest, AnimeFileOfVersion54ThroughTheLoader)
{
    cVecChk<cAnimeRec> anims = {Anim({{0, 1, 0}}), Anim({{3, 2, 0}}), Anim({{4, 1, 0}})};
    anims[1].m_nOpt1 = 8;
    dbtest::WriteMinimalSet();
    dbtest::WriteDbFile(1, 54, anims);
    ASSERT_EQ(Database.Load(), 1);
    ASSERT_EQ(Database.m_vecAnime.size(), 3u);
    for (auto& a : Database.m_vecAnime) {
        EXPECT_EQ(a.m_nOpt1, 0);
        EXPECT_EQ(a.m_nOpt2, 1);
        EXPECT_EQ(a.m_nOpt3, 0);
    }
    EXPECT_EQ(Database.m_vecAnime[1].m_vecFrame[0].m_nFrame, 3);
}

TEST_F(DatabaseTest, AnimePatterns)
{
    Database.m_vecAnime = {Anim({{7, 5, 0}, {8, 5, 0}}), Anim({{3, 2, 0}, {4, 1, 1}, {5, 3, 0}}), Anim({}),
                           Anim({{1, 5, 0}})};
    BuildAnimePatterns(AnimePatterns);
    ASSERT_EQ(AnimePatterns.size(), 4u);
    using V = std::vector<cPatternStep>;
    EXPECT_EQ(StepsOf(AnimePatterns[0]), (V{{7, 0, 1}, {8, 0, 1}, {-2, 0, 1}}));
    EXPECT_EQ(StepsOf(AnimePatterns[1]), (V{{3, 12, 0}, {4, 6, 1}, {5, 18, 1}, {-4, 0, 0}}));
    EXPECT_EQ(StepsOf(AnimePatterns[2]), (V{{-4, 0, 0}}));
    EXPECT_EQ(StepsOf(AnimePatterns[3]), (V{{1, 30, 0}, {-4, 0, 0}}));

    // A rebuild replaces every pattern; an empty animation 0 is a bare locked loop.
    Database.m_vecAnime = {Anim({})};
    BuildAnimePatterns(AnimePatterns);
    ASSERT_EQ(AnimePatterns.size(), 1u);
    EXPECT_EQ(StepsOf(AnimePatterns[0]), (V{{-2, 0, 1}}));
}

}  // namespace
