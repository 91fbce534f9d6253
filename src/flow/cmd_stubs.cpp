// Handlers and bodies that later work fills in; until then each does nothing
// and its command only takes its time.
#include "flow/cmd_handlers.h"
#include "flow/flow_run.h"

// Shots, summons, the flow operation and the object commands.
void CmdShot(cCharaBase&, cCmdRun&) {}
void CmdSword(cCharaBase&, cCmdRun&) {}
void CmdSummonBlock(cCharaBase&, cCmdRun&) {}
void CmdSummonChara(cCharaBase&, cCmdRun&) {}
void CmdSummonItem(cCharaBase&, cCmdRun&) {}
void CmdFlowControl(cCharaBase&, cCmdRun&) {}
int32_t CmdStageClear(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdWarp(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdSetTarget(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdStatus2(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdVanish(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdGetItem(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdChangeGraphic(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdChangeAnimeSet(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdPlayAnime(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdArrange(cCharaBase&, cFlowCmd&) { return 0; }

// The status operation (with the status conditions).
int32_t ExecStatusOperation(cCharaBase&, cFlowCmd&) { return 0; }
