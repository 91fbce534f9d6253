// The demo's key timelines count from their stage's first frame; a run that
// reaches the stage through the title and the map plays them later.
#pragma once
#include <filesystem>
#include <sstream>
#include <string>

#include "../support/test_support.h"

namespace demotest {

// The timeline's lines with every frame moved on by `by`.
inline std::string ShiftTimeline(const std::string& text, int by)
{
    std::istringstream in(text);
    std::string out;
    int frame = 0;
    for (std::string rest; in >> frame && std::getline(in, rest);) out += std::to_string(frame + by) + rest + "\n";
    return out;
}

// A stage chosen from the map's stage menu starts 10 frames after the confirm
// (its frame 1 is the confirm's frame + 10): the generator's timeline file
// for that stage, shifted to start there.
inline std::string StageTimeline(const std::filesystem::path& file, int confirmFrame)
{
    return ShiftTimeline(test::ReadFile(file), confirmFrame + 10);
}

}  // namespace demotest
