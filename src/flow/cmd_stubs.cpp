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

// Presentation commands and game halts.
int32_t CmdGameWait(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdMessage(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdEffect(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdCharaEffect(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdScreenEffect(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdShowPicture(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdScreenColor(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdBackground(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdPlaySound(cCharaBase&, cFlowCmd&) { return 0; }
int32_t CmdPlayBgm(cCharaBase&, cFlowCmd&) { return 0; }
