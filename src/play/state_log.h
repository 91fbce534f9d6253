// The --state-log file: one line per presented frame of the game-play scene,
// so two runs (a recording and its playback) can be compared frame by frame.
//
// Columns: frame, hero left and top, horizontal and vertical camera, the
// object hash (positions and speeds of every object, the stage variables, the
// time left, the game thread's generator), 'F' on a frozen frame or '-' when
// the play logic ran, the scene state, 1 when a recorded or replayed word was
// taken, and the hash of the whole logic state.
#pragma once
#include <cstdint>
#include <string>

class cSceneGame;

// Opens (truncates) the log and starts writing a line at every present.
bool StateLogOpen(const std::string& path);
void StateLogClose();

// The two hashes of the scene as it stands (64-bit FNV-1a).
uint64_t ObjectStateHash(const cSceneGame& game, uint32_t randState);
uint64_t LogicStateHash(const cSceneGame& game, uint32_t randState);
