// The editor's vocabulary of a shot definition: names of its formations,
// movement kinds and options, and the labelled ranges of the formation and
// movement parameters. Only the ranges serve at run time (the arrange
// bindings clamp with them); names and labels are kept in UTF-8 because the
// runtime never shows them.
#pragma once
#include <cstdint>

// Label and limits of one formation or movement parameter of a shot.
struct cShotParamRange {
    const char* m_szLabel;  // empty: the parameter means nothing for that kind
    int32_t m_nMin;
    int32_t m_nMax;
    int32_t m_nDefault;
};

inline constexpr int32_t kShotFormations = 6;
inline constexpr int32_t kShotMoveKinds = 10;

// Three entries per formation and per movement kind (entry 3 x kind + i).
extern const cShotParamRange ShotFormationParams[kShotFormations * 3];
extern const cShotParamRange ShotMoveParams[kShotMoveKinds * 3];
// The limits of formation or movement parameter i of a kind; a kind outside
// its table has those of a parameter without a label (0..0).
const cShotParamRange& FormationParamRange(int32_t formation, int32_t i);
const cShotParamRange& MoveParamRange(int32_t moveKind, int32_t i);

// Name tables; each ends with an empty name.
extern const char* const ShotFormationNames[kShotFormations + 1];
extern const char* const ShotMoveNames[kShotMoveKinds + 1];
extern const char* const ShotBaseObjectNames[4];
extern const char* const BlockSummonNames[4];
extern const char* const SummonPaletteNames[3];
// The list that offers the common palette alone.
extern const char* const CommonPaletteOnlyNames[2];
extern const char* const SummonGroupNames[4];
