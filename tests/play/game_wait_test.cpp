/*
 * Setting a wait must store mode, key flag and frames, restart the count at 0, and give the key
 * guard 10 steps only to a message that waits for a key and does not refuse the guard.
 */
#include "play/game_wait.h"

#include <gtest/gtest.h>

namespace {

TEST(GameWait, SetGuardsOnlyAMessageThatWaitsForAKey)
{
    struct Case {
        int32_t mode, waitKey, noGuard;
        int32_t guard;
    } cases[] = {
        {kWaitMessage, 1, 0, 10}, {kWaitMessage, 1, 1, 0}, {kWaitMessage, 0, 0, 0},
        {kWaitGame, 1, 0, 0},     {kWaitEffect, 1, 0, 0},  {kWaitExtraLife, 1, 0, 0},
    };
    for (const Case& c : cases) {
        cGameWait w;
        // Left-over values, so a Set that skips either reset shows.
        w.m_nWaitCount = 9;
        w.m_nKeyGuard = 3;
        w.Set(c.mode, c.waitKey, 42, c.noGuard);
        EXPECT_EQ(w.m_nKeyGuard, c.guard) << c.mode << " " << c.waitKey << " " << c.noGuard;
        EXPECT_EQ(w.m_nWaitMode, c.mode);
        EXPECT_EQ(w.m_bWaitKey, c.waitKey);
        EXPECT_EQ(w.m_nWaitFrames, 42);
        EXPECT_EQ(w.m_nWaitCount, 0);
    }
}

}  // namespace
