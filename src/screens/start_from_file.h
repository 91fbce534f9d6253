// Playing one stage file directly (the FreeStage setting or the command line):
// the progress of a single-stage play, and the stage through the loader.
#pragma once
#include <cstdint>
#include <string>

// Set by the stage-select screen when it starts a stage from its list; read
// by the game-play scene. A stage opened directly clears it.
extern int32_t bStageFromList;

// 1 with the stage loaded into Stage (its settings into StageLoaded) and the
// progress set for it; 0 after the loader's message.
int StartFromFile(const std::string& path, int32_t bLatestVersion);

// What start-up sets after a direct start: free play with rankings, from the
// free-play title item, straight into the game-play scene.
void EnterFreePlay();
