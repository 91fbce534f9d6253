// Start-up and shutdown of the runtime: every subsystem is reached from here,
// in a fixed order, and a failing step ends the program before the game
// thread starts.
#pragma once
#include <cstdint>
#include <string>

// The folders start-up creates, in order.
inline constexpr int kFolderCount = 22;
extern const char* const FolderList[kFolderCount];

// Runs the start-up sequence on the user-interface thread. False after a
// failure, which has been reported where it has a report.
bool AppStartup(const std::string& commandLine, int showCmd);
// The last start-up failed on the stage or replay file it was to open: the
// run ends with status 1, where another failed start-up ends with 0.
bool StartFileRefused();
// Releases what start-up created; safe after a start-up that stopped anywhere,
// and a second call does nothing more.
void AppShutdown();

// The number of sound-effect slots for a Sound database of n records: the 17
// system sounds, then one slot per record after the first.
int32_t SoundSlotCount(int32_t nSoundRecords);
