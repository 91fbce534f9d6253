#include <atomic>
#include <string>

#include "base/thread.h"
#include "platform/msgqueue.h"
#include "shell/game_loop.h"
#include "frame_fixture.h"

namespace {

class cCountingScene : public cScene {
public:
    int32_t Run() override { return ++runs; }
    static inline std::atomic<int> runs{0};
};

class GameLoopTest : public test::ShellTest {
protected:
    void StartLoop(plat::Options o, bool active)
    {
        Reset(o);
        if (o.bFast) plat::UseVirtualClock();  // as the process entry does
        bActiveApp = active ? 1 : 0;
        cCountingScene::runs = 0;
        SetSceneMaker(kSceneTitle, [] { return static_cast<cScene*>(new cCountingScene); });
        ASSERT_EQ(thGame.Start(GameLoop, nullptr), 1);
        ASSERT_TRUE(thGame.PostUntilAccepted(WM_APP, true));
    }
    // Polls (real time, bounded only as a guard against a hang) until done().
    template <class F>
    bool Until(F done)
    {
        for (int i = 0; i < 20000; ++i) {
            if (done()) return true;
            SleepPoll(1);
        }
        return done();
    }
    void TearDown() override
    {
        thGame.Exit();
        ShellTest::TearDown();
    }
    cThread thGame;
};

plat::Options FastRun(int64_t frames)
{
    plat::Options o;
    o.bFast = true;
    o.nFrames = frames;
    return o;
}

TEST_F(GameLoopTest, InactiveApplicationRunsNoFramesAndResumesOnActivation)
{
    StartLoop(FastRun(-1), false);
    // Each idle turn sleeps 1 ms of the game thread's (virtual) clock.
    ASSERT_TRUE(Until([] { return timeGetTime() >= 200; }));
    EXPECT_EQ(nFrameCount, 0);
    EXPECT_EQ(cCountingScene::runs, 0);

    bActiveApp = 1;
    ASSERT_TRUE(Until([] { return cCountingScene::runs >= 5; }));
    EXPECT_TRUE(thGame.Exit());
    EXPECT_GE(nFrameCount, 5);
}

// 600 frames at 60 fps under DirectDraw pacing: each frame falls due 1000 / 60
// ms (integer) after the one before, the first at once.
TEST_F(GameLoopTest, FastHeadlessRunEndsAfterItsFramesOnTheScheduleTime)
{
    // Active from the start, so no idle turn moves the clock.
    StartLoop(FastRun(600), true);
    ASSERT_TRUE(Until([&] { return env.Closes() == 1; }));
    EXPECT_EQ(FramesPresented(), 600u);
    EXPECT_EQ(cCountingScene::runs, 600);
    const DWORD schedule = 599 * (1000 / 60);
    EXPECT_EQ(timeGetTime(), schedule);
    EXPECT_NE(env.Log().find("Frames : 600 (" + std::to_string(schedule) + " ms)"), std::string::npos);

    // No further frame while the close is on its way; WM_QUIT ends the loop.
    EXPECT_TRUE(thGame.Exit());
    EXPECT_EQ(FramesPresented(), 600u);
    EXPECT_EQ(env.Closes(), 1);
}

TEST_F(GameLoopTest, FrameThatFailsClosesTheProgramAndEndsTheLoop)
{
    StartLoop(FastRun(-1), false);
    FrameGfx().PrimaryLost = [] { return true; };
    FrameGfx().DDRestore = [] { return false; };
    bActiveApp = 1;
    ASSERT_TRUE(Until([&] { return !thGame.IsRunning(); }));
    EXPECT_EQ(env.Closes(), 1);
    EXPECT_EQ(cCountingScene::runs, 0);
}

}  // namespace
