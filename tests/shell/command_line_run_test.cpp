// The runtime's own command line: --help prints the usage and ends, and a
// mistyped option, or a value one of ours cannot use, ends with the usage
// instead of starting the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;

struct cRun {
    int code = -1;
    std::string out, err;
};

cRun RunWith(const test::TempDir& dir, const std::string& args)
{
    const std::string cmd = "cd '" + dir.Path().string() + "' && " + test::CleanEnv() + " '" RT_RUNTIME_PATH "' " +
                            args + " >out.txt 2>err.txt";
    const int status = std::system(cmd.c_str());
    cRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = test::ReadFile(dir.Path() / "out.txt");
    r.err = test::ReadFile(dir.Path() / "err.txt");
    return r;
}

TEST(CommandLineRun, HelpPrintsTheUsageAndAMistypedOptionEndsWithIt)
{
    test::TempDir dir;
    const cRun help = RunWith(dir, "--help --headless");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--state-log FILE"), std::string::npos) << help.out;
    EXPECT_FALSE(fs::exists(dir.Path() / "Report_Game.txt"));  // nothing started

    for (const char* args : {"--headless --bogus", "--headless --frames", "--headless --frames abc"}) {
        const cRun bad = RunWith(dir, args);
        EXPECT_EQ(bad.code, 2) << args;
        EXPECT_NE(bad.err.find("usage: runtime"), std::string::npos) << args << ": " << bad.err;
        EXPECT_TRUE(bad.out.empty()) << args;
        EXPECT_FALSE(fs::exists(dir.Path() / "Report_Game.txt")) << args;
    }
    const cRun bogus = RunWith(dir, "--bogus");
    EXPECT_NE(bogus.err.find("unknown option --bogus"), std::string::npos) << bogus.err;
}

}  // namespace
