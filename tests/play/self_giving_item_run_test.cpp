// The demo stage with a coin whose commands hand out the coin itself, played
// with the demo's key timeline: the pick-up ends in its frame, play goes on,
// and the run log gets one line for the run that hit the bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "../tools/demo_fixture.h"
#include "base/record_file.h"
#include "stage/stage.h"

namespace {

namespace fs = std::filesystem;

class SelfGivingItemRun : public demotest::MakeDemoTest {};

TEST_F(SelfGivingItemRun, APickUpThatGivesItselfEndsAndPlayGoesOn)
{
    // The stage file itself, read and written by its own record.
    const int32_t version = nFileVersion;
    cStage stage;
    ASSERT_EQ(stage.LoadFile("data\\stg4\\demo.stg4_000"), 1) << env_->Log();
    int16_t coin = -1;
    for (size_t i = 0; i < stage.m_vecItemPal.size(); ++i)
        if (stage.m_vecItemPal[i].m_strName == "Coin") coin = static_cast<int16_t>(i);
    ASSERT_GE(coin, 0);
    // Four get-item (stage, coin) commands: 4 + 4^2 + ... + 4^16 runs without
    // a bound on the whole.
    cFlowCmd give;
    give.m_nList = 1;
    give.m_nKind = 10;
    give.m_vecParam = {1, coin};
    const std::vector<cFlowCmd> gives(4, give);
    stage.m_vecItemPal[static_cast<size_t>(coin)].m_vecCmd = gives;
    int placed = 0;
    for (cItemDef& it : stage.m_vecItemPlace) {
        if (it.m_nLinkSrc != kPalStage || it.m_nLinkIdx != coin) continue;
        it.m_vecCmd = gives;
        ++placed;
    }
    ASSERT_GT(placed, 0);
    ASSERT_EQ(stage.SaveFile("data\\stg4\\demo.stg4_000"), 1) << env_->Log();
    nFileVersion = version;

    const test::RunResult r =
        test::RunRuntime(dir_, "", "--input demo_keys.txt --state-log log.txt data/stg4/demo.stg4_000", 300);
    ASSERT_EQ(r.code, 0) << r.log.substr(0, 2000);
    const std::vector<demotest::cLogLine> lines = demotest::ParseStateLog(test::ReadFile(dir_ / "log.txt"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().nFrame, 300);  // past the first coin's pick-up
    // Each coin taken writes one line; the log stays small.
    size_t bounded = 0;
    for (size_t at = r.log.find("item commands:"); at != std::string::npos; at = r.log.find("item commands:", at + 1))
        ++bounded;
    EXPECT_GE(bounded, 1u) << r.log;
    EXPECT_LE(bounded, 2u) << r.log;
    EXPECT_LT(fs::file_size(dir_ / "Report_Game.txt"), 16384u);
    EXPECT_EQ(r.log.find("\r\n\r\n"), std::string::npos) << r.log;
}

}  // namespace
