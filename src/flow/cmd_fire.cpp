// Shots, sword swings and summons (command kinds 11 to 15).
#include <algorithm>

#include "flow/cmd_handlers.h"
#include "flow/flow_run.h"
#include "objects/chara_base.h"
#include "objects/fire_pattern.h"
#include "objects/shot.h"
#include "objects/shot_element.h"
#include "play/scene_game.h"
#include "stage/edshot.h"
#include "stage/stage_load.h"

namespace {

using FirePattern = int32_t (*)(cSceneGame&, cCharaBase&, const cCmdRun&, const cEdShot&);

void PlayCmdSound(const cCharaBase& chara, const cCmdRun& run)
{
    if (run.m_pCmd->m_bSoundOnScreen && !chara.IsOnScreenBySide()) return;
    RequestSeOpt(run.Sound());
}

// Fires at the command's first step and again every tenth of a second.
void FireRepeating(cCharaBase& chara, cCmdRun& run, FirePattern fire)
{
    cSceneGame* scene = GameScene();
    if (!scene || !run.m_pCmd || !run.m_pCmd->m_spShot) return;
    if (run.m_nStepCt == 0) {
        PlayCmdSound(chara, run);
        fire(*scene, chara, run, *run.m_pCmd->m_spShot.get());
    }
    if (++run.m_nStepCt >= std::max(Stage.m_nTenthSteps, 1)) run.m_nStepCt = 0;
}

}  // namespace

void CmdShot(cCharaBase& chara, cCmdRun& run) { FireRepeating(chara, run, &FireShotPattern); }
void CmdSummonBlock(cCharaBase& chara, cCmdRun& run) { FireRepeating(chara, run, &FireBlockPattern); }
void CmdSummonChara(cCharaBase& chara, cCmdRun& run) { FireRepeating(chara, run, &FireCharaPattern); }
void CmdSummonItem(cCharaBase& chara, cCmdRun& run) { FireRepeating(chara, run, &FireItemPattern); }

void CmdSword(cCharaBase& chara, cCmdRun& run)
{
    cSceneGame* scene = GameScene();
    if (!scene || !run.m_pCmd || !run.m_pCmd->m_spShot) return;
    // One swing per run of the command: the counter is never wrapped.
    if (run.m_nStepCt != 0) return;
    run.m_nStepCt = 1;
    PlayCmdSound(chara, run);
    // A zero velocity: the swing takes the character's facing.
    const cShotElement element;
    RegisterFiredShot(*scene, &chara, run.Kind(), *run.m_pCmd->m_spShot.get(), element);
}
