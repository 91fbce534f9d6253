// The play frame on a stage built by the tests: the time limit and play time,
// the held-button filter, lifetimes, removal rules and the hero's squeeze test.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "../flow/flow_fixture.h"
#include "../objects/scene_fixture.h"
#include "flow/trigger_trace.h"
#include "base/box.h"
#include "base/timing.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "platform/msgqueue.h"
#include "play/scene_game.h"
#include "shell/input.h"
#include "shell/main_wnd.h"
#include "shell/shell_state.h"
#include "stage/block_map.h"
#include "project/chara_effect_records.h"
#include "project/record_default.h"
#include "project/effect_tables.h"
#include "project/database.h"
#include "project/sysdata.h"
#include "project/save_data.h"
#include "stage/stage_load.h"

namespace {

std::vector<WPARAM> gSounds;

class PlayFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        gSounds.clear();
        oldMain_ = hWndMain;
        hWndMain = CreateWindowPlat("PlayFrameTest", "", [](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
            if (msg == WM_USER_PLAY_SE) gSounds.push_back(w);
            return 0;
        });
        Stage.m_dGravity = 0.4;
        Stage.SetSpeedLevel(2);
        BlockMap.Build(120, 35, {});
        // Ground under the hero: row 20, columns 10..40.
        for (int32_t col = 10; col <= 40; ++col) {
            cBlock b;
            b.m_nChip = 1;
            b.m_nPassGroup = -1;
            BlockMap.Set(col, 20, b);
        }
        Heroes.clear();
        CharaList.clear();
        cPlayer& hero = Heroes.emplace_back();
        hero.Setup(0, 0, 0, 0, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, kMoveWalk, 0);
        hero.m_Def.m_nGiant = 1;
        hero.m_nHp = 1;
        SetPos(hero, 400, 20 * 32 - 32);
        Game().m_bTimeStop = 1;
        Game().m_nTimeLeft = 999;
        EveryNFrames(0, 0);
        HeroInput().m_nButtons = HeroInput().m_nDir = 0;
    }
    void TearDown() override
    {
        Heroes.clear();
        CharaList.clear();
        BlockMap.Build(0, 0, {});
        for (cObjRule& rule : Stage.m_rule) rule = cObjRule{};
        Database.m_vecSwordType.clear();
        Stage.SetSpeedLevel(2);
        DestroyWindow(hWndMain);
        hWndMain = oldMain_;
    }
    static void SetPos(cObj& o, double x, double y)
    {
        o.m_rcPos.left = x;
        o.m_rcPos.top = y;
        o.m_rcPos.right = x + o.m_nW - 1;
        o.m_rcPos.bottom = y + o.m_nH - 1;
    }
    void Frame()
    {
        Game().StatePlay();
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    static int DeathSounds() { return static_cast<int>(std::count(gSounds.begin(), gSounds.end(), 8)); }
    cSceneGame& Game() { return m_scene.m_scene; }
    cPlayer& Hero() { return Heroes.front(); }

    objtest::cTestScene m_scene;
    HWND oldMain_ = nullptr;
};

TEST_F(PlayFrame, HeroStandsOnTheGround)
{
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_DOUBLE_EQ(Hero().m_rcPos.bottom, 20 * 32 - 1);
    EXPECT_EQ(Hero().m_bContactD, 1);
    EXPECT_EQ(DeathSounds(), 0);
    EXPECT_EQ(Game().m_nFrameCt, 30);
    EXPECT_EQ(Game().m_nSubStepTotal, 30 * Stage.m_nSubSteps);
    EXPECT_EQ(Game().m_nSubStep, Stage.m_nSubSteps);
}

