// A game scene with heroes, characters, shots and items placed by hand for
// the hit, solid-character and life-check tests: the sounds it asks for and
// the flow triggers it raises are recorded in order.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "../objects/scene_fixture.h"
#include "base/box.h"
#include "flow/trigger_trace.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "platform/msgqueue.h"
#include "play/scene_game.h"
#include "project/sysdata.h"
#include "shell/main_wnd.h"
#include "stage/block_map.h"
#include "stage/stage_load.h"

namespace hittest {

// One raised trigger: kind, object, partner (ids, -1 for none), group, and
// the partner's HP at that moment.
struct cTrig {
    // partnerHp is 0 when there is no partner as well as for a partner at 0 HP; partner -1 tells
    // the two apart.
    int32_t kind, obj, partner, group, partnerHp;
    // Compares all five fields, which lets a test match a whole list of triggers at once.
    friend bool operator==(const cTrig&, const cTrig&) = default;
};

// Lets googletest print a mismatch in the same form as the tests write their lists.
inline std::ostream& operator<<(std::ostream& os, const cTrig& t)
{
    return os << "{" << t.kind << ", " << t.obj << ", " << t.partner << ", " << t.group << ", " << t.partnerHp << "}";
}

// Shared by the test and the two recorders below, which capture nothing and so need globals. SetUp
// empties both, so a test sees only its own entries.
inline std::vector<WPARAM> gSounds;
inline std::vector<cTrig> gTrigs;

// Each test gets an empty scene in play with guards, gravity and compatibility settings at 0.
// Tests add objects first, then call the scene, then read what the recorders kept.
class HitScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        gSounds.clear();
        gTrigs.clear();
        oldMain_ = hWndMain;
        // Stands in as the main window: the game asks for sounds by message, and this handler
        // keeps the wParam of each request in order.
        hWndMain = CreateWindowPlat("HitSceneTest", "", [](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
            if (msg == WM_USER_PLAY_SE) gSounds.push_back(w);
            return 0;
        });
        // The partner's HP is copied when the trigger is raised, so a later damage does not change
        // the entry.
        lpTriggerTrace = [](const cCharaBase& c, int32_t kind, const cCharaBase* partner, int32_t group) {
            gTrigs.push_back({kind, c.m_nId, partner ? partner->m_nId : -1, group, partner ? partner->m_nHp : 0});
        };
        Stage.m_bOnScreenOnly = 0;
        Stage.m_nHitLevel = 0;
        Stage.m_nCharaInvincible = Stage.m_nHeroInvincible = 0;
        Stage.m_nCharaGuard = Stage.m_nHeroGuard = 0;
        Stage.m_dGravity = 0;
        Stage.SetSpeedLevel(2);
        SysData.m_nCompat763a = SysData.m_nCompat763b = 0;
        SysData.m_bDeathSwitch = 0;
        SysData.m_bExtraLife = 0;
        SaveData.m_nScore = 0;
        BlockMap.Build(60, 40, {});
        Game().m_nSubStep = 1;
        // One entry, sub-step 1, which is also the current sub-step: shots can hit in every call
        // until a test sets another schedule.
        Game().m_vGroupHitStep.assign(1, 1);
        Game().m_nState = kGamePlay;
    }
    void TearDown() override
    {
        // The hook goes first, so nothing raised while the scene is emptied reaches a test's own
        // lambda.
        lpTriggerTrace = nullptr;
        Game().m_lstShot.clear();
        for (auto& g : Game().m_vGroupWork) g.clear();
        // These lists hold plain pointers to heroes and characters and are emptied before the
        // objects themselves.
        for (auto& g : Game().m_vGroupList) g.clear();
        CharaList.clear();
        Heroes.clear();
        ItemList.clear();
        BlockMap.Build(0, 0, {});
        Stage.m_vecItemPal.clear();
        Stage.SetSpeedLevel(2);
        // Leaves 1 behind, not the 0 that SetUp gives the hit tests.
        Stage.m_bOnScreenOnly = 1;
        SysData.m_nCompat763a = SysData.m_nCompat763b = 0;
        SysData.m_bDeathSwitch = 0;
        SaveData.m_nScore = 0;
        // Destroy before restoring: the handle of the test window is held only in hWndMain.
        DestroyWindow(hWndMain);
        hWndMain = oldMain_;
    }

    static void Place(cCharaBase& c, double x, double y)
    {
        // Edges are inclusive: a width of 32 at x = 400 ends at 431.
        c.m_rcPos = {x, y, x + c.m_nW - 1, y + c.m_nH - 1};
        // Cells are 32 dots wide: 400 >> 5 is 12 and 431 >> 5 is 13, so such a body spans two
        // columns.
        c.m_nCellL = static_cast<int32_t>(c.m_rcPos.left) >> 5;
        c.m_nCellR = static_cast<int32_t>(c.m_rcPos.right) >> 5;
        c.m_nCellT = static_cast<int32_t>(c.m_rcPos.top) >> 5;
        c.m_nCellB = static_cast<int32_t>(c.m_rcPos.bottom) >> 5;
        c.m_boxBody = {c.m_rcPos.left, c.m_rcPos.top, c.m_rcPos.right, c.m_rcPos.bottom};
        c.m_boxAttack = c.m_boxBody;
        // The previous position equals the new one, so the object counts as not having moved.
        c.m_rcPrev = c.m_rcPos;
    }
    static void InitChara(cCharaBase& c, int32_t id, int32_t group, int32_t side, double x, double y, int32_t hp,
                          int32_t w = 32, int32_t h = 32)
    {
        c.Setup(id, side, 0, group, 1, nullptr, 0, 0, 0, w, h, w, h, 1, kMoveWalk, 0);
        c.m_vTarget.assign(kTargetSlots, nullptr);
        c.m_Def.m_nGiant = 1;
        c.m_Def.m_nMhp = 100;
        c.m_Def.m_nPower = 1;
        // Each unguarded touch costs the other side 1 HP unless a test changes this.
        c.m_nHp = hp;
        c.m_bActive = 1;
        c.m_bOnScreen = 1;
        // Comes after Setup, because Place works from the width and height given there.
        Place(c, x, y);
    }
    cPlayer& AddHero(int32_t id, double x, double y, int32_t hp = 10)
    {
        cPlayer& h = Heroes.emplace_back();
        InitChara(h, id, 0, 0, x, y, hp);
        // Set once here; a test that moves the hero has to copy the body box again.
        h.m_boxPickUp = h.m_boxBody;
        Game().m_vGroupList.At(0).push_back(&h);
        return h;
    }
    cChara& AddChara(int32_t id, int32_t group, int32_t side, double x, double y, int32_t hp = 10, int32_t w = 32,
                     int32_t h = 32)
    {
        cChara& c = CharaList.emplace_back();
        InitChara(c, id, group, side, x, y, hp, w, h);
        Game().AddToGroupList(c);
        return c;
    }
    cChara& AddSolid(int32_t id, double x, double y, int32_t w = 32, int32_t h = 32)
    {
        cChara& c = AddChara(id, 3, 1, x, y, 10, w, h);
        c.m_Def.m_bBlockChara = 1;
        c.MirrorDef();
        c.m_bFlying = 1;
        return c;
    }
    // A 16 x 16 shot at (x, y); def.m_nGroup decides its group.
    cShot& AddTestShot(int32_t id, cCharaBase* owner, const cEdShot& def, double x, double y,
                       int32_t kind = kCmdShot)
    {
        cShot& s = AddShot(Game(), id, owner, kind, def, cShotElement{});
        // Replaces whatever place AddShot gave the shot, so tests can reckon with an exact 16 x 16
        // box.
        s.m_rcPos = {x, y, x + 15, y + 15};
        s.m_boxHit = {x, y, x + 15, y + 15};
        s.m_bOnScreen = 1;
        return s;
    }
    static cEdShot ShotDef(int8_t group, int32_t power)
    {
        cEdShot d;
        d.m_nGroup = group;
        d.m_nPower = power;
        d.m_nSize = 1;
        return d;
    }
    static int Count(WPARAM sound) { return static_cast<int>(std::count(gSounds.begin(), gSounds.end(), sound)); }
    // Keeps the order in which the triggers were raised, so a test may index the result.
    static std::vector<cTrig> Trigs(int32_t kind)
    {
        std::vector<cTrig> out;
        for (const cTrig& t : gTrigs)
            if (t.kind == kind) out.push_back(t);
        return out;
    }
    static bool InGroupList(const cCharaBase& c)
    {
        // Looks for this very object by address; an equal copy would not count.
        const auto& l = GameScene()->m_vGroupList.At(c.m_nGroup);
        return std::find(l.begin(), l.end(), &c) != l.end();
    }
    static size_t ShotCount() { return GameScene()->m_lstShot.size(); }
    static size_t GroupShots(int32_t g) { return GameScene()->m_vGroupWork.At(g).size(); }

    cSceneGame& Game() { return m_scene.m_scene; }

    objtest::cTestScene m_scene{2};
    HWND oldMain_ = nullptr;
};

}  // namespace hittest
