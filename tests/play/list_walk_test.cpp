// The walks over the object lists on stages built here. Halts inside them,
// played through the real pause thread: a death flow, a carried item or a
// shot's item holds the game while the group hits stand inside their walks;
// the frozen frames drawn meanwhile free nothing, and the characters whose
// death display ended there are removed once the game thread draws again.
// Removals during the walks: the character being stepped, and one of a group
// outside the lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "../flow/flow_fixture.h"
#include "../shell/frame_fixture.h"
#include "free_scene_setup.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_graphics.h"
#include "base/record_file.h"
#include "globals.h"
#include "flow/target_link.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/msg_text.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "play/scene_game.h"
#include "project/database.h"
#include "project/effect_tables.h"
#include "project/patterns.h"
#include "screens/scene.h"
#include "project/save_data.h"
#include "project/sysdata.h"
#include "shell/main_wnd.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"
#include "stage/stage_load.h"

namespace {

constexpr int8_t kTrigDied = 3;
constexpr int8_t kCmdGameWait = 18;
constexpr int8_t kCmdMessage = 19;
constexpr int8_t kCmdStatus = 22;
constexpr int8_t kCmdVanish = 24;
constexpr int8_t kCmdGetItem = 25;
constexpr int8_t kCmdEffect = 29;
constexpr int8_t kItemCmdGameWait = 3;
constexpr int32_t kHaltTenths = 5;  // 30 frames
constexpr int32_t kHaltFrames = 30;
constexpr int32_t kFormatVersion = 786;

cFlowCmd Command(int8_t kind, std::vector<int32_t> params, int8_t list = 0)
{
    cFlowCmd c = flowtest::Cmd(kind);
    c.m_nList = list;
    c.m_vecParam = std::move(params);
    return c;
}

// An item of the stage whose command list is one game wait.
cItemDef WaitingItem()
{
    cItemDef item;
    item.m_nChip = 1;
    item.m_bTakeMessage = 0;
    item.m_vecCmd = {Command(kItemCmdGameWait, {kHaltTenths}, 1)};
    return item;
}

// What holds the game inside the walk.
enum class Source { kGameWait, kMessage, kEffect, kGetItem, kCarriedItem, kShotItem };

struct cSourceCase {
    const char* name;
    Source source;
};

// The databases and the tables built from them, as a test found them.
struct cSavedDatabase {
    cDatabase database = Database;
    cPatternTable anime = AnimePatterns, effect = EffectPatterns;
    cVecChk<cCharaEffectRt> chara0 = CharaEffectRt0, chara1 = CharaEffectRt1;
    cVecChk<cScrEffectRt> scr0 = ScrEffectRt0, scr1 = ScrEffectRt1;
    int32_t version = nCurVersion, versionFlag = nFileVersionFlag, fileVersion = nFileVersion;
    ~cSavedDatabase()
    {
        nCurVersion = version;
        nFileVersionFlag = versionFlag;
        nFileVersion = fileVersion;
        Database = database;
        AnimePatterns = anime;
        EffectPatterns = effect;
        CharaEffectRt0 = chara0;
        CharaEffectRt1 = chara1;
        ScrEffectRt0 = scr0;
        ScrEffectRt1 = scr1;
    }
};

class ListWalk : public test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_EQ(demotest::WriteDemoProject("."), 0);
        plat::UseVirtualClock();
        plat::SetFrameThread(true);
        gfx_ = std::make_unique<demotest::DemoGraphics>(gfxtest::Mode::kD3D32);
        ASSERT_TRUE(gfx_->m_bOk);
        // The demo's databases, with effect 1 lasting as long as the other halts.
        saved_ = std::make_unique<cSavedDatabase>();
        nCurVersion = kFormatVersion;
        ASSERT_EQ(Database.Load(), 1) << env.Log();
        ASSERT_GE(Database.m_vecEffect.size(), 2u);
        cEffectFrameRec frame;
        frame.m_nTime = kHaltTenths;
        Database.m_vecEffect.At(1).m_vecFrame.assign(1, frame);
        BuildDatabaseTables();
        keepDying_ = SysData.m_bDeathSwitch;
        SysData.m_bDeathSwitch = 0;
        test::SetUpFreeGameScene(2, 2);
        Stage.m_bOnScreenOnly = 0;
    }
    void TearDown() override
    {
        SceneManager.DestroyAll();
        Heroes.clear();
        CharaList.clear();
        ItemList.clear();
        ClearScreenSDs();
        gfx_.reset();
        saved_.reset();
        SysData.m_bDeathSwitch = keepDying_;
        Stage.SetDefault();
        plat::SetFrameThread(false);
        ShellTest::TearDown();
    }

    // A flying character of the other side with one hit point that hurts
    // what it touches, at block (x, y); no death effect.
    static cCharaDef Enemy(uint8_t group, int16_t x, int16_t y)
    {
        cCharaDef e;
        e.m_nChip = 1;
        e.m_nOperator = kOperatorComputer;
        e.m_nFlight = 1;
        e.m_nGroup = group;
        e.m_nMhp = 1;
        e.m_nPower = 1;
        e.m_nX = x;
        e.m_nY = y;
        e.m_nCarryItem = -1;
        return e;
    }
    static cFlow DeathFlow(cFlowCmd cmd) { return flowtest::Flow(kTrigDied, {std::move(cmd)}); }

    // The stage of a source: in pass 2 two characters of groups 1 and 2 kill
    // each other and the second one's death holds the game; in pass 1 a shot
    // of the hero kills a character and its item holds the game.
    static void BuildStage(Source source)
    {
        Stage.m_vecItemPal.assign(1, WaitingItem());
        cCharaDef first = Enemy(1, 10, 5);
        cCharaDef second = Enemy(2, 10, 5);
        switch (source) {
        case Source::kGameWait: second.m_vecFlow = {DeathFlow(Command(kCmdGameWait, {kHaltTenths}))}; break;
        case Source::kMessage: {
            std::vector<int32_t> p(18, 0);
            p[6] = 2;  // timed
            p[7] = kHaltTenths;
            p[8] = 1;  // halting
            cFlowCmd msg = Command(kCmdMessage, p);
            msg.m_strText = "halt";
            second.m_vecFlow = {DeathFlow(msg)};
            break;
        }
        case Source::kEffect: second.m_vecFlow = {DeathFlow(Command(kCmdEffect, {1, 0, 0, 0, 0, 0, 100, 1}))}; break;
        case Source::kGetItem: second.m_vecFlow = {DeathFlow(Command(kCmdGetItem, {1, 0}))}; break;
        case Source::kCarriedItem:
            Stage.m_vecItemPlace.assign(1, WaitingItem());
            second.m_nCarryItem = 0;
            break;
        case Source::kShotItem:
            Stage.m_vecCharaPlace.push_back(first);
            return;
        }
        Stage.m_vecCharaPlace.push_back(first);
        Stage.m_vecCharaPlace.push_back(second);
    }
    // A shot of the hero over the first character, giving the stage's item.
    static void FireAtFirst()
    {
        cSceneGame& game = *GameScene();
        const cChara& target = CharaList.front();
        cEdShot def;
        def.m_nGroup = 0;
        def.m_nPower = 1;
        def.m_nSize = 1;
        def.m_nItemSrc = kPalStage;
        def.m_nItemIdx = 0;
        cShot& s = AddShot(game, 900, &Heroes.front(), kCmdShot, def, cShotElement{});
        s.m_rcPos = {target.m_rcPos.left, target.m_rcPos.top, target.m_rcPos.left + 15, target.m_rcPos.top + 15};
        s.m_boxHit = {s.m_rcPos.left, s.m_rcPos.top, s.m_rcPos.right, s.m_rcPos.bottom};
        s.m_bOnScreen = 1;
    }
    static bool InAnyGroupList(const cCharaBase* c)
    {
        for (const auto& list : GameScene()->m_vGroupList)
            if (std::find(list.begin(), list.end(), c) != list.end()) return true;
        return false;
    }

    std::unique_ptr<demotest::DemoGraphics> gfx_;
    std::unique_ptr<cSavedDatabase> saved_;
    int32_t keepDying_ = 0;
};

