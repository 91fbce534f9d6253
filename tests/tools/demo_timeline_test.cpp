// A key timeline played by the runtime on the demo stage: the hero walks,
// jumps the first gap and lands beyond it, the same on every run.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "demo_fixture.h"

namespace {

using demotest::MakeDemoTest;

struct cLogLine {
    int nFrame = 0;
    double dLeft = 0, dTop = 0;
    bool bRan = false;  // the play logic ran on this frame
};

std::vector<cLogLine> ParseStateLog(const std::string& text)
{
    std::vector<cLogLine> lines;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        cLogLine l;
        double camX, camY;
        char hash[32], frozen[4];
        if (std::sscanf(row.c_str(), "%d %lf %lf %lf %lf %31s %3s", &l.nFrame, &l.dLeft, &l.dTop, &camX, &camY, hash,
                        frozen) != 7)
            continue;
        l.bRan = frozen[0] == '-';
        lines.push_back(l);
    }
    return lines;
}

TEST_F(MakeDemoTest, KeyTimelineWalksTheHeroOverTheFirstGap)
{
    // Right held from the start; Z held for the higher jump just before the
    // first gap (blocks 20 to 22). The stage starts moving at about frame 168
    // and the conveyor slows the walk, so the hero takes off near the gap's
    // edge at frame 358: about six frames of slack either way. (The demo's
    // own timeline rides the ferry across instead.)
    test::WriteFile(dir_ / "gap_keys.txt", "1 Right down\n358 Z down\n378 Z up\n400 Right up\n");
    const std::string base = "cd '" + dir_.string() + "' && '" RT_RUNTIME_PATH
                             "' --headless --fast --frames 400 --input gap_keys.txt data/stg4/demo.stg4 --state-log ";
    ASSERT_EQ(demotest::RunShell(base + "a.log >/dev/null 2>&1"), 0);
    ASSERT_EQ(demotest::RunShell(base + "b.log >/dev/null 2>&1"), 0);
    const std::string first = test::ReadFile(dir_ / "a.log");
    EXPECT_EQ(first, test::ReadFile(dir_ / "b.log"));

    const std::vector<cLogLine> log = ParseStateLog(first);
    ASSERT_EQ(log.size(), 400u) << first.substr(0, 400);
    const cLogLine& start = log.front();
    // The first frames of play walk plain ground (blocks 3 to 5): 3 dots a frame.
    size_t walk = 0;
    while (walk < log.size() && log[walk].dLeft == start.dLeft) ++walk;
    ASSERT_LT(walk + 10, log.size());
    for (size_t i = walk + 1; i < walk + 10; ++i)
        EXPECT_DOUBLE_EQ(log[i].dLeft - log[i - 1].dLeft, 3.0) << "frame " << log[i].nFrame;
    // Never below the ground row (the gap would drop it two blocks), and at the
    // end standing on the ground past the gap's far edge (block 23, 20 blocks
    // beyond the start).
    for (const cLogLine& l : log) EXPECT_LT(l.dTop, start.dTop + 1) << "frame " << l.nFrame;
    const cLogLine& end = log.back();
    EXPECT_TRUE(end.bRan);
    EXPECT_GT(end.dLeft, start.dLeft + 20 * 32);
    EXPECT_NEAR(end.dTop, start.dTop, 1.0);
}

}  // namespace
