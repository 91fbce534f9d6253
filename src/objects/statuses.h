// The statuses of a character and the system values by the index the
// conditions, the status operation and their value sources name them with.
#pragma once
#include <cstdint>
#include <optional>

class cCharaBase;

enum : int32_t {
    kStatVar = 0,
    kStatHp = 1,
    kStatSp = 2,
    kStatMhp = 3,
    kStatMsp = 4,
    kStatCid = 5,
    kStatZ = 6,
    kStatMark = 7,
    kStatSight = 8,
    kStatPower = 9,
    kStatImp = 10,
    kStatDef = 11,
    kStatImpd = 12,
    kStatStop = 13,
    kStatGetsc = 14,
    kStatusCount = 15,
};

enum : int32_t { kSysTime = 0, kSysScrlX = 1, kSysScrlY = 2, kSysScore = 3, kSysLife = 4, kSysCount = 5 };

// Object selectors: the character itself, target slots 1..4, the system.
constexpr int32_t kSelSelf = 0;
constexpr int32_t kSelSystem = 5;
constexpr int32_t kUnlimitedLivesValue = 999999;

// Where one status lives: its width in bits (hp and sp change through
// AddHp/AddSp, the rest in place) and the range the operations hold it to.
struct cStatusRef {
    int32_t nWidth = 0;
    void* p = nullptr;
    int32_t nMin = 0;
    int32_t nMax = 0;

    int32_t Get() const;
    int32_t* P32() const { return static_cast<int32_t*>(p); }
    int16_t* P16() const { return static_cast<int16_t*>(p); }
    int8_t* P8() const { return static_cast<int8_t*>(p); }
};

// The status of index (the variable v by varIdx); none for an unknown index,
// and for sight on a character of side 1, which has none.
std::optional<cStatusRef> StatusRef(cCharaBase& chara, int32_t index, int32_t varIdx);
// Reading stop refreshes the character's deceleration from it.
std::optional<int32_t> ReadStatus(cCharaBase& chara, int32_t index, int32_t varIdx);
// The system value; time reads 0 as a right-hand value while time stands still.
std::optional<int32_t> ReadSysValue(int32_t sys, bool rightHand);
// A common (kind 0) or stage (kind 1) variable; null for another kind or
// without a scene.
int32_t* VarSlot(int32_t kind, int32_t index);
// The character a selector names: 1..4 a target slot (null when empty), any
// other value the character itself. The system selector is the caller's.
cCharaBase* SelectObject(cCharaBase& chara, int32_t selector);

// A right-hand value: 0 the constant, 1 a random number lo..hi, 2 a status or
// system value, 3 a variable; none when the source names nothing.
struct cValueSource {
    int32_t nKind = 0;
    int32_t nConst = 0;
    int32_t nLo = 0;
    int32_t nHi = 0;
    int32_t nObject = 0;
    int32_t nProp = 0;
    int32_t nVarKind = 0;
    int32_t nVarIdx = 0;
};
std::optional<int32_t> SourceValue(cCharaBase& chara, const cValueSource& src);