TEST_F(PlayFrame, TimeLimit)
{
    // With no sub-steps the frame only counts time.
    Stage.m_nSubSteps = 0;
    Game().m_bTimeStop = 0;
    Game().m_nTimeLeft = 1;
    for (int i = 1; i < 60; ++i) Frame();
    EXPECT_EQ(DeathSounds(), 0);
    EXPECT_EQ(Game().m_nTimeLeft, 1);
    Frame();
    EXPECT_EQ(Game().m_nTimeLeft, 0);
    EXPECT_EQ(DeathSounds(), 1);

    // Run out while the hero is already dying: the frame goes on.
    Hero().m_bDying = 1;
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(DeathSounds(), 1);
    Hero().m_bDying = 0;

    struct Case {
        int32_t stop, left, delta, after, result;
    };
    for (const Case& t : std::vector<Case>{{1, 5, -1, 5, 0}, {0, 1500, -1, 999, 0}, {0, 999, 3, 999, 0},
                                           {0, 2, -1, 1, 0}, {0, -4, -1, 0, 1}}) {
        EveryNFrames(0, 0);
        Game().m_bTimeStop = t.stop;
        Game().m_nTimeLeft = t.left;
        int32_t r = 0;
        for (int i = 0; i < 60; ++i) r |= Game().CountDownTime(t.delta);
        EXPECT_EQ(Game().m_nTimeLeft, t.after) << t.left;
        EXPECT_EQ(r, t.result) << t.left;
    }
}

TEST_F(PlayFrame, TimeWarningSoundsOncePerSecondInPlayFramesOnly)
{
    // Three seconds left, a warning from two: the sound comes as the time
    // reaches 2 and as it reaches 1, never from the frozen frames between.
    Stage.m_nSubSteps = 0;
    Stage.m_nTimeWarning = 2;
    Game().m_bTimeStop = 0;
    Game().m_nTimeLeft = 3;
    std::vector<int> at;
    for (int f = 1; f <= 179; ++f) {
        Frame();
        // The pause thread's and the menus' draws, on the counter's start too.
        Game().Draw(0, 1, 0, 1);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        while (std::count(gSounds.begin(), gSounds.end(), 13) > static_cast<long>(at.size())) at.push_back(f);
    }
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0], 60);
    EXPECT_EQ(at[1], 120);
    EXPECT_EQ(Game().m_nTimeLeft, 1);
    Stage.m_nTimeWarning = 0;
}

TEST_F(PlayFrame, PlayTimeStopsAt99m59s99)
{
    struct Case {
        int32_t frames, afterFrames, afterTime;
    };
    for (const Case& t : std::vector<Case>{{0, 1, 1}, {59, 60, 100}, {359998, 359999, 599998},
                                           {359999, 360000, 599999}, {2147483646, 2147483647, 599999}}) {
        Game().m_nPlayFrames = t.frames;
        Game().m_nPlayTime = 0;
        Game().CountPlayTime();
        EXPECT_EQ(Game().m_nPlayFrames, t.afterFrames);
        EXPECT_EQ(Game().m_nPlayTime, t.afterTime);
    }
    Game().CountPlayTime();
    EXPECT_EQ(Game().m_nPlayFrames, 2147483647);
}

TEST_F(PlayFrame, HeldButtonReachesTheHeroAfterARelease)
{
    Game().m_bHoldButtons = 1;
    struct Step {
        int16_t pressed, seen;
        int32_t holdAfter;
    };
    for (const Step& s : std::vector<Step>{{1, 0, 1}, {3, 0, 1}, {0, 0, 0}, {2, 2, 0}}) {
        HeroInput().m_nButtons = s.pressed;
        Frame();
        EXPECT_EQ(HeroInput().m_nButtons, s.seen) << s.pressed;
        EXPECT_EQ(Game().m_bHoldButtons, s.holdAfter) << s.pressed;
    }
    // The hero's locks keep its words from it.
    Hero().m_bDirLock = Hero().m_bButtonLock = 1;
    HeroInput().m_nDir = 4;
    HeroInput().m_nButtons = 1;
    Frame();
    EXPECT_EQ(HeroInput().m_nDir, 0);
    EXPECT_EQ(HeroInput().m_nButtons, 0);
}

