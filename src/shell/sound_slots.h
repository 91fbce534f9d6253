// The sound slots of the project: the 17 system sounds of System.dat, then one
// slot per sound record from record 1 on.
#pragma once
#include <cstdint>

// Fills SoundNames with slotCount definitions (one copy each, no volume of
// their own) and sizes SoundSlots to match, every entry empty.
void BuildSoundSlots(int32_t slotCount);
