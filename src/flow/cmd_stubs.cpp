// Handlers and bodies that later work fills in; until then each does nothing
// and its command only takes its time.
#include "flow/cmd_handlers.h"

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
