/*
 * Checks how a sequencer steps through patterns of (frame, duration, flag) triplets, where a
 * negative frame is a code such as -2 for loop or -3 for jump. BuildFrom turns vectors into the
 * source table, and Ticks collects what successive Tick calls show. Later tests cover starting
 * under a flag, jumps to a missing pattern, and step sets shared between sequencers. The place in
 * a pattern belongs to one sequencer; the steps may belong to several.
 */
#include "base/anime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/test_support.h"

namespace {

using Triplets = std::vector<int32_t>;

// Builds through the source form: a null-terminated table of triplet arrays.
void BuildFrom(cAnimePattern& anime, const std::vector<Triplets>& patterns)
{
    // The table holds bare pointers into the caller's vectors, and these are gone after the call
    // when a test passes a braced list. Build therefore has to copy the steps, since the tests go
    // on ticking afterwards.
    std::vector<const int32_t*> table;
    for (const Triplets& p : patterns) table.push_back(p.data());
    table.push_back(nullptr);
    anime.Build(table.data());
}

std::vector<int32_t> Ticks(cAnimePattern& anime, int n)
{
    std::vector<int32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(anime.Tick());
    return v;
}

TEST(AnimePattern, TickSequences)
{
    // In the loop case frame 3 lasts 2 ticks. The first Tick counts to 1 and shows 3, the second
    // counts to 2 and shows 4, the third passes the -2 and shows 3 with the count back at 0. Later
    // rounds show 3 twice; the first shows it once, because the start itself is not a Tick.
    struct Case {
        const char* name;
        std::vector<Triplets> patterns;
        std::vector<int32_t> want;
    } cases[] = {
        // The tick that ends a step already shows the next frame.
        {"loop", {{3, 2, 0, 4, 1, 0, -2, 0, 0}}, {3, 4, 3, 3, 4, 3, 3, 4}},
        {"hold keeps the last real frame", {{5, 2, 0, 6, 1, 0, -1, 0, 0}}, {5, 6, 6, 6, 6, 6}},
        {"end code from the tick that reaches it, then stays", {{7, 1, 0, -4, 5, 0}}, {-4, -4, -4, -4, -4, -4, -4, -4}},
        {"other codes stay too", {{1, 2, 0, -9, 0, 0}}, {1, -9, -9, -9}},
        {"hold at step 0 stays", {{-1, 0, 0}}, {-1, -1, -1}},
        {"zero durations are reached at once", {{2, 0, 0, 3, -5, 0, -2, 0, 0}}, {3, 2, 3, 2}},
        // A flagged jump step still starts its target, at step 0.
        {"jump", {{1, 1, 1, -3, 2, 1}, {9, 1, 0, -2, 0, 0}, {20, 2, 0, 21, 2, 0, -2, 0, 0}}, {20, 20, 21, 21, 20, 20, 21}},
    };
    for (const Case& c : cases) {
        test::LogAndWindow env;
        cAnimePattern anime;
        BuildFrom(anime, c.patterns);
        EXPECT_EQ(Ticks(anime, static_cast<int>(c.want.size())), c.want) << c.name;
        // Frame reads the present frame without advancing, so it has to agree with the last Tick.
        EXPECT_EQ(anime.Frame(), c.want.back()) << c.name;
        EXPECT_EQ(env.Closes(), 0) << c.name;
    }
}

TEST(AnimePattern, JumpLandsOnTheTargetPattern)
{
    cAnimePattern anime;
    BuildFrom(anime, {{1, 1, 1, -3, 2, 1}, {9, 1, 0, -2, 0, 0}, {20, 2, 0, -2, 0, 0}});
    // One tick uses up the step of duration 1 and reaches the -3, whose duration field names
    // pattern 2. The target's first step has not been counted yet, so m_nTick is 0.
    anime.Tick();
    EXPECT_EQ(anime.m_nPattern, 2);
    EXPECT_EQ(anime.m_nStep, 0);
    EXPECT_EQ(anime.m_nTick, 0);
}

TEST(AnimePattern, PatternWithoutEndCodeHoldsItsLastStep)
{
    test::LogAndWindow env;
    cAnimePattern anime;
    // Assign takes finished step lists, so this one can lack the code that Build needs to find a
    // pattern's end. Running past the last step must hold frame 2 without a failed index check.
    anime.Assign({cAnimeStepList{{1, 1, 0}, {2, 1, 0}}});
    EXPECT_EQ(Ticks(anime, 4), std::vector<int32_t>({2, 2, 2, 2}));
    EXPECT_EQ(env.Closes(), 0);
}

TEST(AnimePattern, BuildReadsUpToTheFirstCodeAndTheFlagsLowByte)
{
    cAnimePattern anime;
    // The 99s lie behind the -2 and must not become a fourth step. 0x1FF keeps only 0xFF, and 256,
    // whose low byte is 0, comes out unflagged.
    BuildFrom(anime, {{1, 4, 0x1FF, 2, 5, 256, -2, 0, 0, 99, 99, 99}, {-4, 0, 0}});
    ASSERT_EQ(anime.Patterns().Count(), 2);
    const cAnimeStepList& p0 = anime.Patterns().At(0);
    ASSERT_EQ(p0.Count(), 3);
    EXPECT_EQ(p0.At(0).m_nFrame, 1);
    EXPECT_EQ(p0.At(0).m_nDuration, 4);
    EXPECT_EQ(p0.At(0).m_nFlag, 0xFFu);
    EXPECT_EQ(p0.At(1).m_nFlag, 0u);
    EXPECT_EQ(p0.At(2).m_nFrame, -2);
    EXPECT_EQ(anime.Patterns().At(1).Count(), 1);

    // A rebuild starts over; a null table changes nothing.
    anime.Start(1, 1);
    anime.Build(nullptr);
    EXPECT_EQ(anime.m_nPattern, 1);
    BuildFrom(anime, {{8, 1, 0, -1, 0, 0}});
    EXPECT_EQ(anime.Patterns().Count(), 1);
    EXPECT_EQ(anime.m_nPattern, 0);
    EXPECT_EQ(anime.Frame(), 8);
}

TEST(AnimePattern, StartIsRefusedOnAFlaggedStepUnlessForced)
{
    cAnimePattern anime;
    BuildFrom(anime, {{1, 5, 1, -2, 0, 0}, {2, 5, 0, -2, 0, 0}});
    anime.Tick();
    // The running step has flag 1, so both unforced calls return 0 and leave the pattern and the
    // tick count as they were.
    EXPECT_EQ(anime.Start(1, 0), 0);
    EXPECT_EQ(anime.m_nPattern, 0);
    EXPECT_EQ(anime.m_nTick, 1);
    EXPECT_EQ(anime.Change(1, 0), 0);
    EXPECT_EQ(anime.Start(1, 1), 1);
    EXPECT_EQ(anime.m_nPattern, 1);
    EXPECT_EQ(anime.m_nTick, 0);
    EXPECT_EQ(anime.Frame(), 2);
    // Pattern 1's step is not flagged: an unforced start goes through.
    EXPECT_EQ(anime.Start(0, 0), 1);
    EXPECT_EQ(anime.Frame(), 1);
}

TEST(AnimePattern, ChangeToTheCurrentPatternKeepsItRunning)
{
    cAnimePattern anime;
    BuildFrom(anime, {{1, 5, 1, -2, 0, 0}, {2, 5, 0, -2, 0, 0}});
    anime.Tick();
    anime.Tick();
    // Pattern 0 is already running, so Change reports 1 in spite of the flag and leaves the count
    // at 2.
    EXPECT_EQ(anime.Change(0, 0), 1);
    EXPECT_EQ(anime.m_nTick, 2);
    EXPECT_EQ(anime.Change(1, 1), 1);
    EXPECT_EQ(anime.m_nTick, 0);
}

TEST(AnimePattern, NoPatternsTicksZero)
{
    cAnimePattern anime;
    EXPECT_EQ(anime.Tick(), 0);
}

TEST(AnimePattern, JumpToAMissingPatternIsACheckedFailure)
{
    test::LogAndWindow env;
    cAnimePattern anime;
    // The jump names pattern 7 in a table of one. The log line carries the index and the count.
    BuildFrom(anime, {{1, 1, 0, -3, 7, 0}});
    EXPECT_EQ(anime.Tick(), 1);  // carries on with element 0
    EXPECT_GE(env.Closes(), 1);
    EXPECT_NE(env.Log().find("err V[7] ( 1 ,"), std::string::npos);
}

// Sequencers built from one table play one set; a change of one's own steps
// is a copy of its own, and the set lives as long as its last holder.
TEST(AnimePattern, SequencersShareASetUntilOneChangesItsOwn)
{
    static const int32_t kWalk[] = {1, 2, 1, 2, 2, 0, -2, 0, 0};
    static const int32_t kStand[] = {5, 3, 0, -1, 0, 0};
    static const int32_t* const kTable[] = {kWalk, kStand, nullptr};
    cAnimePattern a, b, c;
    a.Build(kTable);
    b.Build(kTable);
    ASSERT_EQ(&a.Patterns(), &b.Patterns());
    c = a;
    EXPECT_EQ(&c.Patterns(), &a.Patterns());
    EXPECT_EQ(Ticks(b, 2), std::vector<int32_t>({1, 2}));
    EXPECT_EQ(a.m_nStep, 0);  // each keeps its own place

    // OwnSteps hands out a writable list, so it first has to part a from the set that b and c
    // still hold; otherwise the 9 would show up in them too.
    a.OwnSteps(0).At(1).m_nFrame = 9;
    EXPECT_NE(&a.Patterns(), &b.Patterns());
    EXPECT_EQ(Ticks(a, 2), std::vector<int32_t>({1, 9}));
    // b goes on from step 1, where its two earlier ticks left it: 2 once more, then the loop back
    // to 1, which shows twice.
    EXPECT_EQ(Ticks(b, 3), std::vector<int32_t>({2, 1, 1}));
    EXPECT_EQ(Ticks(c, 2), std::vector<int32_t>({1, 2}));
    // The sole holder changes its set in place.
    const cAnimeSet* own = &a.Patterns();
    a.OwnSteps(1).At(0).m_nFrame = 6;
    EXPECT_EQ(&a.Patterns(), own);

    // A set given to sequencers stays theirs when its source lets it go.
    cAnimeSetPtr source = cAnimePattern::MakeSet(kTable);
    cAnimePattern d;
    d.Share(source);
    d.Start(1, 1);
    source.reset();
    // Frame 5 lasts three ticks and the -1 then holds it, so the fourth tick still gives 5.
    EXPECT_EQ(Ticks(d, 4), std::vector<int32_t>({5, 5, 5, 5}));
}

TEST(AnimePattern, ATableChangedAtTheSameAddressGetsASetOfItsOwn)
{
    int32_t steps[] = {1, 2, 0, -2, 0, 0};
    const int32_t* const table[] = {steps, nullptr};
    cAnimePattern before, after;
    before.Build(table);
    // Same address, new contents: sharing decided by the address alone would give the second
    // sequencer the old frame 1. The first one keeps its 1 because a set holds copies, not
    // pointers into the table.
    steps[0] = 7;
    after.Build(table);
    EXPECT_NE(&after.Patterns(), &before.Patterns());
    EXPECT_EQ(before.Frame(), 1);
    EXPECT_EQ(after.Frame(), 7);
}

}  // namespace
