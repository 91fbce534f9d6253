#include "project/effect_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "db_test_support.h"
#include "project/database.h"
#include "project/effect_param_defs.h"

namespace {

using dbtest::DatabaseTest;
using dbtest::RoundTrip;

template <class T>
T Effect(int32_t kind, std::array<int32_t, 5> p)
{
    T r = MakeDefaultRecord<T>();
    r.m_nKind = kind;
    for (int i = 0; i < 5; ++i) r.m_nParam[i] = p[i];
    return r;
}

template <class T>
std::array<int32_t, 5> Params(const T& r)
{
    return {r.m_nParam[0], r.m_nParam[1], r.m_nParam[2], r.m_nParam[3], r.m_nParam[4]};
}

TEST_F(DatabaseTest, EffectImageIsTwoRunsAndAName)
{
    cCharaEffectRec r = Effect<cCharaEffectRec>(3, {1, 2, 3, 4, 5});
    r.m_strName = "x";
    std::string img = dbtest::Image(786, r);
    EXPECT_EQ(dbtest::I32At(img, 0), 2);
    EXPECT_EQ(dbtest::I32At(img, 4), 3);
    EXPECT_EQ(dbtest::I32At(img, 4 + 4 + 16), 5);
    EXPECT_EQ(dbtest::I32At(img, 28), 1);
    EXPECT_EQ(img.size(), 28 + 4 + 4 + 2u);
}

TEST_F(DatabaseTest, ParametersAddedBy511TakeTheirDefaults)
{
    using P = std::array<int32_t, 5>;
    struct Case {
        bool screen;
        int32_t kind;
        P stored;
        P at510, at511;
    } cases[] = {
        {false, 4, {10, 0, 64, 3, 0}, {10, 0, 64, 3, 2}, {10, 0, 64, 3, 0}},
        {false, 5, {10, 0, 64, 3, 0}, {10, 0, 64, 3, 2}, {10, 0, 64, 3, 0}},
        {false, 10, {5, 32, 0, 0, 0}, {5, 32, 0, 2, 0}, {5, 32, 0, 0, 0}},
        {false, 6, {10, 2, 0, 0, 0}, {10, 2, 0, 0, 0}, {10, 2, 0, 0, 0}},
        {true, 6, {10, 0, 640, 4, 0}, {10, 0, 640, 4, 8}, {10, 0, 640, 4, 0}},
        {true, 7, {10, 0, 480, 4, 0}, {10, 0, 480, 4, 10}, {10, 0, 480, 4, 0}},
        {true, 10, {10, 640, 0, 0, 0}, {10, 640, 0, 8, 0}, {10, 640, 0, 0, 0}},
        {true, 4, {10, 0, 640, 15, 0}, {10, 0, 640, 15, 0}, {10, 0, 640, 15, 0}},
    };
    for (const Case& c : cases) {
        for (int32_t version : {300, 510, 511}) {
            P want = version < 511 ? c.at510 : c.at511;
            P got = c.screen ? Params(RoundTrip(version, Effect<cScrEffectRec>(c.kind, c.stored)))
                             : Params(RoundTrip(version, Effect<cCharaEffectRec>(c.kind, c.stored)));
            EXPECT_EQ(got, want) << (c.screen ? "screen " : "chara ") << c.kind << " at " << version;
        }
    }
}

TEST(ScrEffectParamDefs, EveryKindTimesFirstAndDefaultsLieInTheirRanges)
{
    for (int32_t kind = 1; kind < kScrEffKinds; ++kind) {
        EXPECT_STREQ(ScrEffectParamDefs[kind][0].m_szLabel, "実行時間(1/10s)") << kind;
        for (const cEffectParamDef& d : ScrEffectParamDefs[kind]) {
            if (!d.m_szLabel) continue;
            EXPECT_LE(d.m_nMin, d.m_nDefault) << kind << " " << d.m_szLabel;
            EXPECT_LE(d.m_nDefault, d.m_nMax) << kind << " " << d.m_szLabel;
        }
    }
    EXPECT_EQ(ScrEffectParamDefs[0][0].m_szLabel, nullptr);
    EXPECT_EQ(ScrEffectParamDefault(kScrEffLens, 3), 5);
}

class EffectTablesTest : public DatabaseTest {
protected:
    void SetChara(std::vector<cCharaEffectRec> recs)
    {
        Database.m_vecCharaEffect.assign(recs.begin(), recs.end());
        Database.ResetNoneKinds();
        Database.MakeEffectWorkCopies();
        BuildCharaEffectTables(CharaEffectRt0, CharaEffectRt1);
    }
    void SetScr(std::vector<cScrEffectRec> recs)
    {
        Database.m_vecScrEffect.assign(recs.begin(), recs.end());
        Database.ResetNoneKinds();
        Database.MakeEffectWorkCopies();
        BuildScrEffectTables(ScrEffectRt0, ScrEffectRt1);
    }
};

TEST_F(EffectTablesTest, ForwardAndBackwardCharacterEntries)
{
    SetChara({Effect<cCharaEffectRec>(5, {10, 0, 64, 3, 2}), Effect<cCharaEffectRec>(1, {5, 0, 32, 0, 0}),
              Effect<cCharaEffectRec>(6, {10, 2, 0, 0, 0}), Effect<cCharaEffectRec>(11, {4, 50, 50, 0, 0})});
    ASSERT_EQ(CharaEffectRt0.size(), 4u);
    ASSERT_EQ(CharaEffectRt1.size(), 4u);

    // Entry 0 was reset to no effect: index and record only.
    EXPECT_EQ(Database.m_vecCharaEffect[0].m_nKind, 0);
    EXPECT_EQ(Database.m_vecCharaEffectWork[0].m_nKind, 0);
    EXPECT_EQ(CharaEffectRt0[0].m_pRec, &Database.m_vecCharaEffect[0]);
    EXPECT_EQ(CharaEffectRt1[0].m_pRec, &Database.m_vecCharaEffectWork[0]);
    EXPECT_EQ(CharaEffectRt0[0].m_dStep, 0);
    EXPECT_EQ(Params(Database.m_vecCharaEffectWork[0]), (std::array<int32_t, 5>{10, 0, 64, 3, 2}));

    const cCharaEffectRt& fwd = CharaEffectRt0[1];
    EXPECT_EQ(fwd.m_nIndex, 1);
    EXPECT_EQ(fwd.m_nDuration, 5);
    EXPECT_EQ(fwd.m_dStart, 0);
    EXPECT_EQ(fwd.m_dCur, 0);
    EXPECT_EQ(fwd.m_dEnd, 32);
    EXPECT_DOUBLE_EQ(fwd.m_dStep, 32.0 / 30.0);
    const cCharaEffectRt& back = CharaEffectRt1[1];
    EXPECT_EQ(back.m_dStart, 32);
    EXPECT_EQ(back.m_dCur, 32);
    EXPECT_EQ(back.m_dEnd, 0);
    EXPECT_DOUBLE_EQ(back.m_dStep, 32.0 / 30.0);
    // The list keeps its order; the working copy holds the exchange.
    EXPECT_EQ(Database.m_vecCharaEffect[1].m_nParam[1], 0);
    EXPECT_EQ(Database.m_vecCharaEffect[1].m_nParam[2], 32);
    EXPECT_EQ(Database.m_vecCharaEffectWork[1].m_nParam[1], 32);
    EXPECT_EQ(Database.m_vecCharaEffectWork[1].m_nParam[2], 0);
    EXPECT_EQ(back.m_pRec, &Database.m_vecCharaEffectWork[1]);

    // Blinking only counts time and is not exchanged.
    for (auto* table : {&CharaEffectRt0, &CharaEffectRt1}) {
        const cCharaEffectRt& blink = (*table)[2];
        EXPECT_EQ(blink.m_dStart, 0);
        EXPECT_EQ(blink.m_dEnd, 10);
        EXPECT_EQ(blink.m_nDuration, 10);
        EXPECT_DOUBLE_EQ(blink.m_dStep, 1.0 / 6.0);
    }
    EXPECT_EQ(Database.m_vecCharaEffectWork[2].m_nParam[1], 2);

    // Start equal to end: the entry only waits its duration.
    EXPECT_DOUBLE_EQ(CharaEffectRt0[3].m_dStep, 1.0 / 6.0);
    EXPECT_EQ(CharaEffectRt0[3].m_dElapsed, 0);
}

TEST_F(EffectTablesTest, ZeroOrNegativeDurationDoesNotDivideByZero)
{
    SetChara({Effect<cCharaEffectRec>(1, {}), Effect<cCharaEffectRec>(1, {0, 0, 32, 0, 0}),
              Effect<cCharaEffectRec>(15, {-3, 1, 8, 0, 0})});
    SetScr({Effect<cScrEffectRec>(1, {}), Effect<cScrEffectRec>(11, {0, 640, 1280, 0, 0})});
    for (const cCharaEffectRt& e : {CharaEffectRt0[1], CharaEffectRt1[1], CharaEffectRt0[2]}) {
        EXPECT_TRUE(std::isfinite(e.m_dStep));
        EXPECT_GT(e.m_dStep, 0);
    }
    EXPECT_DOUBLE_EQ(CharaEffectRt0[1].m_dStep, 32);
    EXPECT_DOUBLE_EQ(ScrEffectRt1[1].m_dStep, 640);
}

TEST_F(EffectTablesTest, ScreenEntriesByKind)
{
    SetScr({Effect<cScrEffectRec>(3, {}), Effect<cScrEffectRec>(1, {10, 0, 32, 640, 96}),
            Effect<cScrEffectRec>(2, {10, 4, 4, 0, 0}), Effect<cScrEffectRec>(6, {10, 0, 640, 4, 8}),
            Effect<cScrEffectRec>(14, {10, 1, 2, 0, 0}), Effect<cScrEffectRec>(8, {10, 10, 10, 0, 0}),
            Effect<cScrEffectRec>(11, {12, 640, 640, 0, 0}), Effect<cScrEffectRec>(7, {20, 4, 4, 4, 10}),
            Effect<cScrEffectRec>(4, {0, 5, 5, 15, 0})});
    const double tick = 1.0 / 6.0;
    struct Case {
        const char* what;
        int32_t index, variant;
        double value, step;
        int32_t start, end, timerMode, time;
    } cases[] = {
        {"move: the start point in the work fields", 1, 0, 0, tick, 0, 32, 0, 0},
        {"move backwards starts at the end point", 1, 1, 0, tick, 640, 96, 0, 0},
        {"shake: equal parameters are no timer", 2, 0, 0, tick, 0, 0, 0, 0},
        {"wave", 3, 0, 0, 640.0 / 60.0, 0, 0, 0, 0},
        {"wave backwards", 3, 1, 640, 640.0 / 60.0, 0, 0, 0, 0},
        {"unknown kind: index and record only", 4, 1, 0, 0, 0, 0, 0, 0},
        {"blink: no timer test", 5, 0, 0, tick, 0, 0, 0, 0},
        {"zoom from 640 to 640 runs on time", 6, 0, 640, tick, 0, 0, 1, 12},
        {"wave from 4 to 4: timer, start 0", 7, 1, 4, tick, 0, 0, 1, 20},
        {"time 0 in timer mode", 8, 0, 5, tick, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const cScrEffectRt& e = (c.variant ? ScrEffectRt1 : ScrEffectRt0)[static_cast<size_t>(c.index)];
        EXPECT_EQ(e.m_nEffect, c.index) << c.what;
        EXPECT_DOUBLE_EQ(e.m_dValue, c.value) << c.what;
        EXPECT_DOUBLE_EQ(e.m_dStep, c.step) << c.what;
        EXPECT_EQ(e.m_nStart, c.start) << c.what;
        EXPECT_EQ(e.m_nEnd, c.end) << c.what;
        EXPECT_EQ(e.m_bTimerMode, c.timerMode) << c.what;
        EXPECT_EQ(e.m_nTime, c.time) << c.what;
        EXPECT_EQ(e.m_dValue2, 0) << c.what;
        EXPECT_EQ(e.m_pRec, c.variant ? &Database.m_vecScrEffectWork[static_cast<size_t>(c.index)]
                                      : &Database.m_vecScrEffect[static_cast<size_t>(c.index)])
            << c.what;
    }
    // The exchanges stay in the working copies.
    EXPECT_EQ(Params(Database.m_vecScrEffectWork[1]), (std::array<int32_t, 5>{10, 640, 96, 0, 32}));
    EXPECT_EQ(Params(Database.m_vecScrEffect[1]), (std::array<int32_t, 5>{10, 0, 32, 640, 96}));
    EXPECT_EQ(Params(Database.m_vecScrEffectWork[2]), (std::array<int32_t, 5>{10, 4, 4, 0, 0}));
    EXPECT_EQ(Params(Database.m_vecScrEffectWork[4]), (std::array<int32_t, 5>{10, 1, 2, 0, 0}));
}

TEST_F(EffectTablesTest, SingleRecordFiles)
{
    dbtest::WriteMinimalSet();
    dbtest::WriteDbFile(5, 786, cVecChk<cCharaEffectRec>{Effect<cCharaEffectRec>(5, {10, 0, 32, 2, 2})});
    ASSERT_EQ(Database.Load(), 1);
    BuildDatabaseTables();
    ASSERT_EQ(CharaEffectRt0.size(), 1u);
    ASSERT_EQ(CharaEffectRt1.size(), 1u);
    EXPECT_EQ(CharaEffectRt1[0].m_pRec->m_nKind, 0);
    EXPECT_EQ(CharaEffectRt1[0].m_dStep, 0);
    EXPECT_EQ(ScrEffectRt0.size(), 1u);
}

}  // namespace
