// The parameters of commands that an arrange command can bind, by command kind
// (item commands: their kind + 15) and arrange index: label, limits, and how
// the value is read from and written into the command's definition.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "objects/fire_vocab.h"
#include "objects/shot.h"

class cFlowCmd;

struct cCmdParamDef {
    std::string m_strLabel;  // Shift-JIS
    int32_t m_nMin = 0;
    int32_t m_nMax = 0;
};

inline constexpr int32_t kCmdParamKinds = 40;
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
