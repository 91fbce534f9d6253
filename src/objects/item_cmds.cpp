#include "objects/item_cmds.h"

#include "base/log.h"
#include "flow/arrange.h"
#include "flow/cmd_handlers.h"
#include "flow/present_cmds.h"
#include "flow/unroll.h"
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
template <int32_t (*Body)(cCharaBase&, const cFlowCmd&), int32_t Result = kItemGoOn>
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

namespace {

static_assert(kMaxItemCmdRunCmds >= size_t{kMaxItemCmdNesting} * kMaxCmdListSize,
              "a chain of the longest lists, as deep as the nesting allows, runs whole");

// The bounds of the outermost run, shared by the runs nested in it (game
// thread only).
struct cItemRunBounds {
    int32_t nDepth = 0;
    size_t nCmdsLeft = 0;
    int32_t nTooDeep = 0;
    int32_t nTooMuch = 0;
};
cItemRunBounds s_bounds;

// One run of a list from its start to its end; the outermost one opens the
// bounds and reports what they skipped.
class cItemRun {
public:
    cItemRun() : m_bOuter(s_bounds.nDepth == 0)
    {
        if (m_bOuter) s_bounds = cItemRunBounds{.nCmdsLeft = kMaxItemCmdRunCmds};
        ++s_bounds.nDepth;
    }
    ~cItemRun()
    {
        --s_bounds.nDepth;
        if (!m_bOuter || (s_bounds.nTooDeep == 0 && s_bounds.nTooMuch == 0)) return;
        RunLog("item commands: %d lists skipped, %d nested deeper than %d and %d past the %zu commands one run may "
               "take",
               s_bounds.nTooDeep + s_bounds.nTooMuch, s_bounds.nTooDeep, kMaxItemCmdNesting, s_bounds.nTooMuch,
               kMaxItemCmdRunCmds);
    }
    cItemRun(const cItemRun&) = delete;
    cItemRun& operator=(const cItemRun&) = delete;

    // Whether a list of this many commands runs; it is charged at once.
    bool Admit(size_t count)
    {
        if (s_bounds.nDepth > kMaxItemCmdNesting) {
            ++s_bounds.nTooDeep;
            return false;
        }
        if (count > s_bounds.nCmdsLeft) {
            ++s_bounds.nTooMuch;
            return false;
        }
        s_bounds.nCmdsLeft -= count;
        return true;
    }

private:
    bool m_bOuter;
};

int32_t RunAdmitted(cPlayer& taker, std::vector<cFlowCmd>& cmds)
{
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

}  // namespace

int32_t RunItemCmds(cPlayer& taker, std::vector<cFlowCmd>& cmds)
{
    cItemRun run;
    return run.Admit(cmds.size()) ? RunAdmitted(taker, cmds) : kItemGoOn;
}

int32_t RunItemCmdsCopy(cPlayer& taker, const std::vector<cFlowCmd>& cmds)
{
    cItemRun run;
    if (!run.Admit(cmds.size())) return kItemGoOn;
    std::vector<cFlowCmd> copy = cmds;
    return RunAdmitted(taker, copy);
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
