// The demo's sound effects and music: which files exist and what they are for.
#pragma once

namespace demo {

// The system sounds of System.dat, one wave file each.
inline constexpr int kSysSoundCount = 17;
extern const char* const kSysSoundFiles[kSysSoundCount];

// Sound database records 1 .. kSoundRecordCount - 1 (0 is no sound).
inline constexpr int kSoundRecordCount = 5;
extern const char* const kSoundRecordNames[kSoundRecordCount];
extern const char* const kSoundRecordFiles[kSoundRecordCount];

// The music database and the five screen tunes the music manager opens.
inline constexpr int kBgmRecordCount = 6;
extern const char* const kBgmRecordNames[kBgmRecordCount];
extern const char* const kBgmRecordFiles[kBgmRecordCount];

}  // namespace demo
