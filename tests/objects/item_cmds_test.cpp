// Item commands on the hero: results, the message flag, and the change-flow
// command deferred while the hero's own flows run.
#include "chara_setup_fixture.h"

#include "objects/item_cmds.h"

namespace {

using objtest::WaitFlow;

cFlowCmd ItemCmd(int8_t kind, std::vector<int32_t> params = {})
{
    cFlowCmd c;
    c.m_nList = 1;
    c.m_nKind = kind;
    c.m_vecParam = std::move(params);
    return c;
}

// Change flow with one new flow of group 9.
cFlowCmd ChangeFlowCmd(int32_t mode, int32_t group)
{
    cFlowCmd c = ItemCmd(1, {mode, group});
    c.m_vecFlow = {WaitFlow(kTriggerAlways, 9)};
    return c;
}

class ItemCmds : public objtest::SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        MakeHero();
    }
    // A fresh hero with flows of groups 1 and 2.
    void MakeHero()
    {
        Heroes.clear();
        cCharaDef def = Def();
        def.m_vecFlow = {WaitFlow(kTriggerAlways, 1), WaitFlow(kTriggerAlways, 2)};
        SetupPlayer(Hero(), 0, def, 400, 400);
        Hero().m_nHp = 5;
    }
    cPlayer& Hero() { return Heroes.empty() ? Heroes.emplace_back() : Heroes.front(); }

    std::vector<int32_t> Groups()
    {
        std::vector<int32_t> g;
        for (const cFlow& f : Hero().m_Def.m_vecFlow) g.push_back(f.m_nFlowId);
        EXPECT_EQ(Hero().m_vFlowRun.size(), g.size());
        return g;
    }
};

TEST_F(ItemCmds, Results)
{
    struct {
        const char* what;
        int32_t hp;
        std::vector<int8_t> kinds;
        int32_t result;
        size_t flows;  // flows after the run: kind 1 adds one
    } const cases[] = {
        {"empty", 5, {}, kItemGoOn, 2},
        {"empty, no HP", 0, {}, kItemTakerDies, 2},
        {"change flow", 5, {1}, kItemGoOn, 3},
        {"stage clear ends the list", 5, {2, 1}, kItemStageEnded, 2},
        {"no HP wins over the clear", 0, {2}, kItemTakerDies, 2},
        {"no HP stops at the first", 0, {1, 1}, kItemTakerDies, 3},
        {"unknown kinds and a loop do nothing", 5, {25, -3, 24, 0, 1}, kItemGoOn, 3},
    };
    for (const auto& k : cases) {
        MakeHero();
        std::vector<cFlowCmd> cmds;
        for (int8_t kind : k.kinds) cmds.push_back(kind == 1 ? ChangeFlowCmd(0, 0) : ItemCmd(kind));
        Hero().m_nHp = k.hp;
        EXPECT_EQ(RunItemCmds(Hero(), cmds), k.result) << k.what;
        EXPECT_EQ(Hero().m_vFlowRun.size(), k.flows) << k.what;
    }
    EXPECT_EQ(m_env->Closes(), 0);
}

TEST_F(ItemCmds, MessageFlagAndArrangeList)
{
    std::vector<cFlowCmd> two = {ItemCmd(4), ItemCmd(4)};
    std::vector<cFlowCmd> none;
    cSceneGame& scene = m_scene.m_scene;
    EXPECT_EQ(RunItemCmds(Hero(), two), kItemGoOn);
    EXPECT_EQ(scene.m_bItemMsgShown, 1);
    RunItemCmds(Hero(), none);
    EXPECT_EQ(scene.m_bItemMsgShown, 0);

    // Collected bindings reach only the next command of another kind; an
    // arrange command adds its own.
    Hero().m_lstArrange.resize(2);
    std::vector<cFlowCmd> arrange = {ItemCmd(23)};
    arrange[0].m_vecParam = {22, 3, 0, 1, 7};
    RunItemCmds(Hero(), arrange);
    ASSERT_EQ(Hero().m_lstArrange.size(), 3u);
    EXPECT_EQ(Hero().m_lstArrange.back().m_nParam[0], 22);
    EXPECT_EQ(Hero().m_lstArrange.back().m_nParam[4], 7);
    std::vector<cFlowCmd> sound = {ItemCmd(20)};
    RunItemCmds(Hero(), sound);
    EXPECT_TRUE(Hero().m_lstArrange.empty());
}

