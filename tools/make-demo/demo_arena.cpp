// The arena: the third stage of the world map, a walk to the right past the
// gameplay kinds the other stages leave out. Nothing on the way can kill: the
// enemies have no power, their shots none either, and the floor has no gap
// a walker falls into.
#include <cstdio>
#include <string>

#include "demo_files.h"
#include "demo_palette.h"
#include "demo_stage.h"
#include "objects/status_ops.h"
#include "stage/edmove.h"
#include "stage/edshot.h"
#include "stage/flow.h"
#include "stage/flow_cmd.h"
#include "stage/stage_load.h"

namespace demo {

namespace {

constexpr int kWidth = 40;
constexpr int kGround = kStageHeight - 2;  // the row the hero walks on
constexpr int kGoalX = 35;

// The stage palette entries of FillDemoPalettes the arena places.
enum : int16_t { kGround1 = 1, kEarth = 2, kBrick = 4, kItemCoin = 1 };
constexpr int16_t kSoundCoin = 2, kSoundShot = 3;
constexpr int16_t kChipPlatform = 9;

// The input channels of a key condition (ten directions, then the buttons).
constexpr int kKeyLeft = 1, kKeyRight = 2;

cFlow Flow(int8_t trigger)
{
    cFlow fl;
    fl.SetDefault();
    fl.m_nTrigger = trigger;
    return fl;
}

cFlowCmd Code(const char* text, bool item = false)
{
    cFlowCmd c;
    c.m_nList = item ? 1 : 0;
    c.m_nKind = static_cast<int8_t>(item ? 37 - kItemCmdKindOffset : 37);
    c.m_strText = text;
    return c;
}

cFlowCmd Cmd(int8_t kind, std::vector<int32_t> params, bool item = false)
{
    cFlowCmd c;
    c.m_nList = item ? 1 : 0;
    c.m_nKind = static_cast<int8_t>(item ? kind - kItemCmdKindOffset : kind);
    c.m_vecParam = std::move(params);
    return c;
}

cFlowCmd Pause(int16_t tenths)
{
    cFlowCmd c;
    c.m_nKind = 1;
    c.m_nTime = tenths;
    return c;
}

cFlowCmd Sound(int16_t sound)
{
    cFlowCmd c = Cmd(35, {sound});
    c.m_bSoundOnScreen = 0;
    return c;
}

cFlowCmd Move(int8_t kind, int8_t dir, int16_t speed, int16_t tenths)
{
    cFlowCmd c;
    c.m_nKind = kind;
    c.m_nTime = tenths;
    ResetEdMove(c.m_spMove);
    c.m_spMove->m_nDir = dir;
    c.m_spMove->m_nSpeed = speed;
    return c;
}

cCond Cond(int8_t kind, int16_t var, int32_t value)
{
    cCond c;
    c.Init(786);
    c.Clear();
    c.m_nKind = kind;
    c.m_nVarIdx = var;
    c.m_nValue = value;
    return c;
}

// A status operation of the command's 18 parameters on a stage variable.
cFlowCmd StageVarOp(int16_t var, int32_t op, int32_t value, bool item)
{
    std::vector<int32_t> p(18, 0);
    p[0] = 1;  // a variable
    p[1] = 1;  // of the stage
    p[2] = var;
    p[5] = op;
    p[7] = value;  // a constant
    return Cmd(kCmdStatusOp, p, item);
}

// The hero counts every contact into S8 and the attack reports of its
// shots into S9; the direction keys count into S10 while either one is held
// (at least one) and S11 while exactly one is.
void AddHeroCounters(cCharaDef& hero)
{
    for (int8_t t : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
        cFlow fl = Flow(t);
        fl.m_vecCmd.push_back(Code("S8 = S8 + 1"));
        hero.m_vecFlow.push_back(fl);
    }
    for (int8_t t : {18, 19, 20}) {
        cFlow fl = Flow(t);
        fl.m_vecCmd.push_back(Code("S9 = S9 + 1"));
        hero.m_vecFlow.push_back(fl);
    }
    // The shot of button 2 reports its hits to the hero.
    for (cFlow& fl : hero.m_vecFlow)
        for (cFlowCmd& c : fl.m_vecCmd)
            if (c.m_nKind == kCmdShot && c.m_spShot) c.m_spShot->m_bAttackTrigger = 1;
    for (int8_t mode : {1, 2}) {
        cFlow keys = Flow(0);
        keys.m_bKeyRepeat = 1;
        cKeyCond k;
        k.Init(786);
        k.Clear();
        k.m_vecKey.assign(19, 0);
        k.m_vecKey[kKeyLeft] = k.m_vecKey[kKeyRight] = 1;
        k.m_bAnyHold = 1;
        k.m_nMode = mode;
        keys.m_vecKeyCond.push_back(k);
        keys.m_vecCmd.push_back(Code(mode == 1 ? "S10 = S10 + 1" : "S11 = S11 + 1"));
        hero.m_vecFlow.push_back(keys);
    }
    // A touched item counts into C2 only while the hero's own variable 1 is
    // 0 and C3 is 0: both are, so every touch counts.
    cFlow touch = Flow(8);
    touch.m_vecCond.push_back(Cond(1, 3, 0));
    touch.m_vecCond.push_back(Cond(3, 1, 0));
    touch.m_vecCmd.push_back(Code("C2 = C2 + 1"));
    hero.m_vecFlow.push_back(touch);
    // And into C4 while the two other status conditions hold (their cleared
    // forms compare a status with 0).
    cFlow status = Flow(8);
    status.m_nCondMode = 1;  // either
    status.m_vecCond.push_back(Cond(5, 0, 0));
    status.m_vecCond.push_back(Cond(6, 0, 0));
    status.m_vecCmd.push_back(Code("C4 = C4 + 1"));
    hero.m_vecFlow.push_back(status);
}

// A board at the top of the screen that keeps showing the counters; the
// goal flag sets S14, on which the hero holds the game a second and clears
// the stage.
void AddBoardAndClear(cCharaDef& hero)
{
    // Once, from the first frame of play (S15 marks it shown).
    cFlow board = Flow(0);
    board.m_vecCond.push_back(Cond(2, 15, 0));
    board.m_vecCmd.push_back(Code("S15 = 1"));
    std::vector<int32_t> p(18, 0);
    p[0] = 7;    // screen blocks
    p[1] = 1;    // x
    p[2] = 4;    // y
    p[9] = 1;    // expand the variables
    p[10] = 1;   // fixed on the screen
    p[11] = 1;   // refresh them
    p[14] = 1;   // window frame
    p[16] = 15;  // every 15 frames
    p[17] = 1;   // endless
    cFlowCmd msg = Cmd(kCmdMessage, p);
    msg.m_strText = "Contacts #S8_3P. Rides #S7_3P. Rounds #S13_2Z.";
    board.m_vecCmd.push_back(msg);
    hero.m_vecFlow.push_back(board);

    cFlow clear = Flow(0);
    clear.m_vecCond.push_back(Cond(2, 14, 1));
    clear.m_vecCmd.push_back(Cmd(18, {10}));
    clear.m_vecCmd.push_back(Cmd(kCmdStageClear, std::vector<int32_t>(9, 0)));  // on to the next stage number
    hero.m_vecFlow.push_back(clear);
}

cCharaDef Enemy(const char* name, bool flying)
{
    cCharaDef e;
    e.m_strName = name;
    e.m_nOperator = kOperatorComputer;
    e.m_nGroup = 1;
    e.m_nChip = 2;
    e.m_nMhp = 5;
    e.m_nPower = 0;  // harmless to the touch
    e.m_nGetsc = 50;
    e.m_nFlight = flying ? 1 : 0;
    e.m_nCarryItem = -1;
    e.m_nDeathEffect = kBurstCharaEffect;
    return e;
}

// A solid block standing flush in a one-block gap of the floor: the hero
// walks over it, touching and standing on it; it counts its riders in S7.
cCharaDef MakeBridge()
{
    cCharaDef e = Enemy("Bridge", true);
    e.m_nSheet = kSheetBlock;
    e.m_nChip = kChipPlatform;
    e.m_bBlockChara = 1;
    e.m_nMhp = 999;
    e.m_nGetsc = 0;
    for (int8_t t : {16, 17}) {
        cFlow fl = Flow(t);
        fl.m_vecCmd.push_back(Code("S7 = S7 + 1"));
        e.m_vecFlow.push_back(fl);
    }
    return e;
}

// A flyer high above the floor: it charges to the left, keeps to the
// screen, stands still a while; hit, it blinks, sounds and counts in its
// own V1.
cCharaDef MakeCharger()
{
    cCharaDef e = Enemy("Charger", true);
    cFlow fl = Flow(0);
    fl.m_vecCmd.push_back(Move(5, kDirLeft, 20, 10));
    fl.m_vecCmd.push_back(Move(7, kDirFront, 10, 10));
    fl.m_vecCmd.push_back(Move(8, kDirFront, 0, 10));
    e.m_vecFlow.push_back(fl);
    for (int8_t t : {1, 2, 7}) {
        cFlow hit = Flow(t);
        hit.m_vecCmd.push_back(Sound(kSoundShot));
        hit.m_vecCmd.push_back(Cmd(kCmdCharaEffect, {kBlinkCharaEffect, 0, 0}));
        hit.m_vecCmd.push_back(Code("V1 = V1 + 1"));
        e.m_vecFlow.push_back(hit);
    }
    return e;
}

cFlowCmd Shot(int8_t pattern, int8_t move)
{
    cFlowCmd c;
    c.m_nKind = kCmdShot;
    c.m_bParallel = 1;
    ResetEdShot(c.m_spShot);
    c.m_spShot->m_nCount = 3;
    c.m_spShot->m_nPattern = pattern;
    c.m_spShot->m_nMove = move;
    c.m_spShot->m_nSpeed = 20;
    c.m_spShot->m_nPower = 0;  // they hit, and hurt nobody
    c.m_spShot->m_nGraphic = 2;
    c.m_spShot->m_nMoveParam[0] = 4;
    c.m_spShot->m_nMoveParam[1] = 4;
    return c;
}

// On a ledge above the floor, a gunner aims at the hero (target slot 0) and
// fires every formation with the shot movements the demo stage lacks.
cCharaDef MakeGunner()
{
    cCharaDef e = Enemy("Gunner", false);
    cFlow fl = Flow(0);
    fl.m_vecCmd.push_back(Cmd(kCmdSetTarget, std::vector<int32_t>(16, 0)));  // slot 0 := the hero
    const int8_t moves[] = {2, 3, 4, 5, 6, 7, 9};
    int8_t pattern = 1;
    for (int8_t move : moves) {
        fl.m_vecCmd.push_back(Shot(pattern, move));
        fl.m_vecCmd.push_back(Pause(15));
        pattern = static_cast<int8_t>(pattern % 5 + 1);
    }
    e.m_vecFlow.push_back(fl);
    return e;
}

// A warp of half blocks in a direction.
cFlowCmd Warp(int8_t dir, int16_t halfBlocks, bool item)
{
    cFlowCmd c;
    c.m_nList = item ? 1 : 0;
    c.m_nKind = static_cast<int8_t>(item ? kCmdWarp - kItemCmdKindOffset : kCmdWarp);
    ResetEdMove(c.m_spMove);
    c.m_spMove->m_nDir = dir;
    c.m_spMove->m_nRange = halfBlocks;
    return c;
}

// A flyer that every three seconds starts its other flow: that one toggles
// a brick above it, drops a coin, makes itself visible again, removes its
// shots, changes its graphic, shows the sign beside it for two seconds,
// counts its rounds in S13, gives the hero a coin's worth, takes the cheer
// animation set and waves; then it warps two blocks ahead.
cCharaDef MakeKeeper()
{
    cCharaDef e = Enemy("Keeper", true);
    cFlow tick = Flow(0);
    tick.m_vecCmd.push_back(Pause(30));
    cFlowCmd start = Cmd(kCmdFlowOp, {0, 1, 0, 0});  // start every other flow of its own
    ResetCondList(start.m_spCondList);                // a list not in use: always
    tick.m_vecCmd.push_back(start);
    e.m_vecFlow.push_back(tick);

    cFlow work = Flow(22);
    cFlowCmd brick;
    brick.m_nKind = kCmdSummonBlock;
    ResetEdShot(brick.m_spShot);
    brick.m_spShot->m_nCount = 1;
    brick.m_spShot->m_nOffsetY = -64;
    brick.m_spShot->m_nBlockMode = 2;  // toggle
    brick.m_spShot->m_nSummonSrc = 1;
    brick.m_spShot->m_nSummonIdx = kBrick;
    work.m_vecCmd.push_back(brick);
    cFlowCmd coin;
    coin.m_nKind = kCmdSummonItem;
    ResetEdShot(coin.m_spShot);
    coin.m_spShot->m_nCount = 1;
    coin.m_spShot->m_nSummonSrc = 1;
    coin.m_spShot->m_nSummonIdx = kItemCoin;
    work.m_vecCmd.push_back(coin);
    work.m_vecCmd.push_back(Cmd(kCmdStatusOp2, {0, 1, 0}));  // visible
    work.m_vecCmd.push_back(Cmd(24, {3, 1, 0}));              // its own shots go
    work.m_vecCmd.push_back(Cmd(kCmdGraphic, {kSheetChara, 2, 0}));
    std::vector<int32_t> sign(15, 0);
    sign[0] = kSignPicture;
    sign[1] = 1;   // at the character
    sign[7] = 50;  // half size
    sign[8] = 2;   // timed
    sign[9] = 20;  // two seconds
    work.m_vecCmd.push_back(Cmd(kCmdPicture, sign));
    work.m_vecCmd.push_back(StageVarOp(13, kOpAdd, 1, false));  // counts its rounds
    work.m_vecCmd.push_back(Cmd(kCmdGetItem, {1, kItemCoin}));  // a coin's worth for the hero
    work.m_vecCmd.push_back(Cmd(kCmdAnimeSet, {kCheerAnimeSet}));
    work.m_vecCmd.push_back(Cmd(kCmdAnime, {kWaveAnime}));
    work.m_vecCmd.push_back(Warp(kDirFront, 4, false));
    e.m_vecFlow.push_back(work);
    return e;
}

cItemDef Item(const char* name, int16_t chip)
{
    cItemDef it;
    it.m_strName = name;
    it.m_nSheet = kSheetItem;
    it.m_nChip = chip;
    it.m_nTakeKind = kTakeOnce;
    it.m_bTakeMessage = 0;
    it.m_nTakeSound = kSoundCoin;
    return it;
}

// S5 through every operator: 100, -10, x3, /2, mod 7, 50 %.
cItemDef MakeTally()
{
    cItemDef it = Item("Tally", 6);
    const std::pair<int32_t, int32_t> ops[] = {{kOpSet, 100}, {kOpSub, 10}, {kOpMul, 3},
                                               {kOpDiv, 2},   {kOpMod, 7},  {kOpPercent, 50}};
    for (auto [op, v] : ops) it.m_vecCmd.push_back(StageVarOp(5, op, v, true));
    return it;
}

// Gives the taker a coin's worth, keeps it visible, gives it the hero's
// graphic (its own: the look does not change), takes it as target, removes its shots and gives it a flow that
// counts its frames in S6; and, three times over, 1 in S12. The hero walks
// on with its arms raised (the cheer set) after a wave.
cItemDef MakeGift(const cCharaDef& hero)
{
    cItemDef it = Item("Gift", 5);
    it.m_vecCmd.push_back(Cmd(kCmdGetItem, {1, kItemCoin}, true));
    it.m_vecCmd.push_back(Cmd(kCmdStatusOp2, {0, 1, 0}, true));
    it.m_vecCmd.push_back(Cmd(kCmdGraphic, {hero.m_nSheet, hero.m_nChip, 0}, true));
    it.m_vecCmd.push_back(Cmd(kCmdSetTarget, std::vector<int32_t>(16, 0), true));  // slot 0 := the hero
    it.m_vecCmd.push_back(Cmd(24, {3, 0, 0}, true));                              // the hero's shots go
    cFlowCmd change;
    change.m_nList = 1;
    change.m_nKind = 1;  // change the taker's flows
    change.m_vecParam = {0, 0};
    cFlow count = Flow(0);
    count.m_vecCmd.push_back(Code("S6 = S6 + 1"));
    change.m_vecFlow.push_back(count);
    it.m_vecCmd.push_back(change);
    it.m_vecCmd.push_back(Cmd(39, {3, 1}, true));
    it.m_vecCmd.push_back(Code("S12 = S12 + 1", true));
    it.m_vecCmd.push_back(Cmd(kCmdAnimeSet, {kCheerAnimeSet}, true));
    it.m_vecCmd.push_back(Cmd(kCmdAnime, {kWaveAnime}, true));
    return it;
}

// Floors: one that forbids jumping, and a conveyor to the right.
cBlock Floor(const char* name, int16_t chip, uint8_t effect, int32_t param)
{
    cBlock b;
    b.m_strName = name;
    b.m_nSheet = kSheetBlock;
    b.m_nChip = chip;
    b.m_nHitKind = kHitSolid;
    b.m_nEffect = effect;
    b.m_nEffectParam = param;
    return b;
}

}  // namespace

bool WriteArenaStage()
{
    cStage& s = Stage;
    s.SetDefault();
    s.m_strName = kArenaName;
    s.m_nWidth = kWidth;
    s.m_nHeight = kStageHeight;
    SetDemoCreationArea(s);
    s.m_bTimeLimit = 1;
    s.m_nTimeLimit = 200;
    s.m_nBgm = 2;
    s.m_nBgmOption = 1;
    s.m_bKeepBgm = 1;
    s.m_vecResultKinds.assign(kResultKindCount, 1);
    s.m_nHeroInvincible = 60;
    // A sky, and clouds that drift down behind the blocks.
    cBackground sky;
    sky.SetDefault();
    sky.m_bShow = 1;
    sky.m_bFill = 1;
    sky.m_nFillColour = kSkyDark;
    cBackground clouds = sky;
    clouds.m_bFill = 0;
    clouds.m_strPicture = kBgCloudFile;
    clouds.m_dScrollX = 1;
    clouds.m_bAutoY = 1;
    clouds.m_dScrollY = 0.5;
    s.m_vecBackground = {sky, clouds};
    FillDemoPalettes(s);
    const int16_t noJump = static_cast<int16_t>(s.m_vecBlockPal.size());
    s.m_vecBlockPal.push_back(Floor("sticky", 2, 2, 0));
    const int16_t conveyor = static_cast<int16_t>(s.m_vecBlockPal.size());
    s.m_vecBlockPal.push_back(Floor("conveyor right", 6, 5, 10));

    auto put = [&](int16_t block, int x, int y) { s.m_vecBlockPlace.push_back(Placed(s.m_vecBlockPal, block, x, y)); };
    for (int x = 0; x < kWidth; ++x) {
        if (x == 18) continue;  // the bridge's place
        put(x >= 8 && x < 11 ? noJump : x >= 24 && x < 27 ? conveyor : static_cast<int16_t>(kGround1), x, kGround);
        put(kEarth, x, kGround + 1);
    }
    for (int y = 0; y < kGround; ++y) {
        put(kBrick, 0, y);
        put(kBrick, kWidth - 1, y);
    }
    for (int x = 12; x < 17; ++x) put(kBrick, x, 5);

    cCharaDef hero = MakeDemoHero();
    AddHeroCounters(hero);
    AddBoardAndClear(hero);
    hero.m_nX = 3;
    hero.m_nY = kGround - 1;
    s.m_vecCharaPlace.push_back(hero);

    auto addChara = [&](const cCharaDef& def, int x, int y) {
        s.m_vecCharaPal.push_back(def);
        s.m_vecCharaPlace.push_back(Placed(s.m_vecCharaPal, static_cast<int16_t>(s.m_vecCharaPal.size() - 1), x, y));
    };
    addChara(MakeBridge(), 18, kGround);
    addChara(MakeGunner(), 14, 4);
    addChara(MakeCharger(), 30, 2);
    addChara(MakeKeeper(), 22, 3);

    auto addItem = [&](const cItemDef& def, int x) {
        s.m_vecItemPal.push_back(def);
        s.m_vecItemPlace.push_back(Placed(s.m_vecItemPal, static_cast<int16_t>(s.m_vecItemPal.size() - 1), x, kGround - 1));
    };
    addItem(MakeTally(), 6);
    addItem(MakeGift(hero), 13);
    // A step ahead: the taker warps two blocks to the right.
    cItemDef hop = Item("Hop", 6);
    hop.m_vecCmd.push_back(Warp(kDirRight, 4, true));
    addItem(hop, 30);
    cItemDef flag = Item("Flag", 3);
    flag.m_vecCmd.push_back(Code("S14 = 1", true));
    addItem(flag, kGoalX);
    s.Validate();
    if (!MakeProjectFolders(kArenaFile) || !s.SaveFile(kArenaFile)) {
        std::fprintf(stderr, "make-demo: cannot write %s\n", kArenaFile);
        return false;
    }
    // Right from the first frame of the stage to the goal; the conveyor
    // carries the hero faster over its three blocks.
    return WriteProjectFile(kArenaKeysFile, "1 Right down\n460 Right up\n");
}

}  // namespace demo