const cSourceCase kSources[] = {
    {"a death flow's game wait", Source::kGameWait},
    {"a death flow's halting timed message", Source::kMessage},
    {"a death flow's halting effect", Source::kEffect},
    {"a death flow's get-item whose list waits", Source::kGetItem},
    {"a carried item taken at death whose list waits", Source::kCarriedItem},
    {"a shot's item whose list waits", Source::kShotItem},
};

class HaltSource : public ListWalk, public ::testing::WithParamInterface<cSourceCase> {};

TEST_P(HaltSource, AHaltInsideTheGroupHitsFreesNothingItsWalksHold)
{
    const cSourceCase& c = GetParam();
    BuildStage(c.source);
    ASSERT_GT(test::FramesUntilGameState(kGamePlay), 0);
    const size_t placed = c.source == Source::kShotItem ? 1u : 2u;
    ASSERT_EQ(CharaList.size(), placed);
    std::vector<const cChara*> charas;
    for (const cChara& ch : CharaList) charas.push_back(&ch);
    if (c.source == Source::kShotItem) FireAtFirst();

    // The play frame whose hits kill: the halt presents its frames from the
    // pause thread, then the frame goes on and is drawn.
    const uint64_t before = FramesPresented();
    test::SceneFrame();
    EXPECT_EQ(FramesPresented() - before, static_cast<uint64_t>(kHaltFrames + 1));
    EXPECT_EQ(GameScene()->m_nState, kGamePlay);
    EXPECT_TRUE(CharaList.empty());
    for (const cChara* ch : charas) EXPECT_FALSE(InAnyGroupList(ch));
    EXPECT_EQ(env.Closes(), 0) << env.Log();
}