TEST_F(ItemCmds, ChangeFlowModes)
{
    struct {
        const char* what;
        int32_t mode, group;
        std::vector<int32_t> groups;
    } const cases[] = {
        {"add", 0, 0, {1, 2, 9}},
        {"change every flow", 1, 0, {9}},
        {"change one group in its place", 1, 1, {9, 2}},
        {"change a group without flows appends", 1, 3, {1, 2, 9}},
        {"change by the low byte", 1, 0x102, {1, 9}},
        {"delete every flow", 2, 0, {}},
        {"delete a group", 2, 2, {1}},
        {"another mode", 3, 0, {1, 2}},
    };
    for (const auto& k : cases) {
        MakeHero();
        ItemCmdChangeFlow(Hero(), ChangeFlowCmd(k.mode, k.group), 0);
        EXPECT_EQ(Groups(), k.groups) << k.what;
        EXPECT_TRUE(Hero().m_vDeferredCmd.empty()) << k.what;
    }
}

TEST_F(ItemCmds, ChangeFlowWaitsForTheHerosFlowStep)
{
    cSceneGame& scene = m_scene.m_scene;
    // As from a command inside the hero's own flows.
    scene.m_pCurChara = &Hero();
    std::vector<cFlowCmd> cmds = {ChangeFlowCmd(1, 0), ChangeFlowCmd(0, 0)};
    EXPECT_EQ(RunItemCmds(Hero(), cmds), kItemGoOn);
    EXPECT_EQ(Groups(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Hero().m_vDeferredCmd.size(), 2u);

    // Carried out after the flows of the next step, in order.
    Hero().TriggerFlowsByKey(kTriggerAlways);
    EXPECT_EQ(Hero().StepFlows(0), 0);
    EXPECT_EQ(Groups(), (std::vector<int32_t>{9, 9}));
    EXPECT_TRUE(Hero().m_vDeferredCmd.empty());
    EXPECT_EQ(scene.m_pCurChara, nullptr);

    // Outside it, at once.
    ItemCmdChangeFlow(Hero(), ChangeFlowCmd(2, 9), 0);
    EXPECT_TRUE(Groups().empty());
    EXPECT_EQ(m_env->Closes(), 0);
}

}  // namespace

// Status operation: stage variable 1 += 1, one per run of the list.
cFlowCmd CountRunCmd()
{
    std::vector<int32_t> p(18, 0);
    p[0] = 1;  // a variable
    p[1] = 1;  // of the stage
    p[2] = 1;
    p[5] = 1;  // add
    p[7] = 1;  // the constant 1
    return ItemCmd(7, p);
}

// An item whose commands hand out the item itself K times: every list runs
// whole until the nesting bound or the commands one outermost run may take,
// whichever comes first; the run then writes one log line, and the next one
// has its bounds afresh.
TEST_F(ItemCmds, GetItemOfItselfStopsAtTheBoundsOfOneRun)
{
    constexpr int8_t kGetItem = 10;
    constexpr size_t kPerList = 5;  // four gives and the counter
    struct {
        size_t gives;
        int32_t runs;
    } const cases[] = {
        {1, kMaxItemCmdNesting},          // 16 deep, the 17th skipped
        {2, (1 << kMaxItemCmdNesting) - 1},  // 1 + 2 + ... + 2^15: within the work bound
        {4, static_cast<int32_t>(kMaxItemCmdRunCmds / kPerList)},  // stopped by the work bound
    };
    Stage.m_vecItemPal.assign(2, cItemDef());
    for (const auto& c : cases) {
        std::vector<cFlowCmd> cmds(c.gives, ItemCmd(kGetItem, {1, 1}));
        cmds.push_back(CountRunCmd());
        if (c.gives == 4) {
            ASSERT_EQ(cmds.size(), kPerList);
        }
        Stage.m_vecItemPal[1].m_vecCmd = cmds;
        m_scene.m_scene.m_vStageVar.assign(1000, 0);
        RunLogOpen("Report_Game.txt");  // a log of this run alone
        EXPECT_EQ(RunItemCmds(Hero(), cmds), kItemGoOn) << c.gives;
        // Every list admitted ran its counter: the work done is counted.
        EXPECT_EQ(m_scene.m_scene.m_vStageVar.At(1), c.runs) << c.gives;
        const std::string log = m_env->Log();
        const size_t at = log.find("item commands:");
        ASSERT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find("item commands", at + 1), std::string::npos) << log;
        EXPECT_EQ(m_scene.m_scene.m_nStageRequest, 0);
    }
    // The bounds are left behind: a plain list runs again, and logs nothing.
    RunLogOpen("Report_Game.txt");
    std::vector<cFlowCmd> one = {CountRunCmd()};
    EXPECT_EQ(RunItemCmds(Hero(), one), kItemGoOn);
    EXPECT_EQ(m_scene.m_scene.m_vStageVar.At(1), static_cast<int32_t>(kMaxItemCmdRunCmds / kPerList) + 1);
    EXPECT_EQ(m_env->Log(), "");
    Stage.m_vecItemPal.clear();
}
