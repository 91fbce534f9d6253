#include "flow/arrange.h"

#include <cmath>
#include <cstdint>

#include "base/int_math.h"
#include "base/random.h"
#include "flow/cmd_params.h"
#include "flow/flow_run.h"
#include "flow/flow_share.h"
#include "globals.h"
#include "objects/chara_base.h"
#include "objects/player.h"
#include "play/scene_game.h"
#include "project/save_data.h"
#include "stage/flow_cmd.h"

namespace {

// The bound variable; false when its source or index names none.
bool ReadBoundVar(const cArrangeBinding& b, const cCharaBase& chara, int32_t& v)
{
    const int32_t index = b.m_nParam[4];
    const cVecChk<int32_t>* vars = nullptr;
    int32_t first = 1;  // C0 and S0 cannot be bound
    switch (b.m_nParam[3]) {
    case kBindCommonVar: vars = &SaveData.m_vCommonVar; break;
    case kBindStageVar:
        if (cSceneGame* scene = GameScene()) vars = &scene->m_vStageVar;
        break;
    case kBindCharaVar:
        vars = &chara.m_vVar;
        first = 0;
        break;
    default: break;
    }
    if (!vars || index < first || index >= vars->Count()) return false;
    v = (*vars)[static_cast<size_t>(index)];
    return true;
}

int32_t Combine(int32_t op, int32_t cur, int32_t v, int32_t lo, int32_t hi)
{
    switch (op) {
    case kBindSet: return v;
    case kBindAdd: return WrapAdd(cur, v);
    case kBindSub: return WrapSub(cur, v);
    case kBindMul: return ClampedProduct(cur, v, lo, hi);
    case kBindDiv: {
        if (v == 0) return cur;
        int64_t q = static_cast<int64_t>(cur) / v;  // INT_MIN / -1 is 2^31, clamped below
        return q > INT32_MAX ? INT32_MAX : static_cast<int32_t>(q);
    }
    case kBindMod: return v == 0 ? cur : WrapMod(cur, v);
    case kBindPercent: return PercentOf(v, cur);
    default: return cur;
    }
}

}  // namespace

namespace {

// The parameter and value binding b gives the command; false when it writes nothing.
bool BoundWrite(const cFlowCmd& cmd, const cArrangeBinding& b, const cCharaBase& chara, int32_t& kind, int32_t& value)
{
    kind = cmd.FlowKind();
    if (kind < 0 || b.m_nParam[0] != kind || !HasCmdParamAccess(kind)) return false;
    int32_t lo = 0, hi = 0;
    if (!CmdParamLimits(cmd, kind, b.m_nParam[1], lo, hi)) return false;
    const int32_t cur = GetCmdParam(cmd, kind, b.m_nParam[1]);
    int32_t v = 0;
    if (!ReadBoundVar(b, chara, v)) return false;
    value = ClampInt(Combine(b.m_nParam[2], cur, v, lo, hi), lo, hi);
    return true;
}

}  // namespace

void ApplyVarBinding(cFlowCmd& cmd, const cArrangeBinding& b, cCharaBase& chara)
{
    int32_t kind = 0, value = 0;
    if (BoundWrite(cmd, b, chara, kind, value)) SetCmdParam(cmd, kind, b.m_nParam[1], value);
}

void ApplyFlowVarBindings(cCmdRun& run, cCharaBase& chara, cFlowRun& flow)
{
    for (const cArrangeBinding& b : flow.m_lArrange) {
        // Read again for every binding: the first change re-links the run.
        if (!run.m_pCmd) return;
        int32_t kind = 0, value = 0;
        if (!BoundWrite(*run.m_pCmd, b, chara, kind, value)) continue;
        // A value the command holds already leaves the definitions shared.
        if (GetCmdParam(*run.m_pCmd, kind, b.m_nParam[1]) == value) continue;
        OwnFlowDefs(chara);
        // The character's runs point into the list it owns now.
        SetCmdParam(const_cast<cFlowCmd&>(*run.m_pCmd), kind, b.m_nParam[1], value);
    }
}

void ApplyCharaVarBindings(cFlowCmd& cmd, cPlayer& hero)
{
    for (const cArrangeBinding& b : hero.m_lstArrange) ApplyVarBinding(cmd, b, hero);
}
