// The demo stage and the world map that leads to it, built in the runtime's
// own globals (Stage, WorldMapData) and written through their own writers.
#include "demo_stage.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <limits>
#include <string>
#include <tuple>

#include "demo_files.h"
#include "demo_palette.h"
#include "platform/text.h"
#include "project/world_map.h"
#include "stage/edmove.h"
#include "stage/edshot.h"
#include "stage/flow.h"
#include "stage/flow_cmd.h"
#include "stage/stage_load.h"

namespace demo {

namespace {

// Sound database records (demo_sounds.cpp) and music records.
enum : int16_t { kSoundJump = 1, kSoundCoin = 2, kSoundShot = 3, kSoundGoal = 4 };
constexpr int32_t kBgmStage = 2;

// Stage palette entries.
enum : int16_t {
    kBlockGround = 1,
    kBlockEarth = 2,
    kBlockPlatform = 3,
    kBlockBrick = 4,
    kBlockSpring = 5,
    kBlockConveyor = 6,
    kBlockSlippery = 7,
    kBlockItem = 8,
    kBlockSpikes = 9,
    kBlockRandom = 10,
};
// Block effect kinds.
enum : uint8_t { kEffectSpring = 1, kEffectFactor = 3, kEffectConveyorLeft = 4 };
constexpr int16_t kChipSpikes = 7;
constexpr int16_t kChipIce = 13;
enum : int16_t {
    kCharaWalker = 1,
    kCharaHopper = 2,
    kCharaPacer = 3,
    kCharaCircler = 4,
    kCharaHomer = 5,
    kCharaFerry = 6,
    kCharaLift = 7,
    kCharaShooter = 8,
    kCharaSummoner = 9,
    kCharaJumper = 10,
};
enum : int16_t { kItemCoin = 1, kItemGoal = 2, kItemBonus = 3, kItemGem = 4, kItemPower = 5 };
constexpr int16_t kChipPlatform = 9;

// Input channels of a key condition: ten directions, then nine buttons.
constexpr int kKeyChannels = 19;
constexpr int kKeyLeft = 1;
constexpr int kKeyRight = 2;
constexpr int kKeyDown = 4;
constexpr int kKeyButton1 = 10 + 1;
constexpr int kKeyButton2 = 10 + 2;
constexpr int kKeyButton3 = 10 + 3;
constexpr int kKeyButton4 = 10 + 4;
constexpr uint8_t kPressed = 1;

// A stage-variable condition, and a distance condition measured as a circle
// around the centres.
constexpr int8_t kCondStageVar = 2;
constexpr int8_t kCondDistance = 7;
// A status condition; its left side a variable, its right side a random number.
constexpr int8_t kCondStatus = 4;
constexpr int8_t kCondLeftVariable = 1;
constexpr int8_t kCondRightRandom = 1;
constexpr int8_t kAreaCircle = 6;
// Flow triggers: every step, died, and once when the stage is set up.
constexpr int8_t kTriggerAlways = 0;
constexpr int8_t kTriggerDied = 3;
constexpr int8_t kTriggerStageStart = 21;
constexpr int8_t kTriggerRiddenByHero = 16;
// Flow command kinds of the command table.
constexpr int8_t kCmdWait = 1;
constexpr int8_t kCmdStraightMove = 2;
constexpr int8_t kCmdGroundMove = 3;
constexpr int8_t kCmdCircleMove = 4;
constexpr int8_t kCmdHomingMove = 6;
constexpr int8_t kCmdTurn = 9;
constexpr int8_t kCmdJump = 10;
constexpr int8_t kCmdSword = 12;
constexpr int8_t kCmdSummonChara = 14;
constexpr int8_t kCmdGameWait = 18;
constexpr int8_t kCmdScrColour = 33;
constexpr int8_t kCmdBackground = 34;
constexpr int8_t kCmdSound = 35;
constexpr int8_t kCmdRunCode = 37;
constexpr int8_t kCmdArrange = 38;
constexpr int8_t kCmdLoop = 39;
// Item command kinds: flow kind less 15.
constexpr int8_t kItemCmdStageClear = 2;
constexpr int8_t kItemKindOffset = 15;
// Effect records of the demo's databases (demo_records.cpp).
constexpr int32_t kScrEffectShake = 10;
constexpr int32_t kCharaEffectColour = 13;
constexpr int32_t kBgmWorldMap = 3;
// Item command kinds "status operation" and "code execution".
constexpr int8_t kItemCmdStatus = 7;
constexpr int8_t kItemCmdRunCode = 22;
// Arrange bindings: the status operation's random bounds (its list's first
// two entries), the summon's x offset; set or add a common or stage variable.
constexpr int32_t kArrangeStatusOp = 22;
constexpr int32_t kArrangeSummon = kCmdSummonChara;
constexpr int32_t kArrangeRandLo = 0, kArrangeRandHi = 1, kArrangeOffsetX = 6;
constexpr int32_t kBindSet = 0, kBindAdd = 1;
constexpr int32_t kBindCommonVar = 0, kBindStageVar = 1;
// Directions of the vertical moves.
constexpr int8_t kDirUp = 6;
constexpr int8_t kDirDown = 7;
// Statuses and shot movements by their index.
constexpr int8_t kStatusHp = 1;
constexpr int32_t kStatusPower = 9;
// The status operation's object "system value" and its score.
constexpr int32_t kSelSystemValue = 5;
constexpr int32_t kSysValueScore = 3;
constexpr int8_t kShotAimHero = 1;
constexpr int8_t kShotWave = 8;

cBlock MakeBlock(const char* name, int16_t chip, uint8_t hitKind)
{
    cBlock b;
    b.m_strName = name;
    b.m_nSheet = kSheetBlock;
    b.m_nChip = chip;
    b.m_nHitKind = hitKind;
    return b;
}

cFlow MakeFlow(int8_t trigger)
{
    cFlow fl;
    fl.SetDefault();
    fl.m_nTrigger = trigger;
    return fl;
}

cCond StageVarCond(int16_t index, int32_t value)
{
    cCond c;
    c.Init(786);
    c.Clear();
    c.m_nKind = kCondStageVar;
    c.m_nVarIdx = index;
    c.m_nValue = value;
    c.m_nOp = 0;  // equal
    return c;
}

cFlowCmd Wait(int16_t tenths)
{
    cFlowCmd c;
    c.m_nKind = kCmdWait;
    c.m_nTime = tenths;
    return c;
}

// A key condition that holds while one channel is pressed, however long.
cKeyCond KeyHeld(int channel)
{
    cKeyCond k;
    k.Init(786);
    k.Clear();
    k.m_vecKey.assign(kKeyChannels, 0);
    k.m_vecKey[channel] = kPressed;
    k.m_bAnyHold = 1;
    return k;
}

// A movement command of one tenth of a second in a direction.
cFlowCmd MoveCmd(int8_t kind, int8_t dir, int16_t speed)
{
    cFlowCmd c;
    c.m_nKind = kind;
    c.m_nTime = 1;
    ResetEdMove(c.m_spMove);
    c.m_spMove->m_nDir = dir;
    c.m_spMove->m_nSpeed = speed;
    return c;
}

// A command of the presentation kinds with its parameters; item commands
// take the flow kind's body.
// A binding of variable `var` into parameter `index` of the next command of
// kind `kind`.
cFlowCmd ArrangeCmd(int32_t kind, int32_t index, int32_t op, int32_t source, int32_t var, bool item = false)
{
    cFlowCmd c;
    c.m_nList = item ? 1 : 0;
    c.m_nKind = static_cast<int8_t>(item ? kCmdArrange - kItemKindOffset : kCmdArrange);
    c.m_vecParam = {kind, index, op, source, var};
    return c;
}

cFlowCmd PresentCmd(int8_t kind, std::vector<int32_t> params, bool item = false, const char* text = "")
{
    cFlowCmd c;
    c.m_nList = item ? 1 : 0;
    c.m_nKind = static_cast<int8_t>(item ? kind - kItemKindOffset : kind);
    c.m_vecParam = std::move(params);
    c.m_strText = text;
    return c;
}

// A message in a window at the screen centre: halting until the confirm
// button, or shown for the given tenths.
cFlowCmd MessageCmd(const char* text, int32_t tenths, bool halting)
{
    std::vector<int32_t> p(18, 0);
    p[6] = tenths > 0 ? 2 : 0;
    p[7] = tenths;
    p[8] = halting;
    p[9] = 1;   // expand the variables
    p[10] = 1;  // fixed on the screen
    p[14] = 1;  // window frame
    return PresentCmd(kCmdMessage, p, false, text);
}

cFlowCmd JumpCmd(int32_t halfBlocks)
{
    cFlowCmd cmd;
    cmd.m_nKind = kCmdJump;
    // Key from the flow's condition.
    cmd.m_vecParam = {1, 0, halfBlocks, 0, halfBlocks};
    cmd.m_nSound = kSoundJump;
    return cmd;
}

// While a direction is held the hero walks that way; the first button jumps
// (higher the longer it is held), and higher still after down, then right
// with the button within 3 frames.
void AddHeroFlows(cCharaDef& hero)
{
    for (auto [key, dir] : {std::pair{kKeyRight, kDirRight}, std::pair{kKeyLeft, kDirLeft}}) {
        cFlow walk = MakeFlow(kTriggerAlways);
        walk.m_bKeyRepeat = 1;
        walk.m_vecKeyCond.push_back(KeyHeld(key));
        walk.m_vecCmd.push_back(MoveCmd(kCmdStraightMove, static_cast<int8_t>(dir), 30));
        hero.m_vecFlow.push_back(walk);
    }
    cFlow high = MakeFlow(kTriggerAlways);
    high.m_nKeyGap = 3;
    high.m_vecKeyCond.push_back(KeyHeld(kKeyDown));
    cKeyCond rightAndButton = KeyHeld(kKeyRight);
    rightAndButton.m_vecKey[kKeyButton1] = kPressed;
    high.m_vecKeyCond.push_back(rightAndButton);
    high.m_vecCmd.push_back(JumpCmd(8));
    hero.m_vecFlow.push_back(high);

    cFlow jump = MakeFlow(kTriggerAlways);
    jump.m_vecKeyCond.push_back(KeyHeld(kKeyButton1));
    jump.m_vecCmd.push_back(JumpCmd(5));
    hero.m_vecFlow.push_back(jump);

    // The second button fires a shot that sparks where it hits.
    cFlow fire = MakeFlow(kTriggerAlways);
    fire.m_vecKeyCond.push_back(KeyHeld(kKeyButton2));
    cFlowCmd shot;
    shot.m_nKind = kCmdShot;
    ResetEdShot(shot.m_spShot);
    shot.m_spShot->m_nCount = 1;
    shot.m_spShot->m_nSpeed = 60;
    shot.m_spShot->m_nPower = 1;
    shot.m_spShot->m_nEffect = kSparkEffect;
    fire.m_vecCmd.push_back(shot);
    hero.m_vecFlow.push_back(fire);

    // The third button swings a sword in front.
    cFlow swing = MakeFlow(kTriggerAlways);
    swing.m_vecKeyCond.push_back(KeyHeld(kKeyButton3));
    cFlowCmd sword;
    sword.m_nKind = kCmdSword;
    ResetEdShot(sword.m_spShot);
    sword.m_spShot->m_nMove = kSwordSwing;
    sword.m_spShot->m_nPower = 2;
    sword.m_spShot->m_nEffect = kSparkEffect;
    swing.m_vecCmd.push_back(sword);
    hero.m_vecFlow.push_back(swing);

    // Below half of its HP the hero sounds a warning, once in a long while.
    cFlow low = MakeFlow(kTriggerAlways);
    cCond half;
    half.Init(786);
    half.Clear();
    half.m_nKind = kCondStatus;
    half.m_nProp = kStatusHp;
    half.m_nValue = 50;
    half.m_bPercent = 1;
    half.m_nOp = 5;  // below
    low.m_vecCond.push_back(half);
    cFlowCmd warn;
    warn.m_nKind = kCmdSound;
    warn.m_vecParam = {kSoundShot};
    low.m_vecCmd.push_back(warn);
    low.m_vecCmd.push_back(Wait(600));
    hero.m_vecFlow.push_back(low);

    // A greeting in a window at the start, showing a common and a stage
    // variable and refreshing them twice a second. Parallel: before the stage
    // starts a flow runs only its parallel commands.
    cFlow greet = MakeFlow(kTriggerStageStart);
    cFlowCmd msg;
    msg.m_nKind = kCmdMessage;
    msg.m_bParallel = 1;
    msg.m_strText = SJ("ようこそ！ C1=#C1_3Z. S1=#S1_2.");
    msg.m_vecParam.assign(18, 0);
    msg.m_vecParam[0] = 7;    // screen blocks
    msg.m_vecParam[1] = 1;    // x
    msg.m_vecParam[2] = 2;    // y
    msg.m_vecParam[6] = 2;    // timed
    msg.m_vecParam[7] = 50;   // five seconds
    msg.m_vecParam[9] = 1;    // expand the variables
    msg.m_vecParam[10] = 1;   // fixed on the screen
    msg.m_vecParam[11] = 1;   // refresh them
    msg.m_vecParam[14] = 1;   // window frame
    msg.m_vecParam[16] = 30;  // every 30 frames
    greet.m_vecCmd.push_back(msg);
    hero.m_vecFlow.push_back(greet);

    // Dying, the hero gives a sound of its own.
    cFlow died = MakeFlow(kTriggerDied);
    cFlowCmd sound;
    sound.m_nKind = kCmdSound;
    sound.m_vecParam = {kSoundShot};
    died.m_vecCmd.push_back(sound);
    hero.m_vecFlow.push_back(died);

    // C1 counts the frames of play. The always trigger starts a flow at most
    // once per displayed frame, and the command of time 0 ends it in the same
    // sub-step, so it runs once a frame whatever the sub-step count.
    cFlow count = MakeFlow(kTriggerAlways);
    cFlowCmd code;
    code.m_nKind = kCmdRunCode;
    code.m_strText = "C1 = C1 + 1";
    count.m_vecCmd.push_back(code);
    hero.m_vecFlow.push_back(count);
}

// The demo stage's own hero flows: at the start a message that holds the
// game until confirm, then S2 := 1, a timed message that shows it, and other
// music; the fourth button hides or shows the far hills (layer 2).
void AddOpeningFlows(cCharaDef& hero)
{
    cFlow opening = MakeFlow(kTriggerAlways);
    opening.m_vecCond.push_back(StageVarCond(2, 0));
    opening.m_vecCmd.push_back(MessageCmd(SJ("さあ、出発！ 決定ボタンで始めよう"), 0, true));
    cFlowCmd setS2 = PresentCmd(kCmdRunCode, {});
    setS2.m_strText = "S2 = 1";
    opening.m_vecCmd.push_back(setS2);
    opening.m_vecCmd.push_back(MessageCmd("S2=#S2.", 30, false));
    opening.m_vecCmd.push_back(PresentCmd(kCmdBgm, {kBgmWorldMap, 1}));
    hero.m_vecFlow.push_back(opening);

    cFlow backdrop = MakeFlow(kTriggerAlways);
    backdrop.m_vecKeyCond.push_back(KeyHeld(kKeyButton4));
    backdrop.m_vecCmd.push_back(PresentCmd(kCmdBackground, {2, 2}));
    backdrop.m_vecCmd.push_back(Wait(3));
    hero.m_vecFlow.push_back(backdrop);

}

cCharaDef MakeHero()
{
    cCharaDef hero;
    hero.m_strName = "Hero";
    hero.m_nOperator = kOperatorPlayer;
    hero.m_nPlayerNo = 0;
    hero.m_nGroup = 0;
    hero.m_nChip = 1;
    hero.m_nDir = 1;  // facing right
    hero.m_nMhp = 3;
    hero.m_nPower = 1;
    hero.m_nCarryItem = -1;
    AddHeroFlows(hero);
    return hero;
}

cCharaDef MakeEnemy(const char* name, int16_t chip, int8_t moveKind, int16_t speed)
{
    cCharaDef e;
    e.m_strName = name;
    e.m_nOperator = kOperatorComputer;
    e.m_nGroup = 1;
    e.m_nChip = chip;
    e.m_nMhp = 1;
    e.m_nPower = 1;
    e.m_nGetsc = 100;
    e.m_nBodyHitEffect = kSparkEffect;
    e.m_nDeathEffect = kBurstCharaEffect;
    e.m_nCarryItem = -1;
    cFlow walk = MakeFlow(kTriggerAlways);
    walk.m_vecCmd.push_back(MoveCmd(moveKind, kDirFront, speed));
    e.m_vecFlow.push_back(walk);
    // Dying: a double-size spark on it, the screen shakes and flashes red, and a sound.
    cFlow died = MakeFlow(kTriggerDied);
    for (cFlowCmd c : {PresentCmd(kCmdEffect, {kSparkEffect, 1, 0, 0, 0, 0, 200, 0}),
                       PresentCmd(kCmdScrEffect, {kScrEffectShake, 0, 0}),
                       PresentCmd(kCmdScrColour, {255, 0, 0, 50, 0, 3, 1, 1}), PresentCmd(kCmdSound, {kSoundShot})}) {
        c.m_bParallel = 1;
        c.m_bSoundOnScreen = 0;
        died.m_vecCmd.push_back(c);
    }
    e.m_vecFlow.push_back(died);
    return e;
}

// The jumper hops while the hero is within four half blocks; the editor
// shows that circle (display mode 1) over it.
void AddHopWhenNear(cCharaDef& e)
{
    cFlow hop = MakeFlow(kTriggerAlways);
    cCond near;
    near.Init(786);
    near.Clear();
    near.m_nKind = kCondDistance;
    near.m_nObject = 0;  // the hero
    near.m_nValue = 4;
    near.m_nOp = 0;      // within
    near.m_nShape = kAreaCircle;
    near.m_nLeftKind = 1;     // display mode: shown
    near.m_nLeftVarKind = 2;  // colour
    near.m_nRightKind = 1;    // shown while inactive
    near.m_nRightObject = 1;  // and while invisible
    hop.m_vecCond.push_back(near);
    cFlowCmd cmd;
    cmd.m_nKind = kCmdJump;
    cmd.m_vecParam = {0, 0, 3, 0, 3};
    hop.m_vecCmd.push_back(cmd);
    e.m_vecFlow.push_back(hop);
}

// Two seconds left, a turn, two seconds right; fifty times over.
void SetPacerFlow(cCharaDef& e)
{
    cFlow pace = MakeFlow(kTriggerAlways);
    cFlowCmd loop;
    loop.m_nKind = kCmdLoop;
    loop.m_vecParam = {50, 3};
    pace.m_vecCmd.push_back(loop);
    cFlowCmd left = MoveCmd(kCmdStraightMove, kDirLeft, 10);
    left.m_nTime = 20;
    pace.m_vecCmd.push_back(left);
    cFlowCmd turn;
    turn.m_nKind = kCmdTurn;
    turn.m_vecParam = {1};  // to the right
    pace.m_vecCmd.push_back(turn);
    cFlowCmd right = MoveCmd(kCmdStraightMove, kDirRight, 10);
    right.m_nTime = 20;
    pace.m_vecCmd.push_back(right);
    e.m_vecFlow[0] = pace;
}

// A flyer that circles its spawn point, two half blocks out, once in three
// seconds.
cCharaDef MakeCircler()
{
    cCharaDef e = MakeEnemy("Circler", 2, kCmdCircleMove, 0);
    e.m_nFlight = 1;
    e.m_nGiant = 2;
    cFlowCmd& circle = e.m_vecFlow[0].m_vecCmd[0];
    circle.m_nTime = 30;
    circle.m_spMove->m_nHoming = 2;  // radius in half blocks
    circle.m_spMove->m_nRange = 360;
    return e;
}

// A flyer that homes on the hero (target slot 0), re-aiming every ten steps.
cCharaDef MakeHomer()
{
    cCharaDef e = MakeEnemy("Homer", 2, kCmdHomingMove, 15);
    e.m_nFlight = 1;
    // Unhurt by anything, highlighted (blend 3) and marked so the player sees it.
    e.m_nInvincible = 1;
    e.m_nInvincibleOpt = 3;
    e.m_nMarkShow = 1;
    e.m_nMark = 1;
    cFlowCmd& home = e.m_vecFlow[0].m_vecCmd[0];
    home.m_nTime = 10;
    home.m_spMove->m_nTargetSlot = 0;
    home.m_spMove->m_nHoming = 10;  // sluggishness
    return e;
}

// A shot of the enemies: one a volley at 3 dots a frame, one power.
cFlowCmd EnemyShot(int8_t move, int8_t parallel)
{
    cFlowCmd c;
    c.m_nKind = kCmdShot;
    c.m_bParallel = parallel;
    ResetEdShot(c.m_spShot);
    c.m_spShot->m_nCount = 1;
    c.m_spShot->m_nMove = move;
    c.m_spShot->m_nSpeed = 30;
    c.m_spShot->m_nPower = 1;
    c.m_spShot->m_nGraphic = 2;
    return c;
}

// A standing enemy that fires an aimed shot and a wave once a second.
cCharaDef MakeShooter()
{
    cCharaDef e = MakeEnemy("Shooter", 2, kCmdGroundMove, 0);
    e.m_nMhp = 2;
    e.m_nGetsc = 300;
    cFlow fire = MakeFlow(kTriggerAlways);
    fire.m_vecCmd.push_back(EnemyShot(kShotAimHero, 1));
    cFlowCmd wave = EnemyShot(kShotWave, 0);
    wave.m_spShot->m_nMoveParam[0] = 4;  // height in half blocks
    wave.m_spShot->m_nMoveParam[1] = 4;  // speed
    fire.m_vecCmd.push_back(wave);
    fire.m_vecCmd.push_back(Wait(10));
    e.m_vecFlow.front() = fire;  // in place of the walk; it still dies with its show
    return e;
}

// A flyer that drops a walker every four seconds, 10 to 60 dots off its
// place at random (S2 bound into the summon's x offset).
cCharaDef MakeSummoner()
{
    cCharaDef e = MakeEnemy("Summoner", 2, kCmdGroundMove, 0);
    e.m_nFlight = 1;
    cFlow drop = MakeFlow(kTriggerAlways);
    cFlowCmd roll;
    roll.m_nKind = kCmdRunCode;
    roll.m_strText = "S2 = rand(1, 6) * 10";
    drop.m_vecCmd.push_back(roll);
    drop.m_vecCmd.push_back(ArrangeCmd(kArrangeSummon, kArrangeOffsetX, kBindSet, kBindStageVar, 2));
    cFlowCmd summon;
    summon.m_nKind = kCmdSummonChara;
    ResetEdShot(summon.m_spShot);
    summon.m_spShot->m_nCount = 1;
    summon.m_spShot->m_nSummonSrc = 1;  // the stage palette
    summon.m_spShot->m_nSummonIdx = kCharaWalker;
    drop.m_vecCmd.push_back(summon);
    drop.m_vecCmd.push_back(Wait(40));
    e.m_vecFlow.front() = drop;  // in place of the walk
    return e;
}

// A moving block: solid, flying through blocks, drawn from the block sheet.
cCharaDef MakeSolid(const char* name)
{
    cCharaDef e = MakeEnemy(name, kChipPlatform, kCmdStraightMove, 0);
    e.m_nSheet = kSheetBlock;
    e.m_bBlockChara = 1;
    e.m_nFlight = 1;
    e.m_nMhp = 999;
    e.m_nPower = 0;
    e.m_nGetsc = 0;
    e.m_vecFlow.clear();
    return e;
}

// Three blocks one way in 1.6 seconds, and back.
cFlow ThereAndBack(int8_t trigger, int8_t there, int8_t back, int8_t loops)
{
    cFlow fl = MakeFlow(trigger);
    if (loops > 0) {
        cFlowCmd loop;
        loop.m_nKind = kCmdLoop;
        loop.m_vecParam = {loops, 2};
        fl.m_vecCmd.push_back(loop);
    }
    for (int8_t dir : {there, back}) {
        cFlowCmd move = MoveCmd(kCmdStraightMove, dir, 10);
        move.m_nTime = 16;
        fl.m_vecCmd.push_back(move);
    }
    return fl;
}

// The ferry waits at the left bank of the first gap until the hero steps on
// (ridden by the hero), carries it across and comes back.
cCharaDef MakeFerry()
{
    cCharaDef e = MakeSolid("Ferry");
    e.m_vecFlow.push_back(ThereAndBack(kTriggerRiddenByHero, static_cast<int8_t>(kDirRight),
                                       static_cast<int8_t>(kDirLeft), 0));
    return e;
}

// The lift goes down to a block above the ground and up again, fifty times.
cCharaDef MakeLift()
{
    cCharaDef e = MakeSolid("Lift");
    e.m_vecFlow.push_back(ThereAndBack(kTriggerAlways, kDirDown, kDirUp, 50));
    return e;
}

cItemDef MakeItem(const char* name, int16_t chip, int16_t sound)
{
    cItemDef it;
    it.m_strName = name;
    it.m_nSheet = kSheetItem;
    it.m_nChip = chip;
    it.m_nTakeKind = kTakeOnce;
    it.m_bTakeMessage = 0;
    it.m_nTakeSound = sound;
    return it;
}

void FillPalettes(cStage& s)
{
    s.m_vecBlockPal.resize(11);
    s.m_vecBlockPal[kBlockGround] = MakeBlock("ground", 1, kHitSolid);
    s.m_vecBlockPal[kBlockEarth] = MakeBlock("earth", 2, kHitSolid);
    s.m_vecBlockPal[kBlockPlatform] = MakeBlock("platform", 9, kHitSolid);
    s.m_vecBlockPal[kBlockBrick] = MakeBlock("brick", 3, kHitSolid);
    s.m_vecBlockPal[kBlockSpikes] = MakeBlock("spikes", kChipSpikes, kHitDeadly);
    // A block one walks through, there when C0 equals a random 0 or 1: it
    // flickers, drawing a number in every frame it is in view.
    cBlock random = MakeBlock("random", 3, kHitPass);
    cCond coin;
    coin.Init(786);
    coin.Clear();
    coin.m_nKind = kCondStatus;
    coin.m_nLeftKind = kCondLeftVariable;
    coin.m_nVarIdx = 0;
    coin.m_nRightKind = kCondRightRandom;
    coin.m_nRandMin = 0;
    coin.m_nRandMax = 1;
    coin.m_nOp = 0;
    random.m_vecCond.push_back(coin);
    s.m_vecBlockPal[kBlockRandom] = random;
    // A spring 6 half blocks high, a conveyor of 1 dot a frame to the left,
    // a floor that keeps 99 % of the speed, and a block that gives a coin.
    s.m_vecBlockPal[kBlockSpring] = MakeBlock("spring", 4, kHitSolid);
    s.m_vecBlockPal[kBlockSpring].m_nEffect = kEffectSpring;
    s.m_vecBlockPal[kBlockSpring].m_nEffectParam = 6;
    s.m_vecBlockPal[kBlockConveyor] = MakeBlock("conveyor", 6, kHitSolid);
    s.m_vecBlockPal[kBlockConveyor].m_nEffect = kEffectConveyorLeft;
    s.m_vecBlockPal[kBlockConveyor].m_nEffectParam = 10;
    s.m_vecBlockPal[kBlockSlippery] = MakeBlock("slippery", kChipIce, kHitSolid);
    s.m_vecBlockPal[kBlockSlippery].m_nEffect = kEffectFactor;
    s.m_vecBlockPal[kBlockSlippery].m_nEffectParam = 99;
    s.m_vecBlockPal[kBlockItem] = MakeBlock("coin block", 8, kHitSolid);
    s.m_vecBlockPal[kBlockItem].m_nItemSrc = kPalStage;
    s.m_vecBlockPal[kBlockItem].m_nItemIdx = kItemCoin;

    s.m_vecCharaPal.resize(3);
    s.m_vecCharaPal[kCharaWalker] = MakeEnemy("Walker", 2, kCmdGroundMove, 10);
    s.m_vecCharaPal[kCharaHopper] = MakeEnemy("Hopper", 4, kCmdGroundMove, 20);
    // Blinks as it appears (on screen only in play, so the blink is seen).
    s.m_vecCharaPal[kCharaHopper].m_nAppearEffect = kBlinkCharaEffect;
    // The hopper is drawn from the animation graphic.
    s.m_vecCharaPal[kCharaHopper].m_nSheet = kSheetDedicated;
    s.m_vecCharaPal[kCharaHopper].m_nChip = kAnimeGraphic;
    s.m_vecCharaPal.push_back(MakeEnemy("Pacer", 2, kCmdStraightMove, 10));
    SetPacerFlow(s.m_vecCharaPal[kCharaPacer]);
    s.m_vecCharaPal.push_back(MakeCircler());
    s.m_vecCharaPal.push_back(MakeHomer());
    s.m_vecCharaPal.push_back(MakeFerry());
    s.m_vecCharaPal.push_back(MakeLift());
    s.m_vecCharaPal.push_back(MakeShooter());
    s.m_vecCharaPal.push_back(MakeSummoner());
    // A walker that hops when the hero comes near.
    cCharaDef jumper = MakeEnemy("Jumper", 2, kCmdGroundMove, 10);
    AddHopWhenNear(jumper);
    s.m_vecCharaPal.push_back(jumper);

    s.m_vecItemPal.resize(3);
    s.m_vecItemPal[kItemCoin] = MakeItem("Coin", 5, kSoundCoin);
    // The taker's colour changes for a second, and the score gains
    // rand(C1, C1 + 10): C1 counts the frames, so later coins are worth more.
    std::vector<cFlowCmd>& coinCmds = s.m_vecItemPal[kItemCoin].m_vecCmd;
    coinCmds.push_back(PresentCmd(kCmdCharaEffect, {kCharaEffectColour, 0, 0}, true));
    coinCmds.push_back(ArrangeCmd(kArrangeStatusOp, kArrangeRandLo, kBindSet, kBindCommonVar, 1, true));
    coinCmds.push_back(ArrangeCmd(kArrangeStatusOp, kArrangeRandHi, kBindAdd, kBindCommonVar, 1, true));
    cFlowCmd bonusScore;
    bonusScore.m_nList = 1;
    bonusScore.m_nKind = kItemCmdStatus;
    bonusScore.m_vecParam.assign(18, 0);
    bonusScore.m_vecParam[3] = kSelSystemValue;
    bonusScore.m_vecParam[4] = kSysValueScore;
    bonusScore.m_vecParam[5] = 1;  // add
    bonusScore.m_vecParam[6] = 1;  // a random number
    bonusScore.m_vecParam[9] = 10;
    coinCmds.push_back(bonusScore);
    cItemDef goal = MakeItem("Goal", 3, kSoundGoal);
    cFlowCmd clear;
    clear.m_nList = 1;
    clear.m_nKind = kItemCmdStageClear;
    clear.m_vecParam.assign(9, 0);  // on to the next stage number
    goal.m_vecCmd.push_back(clear);
    s.m_vecItemPal[kItemGoal] = goal;
    // Shown while S1 is 0; once seen it stays.
    cItemDef bonus = MakeItem("Bonus", 5, kSoundCoin);
    bonus.m_vecCond.push_back(StageVarCond(1, 0));
    bonus.m_bCondOnce = 1;
    // The sign shows for three seconds at the screen centre.
    std::vector<int32_t> sign(15, 0);
    sign[0] = kSignPicture;
    sign[7] = 100;  // scale
    sign[8] = 2;    // timed
    sign[9] = 30;
    bonus.m_vecCmd.push_back(PresentCmd(kCmdPicture, sign, true));
    s.m_vecItemPal.push_back(bonus);
    // A gem taken every time the hero steps onto it, ten points each.
    cItemDef gem = MakeItem("Gem", 6, kSoundCoin);
    gem.m_nTakeKind = kTakeAlways;
    cFlowCmd points;
    points.m_nList = 1;
    points.m_nKind = kItemCmdRunCode;
    points.m_strText = "score = score + 10";
    gem.m_vecCmd.push_back(points);
    s.m_vecItemPal.push_back(gem);
    // Raises the taker's power by one.
    cItemDef power = MakeItem("Power", 5, kSoundCoin);
    cFlowCmd raise;
    raise.m_nList = 1;
    raise.m_nKind = kItemCmdStatus;
    raise.m_vecParam.assign(18, 0);
    raise.m_vecParam[4] = kStatusPower;
    raise.m_vecParam[5] = 1;  // add
    raise.m_vecParam[7] = 1;
    power.m_vecCmd.push_back(raise);
    s.m_vecItemPal.push_back(power);
}

void PlaceBlocks(cStage& s)
{
    auto put = [&](int16_t block, int x, int y) { s.m_vecBlockPlace.push_back(Placed(s.m_vecBlockPal, block, x, y)); };
    // Ground two blocks deep, with two gaps to jump; spikes line the
    // bottom of the second.
    for (int x = 0; x < kStageWidth; ++x) {
        if (x >= 40 && x < 42) {
            put(kBlockSpikes, x, kStageHeight - 1);
            continue;
        }
        if (x >= 20 && x < 23) continue;
        put(kBlockGround, x, kStageHeight - 2);
        put(kBlockEarth, x, kStageHeight - 1);
    }
    for (int x = 10; x < 15; ++x) put(kBlockPlatform, x, 9);
    for (int x = 24; x < 28; ++x) put(kBlockPlatform, x, 7);
    for (int x = 44; x < 47; ++x) put(kBlockBrick, x, 10);
    // Special floors in the ground row (later placements replace the ground).
    put(kBlockSpring, 36, kStageHeight - 2);
    for (int x = 6; x < 9; ++x) put(kBlockConveyor, x, kStageHeight - 2);
    for (int x = 28; x < 31; ++x) put(kBlockSlippery, x, kStageHeight - 2);
    put(kBlockItem, 38, kStageHeight - 2);
    put(kBlockRandom, 8, 6);
    // A wall at each end keeps the walkers inside.
    for (int y = 0; y < kStageHeight - 2; ++y) {
        put(kBlockBrick, 0, y);
        put(kBlockBrick, kStageWidth - 1, y);
    }
}

void PlaceObjects(cStage& s)
{
    cCharaDef hero = MakeHero();
    AddOpeningFlows(hero);
    hero.m_nX = 3;
    hero.m_nY = kStageHeight - 3;
    s.m_vecCharaPlace.push_back(hero);
    s.m_vecCharaPlace.push_back(Placed(s.m_vecCharaPal, kCharaWalker, 16, kStageHeight - 3));
    s.m_vecCharaPlace.push_back(Placed(s.m_vecCharaPal, kCharaHopper, 33, kStageHeight - 3));
    s.m_vecCharaPlace.push_back(Placed(s.m_vecCharaPal, kCharaPacer, 50, kStageHeight - 3));
    // Three jumpers in a row, one block apart, from one placement.
    cCharaDef trio = Placed(s.m_vecCharaPal, kCharaJumper, 30, kStageHeight - 3);
    trio.m_nCopies = 2;
    trio.m_nOffsetStepX = 32;
    s.m_vecCharaPlace.push_back(trio);
    s.m_vecCharaPlace.push_back(Placed(s.m_vecCharaPal, kCharaCircler, 30, 5));
    s.m_vecCharaPlace.push_back(Placed(s.m_vecCharaPal, kCharaHomer, 36, 3));
    // The ferry lies in the first gap at ground level; the lift above the
    // ground past it.
    s.m_vecCharaPlace.push_back(Placed(s.m_vecCharaPal, kCharaFerry, 20, kStageHeight - 2));
    s.m_vecCharaPlace.push_back(Placed(s.m_vecCharaPal, kCharaLift, 34, 8));
    // Coins and the gem on the way to the first walker.
    for (int x : {5, 7}) s.m_vecItemPlace.push_back(Placed(s.m_vecItemPal, kItemCoin, x, kStageHeight - 3));
    s.m_vecItemPlace.push_back(Placed(s.m_vecItemPal, kItemGem, 10, kStageHeight - 3));
    // The shooter stands on the bricks past the spikes; the summoner flies
    // near the goal; the power item lies on the first platform.
    s.m_vecCharaPlace.push_back(Placed(s.m_vecCharaPal, kCharaShooter, 45, 9));
    s.m_vecCharaPlace.push_back(Placed(s.m_vecCharaPal, kCharaSummoner, 52, 4));
    s.m_vecItemPlace.push_back(Placed(s.m_vecItemPal, kItemPower, 12, 8));
    for (int x : {11, 13}) s.m_vecItemPlace.push_back(Placed(s.m_vecItemPal, kItemCoin, x, 8));
    for (int x : {25, 26}) s.m_vecItemPlace.push_back(Placed(s.m_vecItemPal, kItemCoin, x, 6));
    s.m_vecItemPlace.push_back(Placed(s.m_vecItemPal, kItemGoal, kStageWidth - 4, kStageHeight - 3));
    s.m_vecItemPlace.push_back(Placed(s.m_vecItemPal, kItemBonus, 30, kStageHeight - 4));
}

cBackground Background(int32_t layer)
{
    cBackground bg;
    bg.SetDefault();
    bg.m_bShow = 1;
    bg.m_nLayer = layer;
    bg.m_dScrollX = bg.m_dScrollY = 1;
    return bg;
}

// Sky colour, far hills at half the speed of the ground, clouds drifting
// left, and grass in front of the objects.
void AddBackgrounds(cStage& s)
{
    cBackground sky = Background(0);
    sky.m_bFill = 1;
    sky.m_nFillColour = kSky;
    cBackground hills = Background(0);
    hills.m_strPicture = kBgFarFile;
    hills.m_dScrollX = 0.5;
    cBackground clouds = Background(0);
    clouds.m_strPicture = kBgCloudFile;
    clouds.m_bAutoX = 1;
    clouds.m_dScrollX = 0.5;
    cBackground grass = Background(1);
    grass.m_strPicture = kBgFrontFile;
    s.m_vecBackground = {sky, hills, clouds, grass};
}

// Objects are made and kept only within the camera's reach (640 dots plus
// these, on both axes): here the whole map with its margins, as an author
// sets them. Without it a hero standing on a stage's bottom rows is out.
void SetCreationArea(cStage& s)
{
    s.m_nScrollExtraX = std::max((s.m_nWidth + 20) * 32 - 640, 0);
    s.m_nScrollExtraY = std::max((s.m_nHeight + 20) * 32 - 640, 0);
}

// The hero's body box shown as an outline (filled, it would hide the hero), a
// walker near the goal carrying a coin (its balloon shows it) and a coin above
// it with mark 1.
void AddDrawingShowcase(cStage& s)
{
    constexpr int kBodyBox = 1;
    constexpr int kOutline = 2;
    s.m_anBoxShow[kBodyBox] = kOutline;
    s.m_anBoxColour[kBodyBox] = 2;
    cItemDef marked = Placed(s.m_vecItemPal, kItemCoin, 53, 8);
    marked.m_nMarkShow = 1;
    marked.m_nMark = 1;
    s.m_vecItemPlace.push_back(marked);
    s.m_vecItemPlace.push_back(Placed(s.m_vecItemPal, kItemCoin, 53, kStageHeight - 3));
    cCharaDef carrier = Placed(s.m_vecCharaPal, kCharaWalker, 53, kStageHeight - 3);
    carrier.m_nCarryItem = static_cast<int32_t>(s.m_vecItemPlace.size()) - 1;
    s.m_vecCharaPlace.push_back(carrier);
}

}  // namespace

cCharaDef MakeDemoHero() { return MakeHero(); }
void FillDemoPalettes(cStage& s) { FillPalettes(s); }
void SetDemoCreationArea(cStage& s) { SetCreationArea(s); }

bool WriteStage()
{
    cStage& s = Stage;
    s.SetDefault();
    s.m_strName = kStageName;
    s.m_nWidth = kStageWidth;
    s.m_nHeight = kStageHeight;
    SetCreationArea(s);
    s.m_bTimeLimit = 1;
    s.m_nTimeLimit = 300;
    s.m_nTimeWarning = 30;
    s.m_nBgm = kBgmStage;
    s.m_nBgmOption = 1;  // the stage music loops for as long as the stage lasts
    AddBackgrounds(s);
    s.m_bLivesCaption = 1;  // area caption with the part number
    s.m_bStartCaption = 1;
    s.m_vecResultKinds.assign(kResultKindCount, 1);  // every result on the clear screen
    // A hit leaves the hero a second, the others a sixth of one, unhurt.
    s.m_nHeroInvincible = 60;
    s.m_nCharaInvincible = 10;
    FillPalettes(s);
    // Before the clear the goal holds the game two seconds.
    std::vector<cFlowCmd>& goal = s.m_vecItemPal[kItemGoal].m_vecCmd;
    goal.insert(goal.begin(), PresentCmd(kCmdGameWait, {20}, true));
    PlaceBlocks(s);
    PlaceObjects(s);
    AddDrawingShowcase(s);
    s.Validate();
    if (!MakeProjectFolders(kStageFile) || !s.SaveFile(kStageFile)) {
        std::fprintf(stderr, "make-demo: cannot write %s\n", kStageFile);
        return false;
    }
    return true;
}

namespace {

// Stage-clear command modes: the next stage number given, or none.
constexpr int32_t kClearToNumber = 1;
constexpr int32_t kClearToEnd = 3;

// A small stage of one screen: flat ground (with a gap to jump when asked),
// a coin and the goal, whose stage-clear command asks for the given next
// stage (mode and number as the command's first two parameters).
bool WriteSmallStage(const char* file, const std::string& name, int32_t timeLimit, bool gap, int32_t nextMode,
                     int32_t nextNo, int restartX = 0)
{
    cStage& s = Stage;
    s.SetDefault();
    s.m_strName = name;
    s.m_nWidth = kChallengeWidth;
    s.m_nHeight = kStageHeight;
    SetCreationArea(s);
    s.m_bTimeLimit = 1;
    s.m_nTimeLimit = timeLimit;
    s.m_nBgm = kBgmStage;
    s.m_vecResultKinds.assign(kResultKindCount, 1);
    FillPalettes(s);
    cFlowCmd& clear = s.m_vecItemPal[kItemGoal].m_vecCmd.back();
    clear.m_vecParam[0] = nextMode;
    clear.m_vecParam[1] = nextNo;
    auto put = [&](int16_t block, int x, int y) { s.m_vecBlockPlace.push_back(Placed(s.m_vecBlockPal, block, x, y)); };
    for (int x = 0; x < kChallengeWidth; ++x) {
        if (gap && x >= 9 && x < 11) continue;
        put(kBlockGround, x, kStageHeight - 2);
        put(kBlockEarth, x, kStageHeight - 1);
    }
    for (int y = 0; y < kStageHeight - 2; ++y) {
        put(kBlockBrick, 0, y);
        put(kBlockBrick, kChallengeWidth - 1, y);
    }
    cCharaDef hero = MakeHero();
    hero.m_nX = 3;
    hero.m_nY = kStageHeight - 3;
    s.m_vecCharaPlace.push_back(hero);
    s.m_vecItemPlace.push_back(Placed(s.m_vecItemPal, kItemCoin, 7, kStageHeight - 3));
    s.m_vecItemPlace.push_back(Placed(s.m_vecItemPal, kItemGoal, kChallengeWidth - 4, kStageHeight - 3));
    if (restartX > 0) {
        // A restart point: clears to this same part, and from then on the
        // hero starts (and starts again after a death) one block past it.
        cItemDef point = MakeItem("Restart", 3, kSoundGoal);
        cFlowCmd& to = point.m_vecCmd.emplace_back();
        to.m_nList = 1;
        to.m_nKind = kItemCmdStageClear;
        to.m_vecParam = {kClearToNumber, 1, 0, 0, 0, 1, restartX + 1, kStageHeight - 3, 1};
        s.m_vecItemPal.push_back(point);
        s.m_vecItemPlace.push_back(Placed(s.m_vecItemPal, static_cast<int16_t>(s.m_vecItemPal.size() - 1), restartX,
                                          kStageHeight - 3));
    }
    s.Validate();
    if (!MakeProjectFolders(file) || !s.SaveFile(file)) {
        std::fprintf(stderr, "make-demo: cannot write %s\n", file);
        return false;
    }
    return true;
}

}  // namespace

bool WriteDamagedStages()
{
    // Copies of the demo stage with values no editor writes, for the runtime
    // to play through without a crash.
    struct Damage {
        const char* name;
        void (*apply)(cStage& s);
    };
    const Damage damages[] = {
        {"blocks", [](cStage& s) {
             const uint8_t kinds[] = {3, 200, 255, 2, 1};
             const uint8_t effects[] = {1, 2, 3, 4, 5, 6, 9, 200};
             const int32_t params[] = {INT32_MIN, INT32_MAX, -1, 0x7F80, 100000};
             int i = 0;
             for (cBlock& b : s.m_vecBlockPlace) {
                 b.m_nLinkSrc = kPalNone;
                 b.m_nHitKind = kinds[i % 5];
                 b.m_nEffect = effects[i % 8];
                 b.m_nEffectParam = params[i % 5];
                 b.m_nItemSrc = static_cast<int8_t>(i % 3 == 0 ? 9 : kPalStage);
                 b.m_nItemIdx = static_cast<int16_t>(i % 2 ? -5 : 30000);
                 ++i;
             }
         }},
        {"gravity-nan", [](cStage& s) { s.m_dGravity = std::numeric_limits<double>::quiet_NaN(); }},
        {"gravity-huge", [](cStage& s) { s.m_dGravity = 1e300; }},
        {"gravity-negative", [](cStage& s) { s.m_dGravity = -3; }},
        {"speed-huge", [](cStage& s) { s.m_nSpeedLevel = INT32_MAX; }},
        {"speed-negative", [](cStage& s) { s.m_nSpeedLevel = -7; }},
        {"time-negative", [](cStage& s) { s.m_nTimeLimit = -5; }},
        {"time-huge", [](cStage& s) { s.m_nTimeLimit = 2000000000; }},
    };
    for (const Damage& d : damages) {
        if (!WriteStage()) return false;
        d.apply(Stage);
        const std::string file = std::string("data\\stg4\\damaged-") + d.name + ".stg4_000";
        if (!Stage.SaveFile(file)) {
            std::fprintf(stderr, "make-demo: cannot write %s\n", file.c_str());
            return false;
        }
    }
    // The demo stage stays the one in the stage of play.
    return WriteStage();
}

bool WriteChallengeStages()
{
    for (int n = 1; n <= kChallengeStages; ++n) {
        char file[64];
        std::snprintf(file, sizeof file, "data\\stg4\\c%02d-1.stg4_000", n);
        // The second stage has a restart point and then a gap to jump on the
        // way to the goal.
        if (!WriteSmallStage(file, "Challenge " + std::to_string(n), 120, n == 2, 0, 0, n == 2 ? 5 : 0)) return false;
    }
    return true;
}

bool WriteTwoPartStage()
{
    return WriteSmallStage(kTwoPartFile1, std::string(kTwoPartName) + " 1", 120, false, kClearToNumber, 2) &&
           WriteSmallStage(kTwoPartFile2, std::string(kTwoPartName) + " 2", 120, true, kClearToEnd, 0);
}

bool WriteLayerStage()
{
    cStage& s = Stage;
    s.SetDefault();
    s.m_strName = "Layers";
    s.m_nWidth = kChallengeWidth;
    s.m_nHeight = kStageHeight;
    SetCreationArea(s);
    s.m_bLayers = 1;
    s.m_bTimeLimit = 1;
    s.m_nTimeLimit = 99;
    s.m_nTimeWarning = 95;
    s.m_nBgm = kBgmStage;
    FillPalettes(s);
    AddBackgrounds(s);
    auto put = [&](int16_t block, int x, int y) -> cBlock& {
        s.m_vecBlockPlace.push_back(Placed(s.m_vecBlockPal, block, x, y));
        return s.m_vecBlockPlace.back();
    };
    for (int x = 0; x < kChallengeWidth; ++x) {
        put(kBlockGround, x, kStageHeight - 2);
        put(kBlockEarth, x, kStageHeight - 1);
    }
    for (int y = 0; y < kStageHeight - 2; ++y) {
        put(kBlockBrick, 0, y);
        put(kBlockBrick, kChallengeWidth - 1, y);
    }
    // A platform drawn in front of the objects, low enough to pass behind.
    for (int x = 6; x < 9; ++x) {
        cBlock& b = put(kBlockPlatform, x, kStageHeight - 3);
        b.m_nLinkSrc = kPalNone;  // its own hit kind and layer
        b.m_nHitKind = kHitPass;
        b.m_nLayer = 1;
    }
    // The hero on layer 4 with a circular sight of 6 half blocks.
    cCharaDef hero = MakeHero();
    hero.m_nX = 3;
    hero.m_nY = kStageHeight - 3;
    hero.m_nZ = 4;
    hero.m_nSightShape = 1;
    hero.m_nSight = 6;
    s.m_vecCharaPlace.push_back(hero);
    // A coin on each of the eight layers, overlapping half a block apart:
    // the higher layer lands on top.
    for (int k = 0; k < 8; ++k) {
        cItemDef coin = Placed(s.m_vecItemPal, kItemCoin, 4 + k / 2, kStageHeight - 4);
        coin.m_nLinkSrc = kPalNone;  // its own offset and layer
        coin.m_nOffsetX = static_cast<int16_t>(k % 2 * 16);
        coin.m_nLayer = static_cast<uint8_t>(k);
        s.m_vecItemPlace.push_back(coin);
    }
    s.m_vecItemPlace.push_back(Placed(s.m_vecItemPal, kItemGoal, kChallengeWidth - 4, kStageHeight - 3));
    s.Validate();
    if (!MakeProjectFolders(kLayerStageFile) || !s.SaveFile(kLayerStageFile)) {
        std::fprintf(stderr, "make-demo: cannot write %s\n", kLayerStageFile);
        return false;
    }
    return true;
}

bool WriteWorldMap()
{
    cWorldMapData& m = WorldMapData;
    m.SetDefault();
    m.m_strName = "Demo World";
    // Wider and higher than the view, so a step beside the start shows no edge.
    m.SetSize(kMapWidth, kMapHeight);
    // A road from the start past the three nodes; the rest of the map is blocked.
    constexpr int32_t kRoad = 5;
    for (int x = m.m_nStartX; x <= kMapShowX; ++x) m.m_vecCell.At(m.CellIndex(x, kMapNodeY)) = kRoad;
    m.m_nStartY = kMapNodeY;
    auto addNode = [&m](int32_t x, const char* name) -> cWorldNode& {
        cWorldNode node;
        node.m_nX = x;
        node.m_nY = kMapNodeY;
        node.m_strName = name;
        m.m_vecNode.push_back(node);
        return m.m_vecNode.back();
    };
    // The demo stage starts as soon as the walker stands on it.
    cWorldStageEntry& demo = addNode(kMapNodeX, kStageName).m_vecEntry.At(0);
    demo.m_nKind = kWorldEntryStage;
    demo.m_nClearFlag = kStageClearFlag;
    demo.m_strTitle = kStageName;
    demo.m_strFile = kStageMapName;
    // A gate: a road once the demo stage is cleared, a wall before.
    cWorldNode& gate = addNode(kMapGateX, "Gate");
    gate.m_vecEntry.assign(2, cWorldStageEntry());
    gate.m_vecEntry.At(0).m_nKind = kWorldEntryRoad;
    gate.m_vecEntry.At(0).m_nIcon = 1;
    gate.m_vecEntry.At(0).m_nNeedFlag = kStageClearFlag;
    gate.m_vecEntry.At(1).m_nKind = kWorldEntryWall;
    gate.m_vecEntry.At(1).m_nIcon = 2;
    // Behind it the two-part stage, entered only by confirm.
    cWorldStageEntry& two = addNode(kMapTwoPartX, kTwoPartName).m_vecEntry.At(0);
    two.m_nKind = kWorldEntryStage;
    two.m_nIcon = 3;
    two.m_nClearFlag = kTwoPartClearFlag;
    two.m_bByChoice = 1;
    two.m_bReplay = 1;
    two.m_strTitle = kTwoPartName;
    two.m_strFile = kTwoPartMapName;
    // Further right the arena, then the show, whose clear ends the story.
    for (auto [x, name, flag, file] : {std::tuple{kMapArenaX, kArenaName, kArenaClearFlag, kArenaMapName},
                                       std::tuple{kMapShowX, kShowName, kShowClearFlag, kShowMapName}}) {
        cWorldStageEntry& e = addNode(x, name).m_vecEntry.At(0);
        e.m_nKind = kWorldEntryStage;
        e.m_nIcon = 3;
        e.m_nClearFlag = flag;
        e.m_bByChoice = 1;
        e.m_bReplay = 1;
        e.m_strTitle = name;
        e.m_strFile = file;
        if (flag == kShowClearFlag) e.m_nAfterClear = kAfterClearTitle;
    }
    if (!m.SaveFile("data\\WorldMap.dat")) {
        std::fprintf(stderr, "make-demo: cannot write data\\WorldMap.dat\n");
        return false;
    }
    return true;
}

}  // namespace demo
