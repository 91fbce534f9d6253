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

// An index outside the slots gives null, just as an empty slot does, so callers need a single test
// for both.
cCharaBase* Slot(const cCharaBase& c, int32_t slot)
{
    return c.m_vTarget.InRange(slot) ? c.m_vTarget[static_cast<size_t>(slot)] : nullptr;
}

// The scene's running flow when it is one of the character's.
cFlowRun* OwnCurrentFlow(cCharaBase& chara)
{
    cSceneGame* scene = GameScene();
    if (!scene || !scene->m_pCurFlowRun) return nullptr;
    // Compared by address, so the running flow of another character gives null. The result points
    // into m_vFlowRun and must not be kept across a change of that vector.
    for (cFlowRun& run : chara.m_vFlowRun)
        if (&run == scene->m_pCurFlowRun) return &run;
    return nullptr;
}

// Collects command parameters 5 to 14; one the command lacks counts as 0. The character id is cut
// to 8 bits and the variable index to 16, so an id of 258 would search for 2.
cTargetFilter TargetFilter(const cCharaBase& chara, const cFlowCmd& cmd)
{
    cTargetFilter f;
    f.bCid = CmdParam(cmd, 9);
    f.nCid = static_cast<uint8_t>(CmdParam(cmd, 10));
    f.bVar = CmdParam(cmd, 11);
    f.nVar = static_cast<int16_t>(CmdParam(cmd, 12));
    f.nValue = CmdParam(cmd, 13);
    f.nOp = CmdParam(cmd, 14);
    f.bExcludeId = CmdParam(cmd, 5);
    f.nExcludeId = chara.m_nId;
    f.bNotInvincible1 = CmdParam(cmd, 6);
    f.bNotInvincible2 = CmdParam(cmd, 7);
    f.bNotSolid = CmdParam(cmd, 8);
    return f;
}

// Parameter 1 chooses where to look; null means that nothing matched, that the source is unknown,
// or that the scene or group it needs does not exist.
cCharaBase* FindTarget(cCharaBase& chara, const cFlowCmd& cmd)
{
    cSceneGame* scene = GameScene();
    const int32_t source = CmdParam(cmd, 1), group = CmdParam(cmd, 2), allGroups = CmdParam(cmd, 3);
    switch (source) {
    case 0: return Heroes.empty() ? nullptr : &Heroes.front();
    case 1: return &chara;
    case 2:
    case 3: {
        if (!scene) return nullptr;
        const cTargetFilter filter = TargetFilter(chara, cmd);
        const int32_t x = chara.ScreenCenterX(), y = chara.ScreenCenterY(), mode = CmdParam(cmd, 4);
        if (!allGroups) {
            if (!scene->m_vGroupList.InRange(group)) return nullptr;
            const std::list<cCharaBase*>& list = scene->m_vGroupList[static_cast<size_t>(group)];
            return source == 2 ? FindNearestChara(x, y, list, mode, filter) : FindCharaInList(list, filter);
        }
        // Over all groups, source 2 takes one candidate from each group and then chooses among
        // these with the same mode and filter. Source 3 stops at the first group that has a match,
        // so group order decides.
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
        // Walked from the back, so the last kRefParent entry of the list wins.
        for (auto it = chara.m_vRefBy.rbegin(); it != chara.m_vRefBy.rend(); ++it)
            if (it->nKind == kRefParent) return it->pObj;
        return nullptr;
    case 6: return FindCharaInVector(chara.m_vRefBy, kRefParent, TargetFilter(chara, cmd));
    case 7:
    case 8:
    case 9:
    // Sources 7 to 10 name slots 0 to 3; source 9 reads slot 2.
    case 10: return Slot(chara, source - 7);
    default: return nullptr;
    }
}

}  // namespace

// A slot out of range, or a replace value other than 0 and 1, leaves the links untouched.
int32_t CmdSetTarget(cCharaBase& chara, const cFlowCmd& cmd)
{
    const int32_t slot = CmdParam(cmd, 0), replace = CmdParam(cmd, 15);
    if (slot < 0 || slot >= kTargetSlots || (replace != 0 && replace != 1)) return 0;
    // Found before the link changes, so sources 7 to 10 still read the old contents: slot 1 with
    // source 7 receives what slot 0 holds now.
    cCharaBase* found = FindTarget(chara, cmd);
    // 0 empties the slot when nothing matched; 1 keeps what it held.
    SetTargetLink(chara, slot, found, replace == 0 ? 1 : 0);
    return 0;
}

