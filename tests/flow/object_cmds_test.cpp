// The object, flow and status commands run by flows of fixture characters:
// firing cadence, flow operations, stage clear, warp, targets, status
// operation 2, vanish, items, graphics, animations and arrange bindings.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "../support/test_support.h"
#include "flow/cmd_handlers.h"
#include "flow/target_link.h"
#include "flow_fixture.h"
#include "globals.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "platform/options.h"
#include "platform/text.h"
#include "project/database.h"
#include "project/patterns.h"
#include "project/save_data.h"
#include "project/world_map.h"
#include "stage/block_map.h"
#include "stage/common_palette.h"
#include "stage/cond.h"
#include "stage/edshot.h"
#include "stage/item_def.h"

namespace {

using flowtest::Cmd;
using flowtest::Flow;
using flowtest::FlowTest;
using flowtest::Wait;

constexpr int8_t kTriggerBeforeStartFlow = 21;

enum : int8_t { kShot = 11, kSword = 12, kFlowOp = 16, kStageClear = 17, kWarp = 20, kSetTarget = 21,
                kStatusOp = 22, kStatus2 = 23, kVanish = 24, kGetItem = 25, kPlayAnime = 28, kArrange = 38 };

cFlowCmd Params(int8_t kind, std::vector<int32_t> params, int16_t time = 0, int8_t parallel = 0)
{
    cFlowCmd c = Cmd(kind, time, parallel);
    c.m_vecParam = std::move(params);
    c.m_vecParam.resize(static_cast<size_t>(CmdTable()[static_cast<size_t>(kind)].nParams), 0);
    return c;
}

cFlowCmd Firing(int8_t kind, int16_t time)
{
    cFlowCmd c = Cmd(kind, time);
    ResetEdShot(c.m_spShot);
    c.m_spShot->m_nCount = 1;
    c.m_spShot->m_nSpeed = 10;
    return c;
}

// S[var] += 1, a marker of a command having run.
cFlowCmd Count(int32_t var, int8_t parallel = 0)
{
    cFlowCmd c = Params(kStatusOp, {1, 1, var, 0, 0, 1, 0, 1}, 0, parallel);
    return c;
}

// A flow operation: op, scope, group, object.
cFlowCmd FlowOp(int32_t op, int32_t scope, int32_t group = 0, int32_t object = 0, int8_t parallel = 0)
{
    cFlowCmd c = Params(kFlowOp, {op, scope, group, object}, 0, parallel);
    ResetCondList(c.m_spCondList);
    return c;
}

cFlow Group(int8_t id, std::vector<cFlowCmd> cmds)
{
    cFlow f = Flow(kTriggerAlways, std::move(cmds));
    f.m_nFlowId = id;
    return f;
}

class ObjectCmds : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        plat::Options o;
        o.bHeadless = true;  // boxes go to the run log
        plat::SetRunOptions(o);
        Scene().m_vGroupList.assign(kObjectGroups, {});
        Scene().m_nStageRequest = 0;
        Scene().m_bDeathCheck = 0;
        Scene().m_bHitsRunning = 0;
        SaveData.m_vCommonVar.assign(kCommonVarCount, 0);
        BlockMap.Build(120, 35, {});
        Database.m_vecSwordType.clear();
        cSwordTypeSubRec frame;
        frame.m_nWidth = frame.m_nHeight = 16;
        frame.m_nTime = 1;
        Database.m_vecSwordType.emplace_back().m_vecFrame.push_back(frame);
        Ready(m_chara, 1, 400, 400);
    }
    void TearDown() override
    {
        Scene().m_lstShot.clear();
        for (auto& g : Scene().m_vGroupWork) g.clear();
        m_others.clear();
        Heroes.clear();
        BlockMap.Build(0, 0, {});
        Database.m_vecSwordType.clear();
        plat::SetRunOptions(plat::Options{});
        FlowTest::TearDown();
    }

    static cSceneGame& Scene() { return *GameScene(); }
    void Ready(cChara& c, int32_t id, double x, double y, int32_t group = 1)
    {
        c.Setup(id, 1, 0, group, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, kMoveFlyThrough, 0);
        Prepare(c);
        c.m_rcPos = {x, y, x + 31, y + 31};
        c.m_bActive = 1;
        c.AfterMoveX();
        c.AfterMoveY();
        c.UpdateScreenRect();
    }
    cChara& Other(int32_t group = 1, double x = 500, double y = 400)
    {
        cChara& c = m_others.emplace_back();
        Ready(c, 100 + static_cast<int32_t>(m_others.size()), x, y, group);
        return c;
    }
    void Frames(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) Frame();
    }
    // Runs one command at once as the item runner or a flow's body does.
    void Exec(cFlowCmd c)
    {
        m_keep.push_back(std::move(c));
        cCmdRun run;
        run.m_pCmd = &m_keep.back();
        cCharaBase::ExecCmd(m_chara, run);
    }

    cCharaList m_others;
    std::list<cFlowCmd> m_keep;
    cChara m_caller;
    test::LogAndWindow m_env;
};

