// The lock file of the single-instance check, with a second process holding it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <csignal>
#include <string>

#include "../support/test_support.h"
#include "shell_fixture.h"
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

// A headless runtime in dir that runs (in real time) until it is ended.
pid_t StartRuntime(const std::filesystem::path& dir)
{
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (chdir(dir.c_str()) != 0) _exit(127);
        execl(RT_RUNTIME_PATH, "runtime", "--headless", "--frames", "100000000", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Ends a runtime the test did not see end (a failed assertion leaves early).
struct cReaper {
    pid_t pid = -1;
    ~cReaper()
    {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The runtime ends within a few seconds; its exit status, -1 when it did not.
int WaitEnded(pid_t pid)
{
    int status = 0;
    for (int i = 0; i < 5000; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        usleep(1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// A headless second start in the folder of a running instance asks as a
// windowed one does; unanswered it says No and leaves the first alone, and
// only an answer Yes ends it. SIGTERM ends a run through its shutdown.
TEST(SingleInstance, HeadlessSecondStartLeavesTheRunningOneUnlessYes)
{
    test::TempDir dir;
    test::MakeProject(dir.Path());
    cReaper reaper;
    pid_t first = reaper.pid = StartRuntime(dir.Path());
    ASSERT_GT(first, 0);
    // Running once its lock names it.
    const auto lock = std::filesystem::path(SingleInstanceLockPath());
    for (int i = 0; i < 5000 && test::ReadFile(lock).empty(); ++i) usleep(1000);
    ASSERT_EQ(test::ReadFile(lock), std::to_string(first) + "\n");

    // The running game's log is its own: a start that ends at the question
    // writes what it said to the terminal.
    std::string firstLog;
    for (int i = 0; i < 5000 && firstLog.find("App : ver") == std::string::npos; ++i, usleep(1000))
        firstLog = test::ReadFile(dir.Path() / "Report_Game.txt");
    ASSERT_NE(firstLog.find("App : ver"), std::string::npos);
    test::RunResult no = test::RunRuntime(dir.Path(), "", "");
    EXPECT_EQ(no.code, 0);
    EXPECT_NE(no.stderrText.find("Box [二重起動] 既に起動しています。"), std::string::npos) << no.stderrText;
    EXPECT_EQ(no.stderrText.find("Frames :"), std::string::npos) << no.stderrText;  // it never started
    EXPECT_EQ(test::ReadFile(dir.Path() / "Report_Game.txt").rfind(firstLog, 0), 0u) << no.log;
    EXPECT_EQ(no.log.find("二重起動"), std::string::npos) << no.log;
    usleep(100 * 1000);
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the running instance was ended";
    EXPECT_EQ(test::ReadFile(lock), std::to_string(first) + "\n");

    kill(first, SIGTERM);
    int status = WaitEnded(first);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);  // through the shutdown, not the signal's default

    first = reaper.pid = StartRuntime(dir.Path());
    ASSERT_GT(first, 0);
    for (int i = 0; i < 5000 && test::ReadFile(lock).empty(); ++i) usleep(1000);
    test::RunResult yes = test::RunRuntime(dir.Path(), "", "--answer 既に起動しています=Yes");
    EXPECT_EQ(yes.code, 0);
    status = WaitEnded(first);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_NE(yes.log.find("Frames : 5"), std::string::npos) << yes.log;  // and went on
}

}  // namespace
