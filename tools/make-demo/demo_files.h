// What each part of the demo generator writes, into the current directory
// (the project folder). Every function returns false after a line on stderr.
#pragma once
#include <string>
#include <string_view>

namespace demo {

// Writes bytes to a project path in Windows form, creating its folders.
bool WriteProjectFile(std::string_view winPath, std::string_view bytes);
// Creates the folders a project path in Windows form lies in.
bool MakeProjectFolders(std::string_view winPath);

bool WritePictures();      // the fixed pictures, the animation graphic and the blend table
bool WriteSounds();        // the wave files and the MIDI tunes
bool WriteRecords();       // System.dat, the ten databases, the common palette, the map and the stage
bool WriteWorldMap();      // data\WorldMap.dat (demo_stage.cpp)
bool WriteStage();         // the demo stage, after the databases and the common palette
bool WriteChallengeStages();
bool WriteTwoPartStage();      // demo2-1 and demo2-2
bool WriteLayerStage();        // layers.stg4_000
bool WriteHeavyStage();        // heavy.stg4_000 (demo_heavy.cpp)
// The heavy stage's counts, set from the command line before the writing;
// the defaults make the stage every benchmark measures.
struct cHeavyCounts {
    int nCharas = 500;  // characters besides the hero
    int nShots = 5;     // shots in each shooter's column
    int nWidth = 1000;  // blocks
};
inline cHeavyCounts HeavyCounts;
bool WriteArenaStage();        // arena.stg4_000 and its key timeline (demo_arena.cpp)
// The fourth map stage, whose clear ends the story (demo_show.cpp), and its
// key timeline: walk right, confirm the waiting messages, on to the clear.
// Its map name and title are in demo_stage.h.
bool WriteShowStage();
bool WriteShowKeyTimeline();
inline constexpr const char* kShowStageFile = "data\\stg4\\show.stg4_000";
inline constexpr const char* kShowKeyTimelineFile = "demo_keys_show.txt";
bool WriteDamagedStages();  // data\stg4\damaged-*.stg4_000, then the demo stage
bool WriteSystemIni();
// The key timelines (--input), counted from their stage's first frame:
// coins, the gem twice, a walker, the ferry on the demo stage; the same on to
// its goal; both parts of the two-part stage with their clears confirmed.
bool WriteKeyTimeline();
inline constexpr const char* kKeyTimelineFile = "demo_keys.txt";
inline constexpr const char* kGoalTimelineFile = "demo_keys_goal.txt";
inline constexpr const char* kTwoPartTimelineFile = "demo2_keys.txt";
bool CopyDefaultFolder();  // the folder "default" as a copy of "data"
// demo_kinds.md: every kind a game can use and the demo's stages and flows
// that use it; the unused counts go to stderr too (demo_kinds.cpp).
bool WriteKindsTable();
inline constexpr const char* kKindsTableFile = "demo_kinds.md";

// Animation graphic 1 (Bmp_CharaExc.dat): 64-dot cells, eight a row.
inline constexpr const char* kAnimeGraphicFile = "bmp\\Spinner.bmp";
inline constexpr int kAnimeGraphic = 1;
inline constexpr int kAnimeGraphicCell = 2;  // blocks a cell

// Animation set 1 (AnimeSet.dat): every motion raises the arms (character
// frames 14 to 17); animation 2 (Anime.dat) waves them three times and ends.
// Frames 14 on of the character sheet are the raised-arm pose: set 0 reaches
// column 12 at most (cell 0, frame 0, offsets 4 + 8), so no other look moves.
inline constexpr int kCheerAnimeSet = 1;
inline constexpr int kWaveAnime = 2;
inline constexpr int kCheerFrame = 14;

// Effect 1 (Effect.dat): a spark of four 32-dot frames side by side, the hit
// effect of the hero's shots and of the enemies; a hit enlarges it.
inline constexpr const char* kSparkFile = "bmp\\Spark.bmp";
inline constexpr int kSparkEffect = 1;
inline constexpr int kSparkFrames = 4;
inline constexpr int kSparkCell = 32;
// Sword type 1 (SwordType.dat): the hero's swing, two frames in front, a
// short blade then a longer one, one below the other in its pictures: the
// first points left (the owner faces direction 0), the second right.
inline constexpr int kSwordSwing = 1;
inline constexpr const char* kSwordFiles[2] = {"bmp\\SwordLeft.bmp", "bmp\\SwordRight.bmp"};
inline constexpr int kSwordFrames = 2;
inline constexpr int kSwordLengths[kSwordFrames] = {20, 28};
inline constexpr int kSwordHeight = 12;
inline constexpr int kSwordPictureW = 32;
// Character effects (CharaEffect.dat) the demo's characters use: enemies
// burst when they die, the hopper blinks as it appears.
inline constexpr int kBurstCharaEffect = 1;
inline constexpr int kBlinkCharaEffect = 15;
// Picture 1 (Picture.dat): a sign board.
inline constexpr const char* kSignFile = "bmp\\Sign.bmp";
inline constexpr int kSignPicture = 1;
inline constexpr int kSignW = 128;
inline constexpr int kSignH = 48;

// Stage backgrounds: far hills (parallax), clouds (auto-scrolling) and grass
// tufts in front of the ground.
inline constexpr const char* kBgFarFile = "bmp\\BgHills.bmp";
inline constexpr const char* kBgCloudFile = "bmp\\BgClouds.bmp";
inline constexpr const char* kBgFrontFile = "bmp\\BgGrass.bmp";

}  // namespace demo
