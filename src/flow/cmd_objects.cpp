// Object commands: set a target (kind 21), status operation 2 (23), vanish
// (24), graphics and animations (26 to 28) and the arrange bindings (38).
#include <list>

#include "flow/cmd_handlers.h"
#include "flow/flow_run.h"
#include "flow/target_link.h"
#include "globals.h"
#include "objects/chara_base.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "objects/target_search.h"
#include "play/scene_game.h"
#include "project/patterns.h"
#include "stage/stage_load.h"

namespace {

int32_t P(const cFlowCmd& cmd, size_t i) { return i < cmd.m_vecParam.size() ? cmd.m_vecParam[i] : 0; }

cCharaBase* Slot(const cCharaBase& c, int32_t slot)
{
    return c.m_vTarget.InRange(slot) ? c.m_vTarget[static_cast<size_t>(slot)] : nullptr;
}

bool OnScreen(const cObj& o, int32_t side) { return side == 1 ? o.m_bOnScreen != 0 : o.IsOnScreen(); }

// The scene's running flow when it is one of the character's.
cFlowRun* OwnCurrentFlow(cCharaBase& chara)
{
    cSceneGame* scene = GameScene();
    if (!scene || !scene->m_pCurFlowRun) return nullptr;
    for (cFlowRun& run : chara.m_vFlowRun)
        if (&run == scene->m_pCurFlowRun) return &run;
    return nullptr;
}

cTargetFilter TargetFilter(const cCharaBase& chara, const cFlowCmd& cmd)
{
    cTargetFilter f;
    f.bCid = P(cmd, 9);
    f.nCid = static_cast<uint8_t>(P(cmd, 10));
    f.bVar = P(cmd, 11);
    f.nVar = static_cast<int16_t>(P(cmd, 12));
    f.nValue = P(cmd, 13);
    f.nOp = P(cmd, 14);
    f.bExcludeId = P(cmd, 5);
    f.nExcludeId = chara.m_nId;
    f.bNotInvincible1 = P(cmd, 6);
    f.bNotInvincible2 = P(cmd, 7);
    f.bNotSolid = P(cmd, 8);
    return f;
}

cCharaBase* FindTarget(cCharaBase& chara, const cFlowCmd& cmd)
{
    cSceneGame* scene = GameScene();
    const int32_t source = P(cmd, 1), group = P(cmd, 2), allGroups = P(cmd, 3);
    switch (source) {
    case 0: return Heroes.empty() ? nullptr : &Heroes.front();
    case 1: return &chara;
    case 2:
    case 3: {
        if (!scene) return nullptr;
        const cTargetFilter filter = TargetFilter(chara, cmd);
        const int32_t x = chara.ScreenCenterX(), y = chara.ScreenCenterY(), mode = P(cmd, 4);
        if (!allGroups) {
            if (!scene->m_vGroupList.InRange(group)) return nullptr;
            const std::list<cCharaBase*>& list = scene->m_vGroupList[static_cast<size_t>(group)];
            return source == 2 ? FindNearestChara(x, y, list, mode, filter) : FindCharaInList(list, filter);
        }
        std::list<cCharaBase*> found;
        for (const std::list<cCharaBase*>& list : scene->m_vGroupList) {
            cCharaBase* c = source == 2 ? FindNearestChara(x, y, list, mode, filter) : FindCharaInList(list, filter);
            if (c && source == 3) return c;
            if (c) found.push_back(c);
        }
        return source == 2 ? FindNearestChara(x, y, found, mode, filter) : nullptr;
    }
    case 4: return chara.m_pParent;
    case 5:
        for (auto it = chara.m_vRefBy.rbegin(); it != chara.m_vRefBy.rend(); ++it)
            if (it->nKind == kRefParent) return it->pObj;
        return nullptr;
    case 6: return FindCharaInVector(chara.m_vRefBy, kRefParent, TargetFilter(chara, cmd));
    case 7:
    case 8:
    case 9:
    case 10: return Slot(chara, source - 7);
    default: return nullptr;
    }
}

void RemoveGroupShots(cSceneGame& scene, int32_t group, int32_t alsoOffScreen)
{
    // The scene's list: each removal edits the group list and the owners' lists.
    for (auto it = scene.m_lstShot.begin(); it != scene.m_lstShot.end();) {
        if (it->m_nGroup != group || !it->m_bActive || (!alsoOffScreen && !it->IsOnScreen())) {
            ++it;
        } else if (scene.m_bHitsRunning) {
            it->m_bRemoved = 1;
            ++it;
        } else {
            it = EraseShot(scene, it);
        }
    }
}

}  // namespace

int32_t CmdSetTarget(cCharaBase& chara, cFlowCmd& cmd)
{
    const int32_t slot = P(cmd, 0), replace = P(cmd, 15);
    if (slot < 0 || slot >= kTargetSlots || (replace != 0 && replace != 1)) return 0;
    cCharaBase* found = FindTarget(chara, cmd);
    // 0 empties the slot when nothing matched; 1 keeps what it held.
    SetTargetLink(chara, slot, found, replace == 0 ? 1 : 0);
    return 0;
}

