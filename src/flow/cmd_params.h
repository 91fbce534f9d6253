// The parameters of commands that an arrange command can bind, by command kind
// (item commands: their kind + 15) and arrange index: label, limits, and how
// the value is read from and written into the command's definition.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "objects/shot.h"

class cFlowCmd;

struct cCmdParamDef {
    std::string m_strLabel;  // Shift-JIS
    int32_t m_nMin = 0;
    int32_t m_nMax = 0;
};

// Label and limits of one formation or movement parameter of a shot.
struct cShotParamRange {
    const char* m_szLabel;  // UTF-8; empty: the parameter means nothing for that kind
    int32_t m_nMin;
    int32_t m_nMax;
    int32_t m_nDefault;
};

inline constexpr int32_t kCmdParamKinds = 40;
inline constexpr int32_t kShotFormations = 6;
// Three entries per formation and per movement kind (entry 3 x kind + i).
extern const cShotParamRange ShotFormationParams[kShotFormations * 3];
extern const cShotParamRange ShotMoveParams[kShotMoveKinds * 3];
// The limits of formation or movement parameter i of a kind; a kind outside
// its table has those of a parameter without a label (0..0).
const cShotParamRange& FormationParamRange(int32_t formation, int32_t i);
const cShotParamRange& MoveParamRange(int32_t moveKind, int32_t i);

extern std::vector<std::vector<cCmdParamDef>> CmdParamTable;
void BuildCmdParamTable();

// Kinds with a getter and setter (the kinds with entries, and 3, 4, 7 whose
// operations do nothing).
bool HasCmdParamAccess(int32_t kind);
// The target of (kind, index) widened to int32; 0 when it has none.
int32_t GetCmdParam(const cFlowCmd& cmd, int32_t kind, int32_t index);
// Stores v in the target's width; nothing when it has none.
void SetCmdParam(cFlowCmd& cmd, int32_t kind, int32_t index, int32_t v);
// The limits of (kind, index) for this command, with the shot's formation and
// movement ranges where they apply; false when the kind has no such entry.
bool CmdParamLimits(const cFlowCmd& cmd, int32_t kind, int32_t index, int32_t& lo, int32_t& hi);
