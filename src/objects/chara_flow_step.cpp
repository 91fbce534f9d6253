// The flow steps of characters and heroes around the flow driver: the base
// speeds, the per-step resets, and what each does after its flows.
#include "globals.h"
#include "objects/camera.h"
#include "objects/chara.h"
#include "objects/item_cmds.h"
#include "objects/player.h"
#include "play/scene_game.h"
#include "project/sysdata.h"

namespace {

constexpr int32_t kAnimeStand = 0;
constexpr int32_t kAnimeFly = 2;

void ResetStep(cCharaBase& c)
{
    if (cSceneGame* scene = GameScene()) scene->m_bDeathCheck = 0;
    c.m_bMoveHold = 0;
    c.m_bDecelX = c.m_bDecelY = 1;
    c.m_bAnimByFlow = 0;
    if (c.m_nFlightSwitchSteps > 0) --c.m_nFlightSwitchSteps;
}

// Commands add their movement on top; an auto-scrolling axis at its limit
// carries nothing.
void BaseSpeeds(cCharaBase& c)
{
    const bool sync = !SysData.m_nCompat214 && c.m_bScrollSync;
    c.m_dSpeedX = sync ? CameraVelocity(CameraX()) : 0;
    if (c.m_bFlying) c.m_dSpeedY = sync ? CameraVelocity(CameraY()) : 0;
}

// Standing still without an animation of a command.
void IdleAnime(cCharaBase& c)
{
    if (c.m_bAnimByFlow || c.m_dAccelX != 0 || c.m_dAccelY != 0) return;
    c.StartAnimeList(c.m_bFlying ? kAnimeFly : kAnimeStand, true);
}

void RunDeferredCmds(cCharaBase& c)
{
    cPlayer& hero = static_cast<cPlayer&>(c);
    std::vector<cFlowCmd> cmds;
    cmds.swap(hero.m_vDeferredCmd);
    for (const cFlowCmd& cmd : cmds) ItemCmdChangeFlow(hero, cmd, 1);
}

}  // namespace

int32_t cChara::StepFlows(int32_t deathOnly)
{
    if (cSceneGame* scene = GameScene()) scene->m_pCurChara = this;
    BaseSpeeds(*this);
    ResetStep(*this);
    if (DriveFlows(deathOnly, 1)) return 1;
    IdleAnime(*this);
    return m_nHp <= 0;
}

int32_t cPlayer::StepFlows(int32_t deathOnly)
{
    if (cSceneGame* scene = GameScene()) scene->m_pCurChara = this;
    if (SysData.m_nCompat214) {
        if (m_bFlying) {
            m_dSpeedX = CameraVelocity(CameraX());
            m_dSpeedY = CameraVelocity(CameraY());
        } else {
            m_dSpeedX = 0;
        }
    } else {
        BaseSpeeds(*this);
    }
    ResetStep(*this);
    m_bJumpStepped = 0;
    if (DriveFlows(deathOnly, 0, RunDeferredCmds)) return 1;
    IdleAnime(*this);
    if (!m_bJumpStepped) {
        m_nJumpHold = 0;
        m_bJumpReady = 1;
        m_bHeadBlocked = 0;
    }
    return m_nHp <= 0;
}
