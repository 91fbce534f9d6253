// The demo generator's damaged copies of the demo stage (odd hit kinds,
// effects and item sources, gravities, speed levels, time limits) each play
// 120 frames headless and end normally.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "../tools/demo_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(DamagedStageRun, EveryCopyPlaysAndEndsNormally)
{
    test::TempDir dir;
    ASSERT_EQ(demotest::WriteDemoProject(dir.Path()), 0);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path() / "data" / "stg4")) {
        const std::string name = e.path().filename().string();
        if (name.rfind("damaged-", 0) == 0) names.push_back(name);
    }
    ASSERT_GE(names.size(), 8u);
    for (const std::string& name : names) {
        auto r = test::RunRuntime(dir.Path(), "", "data/stg4/" + name, 120);
        EXPECT_EQ(r.code, 0) << name << "\n" << r.log;
    }
}

}  // namespace
