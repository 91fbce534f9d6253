#include "objects/item_cmds.h"

#include "base/log.h"
#include "flow/arrange.h"
#include "flow/cmd_handlers.h"
#include "flow/present_cmds.h"
#include "globals.h"
#include "objects/player.h"
#include "play/scene_game.h"

namespace {

enum : int8_t { kItemCmdChangeFlow = 1, kItemCmdMessage = 4, kItemCmdArrange = 23 };
enum : int32_t { kFlowAdd = 0, kFlowChange = 1, kFlowDelete = 2 };

int32_t ParamOf(const cFlowCmd& cmd, size_t i) { return i < cmd.m_vecParam.size() ? cmd.m_vecParam[i] : 0; }

int32_t None(cPlayer&, cFlowCmd&) { return kItemGoOn; }

int32_t ChangeFlow(cPlayer& taker, cFlowCmd& cmd)
{
    ItemCmdChangeFlow(taker, cmd, 0);
    return kItemGoOn;
}

// A flow body run for the taker; the row's result whatever the body gives.
template <int32_t (*Body)(cCharaBase&, cFlowCmd&), int32_t Result = kItemGoOn>
int32_t Run(cPlayer& taker, cFlowCmd& cmd)
{
    Body(taker, cmd);
    return Result;
}

int32_t Message(cPlayer& taker, cFlowCmd& cmd)
{
    // A message after the list's first one continues it.
    cSceneGame* scene = GameScene();
    CmdMessageBody(taker, cmd, scene ? scene->m_bItemMsgShown : 0);
    if (scene) scene->m_bItemMsgShown = 1;
    return kItemGoOn;
}

}  // namespace

const std::array<ItemCmdExec, kItemCmdKinds> ItemCmdTable = {
    None,
    ChangeFlow,
    Run<CmdStageClear, kItemStageEnded>,
    Run<CmdGameWait>,
    Message,
    Run<CmdWarp>,
    Run<CmdSetTarget>,
    Run<ExecStatusOperation>,
    Run<CmdStatus2>,
    Run<CmdVanish>,
    Run<CmdGetItem>,
    Run<CmdChangeGraphic>,
    Run<CmdChangeAnimeSet>,
    Run<CmdPlayAnime>,
    Run<CmdEffect>,
    Run<CmdCharaEffect>,
    Run<CmdScreenEffect>,
    Run<CmdShowPicture>,
    Run<CmdScreenColor>,
    Run<CmdBackground>,
    Run<CmdPlaySound>,
    Run<CmdPlayBgm>,
    Run<CmdRunCode>,
    Run<CmdArrange>,
    None,  // loops were expanded at set-up
};

int32_t RunItemCmds(cPlayer& taker, std::vector<cFlowCmd>& cmds)
{
    // A list that makes itself run again would recurse without end.
    static int32_t s_nDepth = 0;
    if (s_nDepth >= kMaxItemCmdNesting) {
        RunLog("item commands nested deeper than %d: list skipped", kMaxItemCmdNesting);
        return kItemGoOn;
    }
    struct cDepth {
        cDepth() { ++s_nDepth; }
        ~cDepth() { --s_nDepth; }
    } depth;

    if (cSceneGame* scene = GameScene()) scene->m_bItemMsgShown = 0;
    for (size_t i = 0; i < cmds.size(); ++i) {
        cFlowCmd& cmd = cmds[i];
        if (cmd.m_nKind != kItemCmdArrange) {
            ApplyCharaVarBindings(cmd, taker);
            taker.m_lstArrange.clear();
        }
        const int32_t r = cmd.m_nKind >= 0 && cmd.m_nKind < kItemCmdKinds ? ItemCmdTable[cmd.m_nKind](taker, cmd) : 0;
        if (taker.m_nHp <= 0) return kItemTakerDies;
        if (r != kItemGoOn) return r;
    }
    return taker.m_nHp <= 0 ? kItemTakerDies : kItemGoOn;
}

void ItemCmdChangeFlow(cPlayer& taker, const cFlowCmd& cmd, int32_t deferred)
{
    if (!deferred) {
        const cSceneGame* scene = GameScene();
        const bool heroStepping = scene && !Heroes.empty() && scene->m_pCurChara == &Heroes.front();
        // Any hero inside its own flow step waits too: its instances must not
        // change under the driver.
        if (heroStepping || taker.m_bSteppingFlows) {
            taker.m_vDeferredCmd.push_back(cmd);
            return;
        }
    }
    const int32_t group = ParamOf(cmd, 1) & 0xFF;
    switch (ParamOf(cmd, 0)) {
    case kFlowAdd: taker.AddFlows(cmd.m_vecFlow, 1, -1); break;
    case kFlowChange: {
        const int32_t pos = taker.ChangeFlow(group);
        taker.AddFlows(cmd.m_vecFlow, 1, pos);
        break;
    }
    case kFlowDelete: taker.ChangeFlow(group); break;
    default: break;
    }
}

void ShowItemMessage(cPlayer& taker, int32_t kind, int32_t chip, int32_t frame)
{
    cSceneGame* scene = GameScene();
    if (!scene) return;
    // The item's icon rises above the taker for 30 frames of play.
    scene->m_lstMsgText.emplace_back(cMsgTextParams{.kind = kMsgChip, .chipKind = kind, .chipIndex = chip,
                                                    .chipFrame = frame, .posMode = 4, .fixed = 1, .timeMode = 2,
                                                    .duration = 30, .ownerId = taker.m_nId});
}