INSTANTIATE_TEST_SUITE_P(Sources, HaltSource, ::testing::ValuesIn(kSources),
                         [](const ::testing::TestParamInfo<cSourceCase>& info) {
                             return std::to_string(info.index);
                         });

// Frames presented with a text over each of the two characters (the pause
// thread's frames too: the game thread waits meanwhile).
std::array<int, 2> gTextFrames{};
int32_t gFirstId = 0;
void CountTextFrames(uint64_t)
{
    for (const cMsgText& m : GameScene()->m_lstMsgText)
        if (m.m_nKind == kMsgText) ++gTextFrames[m.m_nOwnerId == gFirstId ? 0 : 1];
}

TEST_F(ListWalk, ATextOverACharacterWhoseDeathEndsInAHaltEndsThere)
{
    // Each character shows a timed text over its head as it appears, and
    // the two kill each other in that play frame. The first frame of the
    // second one's halt ends the first one's death display, and with its
    // owner gone the first text ends in that frame, though the character is
    // only marked until the game thread draws again; the second one's text
    // stays over it while its death flow waits.
    BuildStage(Source::kGameWait);
    std::vector<int32_t> p(18, 0);
    p[0] = kMsgPosAbove;
    p[6] = 2;    // timed
    p[7] = 100;  // 10 s, far beyond the halt
    cFlowCmd msg = Command(kCmdMessage, p);
    msg.m_strText = "over";
    // The hero's placement comes first, then the two characters'.
    for (const int i : {-2, -1}) Stage.m_vecCharaPlace.end()[i].m_vecFlow.push_back(flowtest::Flow(kTriggerAlways, {msg}));
    ASSERT_GT(test::FramesUntilGameState(kGamePlay), 0);
    ASSERT_EQ(CharaList.size(), 2u);
    ASSERT_TRUE(GameScene()->m_lstMsgText.empty());

    gTextFrames = {};
    gFirstId = CharaList.front().m_nId;
    SetPresentHook(&CountTextFrames);
    const uint64_t before = FramesPresented();
    test::SceneFrame();
    SetPresentHook(nullptr);
    EXPECT_EQ(FramesPresented() - before, static_cast<uint64_t>(kHaltFrames + 1));
    EXPECT_EQ(gTextFrames[0], 0);
    EXPECT_EQ(gTextFrames[1], kHaltFrames);
    EXPECT_TRUE(CharaList.empty());
    EXPECT_EQ(env.Closes(), 0) << env.Log();
}

// A status operation: p0 0 an object's status (p3 selector, p4 status), 1 a
// variable (p1 kind, p2 index); value p7 by operation p5.
cFlowCmd StatusOp(int32_t target, int32_t selector, int32_t index, int32_t op, int32_t value)
{
    std::vector<int32_t> p(18, 0);
    p[0] = target;
    if (target == 1) {
        p[1] = 1;  // a stage variable
        p[2] = index;
    } else {
        p[3] = selector;
        p[4] = index;
    }
    p[5] = op;
    p[7] = value;
    return Command(kCmdStatus, p);
}

