// The demo's stage and world map: which files they are and what they hold.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "stage/block.h"
#include "stage/chara_def.h"
#include "stage/stage.h"

namespace demo {

// The one stage; the world map's node names it without its number.
inline constexpr const char* kStageFile = "data\\stg4\\demo.stg4_000";
inline constexpr const char* kStageMapName = "data\\stg4\\demo.stg4";
inline constexpr const char* kStageName = "Demo Stage";

// The challenge stages: small stages of one screen, each cleared at its goal;
// stage n is "data\stg4\cNN-1.stg4_000".
inline constexpr int kChallengeStages = 2;
inline constexpr int kChallengeWidth = 20;

// The stage's size in blocks: a screen high, three screens wide.
inline constexpr int kStageWidth = 60;
inline constexpr int kStageHeight = 15;

// The node of the stage on the world map (the walker starts beside it), its
// cleared flag, and further along the row a gate that opens once it is
// cleared and the two-part stage behind the gate.
inline constexpr int kMapWidth = 32;
inline constexpr int kMapHeight = 20;
inline constexpr int kMapNodeX = 10;
inline constexpr int kMapNodeY = 7;
inline constexpr int kStageClearFlag = 1;
inline constexpr int kMapGateX = 12;
inline constexpr int kMapTwoPartX = 14;
inline constexpr int kTwoPartClearFlag = 2;
inline constexpr const char* kTwoPartMapName = "data\\stg4\\demo2-1.stg4";
inline constexpr const char* kTwoPartName = "Two Parts";
// Its parts: the goal of part 1 asks for part 2, part 2's goal ends the run.
inline constexpr const char* kTwoPartFile1 = "data\\stg4\\demo2-1.stg4_000";
inline constexpr const char* kTwoPartFile2 = "data\\stg4\\demo2-2.stg4_000";

// A stage of one screen in eight layers, whose hero sees a circle around it.
inline constexpr const char* kLayerStageFile = "data\\stg4\\layers.stg4_000";

// A crowded stage of 1000 x 60 blocks for measuring the cost of a frame.
inline constexpr const char* kHeavyStageFile = "data\\stg4\\heavy.stg4_000";

// The third stage of the world map: a walk to the goal past the gameplay
// kinds the other stages leave out (demo_arena.cpp), and its key timeline.
inline constexpr const char* kArenaFile = "data\\stg4\\arena.stg4_000";
inline constexpr const char* kArenaMapName = "data\\stg4\\arena.stg4";
inline constexpr const char* kArenaName = "Arena";
inline constexpr int kArenaClearFlag = 3;
inline constexpr const char* kArenaKeysFile = "demo_keys_arena.txt";
// The fourth: the presentation kinds; its clear ends the story.
inline constexpr const char* kShowMapName = "data\\stg4\\show.stg4";
inline constexpr const char* kShowName = "Show";
inline constexpr int kShowClearFlag = 4;
inline constexpr int kMapArenaX = 16;
inline constexpr int kMapShowX = 18;

// What the demo stage's writer shares with the other stages: the hero with
// its flows, the palettes, and the reach of object creation.
cCharaDef MakeDemoHero();
void FillDemoPalettes(cStage& s);
void SetDemoCreationArea(cStage& s);

// A placement takes every property of its stage palette entry, as the
// editor places them.
template <class T>
T Placed(const std::vector<T>& palette, int16_t index, int x, int y)
{
    T p = palette[static_cast<size_t>(index)];
    p.m_nLinkSrc = kPalStage;
    p.m_nLinkIdx = index;
    std::fill(p.m_vecLinkFlag.begin(), p.m_vecLinkFlag.end(), 1);
    p.m_nX = static_cast<int16_t>(x);
    p.m_nY = static_cast<int16_t>(y);
    return p;
}

}  // namespace demo