TEST_F(ObjectCmds, FiringCadence)
{
    struct {
        int8_t kind;
        int16_t time;
        size_t shots;
    } const cases[] = {{kShot, 10, 10}, {kShot, 0, 1}, {kShot, 1, 1}, {kShot, 2, 2}, {kSword, 10, 1}, {kSword, 0, 1}};
    for (const auto& k : cases) {
        Scene().m_lstShot.clear();
        Install({Flow(kTriggerAlways, {Firing(k.kind, k.time), Wait(9999)})});
        Frames(200);
        EXPECT_EQ(Scene().m_lstShot.size(), k.shots) << int(k.kind) << " time " << k.time;
    }
    // A swing is the character's: it is in its shot back-references, untargeted.
    ASSERT_FALSE(Scene().m_lstShot.empty());
    const cShot& swing = Scene().m_lstShot.back();
    EXPECT_EQ(swing.m_pOwner, &m_chara);
    EXPECT_EQ(swing.m_pTarget, nullptr);
    EXPECT_EQ(m_chara.m_vShotRefBy.size(), 1u);
}

TEST_F(ObjectCmds, FlowOperations)
{
    // Scope 1 pauses every other flow, never the one running it.
    Install({Flow(kTriggerAlways, {FlowOp(2, 1), Count(4), Wait(100)}), Flow(kTriggerAlways, {Wait(100)}),
             Flow(kTriggerAlways, {Wait(100)})});
    Frames(3);
    EXPECT_EQ(Run(0).m_bPaused, 0);
    EXPECT_EQ(StageVar(4), 1);
    EXPECT_EQ(Run(1).m_bPaused + Run(2).m_bPaused, 2);

    // "End" on the current flow stops it within the step: the parallel
    // command after it does not run.
    Install({Flow(kTriggerAlways, {FlowOp(1, 0, 0, 0, 1), Count(1, 1), Wait(100)})});
    m_chara.ClearFlowMarks();
    m_chara.TriggerFlowsByKey(kTriggerAlways);
    m_chara.DriveFlows(0, 1);
    EXPECT_EQ(Run(0).m_bActive, 0);
    EXPECT_EQ(StageVar(1), 0);

    // Pause then resume another flow by its group.
    Install({Flow(kTriggerAlways, {FlowOp(2, 2, 4), Wait(100)}), Group(4, {Count(2), Wait(100)})});
    Frames(3);
    EXPECT_EQ(Run(1).m_bPaused, 1);
    // A failing condition list keeps the command from acting.
    cFlowCmd resume = FlowOp(3, 2, 4);
    resume.m_spCondList->m_bOn = 1;
    resume.m_spCondList->m_vecCond.push_back(flowtest::StageVarIs(9, 1));
    Install({Flow(kTriggerAlways, {resume, Wait(100)}), Group(4, {Wait(100)})});
    Run(1).m_bPaused = 1;
    Frame();
    EXPECT_EQ(Run(1).m_bPaused, 1);
    StageVar(9) = 1;
    Install({Flow(kTriggerAlways, {resume, Wait(100)}), Group(4, {Wait(100)})});
    Run(1).m_bPaused = 1;
    Frame();
    EXPECT_EQ(Run(1).m_bPaused, 0);
}

