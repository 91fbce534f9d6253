// Saving the live progress into a story slot from the world map and its menu,
// and the report of any progress save that failed.
#pragma once
#include <cstdint>
#include <string>

// Saves into the slot; a failure shows which file could not be written (the
// old file and its date stay) and play goes on. 1 when saved.
int SaveSlotOrReport(int32_t slot);

// Before the player saves into a slot: a slot whose file is damaged asks
// first (default no). True when the save may go on.
bool ConfirmSaveOverSlot(int32_t slot);

// The run-log line and the box naming a progress file that was not written.
void ReportSaveFailed(const std::string& path);
