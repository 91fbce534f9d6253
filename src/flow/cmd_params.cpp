/*
 * Gives numbered access to the command parameters that a variable can be bound to. One table,
 * kEntries, ties a command kind and an arrange index to a label, limits and the place where the
 * value is stored. Find looks up the entry, and the functions for reading, writing and limits all
 * go through it, so they agree on what an index means. BuildCmdParamTable publishes the same rows
 * in the same order, with their labels converted. A binding asks for the limits, reads the current
 * value, clamps its result and then writes it back.
 */
#include "flow/cmd_params.h"

#include "platform/text.h"
#include "stage/edmove.h"
#include "stage/edshot.h"
#include "stage/flow_cmd.h"

namespace {

// Where a parameter lives.
enum class eTarget : uint8_t { Move16, Shot8, Shot16, Shot32, ShotForm, ShotMove, Param };

// The target says which of the remaining fields counts: one of the four member pointers, or the
// index. The other pointers stay null, so they must not be followed without switching on target
// first.
struct cEntry {
    int8_t kind;
    const char* label;
    int32_t lo, hi;
    eTarget target;
    int16_t cEdMove::*move16 = nullptr;
    int8_t cEdShot::*shot8 = nullptr;
    int16_t cEdShot::*shot16 = nullptr;
    int32_t cEdShot::*shot32 = nullptr;
    int32_t index = 0;  // formation / movement parameter, or command parameter
};

// These one-letter helpers fill the entry by position. The type of the member pointer fixes the
// storage width, so a field passed to the helper of another width does not compile.
cEntry M(int8_t k, const char* l, int32_t lo, int32_t hi, int16_t cEdMove::*f) { return {k, l, lo, hi, eTarget::Move16, f}; }
cEntry B(int8_t k, const char* l, int32_t lo, int32_t hi, int8_t cEdShot::*f) { return {k, l, lo, hi, eTarget::Shot8, nullptr, f}; }
cEntry H(int8_t k, const char* l, int32_t lo, int32_t hi, int16_t cEdShot::*f)
{
    return {k, l, lo, hi, eTarget::Shot16, nullptr, nullptr, f};
}
cEntry W(int8_t k, const char* l, int32_t lo, int32_t hi, int32_t cEdShot::*f)
{
    return {k, l, lo, hi, eTarget::Shot32, nullptr, nullptr, nullptr, f};
}
// The bounds are placeholders, because the real range depends on the shot's formation;
// CmdParamLimits replaces them. The published CmdParamTable still carries these wide values.
cEntry F(int8_t k, const char* l, int32_t i)
{
    return {k, l, 0, 2147483647, eTarget::ShotForm, nullptr, nullptr, nullptr, nullptr, i};
}
// As for F, but the range comes from the shot's movement type.
cEntry V(int8_t k, const char* l, int32_t i)
{
    return {k, l, 0, 2147483647, eTarget::ShotMove, nullptr, nullptr, nullptr, nullptr, i};
}
// Here n is the position in the command's m_vecParam, which differs from the arrange index: the
// first entry of kind 17 has arrange index 0 and reads parameter 1.
cEntry P(int8_t k, const char* l, int32_t lo, int32_t hi, int32_t n)
{
    return {k, l, lo, hi, eTarget::Param, nullptr, nullptr, nullptr, nullptr, n};
}

// The movement commands 2 and 5 share their list.
#define RT_MOVE_TARGETS(k)                                                                               \
    M(k, "目標X(bl)", -640, 640, &cEdMove::m_nTargetX), M(k, "目標X(dot)", -640, 640, &cEdMove::m_nTargetDotX), \
        M(k, "目標Y(bl)", -640, 640, &cEdMove::m_nTargetY),                                              \
        M(k, "目標Y(dot)", -640, 640, &cEdMove::m_nTargetDotY), M(k, "角度", -7200, 7200, &cEdMove::m_nAngle), \
        M(k, "分身値による増加角度", -7200, 7200, &cEdMove::m_nAngleStep)

// Kind by kind, in arrange-index order. One label lacks its "の" as the
// editor shows it ("分身値よる増加存在時間").
const cEntry kEntries[] = {
    RT_MOVE_TARGETS(2),
    RT_MOVE_TARGETS(5),
    M(6, "誘導性能の悪さ", 0, 10, &cEdMove::m_nHoming),
    M(6, "分身値による増加誘導性能の悪さ", 0, 10, &cEdMove::m_nHomingStep),
    M(6, "目標X(bl)", -640, 640, &cEdMove::m_nTargetX),
    M(6, "目標X(dot)", -640, 640, &cEdMove::m_nTargetDotX),
    M(6, "目標Y(bl)", -640, 640, &cEdMove::m_nTargetY),
    M(6, "目標Y(dot)", -640, 640, &cEdMove::m_nTargetDotY),
    H(11, "グラフィック", 1, 120, &cEdShot::m_nGraphic),
    B(11, "Z座標", 0, 7, &cEdShot::m_nZ),
    F(11, "フォーメーション固有1", 0),
    F(11, "フォーメーション固有2", 1),
    F(11, "フォーメーション固有3", 2),
    B(11, "発射数", 1, 127, &cEdShot::m_nCount),
    B(11, "発射数に対する分身数", 0, 20, &cEdShot::m_nClones),
    H(11, "角度のズレ", -7200, 7200, &cEdShot::m_nAngle),
    H(11, "分身値による角度のズレ", -7200, 7200, &cEdShot::m_nAngleStep),
    H(11, "分散角度", 0, 180, &cEdShot::m_nSpread),
    H(11, "発射位置のズレX(dot)", -640, 640, &cEdShot::m_nOffsetX),
    H(11, "分身値による発射位置のズレX(dot)", -640, 640, &cEdShot::m_nOffsetStepX),
    H(11, "発射位置のズレY(dot)", -640, 640, &cEdShot::m_nOffsetY),
    H(11, "分身値による発射位置のズレY(dot)", -640, 640, &cEdShot::m_nOffsetStepY),
    B(11, "勢力", 0, 7, &cEdShot::m_nGroup),
    V(11, "移動タイプ固有1", 0),
    V(11, "移動タイプ固有2", 1),
    V(11, "移動タイプ固有3", 2),
    H(11, "速度", -200, 200, &cEdShot::m_nSpeed),
    H(11, "分身値による増加速度", -200, 200, &cEdShot::m_nSpeedStep),
    H(11, "加速度", -200, 200, &cEdShot::m_nAccel),
    H(11, "分身値による増加加速度", -200, 200, &cEdShot::m_nAccelStep),
    H(11, "飛距離(hbl)", 0, 64, &cEdShot::m_nRange),
    H(11, "分身値による増加飛距離", -40, 40, &cEdShot::m_nRangeStep),
    H(11, "存在時間(1/10s)", 1, 999, &cEdShot::m_nLife),
    H(11, "分身値よる増加存在時間", -99, 99, &cEdShot::m_nLifeStep),
    B(11, "消滅値", 1, 9, &cEdShot::m_nVanish),
    W(11, "威力", -999999, 999999, &cEdShot::m_nPower),
    B(11, "衝撃", -20, 20, &cEdShot::m_nImpact),
    B(12, "勢力", 0, 7, &cEdShot::m_nGroup),
    B(12, "Z座標", 0, 7, &cEdShot::m_nZ),
    W(12, "威力", -999999, 999999, &cEdShot::m_nPower),
    B(12, "衝撃", -20, 20, &cEdShot::m_nImpact),
    F(13, "フォーメーション固有1", 0),
    F(13, "フォーメーション固有2", 1),
    F(13, "フォーメーション固有3", 2),
    B(13, "数", 1, 127, &cEdShot::m_nCount),
    H(13, "召喚位置のズレX(dot)", -640, 640, &cEdShot::m_nOffsetX),
    H(13, "召喚位置のズレY(dot)", -640, 640, &cEdShot::m_nOffsetY),
    H(14, "存在時間(1/10s)", 1, 9999, &cEdShot::m_nRange),
    B(14, "勢力", 0, 7, &cEdShot::m_nGroup),
    F(14, "フォーメーション固有1", 0),
    F(14, "フォーメーション固有2", 1),
    F(14, "フォーメーション固有3", 2),
    B(14, "数", 1, 127, &cEdShot::m_nCount),
    H(14, "召喚位置のズレX(dot)", -640, 640, &cEdShot::m_nOffsetX),
    H(14, "召喚位置のズレY(dot)", -640, 640, &cEdShot::m_nOffsetY),
    H(15, "存在時間(1/10s)", 1, 9999, &cEdShot::m_nRange),
    F(15, "フォーメーション固有1", 0),
    F(15, "フォーメーション固有2", 1),
    F(15, "フォーメーション固有3", 2),
    B(15, "数", 1, 127, &cEdShot::m_nCount),
    H(15, "召喚位置のズレX(dot)", -640, 640, &cEdShot::m_nOffsetX),
    H(15, "召喚位置のズレY(dot)", -640, 640, &cEdShot::m_nOffsetY),
    P(17, "次のステージの番号", 1, 99, 1),
    P(17, "次のステージの初期位置X(bl)", 0, 999, 6),
    P(17, "次のステージの初期位置Y(bl)", 0, 999, 7),
    P(17, "クリア後のワールドマップの位置X", 0, 999, 3),
    P(17, "クリア後のワールドマップの位置Y", 0, 999, 4),
    P(19, "メッセージID", 0, 999, 13),
    P(19, "座標X(bl)", 0, 20, 1),
    P(19, "座標Y(bl)", 0, 15, 2),
    P(19, "表示位置のズレX(dot)", -999, 999, 3),
    P(19, "表示位置のズレY(dot)", -999, 999, 4),
    M(20, "距離(hbl)", 0, 64, &cEdMove::m_nRange),
    M(20, "分身値による増加距離(hbl)", -40, 40, &cEdMove::m_nRangeStep),
    M(20, "目標X(bl)", -640, 640, &cEdMove::m_nTargetX),
    M(20, "目標Y(bl)", -640, 640, &cEdMove::m_nTargetY),
    M(20, "目標Xのズレ(dot)", -640, 640, &cEdMove::m_nTargetDotX),
    M(20, "目標Yのズレ(dot)", -640, 640, &cEdMove::m_nTargetDotY),
    P(21, "対象勢力", 0, 7, 2),
    P(21, "対象キャラID", 0, 99, 10),
    P(21, "キャラ変数と比較する数値", -999999, 999999, 13),
    P(22, "乱数の最小値", -999999, 999999, 8),
    P(22, "乱数の最大値", -999999, 999999, 9),
    P(24, "対象勢力", 0, 7, 1),
    P(26, "グラフィック", 1, 119, 1),
    P(26, "ズレ", -999, 999, 2),
    P(29, "座標X(bl)", 0, 511, 2),
    P(29, "座標Y(bl)", 0, 511, 3),
    P(29, "表示位置のズレX(dot)", -999, 999, 4),
    P(29, "表示位置のズレY(dot)", -999, 999, 5),
    P(29, "表示倍率(%)", 1, 1000, 6),
    P(32, "ピクチャーID", 0, 999, 13),
    P(32, "座標X(bl)", 0, 511, 2),
    P(32, "座標Y(bl)", 0, 511, 3),
    P(32, "表示位置のズレX(dot)", -999, 999, 4),
    P(32, "表示位置のズレY(dot)", -999, 999, 5),
    P(32, "表示倍率(%)", 1, 1000, 7),
    P(33, "R", 0, 255, 0),
    P(33, "G", 0, 255, 1),
    P(33, "B", 0, 255, 2),
    P(33, "%", 0, 100, 3),
    P(34, "背景番号", 1, 8, 0),
};
#undef RT_MOVE_TARGETS

// Entries of each kind, by arrange index, into kEntries.
struct cIndex {
    // Holds pointers into kEntries, which is constant and lives as long as the program.
    std::vector<std::vector<const cEntry*>> byKind;
    cIndex() : byKind(kCmdParamKinds)
    {
        // The order of appending is the arrange index: for kind 6, index 2 is m_nTargetX. A row
        // inserted in the middle of a kind would shift the later indices, and existing bindings
        // would then reach other parameters. The kind is not range-checked, so a row's kind must
        // stay below kCmdParamKinds.
        for (const cEntry& e : kEntries) byKind[static_cast<size_t>(e.kind)].push_back(&e);
    }
};

// Null for a kind or index without an entry. Both come from command data, so negative values are
// tested before the casts to size_t.
const cEntry* Find(int32_t kind, int32_t index)
{
    // Built once, at the first call, and only read afterwards; kEntries must be initialised by
    // then.
    static const cIndex idx;
    if (kind < 0 || kind >= kCmdParamKinds) return nullptr;
    const auto& list = idx.byKind[static_cast<size_t>(kind)];
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)];
}

}  // namespace