TEST_F(ObjectCmds, RestartingTheCurrentFlowBeginsAFreshRun)
{
    Install({Flow(kTriggerAlways, {Count(2), FlowOp(0, 0)})});
    for (int32_t i = 0; i < 6; ++i) {
        m_chara.ClearFlowMarks();
        m_chara.TriggerFlowsByKey(kTriggerAlways);
        m_chara.DriveFlows(0, 1);
    }
    // Count, restart, count, restart, ...: the flow runs on from its start.
    EXPECT_EQ(StageVar(2), 3);
    EXPECT_EQ(Run(0).m_bActive, 1);
    EXPECT_EQ(Run(0).m_nCursor, 0);
}

TEST_F(ObjectCmds, DeletingFlowsOfAGroup)
{
    // On a target: both adjacent flows of group 3 go at once, the others stay.
    cChara& t = Other();
    t.AddFlows({Group(3, {Wait(100)}), Group(3, {Wait(100)}), Group(5, {Wait(100)}), Group(3, {Wait(100)})}, 0, 0);
    SetTargetLink(m_chara, 0, &t, 1);
    Install({Flow(kTriggerAlways, {FlowOp(4, 2, 3, 1), Wait(100)})});
    Frame();
    ASSERT_EQ(t.m_vFlowRun.size(), 1u);
    EXPECT_EQ(t.m_Def.m_vecFlow[0].m_nFlowId, 5);

    // Through a slot that holds the runner itself: requested, removed after
    // the step, the running flow included.
    SetTargetLink(m_chara, 1, &m_chara, 1);
    Install({Group(3, {FlowOp(4, 2, 3, 2, 1), Count(3, 1), Wait(100)}), Group(3, {Wait(100)}), Group(6, {Wait(100)})});
    Frame();
    ASSERT_EQ(m_chara.m_vFlowRun.size(), 1u);
    EXPECT_EQ(m_chara.m_Def.m_vecFlow[0].m_nFlowId, 6);
    EXPECT_EQ(StageVar(3), 0);
    SetTargetLink(m_chara, 1, nullptr, 1);
}

TEST_F(ObjectCmds, SelfRestartingStartFlowStopsAtTheDepthLimit)
{
    // A flow that runs at its start and starts itself again from there.
    cFlow f = Flow(kTriggerBeforeStartFlow, {Count(0, 1), FlowOp(0, 0, 0, 0, 1)});
    Install({f});
    Scene().m_pCurChara = &m_caller;
    Run(0).Start(m_chara);
    EXPECT_EQ(StageVar(0), 1000);
    EXPECT_EQ(Run(0).m_bActive, 0);
    // The scene's context is that of the caller again.
    EXPECT_EQ(Scene().m_pCurChara, &m_caller);
    EXPECT_EQ(Scene().m_pCurFlowRun, nullptr);
    EXPECT_NE(m_env.Log().find("nested deeper than 1000"), std::string::npos);
}

