// The command handlers by command kind. Kinds 17 to 38 are thin: each calls
// a body taking the character and the command definition, which the item
// commands run as well.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "stage/flow_cmd.h"

class cCharaBase;
class cCmdRun;

using CmdHandler = void (*)(cCharaBase& chara, cCmdRun& run);

// Parameter i of a command; 0 when it has no such parameter.
inline int32_t CmdParam(const cFlowCmd& cmd, size_t i) { return i < cmd.m_vecParam.size() ? cmd.m_vecParam[i] : 0; }

// Every kind has an entry; 0, 1 and 39 do nothing.
extern const std::array<CmdHandler, kFlowCmdKinds> CmdHandlerTable;

// Movement commands, kinds 2 to 10.
void CmdMoveStraight(cCharaBase& chara, cCmdRun& run);
void CmdMoveGroundTurn(cCharaBase& chara, cCmdRun& run);
void CmdMoveCircle(cCharaBase& chara, cCmdRun& run);
void CmdMoveCharge(cCharaBase& chara, cCmdRun& run);
void CmdMoveHoming(cCharaBase& chara, cCmdRun& run);
void CmdMoveAvoid(cCharaBase& chara, cCmdRun& run);
void CmdStopMove(cCharaBase& chara, cCmdRun& run);
void CmdTurn(cCharaBase& chara, cCmdRun& run);
void CmdJump(cCharaBase& chara, cCmdRun& run);

// Shots, summons and the flow operation, kinds 11 to 16.
void CmdShot(cCharaBase& chara, cCmdRun& run);
void CmdSword(cCharaBase& chara, cCmdRun& run);
void CmdSummonBlock(cCharaBase& chara, cCmdRun& run);
void CmdSummonChara(cCharaBase& chara, cCmdRun& run);
void CmdSummonItem(cCharaBase& chara, cCmdRun& run);
void CmdFlowControl(cCharaBase& chara, cCmdRun& run);

// Bodies of kinds 17 to 38; the result is the item command's (1 the stage
// has ended, 2 the hero must die).
int32_t CmdStageClear(cCharaBase& chara, const cFlowCmd& cmd);
// A stage file named by a command: its extension removed and "." appended.
void StageFileStem(std::string& text);
int32_t CmdGameWait(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdMessage(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdWarp(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdSetTarget(cCharaBase& chara, const cFlowCmd& cmd);
int32_t ExecStatusOperation(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdStatus2(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdVanish(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdGetItem(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdChangeGraphic(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdChangeAnimeSet(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdPlayAnime(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdEffect(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdCharaEffect(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdScreenEffect(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdShowPicture(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdScreenColor(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdBackground(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdPlaySound(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdPlayBgm(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdRunCode(cCharaBase& chara, const cFlowCmd& cmd);
int32_t CmdArrange(cCharaBase& chara, const cFlowCmd& cmd);
