// Deaths of heroes and characters whose hit points have run out: the death
// sound, the death itself, the removal of characters that are gone, and the
// end of the stage run when a death says so.
#include "globals.h"
#include "objects/chara.h"
#include "objects/player.h"
#include "play/scene_game.h"
#include "project/sysdata.h"

namespace {

constexpr int32_t kSeHeroDies = 8;
constexpr int32_t kSeCharaKilled = 9;

}  // namespace

int32_t cSceneGame::CharaDeath(cChara& chara)
{
    const int32_t r = DeathResult(chara);
    if (r == 1) {
        StageEnd();
        m_nState = kGameClear;
        return 1;
    }
    if (r == 2) {
        // A death on the hero's side is the first hero's.
        RequestSe(kSeHeroDies);
        if (!Heroes.empty() && Heroes.front().Die() == 1) {
            StageEnd();
            m_nState = kGameClear;
        }
        return 2;
    }
    return r;
}

int32_t cSceneGame::LifeChecks()
{
    if (!Heroes.empty() && Heroes.front().m_nHp <= 0) {
        RequestSe(kSeHeroDies);
        if (Heroes.front().Die() == 1) {
            StageEnd();
            m_nState = kGameClear;
        }
        return 1;
    }
    // Death flows may append characters: the walk runs to the current end.
    for (auto it = CharaList.begin(); it != CharaList.end();) {
        cChara& c = *it;
        if (c.m_bForceDeath) {
            it = RemoveChara(it);
            continue;
        }
        if (c.m_nHp > 0) {
            ++it;
            continue;
        }
        const int32_t r = CharaDeath(c);
        if (SysData.m_bDeathSwitch) {
            if (r == 1) {
                RemoveChara(it);
                return 1;
            }
            // It stays, dying, until its death display is over.
            RequestSe(kSeCharaKilled);
            if (r != 0) return 1;
            ++it;
        } else {
            it = RemoveChara(it);
            if (r != 0) return 1;
        }
    }
    return 0;
}
