// Putting the live save data into its starting state for a new game, and the
// title's requests to the user-interface thread that open a stage or replay.
#pragma once
#include <cstdint>

class cSaveData;

// Lives at a stage start in a play mode: where the mode gives unlimited lives
// (or bUnlimited asks for them) both fields hold 999999; else the stage starts
// with the mode's starting lives, one of which is the life being played.
void SetStartLives(cSaveData& save, int32_t mode, bool bUnlimited);

// A new story game: the reset, the world map's start, round 0, story lives.
void NewStoryGame();

// The stage-file dialog and load on the user-interface thread; 1 when a stage
// was loaded, 0 when the dialog was cancelled or the file refused.
int RequestStageFileDialog();
