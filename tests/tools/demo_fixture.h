// The demo generator's project written into a fresh current folder, for the
// tests that read it back or run the runtime on it.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../support/test_support.h"
#include "base/record.h"
#include "platform/bmp.h"
#include "platform/fs.h"
#include "platform/options.h"

namespace demotest {

namespace fs = std::filesystem;

inline int RunShell(const std::string& cmd)
{
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The folder the test programs and the runtime are built into.
inline fs::path BuildDir() { return fs::path(RT_RUNTIME_PATH).parent_path(); }

class MakeDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path tool = BuildDir() / "make-demo";
        ASSERT_TRUE(fs::exists(tool)) << tool;
        // The run log and window live in a fresh folder that is the current
        // directory; the project is written there.
        env_ = std::make_unique<test::LogAndWindow>();
        dir_ = fs::current_path();
        ASSERT_EQ(RunShell("'" + tool.string() + "' '" + dir_.string() + "' >/dev/null"), 0);
        plat::Options o;
        o.bHeadless = true;
        plat::SetRunOptions(o);
        nCurVersion = 786;
    }
    void TearDown() override
    {
        nCurVersion = 0;
        plat::SetRunOptions(plat::Options{});
        env_.reset();
    }
    static plat::BmpImage Picture(const char* winPath)
    {
        plat::BmpImage im;
        EXPECT_TRUE(plat::LoadBmp(plat::ResolveProjectPath(winPath), im)) << winPath;
        return im;
    }

    fs::path dir_;
    std::unique_ptr<test::LogAndWindow> env_;
};

}  // namespace demotest