// Empty until BuildCmdParamTable has run; the access functions below do not depend on it.
std::vector<std::vector<cCmdParamDef>> CmdParamTable;

// Rows go in table order, so a position within a kind here is the same arrange index that Find
// takes. The labels are stored as UTF-8 and published as Shift-JIS.
void BuildCmdParamTable()
{
    // Replaces the old contents, so a second call does not double the rows.
    CmdParamTable.assign(kCmdParamKinds, {});
    for (const cEntry& e : kEntries)
        CmdParamTable[static_cast<size_t>(e.kind)].push_back({plat::Utf8ToSjis(e.label), e.lo, e.hi});
}

// Kinds 3, 4 and 7 are accepted although they have no entries. A binding to one of them still
// writes nothing, because CmdParamLimits then returns false for any index.
bool HasCmdParamAccess(int32_t kind) { return kind == 3 || kind == 4 || kind == 7 || Find(kind, 0) != nullptr; }

// Returns 0 for an unknown index, a missing movement or shot definition, or a parameter list that
// is too short. A caller cannot tell this from a stored 0; bindings ask CmdParamLimits first,
// which at least rules out the unknown index.
int32_t GetCmdParam(const cFlowCmd& cmd, int32_t kind, int32_t index)
{
    const cEntry* e = Find(kind, index);
    if (!e) return 0;
    const cEdMove* mv = cmd.m_spMove.get();
    const cEdShot* sh = cmd.m_spShot.get();
    switch (e->target) {
    case eTarget::Move16: return mv ? mv->*e->move16 : 0;
    case eTarget::Shot8: return sh ? sh->*e->shot8 : 0;
    case eTarget::Shot16: return sh ? sh->*e->shot16 : 0;
    case eTarget::Shot32: return sh ? sh->*e->shot32 : 0;
    case eTarget::ShotForm: return sh ? sh->m_nFormParam[e->index] : 0;
    case eTarget::ShotMove: return sh ? sh->m_nMoveParam[e->index] : 0;
    case eTarget::Param:
        return e->index < static_cast<int32_t>(cmd.m_vecParam.size()) ? cmd.m_vecParam[static_cast<size_t>(e->index)] : 0;
    }
    return 0;
}

