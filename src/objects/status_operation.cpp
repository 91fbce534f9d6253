// The status operation (flow command kind 22, item command kind 7).
#include <algorithm>

#include "base/int_math.h"
#include "base/random.h"
#include "flow/cmd_handlers.h"
#include "globals.h"
#include "objects/chara_base.h"
#include "objects/physics.h"
#include "objects/player.h"
#include "objects/status_ops.h"
#include "objects/statuses.h"
#include "play/scene_game.h"
#include "stage/stage_load.h"

namespace {

// The subtraction runs in 64 bits and saturates, so far-apart values cannot wrap into a change of
// the wrong sign.
int32_t Diff(int32_t a, int32_t b) { return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} - b, INT32_MIN, INT32_MAX)); }

void OperateSystem(int32_t sys, int32_t b, int32_t op, int32_t percent)
{
    cSceneGame* scene = GameScene();
    int32_t* p = nullptr;
    int32_t lo = 0, hi = 0;
    switch (sys) {
    case kSysTime:
        // The time lives in the scene, so without one there is nothing to change; the other values
        // can be changed outside a scene.
        if (!scene) return;
        p = &scene->m_nTimeLeft, hi = 999;
        break;
    case kSysScrlX: p = &Stage.m_nAutoScrollX, lo = -480, hi = 480; break;
    case kSysScrlY: p = &Stage.m_nAutoScrollY, lo = -480, hi = 480; break;
    case kSysScore: p = &SaveData.m_nScore, hi = 999999; break;
    case kSysLife:
        // The marker for unlimited lives is left alone under every operator, since the clamp below
        // is meant for a finite count.
        if (SaveData.m_nLives == kUnlimitedLivesValue) return;
        p = &SaveData.m_nLives, hi = 99;
        break;
    default: return;
    }
    // The percent is taken of the current value: with a score of 2000, 50 becomes an operand of
    // 1000, and adding it gives 3000.
    if (percent) b = PercentOf(*p, b);
    ApplyOpInt(p, b, op, lo, hi);
    if (!scene) return;
    // The scene's scroller is handed the clamped speed, so this has to follow ApplyOpInt.
    if (sys == kSysScrlX) scene->m_scrollX.SetAutoScroll(Stage.m_nScrollModeX, Stage.m_nAutoScrollX);
    if (sys == kSysScrlY) scene->m_scrollY.SetAutoScroll(Stage.m_nScrollModeY, Stage.m_nAutoScrollY);
}

// hp and sp: the new value t by the hit-point mode, then the change goes
// through AddHp / AddSp so that the gauges and the death rules see it.
bool GaugeTarget(int32_t cur, int32_t max, int32_t b, int32_t op, int32_t mode, int32_t& t)
{
    t = cur;
    switch (mode) {
    case 0: break;
    case 1: b = PercentOf(max, b); break;
    case 2: b = PercentOf(cur, b); break;
    default: return false;
    }
    ApplyOpInt(&t, b, op, 0, 999999);
    return true;
}

}  // namespace