TEST_F(ObjectCmds, StageClear)
{
    SaveData.m_nStageNo = 4;
    WorldMapData.m_nWidth = 10;
    WorldMapData.m_nHeight = 8;
    struct {
        std::vector<int32_t> params;
        std::string text;
        int32_t next;
        std::string file;
    } const cases[] = {
        {{0}, "", 5, ""},
        {{1, 12}, "", 12, ""},
        {{3}, "", 0, ""},
        {{2}, "x.stg4", 4, "x."},
        {{2}, "data\\x.y\\st", 4, "data\\x.y\\st."},
        // 0x95 0x5C is one character: its second byte separates nothing.
        {{2}, "a.b\x95\x5C" "c", 4, "a."},
        {{2}, "", 4, ""},
    };
    for (const auto& k : cases) {
        Scene().m_nStageRequest = 0;
        Scene().m_strNextStage = "old";
        cFlowCmd c = Params(kStageClear, k.params);
        c.m_strText = k.text;
        m_keep.push_back(c);
        cCmdRun run;
        run.m_pCmd = &m_keep.back();
        cCharaBase::ExecCmd(m_chara, run);
        EXPECT_EQ(Scene().m_nStageRequest, 1);
        EXPECT_EQ(Scene().m_nNextStageNo, k.next) << k.text;
        EXPECT_EQ(Scene().m_strNextStage, k.file) << k.text;
        // The definition keeps its text: characters may share it.
        EXPECT_EQ(m_keep.back().m_strText, k.text);
    }
    EXPECT_NE(plat::SjisToUtf8(m_env.Log()).find("ステージファイル  が不正です。"), std::string::npos);

    // The map position is held to the map; the start position recorded.
    Heroes.emplace_back().m_bRight = 1;
    Exec(Params(kStageClear, {3, 0, 1, 50, -3, 1, 7, 9, 2}));
    EXPECT_EQ(SaveData.m_nMapX, 9);
    EXPECT_EQ(SaveData.m_nMapY, 0);
    EXPECT_EQ(SaveData.m_bNextEntry, 1);
    EXPECT_EQ(SaveData.m_nNextEntryX, 7);
    EXPECT_EQ(SaveData.m_nNextEntryY, 9);
    EXPECT_EQ(SaveData.m_nNextEntryDir, 1);
    WorldMapData.m_nWidth = WorldMapData.m_nHeight = 0;
    Exec(Params(kStageClear, {3, 0, 1, 50, 50}));
    EXPECT_EQ(SaveData.m_nMapX, 0);
    EXPECT_EQ(SaveData.m_nMapY, 0);
    EXPECT_EQ(SaveData.m_bNextEntry, 0);
}

TEST_F(ObjectCmds, GetItemKeepsAPendingClear)
{
    Heroes.emplace_back();
    Prepare(Heroes.back());
    CommonPalette.m_vecItem.resize(3);
    CommonPalette.m_vecItem[1].m_vecCmd = {Params(kStatusOp, {1, 1, 5, 0, 0, 0, 0, 42})};
    CommonPalette.m_vecItem[1].m_vecCmd[0].m_nList = 1;
    CommonPalette.m_vecItem[1].m_vecCmd[0].m_nKind = 7;
    CommonPalette.m_vecItem[2].m_vecCmd = {Params(kStageClear, {3})};
    CommonPalette.m_vecItem[2].m_vecCmd[0].m_nList = 1;
    CommonPalette.m_vecItem[2].m_vecCmd[0].m_nKind = 2;

    Scene().m_nStageRequest = 1;
    Exec(Params(kGetItem, {0, 1}));
    EXPECT_EQ(StageVar(5), 42);
    EXPECT_EQ(Scene().m_nStageRequest, 1);
    Scene().m_nStageRequest = 0;
    Exec(Params(kGetItem, {0, 2}));
    EXPECT_EQ(Scene().m_nStageRequest, 1);
    Exec(Params(kGetItem, {2, 1}));  // no such palette
    CommonPalette.m_vecItem.resize(2);
}

TEST_F(ObjectCmds, WarpIntoAWallLeavesTheCharacter)
{
    cFlowCmd warp = Cmd(kWarp);
    ResetEdMove(warp.m_spMove);
    warp.m_spMove->m_nCoordMode = 0;
    warp.m_spMove->m_nDir = 3;  // right
    warp.m_spMove->m_nRange = 4;
    Exec(warp);
    EXPECT_DOUBLE_EQ(m_chara.m_rcPos.left, 464);
    // A solid block four half blocks further right.
    cBlock wall;
    wall.m_nHitKind = kHitSolid;
    wall.m_nPassGroup = -1;
    BlockMap.Set((464 + 64 + 8) >> 5, (400 + 8) >> 5, wall);
    Exec(warp);
    EXPECT_DOUBLE_EQ(m_chara.m_rcPos.left, 464);
    // By coordinates, relative and mirrored for a character facing right.
    cFlowCmd to = Cmd(kWarp);
    ResetEdMove(to.m_spMove);
    to.m_spMove->m_nCoordMode = 5;
    to.m_spMove->m_nTargetX = 1;
    to.m_spMove->m_nTargetDotY = 6;
    to.m_spMove->m_bMirrorX = 1;
    m_chara.m_bRight = 1;
    Exec(to);
    EXPECT_DOUBLE_EQ(m_chara.m_rcPos.left, 432);
    EXPECT_DOUBLE_EQ(m_chara.m_rcPos.top, 406);
}