// Stores v without checking limits, so the caller clamps it first, as BoundWrite in
// flow/arrange.cpp does. A write with no place to go is dropped without notice.
void SetCmdParam(cFlowCmd& cmd, int32_t kind, int32_t index, int32_t v)
{
    const cEntry* e = Find(kind, index);
    if (!e) return;
    // The command's own definitions: writing through the holders gives a
    // shared definition a copy first, so the stage's and other copies keep theirs.
    cSharedDef<cEdMove>& mv = cmd.m_spMove;
    cSharedDef<cEdShot>& sh = cmd.m_spShot;
    // Cuts to the width of the field: an unclamped 300 would be stored as 44 in an 8-bit one. The
    // limits given for the Shot8 rows all fit in 8 bits, so clamped values pass unchanged.
    const auto i8 = static_cast<int8_t>(v);
    const auto i16 = static_cast<int16_t>(v);
    switch (e->target) {
    // A definition the command lacks is not created here; the value is dropped.
    case eTarget::Move16: if (mv) (*mv).*e->move16 = i16; break;
    case eTarget::Shot8: if (sh) (*sh).*e->shot8 = i8; break;
    case eTarget::Shot16: if (sh) (*sh).*e->shot16 = i16; break;
    case eTarget::Shot32: if (sh) (*sh).*e->shot32 = v; break;
    case eTarget::ShotForm: if (sh) sh->m_nFormParam[e->index] = i16; break;
    case eTarget::ShotMove: if (sh) sh->m_nMoveParam[e->index] = i16; break;
    case eTarget::Param:
        // The list is never lengthened; an index past its end is ignored, matching the 0 that
        // GetCmdParam returns for it.
        if (e->index < static_cast<int32_t>(cmd.m_vecParam.size())) cmd.m_vecParam[static_cast<size_t>(e->index)] = v;
        break;
    }
}

// On false, lo and hi keep what they held. For kind 11 and index 5 they become 1 and 127, so a
// binding that adds 50 to a shot count of 100 stores 127 instead of 150.
bool CmdParamLimits(const cFlowCmd& cmd, int32_t kind, int32_t index, int32_t& lo, int32_t& hi)
{
    const cEntry* e = Find(kind, index);
    if (!e) return false;
    lo = e->lo;
    hi = e->hi;
    const cEdShot* sh = cmd.m_spShot.get();
    // What these parameters mean depends on the shot's formation or movement type, so their range
    // is looked up from the shot as it is now. Without a shot definition, -1 is passed as the
    // type.
    if (e->target == eTarget::ShotForm || e->target == eTarget::ShotMove) {
        const cShotParamRange& r = e->target == eTarget::ShotForm ? FormationParamRange(sh ? sh->m_nPattern : -1, e->index)
                                                                  : MoveParamRange(sh ? sh->m_nMove : -1, e->index);
        lo = r.m_nMin;
        hi = r.m_nMax;
    }
    return true;
}
