// The lock file of the single-instance check, with a second process holding it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "../support/test_support.h"
#include "platform/text.h"
#include "shell/single_instance.h"

namespace {

// A child of this test program that holds the lock (and names itself, or
// another pid) and waits to be ended.
pid_t HoldLockInChild(const std::string& path, bool bNameOther, pid_t other)
{
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        cSingleInstance held;
        held.Acquire(path, [](const char*, const char*, UINT) { return IDNO; });
        held.AnnounceWindow();
        if (bNameOther) {
            std::string text = std::to_string(other) + "\n";
            FILE* f = fopen(path.c_str(), "r+");
            if (f) {
                fputs(text.c_str(), f);
                fclose(f);
            }
        }
        char c = 1;
        [[maybe_unused]] ssize_t n = write(ready[1], &c, 1);
        for (;;) pause();
    }
    close(ready[1]);
    char c;
    [[maybe_unused]] ssize_t n = read(ready[0], &c, 1);
    close(ready[0]);
    return pid;
}

struct Asked {
    std::vector<std::string> texts;
    int answer = IDYES;
    cSingleInstance::AskFn Fn()
    {
        return [this](const char* text, const char*, UINT) {
            texts.push_back(plat::SjisToUtf8(text));
            return answer;
        };
    }
};

TEST(SingleInstance, FreeLockIsTakenWithoutAsking)
{
    test::TempDir dir;
    Asked asked;
    cSingleInstance a;
    EXPECT_TRUE(a.Acquire("x.lock", asked.Fn()));
    EXPECT_TRUE(a.Held());
    EXPECT_TRUE(asked.texts.empty());
    a.Release();
    cSingleInstance b;
    EXPECT_TRUE(b.Acquire("x.lock", asked.Fn()));
    EXPECT_TRUE(asked.texts.empty());
}

TEST(SingleInstance, NoEndsTheNewStart)
{
    test::TempDir dir;
    pid_t child = HoldLockInChild("x.lock", false, 0);
    Asked asked;
    asked.answer = IDNO;
    cSingleInstance a;
    EXPECT_FALSE(a.Acquire("x.lock", asked.Fn()));
    ASSERT_EQ(asked.texts.size(), 1u);
    EXPECT_NE(asked.texts[0].find("Running this program now. Restart?"), std::string::npos);
    EXPECT_EQ(kill(child, 0), 0);  // still running
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST(SingleInstance, YesEndsTheRunningInstanceAndTakesTheLock)
{
    test::TempDir dir;
    pid_t child = HoldLockInChild("x.lock", false, 0);
    Asked asked;
    cSingleInstance a;
    EXPECT_TRUE(a.Acquire("x.lock", asked.Fn()));
    EXPECT_EQ(asked.texts.size(), 1u);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // Whether or not the lock was free within the wait, the ended instance no
    // longer holds it.
    a.Release();
    EXPECT_TRUE(a.Acquire("x.lock", asked.Fn()));
    EXPECT_TRUE(a.Held());
    EXPECT_EQ(asked.texts.size(), 1u);
}

TEST(SingleInstance, AReusedProcessIdIsNeverEnded)
{
    test::TempDir dir;
    pid_t other = fork();  // another program under a pid the lock file names
    if (other == 0) {
        execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait until the child has become /bin/sleep.
    for (int i = 0; i < 2000 && IsSameProgram(other); ++i) usleep(1000);
    pid_t holder = HoldLockInChild("x.lock", true, other);
    Asked asked;
    cSingleInstance a;
    EXPECT_FALSE(a.Acquire("x.lock", asked.Fn()));
    ASSERT_EQ(asked.texts.size(), 2u);
    EXPECT_EQ(asked.texts[1], "プログラムの終了に失敗しました。");
    EXPECT_EQ(kill(other, 0), 0);
    kill(other, SIGKILL);
    kill(holder, SIGKILL);
    waitpid(other, nullptr, 0);
    waitpid(holder, nullptr, 0);
}

TEST(SingleInstance, NoWindowYetMeansGoOn)
{
    test::TempDir dir;
    // Holding the lock but without a process id written: still starting.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        cSingleInstance held;
        held.Acquire("x.lock", [](const char*, const char*, UINT) { return IDNO; });
        char c = 1;
        [[maybe_unused]] ssize_t n = write(ready[1], &c, 1);
        for (;;) pause();
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    Asked asked;
    cSingleInstance a;
    EXPECT_TRUE(a.Acquire("x.lock", asked.Fn()));
    EXPECT_FALSE(a.Held());  // it does not wait to own the lock
    EXPECT_EQ(kill(child, 0), 0);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