// Button 1 held jumps the hero off an ordinary block; a block that forbids
// jumping keeps it standing there however long the button is held.
TEST_F(PlayFrame, ANoJumpBlockHoldsTheHeroDownWhileTheJumpKeyIsHeld)
{
    cKeyCond button1;
    button1.Init(786);
    button1.Clear();
    button1.m_vecKey.assign(kKeyChannels, 0);
    button1.m_vecKey[11] = 1;
    button1.m_bAnyHold = 1;
    cFlowCmd jump = flowtest::Cmd(10);
    jump.m_vecParam = {1, 0, 4, 0, 4};  // the key from the flow's condition, 4 half blocks
    cFlow flow = flowtest::Flow(kTriggerAlways, {jump});
    flow.m_vecKeyCond = {button1};
    const double standing = 20 * 32 - 32;
    for (const bool noJump : {false, true}) {
        SCOPED_TRACE(noJump ? "no-jump block" : "ordinary block");
        for (int32_t col = 10; col <= 40; ++col) BlockMap.At(col, 20)->m_nEffect = noJump ? 2 : 0;
        cPlayer& hero = Hero();
        hero.m_vTarget.assign(4, nullptr);
        hero.m_vVar.assign(9, 0);
        hero.m_pInput = &HeroInput();
        hero.m_bJumpReady = 1;
        hero.m_Def.m_vecFlow = {flow};
        hero.AddFlows(hero.m_Def.m_vecFlow, 0, 0);
        for (int i = 0; i < 30; ++i) Frame();
        ASSERT_DOUBLE_EQ(hero.m_rcPos.top, standing);
        HeroInput().m_nButtons = 1;
        double highest = standing;
        for (int i = 0; i < 20; ++i) {
            Frame();
            highest = std::min(highest, hero.m_rcPos.top);
        }
        if (noJump) {
            EXPECT_DOUBLE_EQ(highest, standing);
        } else {
            EXPECT_LT(highest, standing - 32);
        }
        TearDown();
        SetUp();
    }
}

// A character stands 25 dots left of the view while the camera scrolls right
// 6 dots a sub-step; rule 1 removes what ends 32 dots left of the view. It
// passes that line in sub-step 2 and goes in sub-step 1 of the next frame.
TEST_F(PlayFrame, RemovalRulesActOnSubStepOneOnly)
{
    ASSERT_EQ(Stage.m_nSubSteps, 2);
    m_scene.X().m_nCamUpper = m_scene.X().m_nCamMax;
    m_scene.X().m_bCamAuto = 1;
    m_scene.X().m_dCamAutoSpeed = 6;
    Stage.m_rule[0].m_bLeft = 1;
    Stage.m_rule[0].m_nLeft = 1;
    Game().m_bRuleChara = 1;
    cChara& c = CharaList.emplace_back();
    c.Setup(1, 1, 0, 1, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, kMoveFlyThrough, 0);
    c.m_nHp = 1;
    SetPos(c, 264, 400);  // right = 295
    Frame();
    ASSERT_EQ(CharaList.size(), 1u);
    EXPECT_DOUBLE_EQ(m_scene.X().m_dCamPos, 332);
    // Never while the hero is dying.
    Hero().m_bDying = 1;
    Frame();
    EXPECT_EQ(CharaList.size(), 1u);
    Hero().m_bDying = 0;
    Frame();
    EXPECT_TRUE(CharaList.empty());
}