int32_t CmdStatus2(cCharaBase& chara, cFlowCmd& cmd)
{
    const int32_t what = P(cmd, 1), v = P(cmd, 2);
    cSceneGame* scene = GameScene();
    if (P(cmd, 0) == 5) {
        if (what == 0) {
            Stage.m_nScrollModeX = v;
            if (scene) scene->m_scrollX.SetAutoScroll(v, Stage.m_nAutoScrollX);
        } else if (what == 1) {
            Stage.m_nScrollModeY = v;
            if (scene) scene->m_scrollY.SetAutoScroll(v, Stage.m_nAutoScrollY);
        }
        return 0;
    }
    cCharaBase* o = &chara;
    if (P(cmd, 0) >= 1 && P(cmd, 0) <= 4) {
        o = Slot(chara, P(cmd, 0) - 1);
        if (!o) return 0;
    }
    cCharaDef& d = o->m_Def;
    switch (what) {
    case 0: o->KillByCommand(chara); break;
    case 1: d.m_bTransparent = static_cast<uint8_t>(v); break;
    case 2: d.m_bFixedDir = static_cast<uint8_t>(v); break;
    case 3:
        if (o->m_nSide == 0 && !Heroes.empty()) Heroes.front().SetStateKind(v, 1);
        break;
    case 4: d.m_nInvincible = static_cast<uint8_t>(v); break;
    case 5: {
        // Held to the record's size factors: 0 or a huge factor would give
        // empty or gigantic sprites.
        const int32_t scale = std::clamp(v, 1, 10);
        o->SetScale(scale, d.m_nGiant);
        d.m_nGiant = static_cast<int8_t>(scale);
        if (o->m_nSide == 0 && !Heroes.empty()) Heroes.front().BuildBoxOverlays();
        break;
    }
    case 6:
        d.m_bScrollSync = static_cast<uint8_t>(v);
        o->m_bScrollSync = d.m_bScrollSync;
        break;
    default: break;
    }
    return 0;
}

int32_t CmdVanish(cCharaBase& chara, cFlowCmd& cmd)
{
    cSceneGame* scene = GameScene();
    if (!scene) return 0;
    const int32_t group = P(cmd, 1), alsoOffScreen = P(cmd, 2);
    switch (P(cmd, 0)) {
    case 0:
        if (!scene->m_vGroupList.InRange(group)) break;
        // Deaths only raise flags; the list is left as it is.
        for (cCharaBase* c : scene->m_vGroupList[static_cast<size_t>(group)])
            if (c && c->m_bActive && (alsoOffScreen || OnScreen(*c, c->m_nSide))) c->KillByCommand(chara);
        break;
    case 1: RemoveGroupShots(*scene, group, alsoOffScreen); break;
    case 2: chara.KillDescendants(0); break;
    case 3: chara.RemoveOwnShots(); break;
    case 4:
        chara.RemoveOwnShots();
        chara.KillDescendants(1);
        break;
    case 5: chara.KillDescendants(1); break;
    default: break;
    }
    return 0;
}

int32_t CmdChangeGraphic(cCharaBase& chara, cFlowCmd& cmd)
{
    chara.m_Def.m_nSheet = static_cast<int8_t>(P(cmd, 0));
    chara.m_Def.m_nChip = static_cast<int16_t>(P(cmd, 1));
    chara.m_nChip = chara.m_Def.m_nChip;
    chara.m_Def.m_nCell = static_cast<int16_t>(P(cmd, 2));
    return 0;
}

int32_t CmdChangeAnimeSet(cCharaBase& chara, cFlowCmd& cmd)
{
    chara.SetAnimeSet(static_cast<int16_t>(static_cast<uint16_t>(P(cmd, 0))), 0);
    return 0;
}

int32_t CmdPlayAnime(cCharaBase& chara, cFlowCmd& cmd)
{
    const cFlowRun* flow = OwnCurrentFlow(chara);
    cKeyedAnim& k = chara.m_lstKeyedAnim.emplace_front();
    k.m_nKey = flow ? flow->m_nRunId : -1;
    k.m_anime.m_vPatterns.assign(1, AnimePatterns.At(P(cmd, 0)));
    k.m_anime.Start(0, 1);
    return 0;
}

int32_t CmdArrange(cCharaBase& chara, cFlowCmd& cmd)
{
    cArrangeBinding b;
    for (size_t i = 0; i < 5; ++i) b.m_nParam[i] = P(cmd, i);
    if (cmd.m_nList != 0) {
        if (!Heroes.empty()) Heroes.front().m_lstArrange.push_back(b);
    } else if (cFlowRun* flow = OwnCurrentFlow(chara)) {
        flow->m_lArrange.push_back(b);
    }
    return 0;
}
