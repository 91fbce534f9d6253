#include "play/replay_input.h"

#include "globals.h"

void cReplayInput::Clear() { *this = cReplayInput{}; }