// The shot rules (the fourth for the hero's side, the fifth for the other)
// take flying shots by what they are, not by how they move: a fall shot that
// has started to fall over the pit (right of the ground) still goes once it
// is below the view, and a sword swing is never taken by them.
TEST_F(PlayFrame, ShotRulesTakeFlyingShotsOnly)
{
    Stage.m_rule[3] = Stage.m_rule[4] = cObjRule{};
    Stage.m_rule[3].m_bBottom = 1;  // the hero's side: below the view
    Stage.m_rule[4].m_bRight = 1;   // the other side: right of the view
    cSwordTypeRec& type = Database.m_vecSwordType.emplace_back();
    cSwordTypeSubRec& swing = type.m_vecFrame.emplace_back();
    swing.m_nWidth = swing.m_nHeight = 16;
    swing.m_nTime = 10;
    cChara& enemy = CharaList.emplace_back();
    enemy.Setup(7, 1, 0, 1, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, kMoveFlyThrough, 0);
    enemy.m_nHp = 1;
    SetPos(enemy, 1400, 400);  // right of the view (320..959)
    enemy.UpdateScreenRect();
    cShotElement at;
    at.m_nX = 45 * 32, at.m_nY = 500;
    at.m_dVX = at.m_dSpeed = 3;
    cEdShot fall;
    fall.m_nSize = 1;
    fall.m_nMove = 9;
    fall.m_nSpeed = 30;
    fall.m_nMoveParam[0] = 1;
    cEdShot straight;
    straight.m_nSize = 1;
    cEdShot sword;
    sword.m_nSize = 1;
    const struct {
        const char* what;
        cCharaBase* owner;
        const cEdShot& def;
        int32_t kind;
        bool gone;
    } cases[] = {
        {"a fall shot over the pit", &Hero(), fall, 11, true},
        {"a flying shot right of the view", &enemy, straight, 11, true},
        {"a swing right of the view", &enemy, sword, kCmdKindSword, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cShot& s = RegisterFiredShot(Game(), c.owner, c.kind, c.def, at);
        const int32_t id = s.m_nId;
        const auto listed = [&] {
            return std::any_of(Game().m_lstShot.begin(), Game().m_lstShot.end(),
                               [&](const cShot& o) { return o.m_nId == id; });
        };
        double lowest = 0;
        for (int32_t i = 0; i < 200 && listed(); ++i) {
            lowest = Game().m_lstShot.back().m_rcPos.top;
            Frame();
            if (!c.gone) break;
        }
        EXPECT_EQ(listed(), !c.gone);
        if (c.owner == &Hero()) {
            EXPECT_GT(lowest, 700) << "it fell before it went";
        }
        Game().m_lstShot.clear();
        for (auto& g : Game().m_vGroupWork) g.clear();
    }
}

// Each sub-step activates the objects before the camera steps: a character
// that the step brings into the view counts as on screen from the next one.
TEST_F(PlayFrame, TheCameraStepsAfterTheActivation)
{
    Stage.SetSpeedLevel(1);
    m_scene.X().m_nCamUpper = m_scene.X().m_nCamMax;
    m_scene.X().m_bCamAuto = 1;
    m_scene.X().m_dCamAutoSpeed = 6;
    cChara& c = CharaList.emplace_back();
    c.Setup(1, 1, 0, 1, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, kMoveFlyThrough, 0);
    c.m_nHp = 1;
    SetPos(c, 320 + 640 + 3, 400);  // 3 dots right of the view
    Frame();
    EXPECT_DOUBLE_EQ(m_scene.X().m_dCamPos, 326);
    EXPECT_EQ(c.m_bOnScreen, 0);
    Frame();
    EXPECT_EQ(c.m_bOnScreen, 1);
}

TEST_F(PlayFrame, LifetimesEndWithoutADeathDisplay)
{
    for (int32_t life : {0, 1, kEndlessLife}) {
        cChara& c = CharaList.emplace_back();
        c.Setup(life, 1, 0, 1, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, kMoveFlyThrough, 0);
        c.m_nLife = life;
        c.m_nHp = 1;
        SetPos(c, 600, 400);
    }
    Frame();  // two sub-steps: 0 and 1 go below 0
    ASSERT_EQ(CharaList.size(), 1u);
    EXPECT_EQ(CharaList.front().m_nLife, kEndlessLife);
    EXPECT_TRUE(gSounds.empty());
}

// The walk that counts the lives also ticks the survivors' invincibility and
// keeps their rectangles; while the hero is dying only the lives stand still.
TEST_F(PlayFrame, LifetimesCountOnlyWhileTheHeroLivesAndTheOthersTickAlways)
{
    for (const int32_t dying : {0, 1}) {
        SCOPED_TRACE(dying);
        CharaList.clear();
        Hero().m_bDying = dying;
        for (int32_t life : {0, 5, kEndlessLife}) {
            cChara& c = CharaList.emplace_back();
            c.Setup(life, 1, 0, 1, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, kMoveFlyThrough, 0);
            c.m_nLife = life;
            c.m_nHp = 1;
            c.m_nInvincible = 10;
            c.m_bContactL = 1;
            SetPos(c, 600, 400);
        }
        // Two sub-steps, without the drawing: a dying hero's display would end there.
        ASSERT_TRUE(Game().PlayFrame());
        ASSERT_EQ(CharaList.size(), dying ? 3u : 2u);
        const int32_t lives[] = {0, 5, kEndlessLife};
        auto it = CharaList.begin();
        for (size_t i = dying ? 0 : 1; i < 3; ++i, ++it) {
            EXPECT_EQ(it->m_nLife, lives[i] == kEndlessLife || dying ? lives[i] : lives[i] - 2);
            EXPECT_EQ(it->m_nInvincible, 8);
            EXPECT_EQ(it->m_bContactL, 0);
        }
    }
    Hero().m_bDying = 0;
}

// A hero 60 wide between walls at columns 10 and 12 meets both: killed unless
// its crush grace runs, and then its rectangle is the one of the step's start.
// The hero's flow step counts the grace down once a sub-step (two a frame).
TEST_F(PlayFrame, SqueezedHeroDiesWithoutCrushGrace)
{
    for (int32_t col : {10, 12})
        for (int32_t row : {18, 19}) {
            cBlock b;
            b.m_nChip = 1;
            b.m_nPassGroup = -1;
            BlockMap.Set(col, row, b);
        }
    for (int32_t grace : {3, 0}) {
        SCOPED_TRACE(grace);
        gSounds.clear();
        cPlayer& hero = Hero();
        hero.m_nW = hero.m_nBaseW = 60;
        SetPos(hero, 340, 20 * 32 - 32);
        hero.m_nFlightSwitchSteps = grace;
        Frame();
        EXPECT_EQ(hero.m_bContactL && hero.m_bContactR, true);
        EXPECT_EQ(DeathSounds(), grace ? 0 : 1);
        if (!grace) { EXPECT_DOUBLE_EQ(hero.m_rcPos.left, 340); }
    }
}

// Death effect 1 blinks for a second, so a dying character stays listed
// through the drawing of its frame.
struct cLongDeathDisplay {
    cLongDeathDisplay() : m_saved(Database.m_vecCharaEffect)
    {
        cCharaEffectRec blink = MakeDefaultRecord<cCharaEffectRec>();
        blink.m_nKind = kCharaEffBlink;
        blink.m_nParam[0] = 10;
        blink.m_nParam[1] = 2;
        Database.m_vecCharaEffect.assign({MakeDefaultRecord<cCharaEffectRec>(), blink});
        Database.MakeEffectWorkCopies();
        BuildCharaEffectTables(CharaEffectRt0, CharaEffectRt1);
    }
    ~cLongDeathDisplay()
    {
        // The records as they were: later tests of the process may draw with them.
        Database.m_vecCharaEffect = m_saved;
        Database.MakeEffectWorkCopies();
        BuildCharaEffectTables(CharaEffectRt0, CharaEffectRt1);
    }
    decltype(Database.m_vecCharaEffect) m_saved;
};

// An enemy of 32 x 32 that acts from the first frame.
cChara& AddEnemy(double x, double y, int32_t move)
{
    cChara& c = CharaList.emplace_back();
    c.Setup(1, 1, 0, 1, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, move, 0);
    c.m_Def.m_nDeathEffect = 1;
    c.m_nHp = 1;
    c.m_bActive = c.m_bActing = 1;
    c.m_rcPos = {x, y, x + 31, y + 31};
    c.AfterMoveX();
    c.AfterMoveY();
    return c;
}

int KilledSounds() { return static_cast<int>(std::count(gSounds.begin(), gSounds.end(), 9)); }

// A character whose own flow step finds it dead: removed at once, or kept for
// its death display under the keep-dying switch; a pending forced removal
// leaves a non-solid one without dying.
TEST_F(PlayFrame, ACharacterKilledByItsOwnFlowStep)
{
    struct Case {
        const char* what;
        int32_t solid, keepDying, force;
        bool listed;
        int32_t sounds, score;
    } cases[] = {
        {"removed", 0, 0, 0, false, 0, 50},
        {"kept to die", 0, 1, 0, true, 1, 50},
        {"forced out without dying", 0, 1, 1, false, 0, 0},
        {"solid, removed", 1, 0, 0, false, 0, 50},
        {"solid, kept to die", 1, 1, 0, true, 1, 50},
        {"solid: the forced rule is not theirs", 1, 1, 1, true, 1, 50},
    };
    const int32_t keep = SysData.m_bDeathSwitch;
    cLongDeathDisplay display;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharaList.clear();
        gSounds.clear();
        SaveData.m_nScore = 0;
        SysData.m_bDeathSwitch = c.keepDying;
        cChara& e = AddEnemy(600, 400, kMoveFlyThrough);
        e.m_Def.m_bBlockChara = static_cast<uint8_t>(c.solid);
        e.MirrorDef();
        e.m_Def.m_nGetsc = 50;
        e.m_nHp = 0;
        e.m_bForceDeath = c.force;
        Frame();
        ASSERT_EQ(CharaList.size(), c.listed ? 1u : 0u);
        if (c.listed) { EXPECT_EQ(CharaList.front().m_bDying, 1); }
        EXPECT_EQ(KilledSounds(), c.sounds);
        EXPECT_EQ(SaveData.m_nScore, c.score);
        EXPECT_EQ(DeathSounds(), 0) << "the hero lives";
    }
    SysData.m_bDeathSwitch = keep;
}

