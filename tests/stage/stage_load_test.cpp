/*
 * Loads stage files from disk with LoadStageFile and checks what a player would get: the global
 * Stage, the settings copied to StageLoaded, and the messages in the run log. Each test writes its
 * files below the working directory, loads them by their Windows-style names and looks at the
 * return value, 1 for success and 0 for failure. The failures tested here return to the caller
 * without closing the program. Stage and StageLoaded are globals, so what one load leaves behind
 * can reach the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "../support/test_support.h"
#include "base/path.h"
#include "platform/fs.h"
#include "platform/options.h"
#include "platform/text.h"
#include "shell/threads.h"
#include "stage_test_support.h"

namespace {

using stagetest::StageFile;
using stagetest::StageFileAt;

class StageLoadTest : public stagetest::StageTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the options and StageLoaded are
        // changed only while it is in force.
        stagetest::StageTest::SetUp();
        plat::Options o;
        o.bHeadless = true;  // boxes go to the run log
        plat::SetRunOptions(o);
        StageLoaded.SetDefault();
    }
    void TearDown() override
    {
        plat::SetRunOptions(plat::Options{});
        // StageLoaded outlives the test, so it is reset here as well and leaves no settings to
        // later tests.
        StageLoaded.SetDefault();
        stagetest::StageTest::TearDown();
    }
    // The log holds Shift-JIS text while the literals in this source are UTF-8, so the log is
    // converted before the search.
    bool Logged(const char* utf8) { return plat::SjisToUtf8(env_.Log()).find(utf8) != std::string::npos; }

    static cStage Playable(int32_t width)
    {
        // The rich stage has a player placement with a graphic, without which a load is refused.
        // The width serves as a mark that tells which file was loaded.
        cStage s = stagetest::RichStage();
        s.m_nWidth = width;
        return s;
    }

    // A member is built before SetUp runs and destroyed after TearDown, so messages from both are
    // still caught.
    test::LogAndWindow env_;
};

TEST_F(StageLoadTest, LoadsTheHighestNumberedFileAndCopiesTheSettings)
{
    cStage two = Playable(40);
    cStage ten = Playable(77);
    test::WriteFile("data/stg4/Forest.stg4_002", StageFile(two));
    test::WriteFile("data/stg4/Forest.stg4_010", StageFile(ten));
    // With 1 as second argument the name is a stem to which a number is added: of _002 and _010
    // the higher wins, which the width 77 shows. With 0 the name is used as it stands.
    ASSERT_EQ(LoadStageFile("data\\stg4\\Forest.stg4", 1, &StageLoaded), 1);
    EXPECT_EQ(Stage.m_nWidth, 77);
    EXPECT_EQ(Stage.m_strFile, "data\\stg4\\Forest.stg4_010");
    EXPECT_EQ(Stage.m_bLoaded, 1);
    EXPECT_EQ(StageLoaded.m_nWidth, 77);
    EXPECT_EQ(StageLoaded.m_vecBackground.size(), Stage.m_vecBackground.size());
    EXPECT_EQ(StageLoaded.m_rule[2].m_nTop, Stage.m_rule[2].m_nTop);
    // The copy takes the settings only, so palettes and placements stay empty here although Stage
    // itself has them.
    EXPECT_TRUE(StageLoaded.m_vecBlockPal.empty() && StageLoaded.m_vecCharaPlace.empty());
    EXPECT_FALSE(Stage.m_vecCharaPlace.empty());
    EXPECT_EQ(env_.Closes(), 0);
}

TEST_F(StageLoadTest, NoNumberedFileFailsWithoutABox)
{
    // Finding no numbered file is a quiet failure, unlike a missing file named in full, which the
    // next test expects to be reported.
    EXPECT_EQ(LoadStageFile("data\\stg4\\None.stg4", 1, &StageLoaded), 0);
    EXPECT_EQ(env_.Log().find("Box"), std::string::npos);
}

TEST_F(StageLoadTest, MissingOrUnreadableFileShowsTheReadFailure)
{
    EXPECT_EQ(LoadStageFile("data\\stg4\\None.stg4_000", 0, nullptr), 0);
    EXPECT_TRUE(Logged("ステージファイル data\\stg4\\None.stg4_000 の読み込みに失敗しました！"));

    // Damage the trailer check cannot see: a cut file of version 173.
    cStage s = stagetest::WithoutFlows(Playable(30));
    std::string file = StageFileAt(s, 173);
    // Version 173 has a trailer that is not compared, so the half file gets as far as the reader
    // and fails there.
    test::WriteFile("data/stg4/Cut.stg4_000", file.substr(0, file.size() / 2));
    EXPECT_EQ(LoadStageFile("data\\stg4\\Cut.stg4_000", 0, nullptr), 0);
    EXPECT_TRUE(Logged("Cut.stg4_000 の読み込みに失敗しました！"));
    EXPECT_EQ(Stage.m_bLoaded, 0);
    EXPECT_EQ(env_.Closes(), 0);
}

TEST_F(StageLoadTest, AFileThePlayerNamesMayLieOutsideTheProject)
{
    // The project is a folder of its own here; the stage lies beside it.
    namespace fs = std::filesystem;
    // Taken before ScopedCwd changes the working directory; afterwards current_path would give the
    // project folder instead.
    const fs::path top = fs::current_path();
    cStage far = Playable(44);
    test::WriteFile(top / "elsewhere" / "Far.stg4_002", StageFile(far));
    test::ScopedCwd project(top / "proj");

    const std::string absolute = plat::ToWinPath((top / "elsewhere" / "Far.stg4").string());
    for (const std::string& name : {absolute, std::string("..\\elsewhere\\Far.stg4")}) {
        // Clears the width left by the round before, so that the 44 must come from this load.
        Stage.SetDefault();
        ASSERT_EQ(LoadStageFile(name, 1, &StageLoaded, ePathScope::Anywhere), 1) << name;
        EXPECT_EQ(Stage.m_nWidth, 44);
        // Kept in the relative form, from which the stage opens again.
        EXPECT_EQ(Stage.m_strFile.substr(0, 13), "..\\elsewhere\\") << Stage.m_strFile;
        // The kept name already includes its number, so it is opened with 0 as second argument.
        EXPECT_EQ(LoadStageFile(Stage.m_strFile, 0, nullptr, ePathScope::Anywhere), 1);
    }
    // A path a project file names stays inside the project.
    Stage.SetDefault();
    // Without the scope argument the same existing file is refused, so the failure is due to the
    // path and not to the file.
    EXPECT_EQ(LoadStageFile("..\\elsewhere\\Far.stg4_002", 0, nullptr), 0);
    EXPECT_EQ(Stage.m_bLoaded, 0);
}

// A stage is outside input: a count beyond what its version stores, in the
// settings or in a record inside them, fails the load with its box and never
// closes the game through a bad index.
TEST_F(StageLoadTest, ASurplusCountFailsTheLoadWithoutAClose)
{
    cStage s = Playable(30);
    const std::string good = StageFile(s);
    std::string inSettings = good;
    // Bytes 0 to 3 hold the version, so byte 4 is the low byte of the first count in the settings,
    // which now claims one entry too many.
    ++inSettings[4];
    // The first removal rule follows the settings and the five result kinds.
    std::string inRule = good;
    // The offset skips the version (4), the settings image, the count of result kinds (4) and the
    // five kinds (20), and so lands on the low byte of the rule's first count.
    ++inRule[4 + s.ImageSize() + 4 + 4 * kResultKindCount];
    for (const std::string* bytes : {&inSettings, &inRule}) {
        SCOPED_TRACE(bytes == &inSettings ? "settings" : "rule");
        test::WriteFile("data/stg4/Surplus.stg4_000", *bytes);
        EXPECT_EQ(LoadStageFile("data\\stg4\\Surplus.stg4_000", 0, &StageLoaded), 0);
        EXPECT_EQ(Stage.m_bLoaded, 0);
    }
    EXPECT_TRUE(Logged("ステージファイル data\\stg4\\Surplus.stg4_000 の読み込みに失敗しました！"));
    EXPECT_TRUE(Logged("data\\stg4\\Surplus.stg4_000 : the file holds more entries than its version stores; it is "
                       "not used"));
    EXPECT_FALSE(Logged("err V["));
    EXPECT_FALSE(Logged("keeps its previous values"));
    EXPECT_EQ(env_.Closes(), 0);
    // The same file whole still loads.
    test::WriteFile("data/stg4/Surplus.stg4_000", good);
    // Loading the good bytes under the same name shows that the refusals left nothing behind that
    // blocks a later load.
    EXPECT_EQ(LoadStageFile("data\\stg4\\Surplus.stg4_000", 0, &StageLoaded), 1);
}

// Levels from 20 on give that many sub-steps; only absurd ones are bounded.
TEST_F(StageLoadTest, SpeedLevelsOfTwentyAndMorePlayThatManySubSteps)
{
    struct Case {
        int32_t level, wantLevel, wantSteps;
        double wantMaxSpeed;
    } cases[] = {{25, 25, 25, 150}, {19, 19, 9, 60}, {100, 100, 100, 600}, {5000, 100, 100, 600}, {-3, 1, 1, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        cStage s = Playable(30);
        s.m_nSpeedLevel = c.level;
        test::WriteFile("data/stg4/Fast.stg4_000", StageFileAt(s, kStageVersion));
        ASSERT_EQ(LoadStageFile("data\\stg4\\Fast.stg4_000", 0, &StageLoaded), 1);
        EXPECT_EQ(Stage.m_nSpeedLevel, c.wantLevel);
        EXPECT_EQ(Stage.m_nSubSteps, c.wantSteps);
        EXPECT_EQ(Stage.m_nTenthSteps, 6 * c.wantSteps);
        EXPECT_DOUBLE_EQ(Stage.m_dMaxSpeed, c.wantMaxSpeed);
        EXPECT_EQ(StageLoaded.m_nSpeedLevel, c.wantLevel);
        // Written back with the level it plays at.
        cStage back;
        // Stage is written and read once more, so a level of 5000 has to be stored as 100 and not
        // as the number first found in the file.
        ASSERT_TRUE(stagetest::ReadStageBytes(back, StageFile(Stage)));
        EXPECT_EQ(back.m_nSpeedLevel, c.wantLevel);
        EXPECT_EQ(back.m_nSubSteps, c.wantSteps);
    }
}

TEST_F(StageLoadTest, TrailerIsCheckedFromVersion174On)
{
    cStage s = stagetest::WithoutFlows(Playable(30));
    std::string v173 = StageFileAt(s, 173);
    // Overwrites only the trailer, so everything before it still reads correctly.
    std::memset(v173.data() + v173.size() - 4, 0x11, 4);
    test::WriteFile("data/stg4/Old.stg4_000", v173);
    EXPECT_EQ(CheckStageTrailer("data\\stg4\\Old.stg4_000"), 1);
    EXPECT_EQ(LoadStageFile("data\\stg4\\Old.stg4_000", 0, nullptr), 1) << "the value is not examined by the read";

    std::string v786 = StageFile(s);
    std::memset(v786.data() + v786.size() - 4, 0x11, 4);
    test::WriteFile("data/stg4/Bad.stg4_000", v786);
    // A mark in the global stage: had the reader touched the settings before the trailer was
    // checked, the 5 would be gone.
    Stage.m_nWidth = 5;
    EXPECT_EQ(LoadStageFile("data\\stg4\\Bad.stg4_000", 0, nullptr), 0);
    EXPECT_TRUE(Logged("ステージファイル data\\stg4\\Bad.stg4_000 が破損しています！"));
    EXPECT_EQ(Stage.m_nWidth, 5) << "refused before any reading";
    EXPECT_EQ(env_.Closes(), 0) << "the caller decides whether the program ends";

    // These bytes are 0x312, which is version 786 in little-endian order. The file ends there, so
    // a version that needs a trailer has none.
    test::WriteFile("data/stg4/Tiny.stg4_000", std::string("\x12\x03\0\0", 4));
    EXPECT_EQ(CheckStageTrailer("data\\stg4\\Tiny.stg4_000"), 0);
    // A missing file passes this check, which leaves it to the load to report a read failure
    // instead of damage.
    EXPECT_EQ(CheckStageTrailer("data\\stg4\\Missing.stg4_000"), 1);
}

TEST_F(StageLoadTest, AStageWithoutAHeroIsRefusedWithoutAClose)
{
    cStage s = Playable(30);
    s.m_vecCharaPlace[0].m_nChip = 0;  // the only player placement has no graphic
    test::WriteFile("data/stg4/NoHero.stg4_000", StageFile(s));
    // The 99 must survive, since the settings may be copied only once the stage has proved
    // playable.
    StageLoaded.m_nWidth = 99;
    EXPECT_EQ(LoadStageFile("data\\stg4\\NoHero.stg4_000", 0, &StageLoaded), 0);
    EXPECT_TRUE(Logged("主人公が配置されていないのでプレイできません！"));
    EXPECT_EQ(env_.Closes(), 0);
    EXPECT_EQ(StageLoaded.m_nWidth, 99);
}

TEST_F(StageLoadTest, StagesLoadedOneAfterAnotherKeepWhatOlderFilesLack)
{
    cStage first = Playable(50);
    for (auto& r : first.m_rule) r.m_bRight = 1;
    test::WriteFile("data/stg4/A.stg4_000", StageFile(first));
    cStage old = stagetest::WithoutFlows(Playable(25));
    for (auto& r : old.m_rule) r.m_bRight = 0;
    test::WriteFile("data/stg4/B.stg4_000", StageFileAt(old, 124));
    // The order matters: A supplies m_bRight, which the rules of version 124 in B do not store.
    // LoadStageFile must therefore not reset Stage between loads.
    ASSERT_EQ(LoadStageFile("data\\stg4\\A.stg4_000", 0, &StageLoaded), 1);
    ASSERT_EQ(LoadStageFile("data\\stg4\\B.stg4_000", 0, &StageLoaded), 1);
    EXPECT_EQ(Stage.m_nWidth, 25);
    EXPECT_EQ(Stage.m_rule[1].m_bRight, 1);
    EXPECT_EQ(StageLoaded.m_rule[1].m_bRight, 1);
}

TEST_F(StageLoadTest, AbsoluteNamesAreMadeRelative)
{
    cStage s = Playable(30);
    test::WriteFile("data/stg4/Abs.stg4_000", StageFile(s));
    std::string name = "data\\stg4\\Abs.stg4_000";
    // PathToAbsolute rewrites the name in place. The load then accepts it under the default scope
    // because it lies inside the project.
    ASSERT_EQ(PathToAbsolute(name), 1);
    ASSERT_EQ(LoadStageFile(name, 0, nullptr), 1);
    EXPECT_EQ(Stage.m_strFile, ".\\data\\stg4\\Abs.stg4_000");
}

}  // namespace
