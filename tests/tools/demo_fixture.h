// The demo generator's project written into a fresh current folder, for the
// tests that read it back or run the runtime on it.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_support.h"
#include "base/record.h"
#include "base/record_file.h"
#include "platform/bmp.h"
#include "platform/fs.h"
#include "platform/options.h"
#include "project/save_data.h"

namespace demotest {

namespace fs = std::filesystem;

inline int RunShell(const std::string& cmd)
{
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The folder the test programs and the runtime are built into.
inline fs::path BuildDir() { return fs::path(RT_RUNTIME_PATH).parent_path(); }

// Writes the demo project into dir with make-demo; its exit code.
inline int WriteDemoProject(const fs::path& dir)
{
    return RunShell("'" + (BuildDir() / "make-demo").string() + "' '" + dir.string() + "' >/dev/null");
}

// One line of the runtime's --state-log for a frame of the game-play scene.
struct cLogLine {
    int nFrame = 0;
    double dLeft = 0, dTop = 0;
    bool bRan = false;  // the play logic ran on this frame
    int nState = -1;    // the scene state
};

inline std::vector<cLogLine> ParseStateLog(const std::string& text)
{
    std::vector<cLogLine> lines;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        cLogLine l;
        double camX, camY;
        char hash[32], frozen[4];
        if (std::sscanf(row.c_str(), "%d %lf %lf %lf %lf %31s %3s %d", &l.nFrame, &l.dLeft, &l.dTop, &camX, &camY,
                        hash, frozen, &l.nState) != 8)
            continue;
        l.bRan = frozen[0] == '-';
        lines.push_back(l);
    }
    return lines;
}

// The scene (outside the game) or the game state of every state-log line,
// with repeats folded: what the run went through.
inline std::vector<std::string> Stages(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream cols(line);
        std::string frame, c2, c3, c4, c5, c6, c7, state;
        cols >> frame >> c2 >> c3;
        std::string what = c2 == "scene" ? "scene " + c3 : ((cols >> c4 >> c5 >> c6 >> c7 >> state), "game " + state);
        if (out.empty() || out.back() != what) out.push_back(what);
    }
    return out;
}

// A story slot as the runtime reads it.
inline cSaveData ReadSlot(const fs::path& slot)
{
    const int32_t version = nCurVersion;
    nCurVersion = kSaveVersion;
    cSaveData save;
    EXPECT_EQ(save.ReadSaveFile(slot.string()), eSaveFile::Whole) << slot;
    nCurVersion = version;
    return save;
}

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
        ASSERT_EQ(WriteDemoProject(dir_), 0);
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