// Killed by the frame's own passes (blocks, a fall, walls on both sides): it
// dies where it is, with the kill sound, and stays for its death display.
TEST_F(PlayFrame, ACharacterKilledByBlocksAFallOrASqueeze)
{
    cLongDeathDisplay display;
    for (auto [col, row] : {std::pair{20, 19}, {22, 19}, {25, 15}}) {
        cBlock b;
        b.m_nChip = 1;
        b.m_nPassGroup = -1;
        BlockMap.Set(col, row, b);
    }
    const struct {
        const char* what;
        double x, y;
        int32_t move, width;
        int8_t blockMode;
    } cases[] = {
        {"a flyer that blocks kill", 24 * 32 + 10, 15 * 32, kMoveFlyThrough, 32, kBlockFatal},
        {"a fall below the stage", 600, 780, kMoveWalk, 32, 0},  // under the ground row
        {"squeezed between two walls", 20 * 32 + 20, 19 * 32, kMoveWalk, 60, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CharaList.clear();
        gSounds.clear();
        cChara& e = AddEnemy(c.x, c.y, c.move);
        e.m_cBlockMode = c.blockMode;
        e.m_nW = e.m_nBaseW = c.width;
        e.m_rcPos.right = c.x + c.width - 1;
        e.AfterMoveX();
        Frame();
        ASSERT_EQ(CharaList.size(), 1u);
        EXPECT_EQ(CharaList.front().m_bDying, 1);
        EXPECT_EQ(KilledSounds(), 1);
    }
}

// A ferry in the air carries a ground turn-back walker to the right, a dot a
// frame. Riding, the walker turns back at once, step after step, and goes on
// with its ride; walking on as if on the ground it would leave the ferry's
// far end within a second and drop to the ground.
TEST_F(PlayFrame, AWalkerTurnsBackOnTheFerryAndGoesOnWithIt)
{
    auto prepare = [](cChara& c) {
        c.m_vTarget.assign(4, nullptr);
        c.m_vVar.assign(9, 0);
    };
    cChara& ferry = AddEnemy(22 * 32, 560, kMoveFlyThrough);
    ferry.m_nId = 2;
    ferry.m_Def.m_bBlockChara = 1;
    ferry.MirrorDef();
    ferry.m_nW = ferry.m_nBaseW = 96;
    ferry.m_rcPos.right = ferry.m_rcPos.left + 95;
    ferry.AfterMoveX();
    prepare(ferry);
    cFlowCmd carry = flowtest::Move(2, 10000);  // straight on
    carry.m_spMove->m_nDir = kDirRight;
    carry.m_spMove->m_nSpeed = 10;
    ferry.AddFlows({flowtest::Flow(kTriggerAlways, {carry})}, 0, 0);
    cChara& walker = AddEnemy(22 * 32 + 32, 480, kMoveWalk);  // drops onto it
    walker.m_nId = 3;
    walker.m_bRight = 1;
    prepare(walker);
    cFlowCmd walk = flowtest::Move(3, 10000);
    walk.m_spMove->m_nSpeed = 20;
    walker.AddFlows({flowtest::Flow(kTriggerAlways, {walk})}, 0, 0);
    int32_t turns = 0;
    double startX = 0;
    for (int32_t f = 0; f < 100; ++f) {
        const int32_t right = walker.m_bRight;
        Frame();
        if (f == 30) startX = walker.m_rcPos.left;
        turns += walker.m_bRight != right;
    }
    EXPECT_GE(turns, 10);
    EXPECT_NEAR(walker.m_rcPos.bottom, ferry.m_rcPos.top - 1, 1);
    EXPECT_GE(walker.m_rcPos.right, ferry.m_rcPos.left) << "still over the ferry";
    EXPECT_LE(walker.m_rcPos.left, ferry.m_rcPos.right);
    EXPECT_GT(walker.m_rcPos.left, startX + 10) << "carried along";
}

// The solid characters are kept over a frame's sub-steps: one removed after
// the hero's step of the first (here by the step of a later character) is
// gone from under the hero in the second.
TEST_F(PlayFrame, ASolidRemovedInOneSubStepIsGoneInTheNext)
{
    ASSERT_EQ(Stage.m_nSubSteps, 2);
    cChara& raft = AddEnemy(400, 500, kMoveFlyThrough);
    raft.m_nId = 2;
    raft.m_Def.m_bBlockChara = 1;
    raft.MirrorDef();
    raft.m_nW = raft.m_nBaseW = 96;
    raft.m_rcPos.right = raft.m_rcPos.left + 95;
    raft.AfterMoveX();
    SetPos(Hero(), 420, 500 - 32);
    Hero().AfterMoveX();
    Hero().AfterMoveY();
    for (int32_t f = 0; f < 5; ++f) Frame();
    ASSERT_EQ(Hero().m_bRiding, 1);
    ASSERT_EQ(Hero().m_nRideId, 2);

    AddEnemy(600, 300, kMoveFlyThrough).m_nId = 3;
    static int32_t sSteps;
    sSteps = 0;
    lpTriggerTrace = [](const cCharaBase& who, int32_t kind, const cCharaBase*, int32_t) {
        if (kind != kTriggerAlways || who.m_nId != 3 || sSteps++) return;
        for (auto it = CharaList.begin(); it != CharaList.end(); ++it)
            if (it->m_nId == 2) {
                GameScene()->RemoveChara(it);
                return;
            }
    };
    Frame();
    lpTriggerTrace = nullptr;
    EXPECT_EQ(sSteps, 2) << "a step in each sub-step";
    EXPECT_EQ(CharaList.size(), 1u);
    EXPECT_EQ(Hero().m_bRiding, 0);
}

// And one summoned after the hero's step of the first is there to land on in
// the second.
TEST_F(PlayFrame, ASolidSummonedInOneSubStepIsThereInTheNext)
{
    ASSERT_EQ(Stage.m_nSubSteps, 2);
    SetPos(Hero(), 1600, 300);  // over the pit, falling
    Hero().AfterMoveX();
    Hero().AfterMoveY();
    AddEnemy(600, 300, kMoveFlyThrough).m_nId = 3;
    Game().m_nCharaIdCt = 4;
    static int32_t sSteps;
    sSteps = 0;
    lpTriggerTrace = [](const cCharaBase& who, int32_t kind, const cCharaBase*, int32_t) {
        if (kind != kTriggerAlways || who.m_nId != 3 || sSteps++) return;
        // Under the feet, into the lowest dots of the hero.
        cCharaDef def;
        def.m_bBlockChara = 1;
        def.m_nFlight = kMoveFlyThrough;
        const cRectD& feet = Heroes.front().m_rcPos;
        cSceneGame& scene = *GameScene();
        scene.SpawnChara(CharaList, feet.left, feet.bottom - 3, 1, 0, cSummonParams{}, def, scene.m_nCharaIdCt, nullptr);
    };
    Frame();
    lpTriggerTrace = nullptr;
    EXPECT_EQ(sSteps, 2) << "a step in each sub-step";
    ASSERT_EQ(CharaList.size(), 2u);
    EXPECT_EQ(Hero().m_bRiding, 1);
    EXPECT_EQ(Hero().m_nRideId, 4);
}

}  // namespace