// Returns 0 on every path, whether or not something changed. The operand is resolved before the
// destination is checked, so a random source draws a number even when the operation then does
// nothing.
int32_t ExecStatusOperation(cCharaBase& chara, const cFlowCmd& cmd)
{
    // The random bounds may be given in either order.
    const int32_t lo8 = std::min(CmdParam(cmd, 8), CmdParam(cmd, 9)), hi8 = std::max(CmdParam(cmd, 8), CmdParam(cmd, 9));
    const cValueSource src{CmdParam(cmd, 6), CmdParam(cmd, 7), lo8, hi8, CmdParam(cmd, 12), CmdParam(cmd, 13), CmdParam(cmd, 10), CmdParam(cmd, 11)};
    const std::optional<int32_t> value = SourceValue(chara, src);
    if (!value) return 0;
    int32_t b = *value;
    const int32_t op = CmdParam(cmd, 5), percent = CmdParam(cmd, 14);

    if (CmdParam(cmd, 0) == 1) {
        // Parameter 2 is the variable's index here and also the index for kStatVar further down.
        int32_t* var = VarSlot(CmdParam(cmd, 1), CmdParam(cmd, 2));
        if (!var) return 0;
        if (percent) b = PercentOf(*var, b);
        ApplyOpInt(var, b, op, -999999, 999999);
        return 0;
    }
    const int32_t selector = CmdParam(cmd, 3), index = CmdParam(cmd, 4);
    if (selector == kSelSystem) {
        OperateSystem(index, b, op, percent);
        return 0;
    }
    // SelectObject would answer an out-of-range selector with the character itself, so such
    // selectors are turned away first. Selector 0 reaches that case on purpose.
    if (selector < 0 || selector > 4) return 0;
    cCharaBase* o = SelectObject(chara, selector);
    if (!o) return 0;
    // With parameter 17 set, an invincible character is spared any status change, not just hp
    // loss.
    if (CmdParam(cmd, 17) && o->m_Def.m_nInvincible != 0) return 0;
    const std::optional<cStatusRef> ref = StatusRef(*o, index, CmdParam(cmd, 2));
    if (!ref) return 0;

    cCharaDef& d = o->m_Def;
    int32_t t = 0;
    switch (index) {
    case kStatHp:
        // Only the difference is passed on: raising hp from 50 to 70 adds 20. With an unknown mode
        // hp still makes the call with a change of 0, while sp makes none.
        if (GaugeTarget(o->m_nHp, d.m_nMhp, b, op, CmdParam(cmd, 15), t)) o->AddHp(Diff(t, o->m_nHp), 1, CmdParam(cmd, 16));
        else o->AddHp(0, 1, CmdParam(cmd, 16));
        // Another character's death is left to the scene's death check.
        if (o != &chara && o->m_nHp <= 0) {
            if (cSceneGame* scene = GameScene()) scene->m_bDeathCheck = 1;
        }
        return 0;
    case kStatSp:
        if (GaugeTarget(o->m_nSp, d.m_nMsp, b, op, CmdParam(cmd, 15), t)) o->AddSp(Diff(t, o->m_nSp), CmdParam(cmd, 16));
        return 0;
    default: break;
    }

    switch (ref->nWidth) {
    case 8:
        // The percent is of the field's current value and is formed in the field's own width,
        // after the operand has been cut to it.
        if (percent) b = PercentOf8(*ref->P8(), static_cast<int8_t>(b));
        ApplyOp8(ref->P8(), b, op, ref->nMin, ref->nMax);
        break;
    case 16:
        if (percent) b = PercentOf16(*ref->P16(), static_cast<int16_t>(b));
        ApplyOp16(ref->P16(), b, op, ref->nMin, ref->nMax);
        break;
    default:
        if (percent) b = PercentOf(*ref->P32(), b);
        ApplyOpInt(ref->P32(), b, op, ref->nMin, ref->nMax);
        break;
    }
    switch (index) {
    // Lowering a maximum pulls the current value down with it; raising it leaves the current value
    // as it was.
    case kStatMhp: o->m_nHp = std::min(o->m_nHp, d.m_nMhp); break;
    case kStatMsp: o->m_nSp = std::min(o->m_nSp, d.m_nMsp); break;
    case kStatSight:
        // The sight radius in dots is derived from the status, 16 a step, so 5 gives 80. The mask
        // is rebuilt for a cPlayer while a scene exists.
        o->m_nSightDots = d.m_nSight * 16;
        if (auto* hero = dynamic_cast<cPlayer*>(o)) {
            if (cSceneGame* scene = GameScene()) scene->RebuildSightMask(*hero);
        }
        break;
    // The deceleration is derived from the stop status and would keep its old value without this.
    case kStatStop: o->m_dDecel = StopToDecel(d.m_nStop); break;
    default: break;
    }
    return 0;
}