// Parameter 0 says whose status changes: 5 is the stage's scrolling, 1 to 4 are the target slots,
// and other values mean the character itself. Parameter 1 picks the property and parameter 2 gives
// its value.
int32_t CmdStatus2(cCharaBase& chara, const cFlowCmd& cmd)
{
    const int32_t what = CmdParam(cmd, 1), v = CmdParam(cmd, 2);
    cSceneGame* scene = GameScene();
    if (CmdParam(cmd, 0) == 5) {
        if (what == 0) {
            // The stage keeps the mode even when no scene exists; a running scene is told as well,
            // since its scroll object is set separately.
            Stage.m_nScrollModeX = v;
            if (scene) scene->m_scrollX.SetAutoScroll(v, Stage.m_nAutoScrollX);
        } else if (what == 1) {
            Stage.m_nScrollModeY = v;
            if (scene) scene->m_scrollY.SetAutoScroll(v, Stage.m_nAutoScrollY);
        }
        return 0;
    }
    cCharaBase* o = &chara;
    if (CmdParam(cmd, 0) >= 1 && CmdParam(cmd, 0) <= 4) {
        o = Slot(chara, CmdParam(cmd, 0) - 1);
        // An empty slot ends the command; it does not fall back to the character.
        if (!o) return 0;
    }
    cCharaDef& d = o->m_Def;
    switch (what) {
    case 0: o->KillByCommand(chara); break;
    case 1: d.m_bTransparent = static_cast<uint8_t>(v); break;
    case 2: d.m_bFixedDir = static_cast<uint8_t>(v); break;
    case 3:
        // The target only has to be on side 0; the state itself goes to the first hero.
        if (o->m_nSide == 0 && !Heroes.empty()) Heroes.front().SetStateKind(v, 1);
        break;
    case 4: d.m_nInvincible = static_cast<uint8_t>(v); break;
    case 5: {
        // Held to the record's size factors: 0 or a huge factor would give
        // empty or gigantic sprites.
        const int32_t scale = std::clamp(v, 1, 10);
        // SetScale takes the new factor together with the old one still in m_nGiant, so the field
        // must be overwritten after the call. A value of 25 arrives here as 10.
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
    // The walks read copies of some of the definition's fields.
    o->MirrorDef();
    return 0;
}

// Parameter 0 chooses what goes. For cases 0 and 1 a non-zero parameter 2 also takes in what is
// off screen; the other cases read neither the group nor that flag.
int32_t CmdVanish(cCharaBase& chara, const cFlowCmd& cmd)
{
    cSceneGame* scene = GameScene();
    if (!scene) return 0;
    const int32_t group = CmdParam(cmd, 1), alsoOffScreen = CmdParam(cmd, 2);
    switch (CmdParam(cmd, 0)) {
    case 0:
        if (!scene->m_vGroupList.InRange(group)) break;
        // Deaths only raise flags; the list is left as it is.
        for (cCharaBase* c : scene->m_vGroupList[static_cast<size_t>(group)])
            if (c && c->m_bActive && (alsoOffScreen || c->IsOnScreenBySide())) c->KillByCommand(chara);
        break;
    case 1:
        // The group is compared here and not used as an index, so unlike case 0 it needs no range
        // test.
        RemoveShotsWhere(*scene, [&](const cShot& s) {
            return s.m_nGroup == group && (alsoOffScreen || s.IsOnScreen());
        });
        break;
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

int32_t CmdChangeGraphic(cCharaBase& chara, const cFlowCmd& cmd)
{
    chara.m_Def.m_nSheet = static_cast<int8_t>(CmdParam(cmd, 0));
    chara.m_Def.m_nChip = static_cast<int16_t>(CmdParam(cmd, 1));
    // The character holds a chip of its own beside the definition's, and both must change
    // together.
    chara.m_nChip = chara.m_Def.m_nChip;
    chara.m_Def.m_nCell = static_cast<int16_t>(CmdParam(cmd, 2));
    return 0;
}

int32_t CmdChangeAnimeSet(cCharaBase& chara, const cFlowCmd& cmd)
{
    // Keeps the low 16 bits, so 65535 arrives as -1.
    chara.SetAnimeSet(static_cast<int16_t>(static_cast<uint16_t>(CmdParam(cmd, 0))), 0);
    return 0;
}

int32_t CmdPlayAnime(cCharaBase& chara, const cFlowCmd& cmd)
{
    const cFlowRun* flow = OwnCurrentFlow(chara);
    cKeyedAnim& k = chara.m_lstKeyedAnim.emplace_front();
    // The key is the id of the flow being run, which lets the flow operation stop, resume or
    // remove the animation along with its flow. Without a running flow of this character it is -1.
    k.m_nKey = flow ? flow->m_nRunId : -1;
    k.m_anime.Share(AnimePatterns.At(CmdParam(cmd, 0)));
    k.m_anime.Start(0, 1);
    return 0;
}

// Only records the binding; flow/arrange.cpp combines it into a command later. The five numbers
// are command kind, arrange index, operator, variable source and variable index: 11, 5, 1, 2, 3
// adds character variable 3 to the shot count.
int32_t CmdArrange(cCharaBase& chara, const cFlowCmd& cmd)
{
    cArrangeBinding b;
    for (size_t i = 0; i < 5; ++i) b.m_nParam[i] = CmdParam(cmd, i);
    // A command with a non-zero m_nList binds for the first hero, others for the running flow.
    // When that receiver does not exist the binding is dropped.
    if (cmd.m_nList != 0) {
        if (!Heroes.empty()) Heroes.front().m_lstArrange.push_back(b);
    } else if (cFlowRun* flow = OwnCurrentFlow(chara)) {
        flow->m_lArrange.push_back(b);
    }
    return 0;
}
