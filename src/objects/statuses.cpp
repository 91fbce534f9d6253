/*
 * Resolves the numbered operands that status conditions and operations work on: statuses, system
 * values, variables and the characters they belong to. StatusRef pairs a field's address with its
 * width and range, so one lookup serves both ReadStatus and callers that write. SourceValue is the
 * entry for a right-hand operand and passes it on by source kind. An operand that cannot be
 * resolved comes back as an empty optional or a null pointer, which callers must test.
 */
#include "objects/statuses.h"

#include "base/random.h"
#include "globals.h"
#include "objects/chara_base.h"
#include "objects/physics.h"
#include "play/scene_game.h"
#include "stage/stage_load.h"

int32_t cStatusRef::Get() const
{
    switch (nWidth) {
    case 8: return *P8();
    case 16: return *P16();
    default: return *P32();
    }
}

// The reference points into the character, so it must not outlive it. The range is only carried
// along: nothing is clamped until an operation applies it.
std::optional<cStatusRef> StatusRef(cCharaBase& c, int32_t index, int32_t varIdx)
{
    cCharaDef& d = c.m_Def;
    auto r32 = [](int32_t& f, int32_t lo, int32_t hi) { return cStatusRef{32, &f, lo, hi}; };
    auto r16 = [](int16_t& f, int32_t lo, int32_t hi) { return cStatusRef{16, &f, lo, hi}; };
    auto r8 = [](int8_t& f, int32_t lo, int32_t hi) { return cStatusRef{8, &f, lo, hi}; };
    switch (index) {
    case kStatVar: return r32(c.m_vVar.At(varIdx), -999999, 999999);
    case kStatHp: return r32(c.m_nHp, 0, 999999);
    case kStatSp: return r32(c.m_nSp, 0, 999999);
    case kStatMhp: return r32(d.m_nMhp, 0, 999999);
    case kStatMsp: return r32(d.m_nMsp, 0, 999999);
    case kStatCid: return r8(d.m_nCid, 0, 99);
    case kStatZ: return r8(d.m_nZ, 0, 7);
    case kStatMark: return r16(d.m_nMark, 0, 119);
    case kStatSight:
        // Sight exists for side 0; on other characters it can be neither read nor written.
        if (c.m_nSide != 0) return std::nullopt;
        return r8(d.m_nSight, 0, 40);
    case kStatPower: return r32(d.m_nPower, -999999, 999999);
    case kStatImp: return r8(d.m_nImp, -20, 20);
    case kStatDef: return r32(d.m_nDef, 0, 999999);
    case kStatImpd: return r8(d.m_nImpd, 0, 20);
    case kStatStop: return r16(d.m_nStop, 0, 200);
    case kStatGetsc: return r32(d.m_nGetsc, -999999, 999999);
    default: return std::nullopt;
    }
}

std::optional<int32_t> ReadStatus(cCharaBase& chara, int32_t index, int32_t varIdx)
{
    const std::optional<cStatusRef> ref = StatusRef(chara, index, varIdx);
    if (!ref) return std::nullopt;
    // Reading the stop status also refreshes the deceleration derived from it, so this read
    // changes the character.
    if (index == kStatStop) chara.m_dDecel = StopToDecel(chara.m_Def.m_nStop);
    return ref->Get();
}

std::optional<int32_t> ReadSysValue(int32_t sys, bool rightHand)
{
    switch (sys) {
    case kSysTime: {
        const cSceneGame* scene = GameScene();
        if (!scene) return std::nullopt;
        // A stopped clock counts as 0 when it is an operand, while the left side of a comparison
        // still sees the time left.
        return rightHand && scene->m_bTimeStop ? 0 : scene->m_nTimeLeft;
    }
    case kSysScrlX: return Stage.m_nAutoScrollX;
    case kSysScrlY: return Stage.m_nAutoScrollY;
    case kSysScore: return SaveData.m_nScore;
    case kSysLife: return SaveData.m_nLives;
    default: return std::nullopt;
    }
}

int32_t* VarSlot(int32_t kind, int32_t index)
{
    // Common variables live in the save data and need no scene; stage variables belong to the
    // scene, so without one the result is null.
    if (kind == 0) return &SaveData.m_vCommonVar.At(index);
    if (kind != 1) return nullptr;
    cSceneGame* scene = GameScene();
    return scene ? &scene->m_vStageVar.At(index) : nullptr;
}

cCharaBase* SelectObject(cCharaBase& chara, int32_t selector)
{
    // Selectors 1 to 4 become slots 0 to 3. Everything else, kSelSystem included, yields the
    // character itself, so callers must handle the system selector beforehand.
    if (selector < 1 || selector > 4) return &chara;
    const int32_t slot = selector - 1;
    return chara.m_vTarget.InRange(slot) ? chara.m_vTarget[static_cast<size_t>(slot)] : nullptr;
}

std::optional<int32_t> SourceValue(cCharaBase& chara, const cValueSource& src)
{
    switch (src.nKind) {
    case 0: return src.nConst;
    case 1: return RandRange(src.nLo, src.nHi);
    case 2: {
        // The system is tested before SelectObject, and true marks the read as right-hand.
        if (src.nObject == kSelSystem) return ReadSysValue(src.nProp, true);
        cCharaBase* o = SelectObject(chara, src.nObject);
        if (!o) return std::nullopt;
        return ReadStatus(*o, src.nProp, src.nVarIdx);
    }
    case 3: {
        const int32_t* v = VarSlot(src.nVarKind, src.nVarIdx);
        if (!v) return std::nullopt;
        return *v;
    }
    default: return std::nullopt;
    }
}
