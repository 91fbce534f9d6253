// The screen-effect state: how long a ramp runs, and what each play mode
// does at its end.
#include <gtest/gtest.h>

#include <memory>

#include "../support/test_support.h"
#include "objects/effect_obj.h"
#include "project/database.h"

namespace {

cScrEffectRec Rec(int32_t kind, std::initializer_list<int32_t> params)
{
    cScrEffectRec r;
    r.m_nKind = kind;
    int32_t i = 0;
    for (int32_t p : params) r.m_nParam[i++] = p;
    return r;
}

class ScrEffectState : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_env = std::make_unique<test::LogAndWindow>();
        Database.m_vecScrEffect = {Rec(0, {}),
                                   Rec(kScrEffZoom, {10, 640, 640}),  // 1: timer, 10 tenths
                                   Rec(kScrEffZoom, {20, 640, 640}),  // 2: timer, 20 tenths
                                   Rec(kScrEffZoom, {1, 0, 6}),       // 3: 0 to 6 in steps of 1
                                   Rec(kScrEffZoom, {0, 8, 8}),       // 4: timer, no time
                                   Rec(kScrEffMove, {10, 1, 2, 3, 4})};
        Database.MakeEffectWorkCopies();
        BuildScrEffectTables(ScrEffectRt0, ScrEffectRt1);
    }
    void TearDown() override
    {
        Database.m_vecScrEffect.clear();
        Database.m_vecScrEffectWork.clear();
        ScrEffectRt0.clear();
        ScrEffectRt1.clear();
        m_env.reset();
    }
    // As a routine steps it: its record's start and end, the state's step.
    static int32_t StepOnce(cScrEffectObj& s) { return s.Step(s.m_pRec->m_nParam[1], s.m_pRec->m_nParam[2], s.m_dStep); }
    // The call that returns 1, or 0 when none does within limit calls.
    static int32_t CallsToEnd(cScrEffectObj& s, int32_t limit = 1000)
    {
        for (int32_t n = 1; n <= limit; ++n)
            if (StepOnce(s)) return n;
        return 0;
    }
    // The timer as the state adds it up: the call on which it passes the time.
    static int32_t TimerCalls(int32_t time)
    {
        double t = 0;
        int32_t n = 0;
        do {
            t += 1.0 / 6.0;
            ++n;
        } while (t <= time);
        return n;
    }
    std::unique_ptr<test::LogAndWindow> m_env;
};

TEST_F(ScrEffectState, TimerRunsByTheAddedTimer)
{
    // The rounding of the repeated addition decides the last frame.
    EXPECT_EQ(TimerCalls(10), 61);
    EXPECT_EQ(TimerCalls(20), 120);
    struct Case {
        int32_t effect, time;
    } cases[] = {{1, 10}, {2, 20}};
    for (const Case& c : cases) {
        cScrEffectObj s;
        s.Start(c.effect, 0, 0);
        EXPECT_EQ(s.m_bTimerMode, 1);
        EXPECT_EQ(CallsToEnd(s), TimerCalls(c.time)) << c.time;
    }
    cScrEffectObj none;
    none.Start(4, 0, 0);
    EXPECT_EQ(CallsToEnd(none), 1);  // time 0 ends on its first frame
}

TEST_F(ScrEffectState, PlayModesAtTheEnd)
{
    struct Case {
        const char* what;
        int32_t effect, mode, repeat, calls;
    } cases[] = {
        {"forward", 3, 0, 0, 7},        // 1..6 go on, 7 is past the end
        {"backward", 3, 1, 0, 7},       // 5..0 go on, -1 is past it
        {"back and forth", 3, 2, 0, 14},
        {"timer back and forth", 1, 2, 0, 2 * TimerCalls(10)},
        {"repeat forward never ends", 3, 0, 1, 0},
        {"repeat backward never ends", 3, 1, 1, 0},
        {"repeat back and forth never ends", 3, 2, 1, 0},
        {"repeat timer never ends", 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        cScrEffectObj s;
        s.Start(c.effect, c.mode, c.repeat);
        EXPECT_EQ(CallsToEnd(s), c.calls) << c.what;
    }
}

TEST_F(ScrEffectState, ValuesAlongTheWay)
{
    cScrEffectObj s;
    s.Start(3, 2, 1);
    EXPECT_EQ(s.m_bReversed, 0);
    EXPECT_EQ(s.m_pRec, &Database.m_vecScrEffect[3]);
    s.m_nFrame = 9;
    std::vector<double> values;
    for (int32_t n = 0; n < 16; ++n) {
        StepOnce(s);
        values.push_back(s.m_dValue);
    }
    // Forward to 6, turned round at 7 (a fresh copy of the backward entry at
    // 6), down to 0, turned round again at -1 (back at 0).
    const std::vector<double> want = {1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1, 0, 0, 1, 2};
    EXPECT_EQ(values, want);
    EXPECT_EQ(s.m_nFrame, 0);  // every restart starts the routine's counter again
    EXPECT_EQ(s.m_nPlayMode, 2);
    EXPECT_EQ(s.m_bRepeat, 1);
    EXPECT_EQ(s.m_bReversed, 0);

    // Backward play copies the exchanged entry; the move swaps both coordinates.
    cScrEffectObj move;
    move.Start(5, 1, 0);
    EXPECT_EQ(move.m_bReversed, 1);
    EXPECT_EQ(move.m_pRec, &Database.m_vecScrEffectWork[5]);
    EXPECT_EQ(move.m_nStart, 3);
    EXPECT_EQ(move.m_nEnd, 4);
    move.Start(5, 0, 0);
    EXPECT_EQ(move.m_nStart, 1);
    EXPECT_EQ(move.m_nEnd, 2);
    EXPECT_EQ(m_env->Closes(), 0);

    // A number past the table is reported and runs entry 0, no effect.
    move.Start(9, 0, 0);
    EXPECT_EQ(move.m_nEffect, 0);
    EXPECT_EQ(m_env->Closes(), 1);
}

}  // namespace
