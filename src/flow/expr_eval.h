// The expression language of the code-execution command: integers, common and
// stage variables, character statuses and a few system values, the arithmetic
// operators, assignment, brackets and rand(a, b). Its reading rules are the
// authored texts' contract and are kept as they are: words split only at the
// space byte, "." ends an object prefix, and three passes each take the
// leftmost operator of their kind.
#pragma once
#include <cstdint>
#include <string_view>

class cCharaBase;

enum : int32_t { kEvalConst = 0, kEvalVar = 1, kEvalStatus = 2, kEvalSys = 3, kEvalOp = 4 };
enum : int32_t { kEvalAssign = 0, kEvalAdd, kEvalSub, kEvalMul, kEvalDiv, kEvalMod };

// Nesting of brackets and function calls beyond this ends the run as an error.
inline constexpr int32_t kEvalMaxDepth = 256;

struct cEvalToken {
    int32_t m_nKind = kEvalConst;
    int32_t m_nValue = 0;
    void* m_pStore = nullptr;  // none for constants and operators
    int32_t m_nWidth = 4;      // 0 one byte, 2 int16, 4 int32
    int32_t m_bSigned = 1;     // a one-byte storage may be unsigned
    int32_t m_nMin = -999999;
    int32_t m_nMax = 999999;
    int32_t m_nIndex = 0;      // status index or operator type
    int32_t m_nSysIndex = 0;
    cCharaBase* m_pObj = nullptr;
};

extern const char* const EvalFuncNames[1];
extern const char* const EvalOpNames[6];
extern const char* const EvalObjNames[8];
extern const char* const EvalVarNames[2];
extern const char* const EvalStatusNames[22];
extern const char* const EvalSysNames[5];

// Set by every error of the current run.
extern int32_t bEvalError;

// Runs the text (up to its first NUL) for chara; 1 done, 0 error. Effects made
// before an error stay.
int32_t RunCode(std::string_view text, cCharaBase& chara);
// Brackets and function calls become decimal text, then EvalTokens.
int32_t ResolveParens(std::string_view text, cCharaBase& chara);
// The value of a text without brackets.
int32_t EvalTokens(std::string_view text, cCharaBase& chara);
