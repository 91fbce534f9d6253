/*
 * Carries out a run's command by using the command's kind as an index into a table of functions.
 * ExecCmd tests the definition and the range of the kind, so the functions behind it can rely on
 * both. Kinds 2 to 16 receive the run itself, while kinds 17 to 38 pass through RunBody, which
 * hands on just the character and the definition.
 */
#include "flow/cmd_handlers.h"

#include "flow/flow_run.h"
#include "objects/chara_base.h"

namespace {

void CmdNothing(cCharaBase&, cCmdRun&) {}

// Drops the body's result, which has a meaning for item commands alone. The run's definition is
// used untested because ExecCmd has already checked it.
template <int32_t (*Body)(cCharaBase&, const cFlowCmd&)>
void RunBody(cCharaBase& chara, cCmdRun& run)
{
    Body(chara, *run.m_pCmd);
}

}  // namespace

// The position is the kind, so 22 reaches ExecStatusOperation; an entry left out would shift the
// later kinds.
const std::array<CmdHandler, kFlowCmdKinds> CmdHandlerTable = {
    &CmdNothing,  // 0
    &CmdNothing,  // 1 wait: only takes time
    &CmdMoveStraight,
    &CmdMoveGroundTurn,
    &CmdMoveCircle,
    &CmdMoveCharge,
    &CmdMoveHoming,
    &CmdMoveAvoid,
    &CmdStopMove,
    &CmdTurn,
    &CmdJump,  // 10
    &CmdShot,
    &CmdSword,
    &CmdSummonBlock,
    &CmdSummonChara,
    &CmdSummonItem,
    &CmdFlowControl,
    &RunBody<&CmdStageClear>,
    &RunBody<&CmdGameWait>,
    &RunBody<&CmdMessage>,
    &RunBody<&CmdWarp>,  // 20
    &RunBody<&CmdSetTarget>,
    &RunBody<&ExecStatusOperation>,
    &RunBody<&CmdStatus2>,
    &RunBody<&CmdVanish>,
    &RunBody<&CmdGetItem>,
    &RunBody<&CmdChangeGraphic>,
    &RunBody<&CmdChangeAnimeSet>,
    &RunBody<&CmdPlayAnime>,
    &RunBody<&CmdEffect>,
    &RunBody<&CmdCharaEffect>,  // 30
    &RunBody<&CmdScreenEffect>,
    &RunBody<&CmdShowPicture>,
    &RunBody<&CmdScreenColor>,
    &RunBody<&CmdBackground>,
    &RunBody<&CmdPlaySound>,
    &RunBody<&CmdPlayBgm>,
    &RunBody<&CmdRunCode>,
    &RunBody<&CmdArrange>,
    &CmdNothing,  // 39 loop: expanded when the flows were installed
};

void cCharaBase::ExecCmd(cCharaBase& chara, cCmdRun& run)
{
    // A kind outside the table, or a command without the definition its kind
    // reads, only takes its time.
    if (!run.m_pCmd || !run.m_pCmd->IsRunnable()) return;
    const int32_t kind = run.m_pCmd->FlowKind();
    if (kind < 0 || kind >= kFlowCmdKinds) return;
    CmdHandlerTable[static_cast<size_t>(kind)](chara, run);
}
