// The demo's key timeline played by the runtime on the demo stage: it closes
// the opening message; the hero walks, rides the ferry over the first gap and
// back, the same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demo_fixture.h"

namespace {

using demotest::cLogLine;
using demotest::MakeDemoTest;
using demotest::ParseStateLog;

TEST_F(MakeDemoTest, KeyTimelineCarriesTheHeroOverTheFirstGap)
{
    const std::string base = "cd '" + dir_.string() + "' && '" RT_RUNTIME_PATH
                             "' --headless --fast --frames 600 --input demo_keys.txt data/stg4/demo.stg4 --state-log ";
    ASSERT_EQ(demotest::RunShell(base + "a.log >/dev/null 2>&1"), 0);
    ASSERT_EQ(demotest::RunShell(base + "b.log >/dev/null 2>&1"), 0);
    const std::string first = test::ReadFile(dir_ / "a.log");
    EXPECT_EQ(first, test::ReadFile(dir_ / "b.log"));

    const std::vector<cLogLine> log = ParseStateLog(first);
    ASSERT_EQ(log.size(), 600u) << first.substr(0, 400);
    const cLogLine& start = log.front();
    // The first frames of play walk plain ground (blocks 3 to 5): 3 dots a frame.
    size_t walk = 0;
    while (walk < log.size() && log[walk].dLeft == start.dLeft) ++walk;
    ASSERT_LT(walk + 10, log.size());
    for (size_t i = walk + 1; i < walk + 10; ++i)
        EXPECT_DOUBLE_EQ(log[i].dLeft - log[i - 1].dLeft, 3.0) << "frame " << log[i].nFrame;
    // Never below the ground row (the gap would drop it two blocks); carried
    // past the gap's far edge (block 23: map dot 1056) and, still riding, at
    // the ground's height at the end.
    double farthest = 0;
    for (const cLogLine& l : log) {
        EXPECT_LT(l.dTop, start.dTop + 1) << "frame " << l.nFrame;
        farthest = std::max(farthest, l.dLeft);
    }
    EXPECT_GT(farthest, (23 + 10) * 32);
    const cLogLine& end = log.back();
    EXPECT_TRUE(end.bRan);
    EXPECT_NEAR(end.dTop, start.dTop, 1.0);
}

}  // namespace
