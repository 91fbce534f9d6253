// The fixed tables that name the project's and the player's files, the file
// extensions and the faces a project may choose for its text. Built before the
// entry point, never changed. Paths are Windows-form, relative to the project.
#pragma once
#include <cstdint>

inline constexpr int kPathCount = 48;
inline constexpr int kExtCount = 4;
inline constexpr int kFontNameCount = 123;

extern const char* const PathTable[kPathCount];
extern const char* const ExtTable[kExtCount];
// Shift-JIS face names; the last entry is the empty name.
extern const char* const FontNameTable[kFontNameCount];

// Entries of PathTable the runtime opens.
enum ePath : int {
    PATH_DATA = 0,
    PATH_DEFAULT = 1,
    PATH_COMMON_PALETTE = 7,
    PATH_WORLD_MAP = 13,
    PATH_DB_FIRST = 15,  // the ten databases at 15, 17, ... 33 (defaults in between)
    PATH_SYSTEM = 35,
    PATH_CHALLENGE_STAGE = 37,
    PATH_RANK_STORY = 38,
    PATH_RANK_CHALLENGE = 39,
    PATH_RANK_FREE = 40,
    PATH_STORY_SLOT = 41,
    PATH_CHALLENGE_SAVE = 42,
    PATH_OPTION = 43,
    PATH_USER_DATA = 44,
    PATH_KEY_CONFIG = 45,
    PATH_BOOT = 46,
    PATH_WINDOW = 47,
};

enum eExt : int {
    EXT_CPLT = 0,
    EXT_STAGE = 1,
    EXT_PLT = 2,
    EXT_RANKING = 3,
};

// The face of font number n; the empty name for a number outside the table
// (the font layer then takes its default Japanese face).
const char* FontName(int32_t n);
// Ranking folder of a play mode (story, challenge, free play); null for the
// modes that keep no ranking.
const char* RankFolder(int32_t playMode);
