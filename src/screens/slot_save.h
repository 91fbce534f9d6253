// Saving the live progress into a story slot from the world map and its menu.
#pragma once
#include <cstdint>

// Saves into the slot; a failure shows which file could not be written (the
// old file and its date stay) and play goes on. 1 when saved.
int SaveSlotOrReport(int32_t slot);