TEST_F(ListWalk, ACharacterRemovedByTheLifeChecksOfItsOwnStepHandsTheWalkOn)
{
    // A's step takes B's hit points; the life checks let B die, and B's death
    // flow makes every character of A's group vanish, A too, which those same
    // checks remove while the walk over the characters stands on A. C, behind
    // A, still steps in that sub-step, the frame's only one (it counts in S0).
    constexpr int32_t kSelTarget2 = 2, kStatHp = 1, kOpSet = 0, kOpAdd = 1;
    cCharaDef b = Enemy(3, 8, 5);
    b.m_nPower = 0;
    b.m_vecFlow = {DeathFlow(Command(kCmdVanish, {0, 1, 1}))};
    cCharaDef a = Enemy(1, 11, 5);
    a.m_nPower = 0;
    a.m_vecFlow = {flowtest::Flow(kTriggerAlways, {StatusOp(0, kSelTarget2, kStatHp, kOpSet, 0)})};
    cCharaDef c = Enemy(4, 14, 5);
    c.m_nPower = 0;
    c.m_vecFlow = {flowtest::Flow(kTriggerAlways, {StatusOp(1, 0, 0, kOpAdd, 1)})};
    Stage.m_vecCharaPlace.insert(Stage.m_vecCharaPlace.end(), {b, a, c});
    Stage.SetSpeedLevel(1);
    ASSERT_GT(test::FramesUntilGameState(kGamePlay), 0);
    ASSERT_EQ(CharaList.size(), 3u);
    cChara& charaA = *std::next(CharaList.begin());
    SetTargetLink(charaA, 1, &CharaList.front(), 1);
    const cChara* charaC = &CharaList.back();
    cSceneGame& game = *GameScene();
    const int32_t counted = game.m_vStageVar.At(0);

    test::SceneFrame();
    ASSERT_EQ(CharaList.size(), 1u);
    EXPECT_EQ(&CharaList.front(), charaC);
    EXPECT_EQ(game.m_vStageVar.At(0) - counted, 1);
    EXPECT_EQ(env.Closes(), 0) << env.Log();
}

TEST_F(ListWalk, TheStageSetUpAgainByTheHerosDeathDisplayIsDrawnFromItsNewLists)
{
    // Characters in the hero's layer and behind it: what the layers have
    // left to draw after the display's end comes from the stage set up anew.
    Stage.m_bLayers = 1;
    for (const int8_t z : {0, 5}) {
        cCharaDef e = Enemy(1, 20, 5);
        e.m_nZ = z;
        Stage.m_vecCharaPlace.push_back(e);
    }
    ASSERT_GT(test::FramesUntilGameState(kGamePlay), 0);
    ASSERT_EQ(CharaList.size(), 2u);
    cPlayer& hero = Heroes.front();
    hero.m_bDying = 1;
    hero.m_CharaEffect.m_nIndex = 0;
    hero.m_nDyingState = SceneManager.m_nTargetFps;
    const int32_t lives = SaveData.m_nLives;
    test::SceneFrame();
    EXPECT_EQ(GameScene()->m_nState, kGameIntro);
    EXPECT_EQ(SaveData.m_nLives, lives - 1);
    EXPECT_EQ(CharaList.size(), 2u);
    EXPECT_EQ(Heroes.front().m_bDying, 0);
}

TEST_F(ListWalk, ACharacterOfAGroupOutsideTheListsLeavesTheListItWasPutIn)
{
    // The checked access puts group 50 into list 0 (and asks to close); when
    // the character dies and goes, list 0 must not keep it: the hits of the
    // next sub-steps walk that list.
    cCharaDef stray = Enemy(50, 10, 5);
    Stage.m_vecCharaPlace.push_back(stray);
    Stage.m_vecCharaPlace.push_back(Enemy(1, 10, 5));
    ASSERT_GT(test::FramesUntilGameState(kGamePlay), 0);
    ASSERT_EQ(CharaList.size(), 2u);
    const cChara* put = &CharaList.front();
    const auto& list0 = GameScene()->m_vGroupList.At(0);
    EXPECT_NE(std::find(list0.begin(), list0.end(), put), list0.end());
    EXPECT_NE(env.Log().find("err V[50]"), std::string::npos);
    // They kill each other; the frame's drawing removes both.
    test::SceneFrame();
    EXPECT_TRUE(CharaList.empty());
    EXPECT_FALSE(InAnyGroupList(put));
    test::SceneFrame();
    test::SceneFrame();
    EXPECT_EQ(GameScene()->m_nState, kGamePlay);
}

}  // namespace