TEST_F(ObjectCmds, SetTargetKeepsOrEmptiesTheSlot)
{
    cChara& old = Other(2);
    SetTargetLink(m_chara, 2, &old, 1);
    // The nearest character of group 3 (there is none).
    Exec(Params(kSetTarget, {2, 2, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(m_chara.m_vTarget.At(2), &old);
    Exec(Params(kSetTarget, {2, 2, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m_chara.m_vTarget.At(2), nullptr);
    EXPECT_TRUE(old.m_vRefBy.empty());

    // Nearest over all groups, the runner excluded; then the cid filter.
    cChara& far = Other(2, 700, 300);
    cChara& near = Other(5, 450, 300);
    near.m_Def.m_nCid = 7;
    for (cChara* c : {&far, &near}) Scene().m_vGroupList.At(c->m_nGroup).push_back(c);
    Scene().m_vGroupList.At(1).push_back(&m_chara);
    Exec(Params(kSetTarget, {0, 2, 0, 1, 1, 1}));
    EXPECT_EQ(m_chara.m_vTarget.At(0), &near);
    Exec(Params(kSetTarget, {0, 3, 2, 0, 0, 1, 0, 0, 0, 1, 7}));  // first of group 2 with cid 7: none
    EXPECT_EQ(m_chara.m_vTarget.At(0), nullptr);
    // The parent and the newest child.
    near.m_vRefBy.push_back({&far, kRefParent});
    near.m_vRefBy.push_back({&old, kRefParent});
    far.m_pParent = &near;
    cCmdRun run;
    m_keep.push_back(Params(kSetTarget, {1, 5}));
    run.m_pCmd = &m_keep.back();
    cCharaBase::ExecCmd(near, run);
    EXPECT_EQ(near.m_vTarget.At(1), &old);
    m_keep.push_back(Params(kSetTarget, {1, 4}));
    run.m_pCmd = &m_keep.back();
    cCharaBase::ExecCmd(far, run);
    EXPECT_EQ(far.m_vTarget.At(1), &near);
    near.m_vRefBy.clear();
    for (auto& g : Scene().m_vGroupList) g.clear();
}

TEST_F(ObjectCmds, StatusOperationTwo)
{
    cChara& t = Other();
    SetTargetLink(m_chara, 0, &t, 1);
    m_chara.m_Def.m_nGiant = 1;
    Exec(Params(kStatus2, {0, 5, 3}));
    EXPECT_EQ(m_chara.m_Def.m_nGiant, 3);
    EXPECT_EQ(m_chara.m_nW, 96);
    for (const auto& [v, want] : {std::pair{0, 1}, std::pair{99, 10}, std::pair{-4, 1}}) {
        Exec(Params(kStatus2, {0, 5, v}));
        EXPECT_EQ(m_chara.m_Def.m_nGiant, want) << v;
        EXPECT_EQ(m_chara.m_nW, 32 * want) << v;
        EXPECT_EQ(m_chara.BlockScale(), want) << v << ": the blocks test the new size";
    }
    Exec(Params(kStatus2, {1, 1, 1}));
    EXPECT_EQ(t.m_Def.m_bTransparent, 1);
    // The step reads the fixed direction from the character's copy of it.
    for (const int32_t v : {1, 0}) {
        Exec(Params(kStatus2, {1, 2, v}));
        EXPECT_EQ(t.m_Def.m_bFixedDir, v);
        EXPECT_EQ(t.m_bDefFixedDir, v);
    }
    Exec(Params(kStatus2, {0, 6, 1}));
    EXPECT_EQ(m_chara.m_bScrollSync, 1);
    // Death: by another, so the death check runs; the slot 2 is empty.
    Exec(Params(kStatus2, {2, 0, 0}));
    EXPECT_EQ(Scene().m_bDeathCheck, 0);
    Exec(Params(kStatus2, {1, 0, 0}));
    EXPECT_EQ(t.m_bForceDeath, 1);
    EXPECT_EQ(Scene().m_bDeathCheck, 1);
    Scene().m_bDeathCheck = 0;
    Exec(Params(kStatus2, {0, 0, 0}));
    EXPECT_EQ(m_chara.m_bForceDeath, 1);
    EXPECT_EQ(Scene().m_bDeathCheck, 0);
    // The screen: the vertical auto-scroll switch.
    Exec(Params(kStatus2, {5, 1, 1}));
    EXPECT_EQ(Stage.m_nScrollModeY, 1);
    Stage.m_nScrollModeY = 0;
    SetTargetLink(m_chara, 0, nullptr, 1);
}

class Vanish : public ObjectCmds {
protected:
    cShot& Shoot(cCharaBase& owner, int32_t group)
    {
        cEdShot def;
        def.SetDefault();
        def.m_nSpeed = 10;
        cShot& s = RegisterFiredShot(Scene(), &owner, kShot, def, cShotElement{});
        s.m_nGroup = group;
        s.m_bActive = 1;
        return s;
    }
    size_t ShotsOf(const cCharaBase& owner)
    {
        size_t n = 0;
        for (const cShot& s : Scene().m_lstShot) n += s.m_pOwner == &owner && !s.m_bRemoved;
        return n;
    }
};

TEST_F(Vanish, GroupsOnAndOffScreen)
{
    cChara& on = Other(3, 500, 300);
    cChara& off = Other(3, 5000, 300);
    cChara& otherGroup = Other(4);
    for (cChara* c : {&on, &off, &otherGroup}) {
        c->m_bOnScreen = c != &off;
        Scene().m_vGroupList.At(c->m_nGroup).push_back(c);
    }
    Exec(Params(kVanish, {0, 3, 0}));
    EXPECT_EQ(on.m_bForceDeath, 1);
    EXPECT_EQ(off.m_bForceDeath + otherGroup.m_bForceDeath, 0);
    Exec(Params(kVanish, {0, 3, 1}));
    EXPECT_EQ(off.m_bForceDeath, 1);
    EXPECT_EQ(otherGroup.m_bForceDeath, 0);
    Exec(Params(kVanish, {0, 9, 1}));  // no such group
    for (auto& g : Scene().m_vGroupList) g.clear();

    // Shots of a group: removed, or only marked while the hits run.
    Shoot(on, 2);
    Shoot(off, 2);
    Shoot(on, 3);
    Scene().m_bHitsRunning = 1;
    Exec(Params(kVanish, {1, 2, 1}));
    EXPECT_EQ(Scene().m_lstShot.size(), 3u);
    EXPECT_EQ(ShotsOf(on) + ShotsOf(off), 1u);
    Scene().m_bHitsRunning = 0;
    Exec(Params(kVanish, {1, 2, 1}));
    ASSERT_EQ(Scene().m_lstShot.size(), 1u);
    EXPECT_EQ(Scene().m_lstShot.front().m_nGroup, 3);
    EXPECT_EQ(off.m_vShotRefBy.size(), 0u);
}

TEST_F(Vanish, OwnShotsAndDescendants)
{
    // The character, a child with a grandchild; shots of all three and of a stranger.
    cChara& child = Other();
    cChara& grandchild = Other();
    cChara& stranger = Other();
    m_chara.m_vRefBy.push_back({&child, kRefParent});
    child.m_vRefBy.push_back({&grandchild, kRefParent});
    for (cCharaBase* c : {static_cast<cCharaBase*>(&m_chara), static_cast<cCharaBase*>(&child),
                          static_cast<cCharaBase*>(&grandchild), static_cast<cCharaBase*>(&stranger)}) {
        Shoot(*c, 1);
        Shoot(*c, 1);
    }
    Exec(Params(kVanish, {3}));
    EXPECT_EQ(ShotsOf(m_chara), 0u);
    EXPECT_EQ(Scene().m_lstShot.size(), 6u);
    Exec(Params(kVanish, {2}));  // without shots
    EXPECT_EQ(child.m_bForceDeath + grandchild.m_bForceDeath, 2);
    EXPECT_EQ(Scene().m_lstShot.size(), 6u);
    EXPECT_EQ(Scene().m_bDeathCheck, 1);
    Exec(Params(kVanish, {5}));
    EXPECT_EQ(ShotsOf(child) + ShotsOf(grandchild), 0u);
    EXPECT_EQ(ShotsOf(stranger), 2u);
    EXPECT_EQ(stranger.m_bForceDeath, 0);
    m_chara.m_vRefBy.clear();
    child.m_vRefBy.clear();
}

TEST_F(Vanish, DescendantsStopAtADepthOf1000)
{
    std::vector<cChara*> chain;
    cCharaBase* parent = &m_chara;
    for (int32_t i = 0; i < 1001; ++i) {
        cChara& c = Other();
        parent->m_vRefBy.push_back({&c, kRefParent});
        chain.push_back(&c);
        parent = &c;
    }
    Exec(Params(kVanish, {2}));
    for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(chain[i]->m_bForceDeath, 1) << i;
    EXPECT_EQ(chain[1000]->m_bForceDeath, 0);
    EXPECT_NE(m_env.Log().find("deeper than 1000"), std::string::npos);
    m_chara.m_vRefBy.clear();
    for (cChara* c : chain) c->m_vRefBy.clear();
}

TEST_F(ObjectCmds, GraphicsAnimationsAndArrange)
{
    Exec(Params(26, {3, 300, -2}));
    EXPECT_EQ(m_chara.m_Def.m_nSheet, 3);
    EXPECT_EQ(m_chara.m_Def.m_nChip, 300);
    EXPECT_EQ(m_chara.m_nChip, 300);
    EXPECT_EQ(m_chara.m_Def.m_nCell, -2);

    // A flow's animation goes in front, keyed by the flow; its arrange
    // commands collect their parameters for the next command.
    AnimePatterns.resize(3);
    AnimePatterns.At(2) = std::make_shared<cAnimeSet>(1, cAnimeStepList(1));
    m_chara.m_lstKeyedAnim.emplace_back().m_nKey = 77;
    Install({Flow(kTriggerAlways, {Params(kPlayAnime, {2}, 0, 1), Params(kArrange, {22, 7, 0, 1, 4}, 0, 1),
                                   Params(kArrange, {22, 8, 0, 1, 5}), Wait(100)})});
    m_chara.ClearFlowMarks();
    m_chara.TriggerFlowsByKey(kTriggerAlways);
    m_chara.DriveFlows(0, 1);
    ASSERT_EQ(m_chara.m_lstKeyedAnim.size(), 2u);
    EXPECT_EQ(m_chara.m_lstKeyedAnim.front().m_nKey, Run(0).m_nRunId);
    EXPECT_EQ(m_chara.m_lstKeyedAnim.front().m_bEnabled, 0);
    ASSERT_EQ(Run(0).m_lArrange.size(), 2u);
    EXPECT_EQ(Run(0).m_lArrange.back().m_nParam[4], 5);
    // Outside a flow the key is -1 and a flow command's binding goes nowhere.
    Exec(Params(kPlayAnime, {1}));
    EXPECT_EQ(m_chara.m_lstKeyedAnim.front().m_nKey, -1);
    Exec(Params(kArrange, {22, 7, 0, 1, 4}));
    EXPECT_EQ(Run(0).m_lArrange.size(), 2u);
}

}  // namespace
