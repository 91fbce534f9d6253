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

// New game from the title; a step right onto the demo stage, whose menu
// opens at once on its lower item; up to the upper one, confirmed on frame
// kDemoStageConfirm. Played on with demo_keys_goal.txt, the stage's clear
// screen takes a confirm from frame kDemoStageCleared on.
inline constexpr const char* kNewGameOntoTheDemoStage =
    "80 Z down\n82 Z up\n200 Right down\n202 Right up\n280 Up down\n282 Up up\n300 Z down\n302 Z up\n";
inline constexpr int kDemoStageConfirm = 300;
inline constexpr int kDemoStageCleared = 1480;

// From the map on frame `at`: the map menu's save into slot 1 (the list opens
// on the last used slot, the first for a new game; "yes" is the upper item,
// the cursor opens on "no"), out of the slot list, down to "to the title" and
// yes. The title shows 380 frames after `at`.
inline std::string SaveIntoSlot1AndLeave(int at)
{
    return ShiftTimeline("0 X down\n2 X up\n60 Z down\n62 Z up\n100 Z down\n102 Z up\n130 Up down\n132 Up up\n"
                         "160 Z down\n162 Z up\n240 X down\n242 X up\n280 Down down\n282 Down up\n"
                         "290 Down down\n292 Down up\n300 Down down\n302 Down up\n320 Z down\n322 Z up\n"
                         "350 Up down\n352 Up up\n370 Z down\n372 Z up\n",
                         at);
}

}  // namespace demotest
