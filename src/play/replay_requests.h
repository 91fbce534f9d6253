// The replay hot keys and the replay requests between the game thread and the
// user-interface thread.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// F1 saves this play, F2 the previous one (game thread or thPause, once a
// frame). 1 when it ran a save request: the caller skips the rest of its frame.
int32_t ReplayHotkeys();
// Resets the program's one refusal counter (a fresh run of the program).
void ResetReplayHotkeys();

// Proposes a free name in "user_data\rpl4\" for the stage and asks the player
// for the file to save; 1 with out set when a file was chosen.
int32_t AskReplayFileName(std::string& out, const std::string& stagePath);
// The proposed name alone (without its folder), or empty without a stage.
std::string ProposeReplayFileName(const std::string& stagePath);

// The title menu's replay item: 1 when a replay was chosen and loaded.
int32_t RequestLoadReplay();

// What the user-interface thread does with a chosen file. A load replaces
// ReplayRec, Stage, StageLoaded and SaveData only when the whole file is sound;
// either failure shows its box and leaves the play going.
bool LoadReplayFile(const std::string& path);
bool SaveReplayFile(int32_t bPrevious, const std::string& path);

// A playback start reads the replay again (the stage set-up): 0 after the box
// and a close request when it no longer can.
int32_t ReloadReplayForStart();

// In a playback, the version of the replay being played (the key rules of
// older replays follow it, never nFileVersion, which any later read replaces);
// nothing otherwise.
std::optional<int32_t> PlaybackReplayVersion();

// A replay named at start-up: loaded, then played as the title's replay item
// plays it. False after the box when the file is refused.
bool StartReplayFromFile(const std::string& path);
