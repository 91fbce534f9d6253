// The show stage played from the command line with its key timeline: the hero
// walks right through every presentation command, the button closes the
// messages and the picture that wait for it, and the goal clears the stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/golden.h"
#include "demo_fixture.h"
#include "platform/png.h"
#include "platform/text.h"

namespace {

using demotest::cLogLine;
using demotest::MakeDemoTest;
using demotest::ParseStateLog;

constexpr int kStateClear = 4;
constexpr int kFirstPlayFrame = 170;

std::string RunShow(const std::string& dir, const char* input, int frames, const std::string& extra)
{
    return "cd '" + dir + "' && '" RT_RUNTIME_PATH "' --headless --fast --frames " + std::to_string(frames) +
           " --input " + input + " data/stg4/show.stg4 " + extra + " >/dev/null 2>&1";
}

TEST_F(MakeDemoTest, ShowTimelinePlaysEveryPresentationToTheClear)
{
    // The opening message with its escapes expanded, the screen tinted blue
    // under a wave over the tiled layer, and the pictures with the one of id 3
    // replaced by its smaller copy.
    const struct {
        int nFrame;
        const char* szName;
    } shots[] = {{205, "show_escapes"}, {830, "show_tint"}, {1245, "show_pictures"}};
    std::string extra = "--state-log s.log";
    for (const auto& s : shots) extra += " --shot " + std::to_string(s.nFrame) + ":" + s.szName + ".png";
    ASSERT_EQ(demotest::RunShell(RunShow(dir_.string(), "demo_keys_show.txt", 1700, extra)), 0);

    const std::vector<cLogLine> log = ParseStateLog(test::ReadFile(dir_ / "s.log"));
    ASSERT_FALSE(log.empty());
    size_t clear = 0;
    while (clear < log.size() && log[clear].nState != kStateClear) ++clear;
    ASSERT_LT(clear, log.size()) << "the goal was not reached; hero at " << log.back().dLeft;

    const std::string report = test::ReadFile(dir_ / "Report_Game.txt");
    // A clean run log: no bad index, no picture that failed to load.
    EXPECT_EQ(report.find("err V["), std::string::npos) << report;
    EXPECT_EQ(report.find("LoadImage Err"), std::string::npos) << report;
    EXPECT_EQ(report.find(SJ("読み込み失敗")), std::string::npos) << report;

    for (const auto& s : shots) {
        int32_t w = 0, h = 0;
        std::vector<uint32_t> px;
        ASSERT_TRUE(plat::ReadPng((dir_ / (std::string(s.szName) + ".png")).string(), w, h, px)) << s.szName;
        EXPECT_EQ(test::CheckGolden("tools", s.szName, px, w, h), "");
    }
}

TEST_F(MakeDemoTest, ShowOpeningMessageHoldsTheGameUntilTheButton)
{
    // Right held, no button: the hero stops at the first message for good.
    test::WriteFile(dir_ / "right.txt", "1 Right down\n");
    ASSERT_EQ(demotest::RunShell(RunShow(dir_.string(), "right.txt", 400, "--state-log s.log")), 0);
    const std::vector<cLogLine> log = ParseStateLog(test::ReadFile(dir_ / "s.log"));
    ASSERT_GT(log.size(), 300u);
    // Past the frames before play (the last of them frozen too).
    size_t halt = 0;
    while (halt < log.size() && (log[halt].nFrame <= kFirstPlayFrame || log[halt].bRan)) ++halt;
    ASSERT_LT(halt, log.size());
    // The last line is the frame the run ends on, past the frozen ones.
    for (size_t i = halt; i < log.size() && log[i].nFrame <= 400; ++i) {
        EXPECT_FALSE(log[i].bRan) << "frame " << log[i].nFrame;
        EXPECT_EQ(log[i].dLeft, log[halt].dLeft) << "frame " << log[i].nFrame;
    }
}

}  // namespace
