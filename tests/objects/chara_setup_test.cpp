// Characters, heroes and items set up from their definitions, the camera that
// follows the hero, activation and the flow steps of both kinds.
#include "chara_setup_fixture.h"

#include <iterator>
#include <list>

#include "objects/item.h"

namespace {

using objtest::SetupTest;
using objtest::WaitFlow;

constexpr int8_t kTriggerDied = 3;

struct cBoxCase {
    const char* what;
    uint8_t flight;
    int8_t boxKind;
    uint8_t block;
    int32_t ofsX, ofsY, w, h;
    int32_t bodyX, bodyY, bodyW, bodyH;
    int32_t atkX, atkY, atkW, atkH;
    int32_t anime;
};

TEST_F(SetupTest, CharaGeometryByMoveModeAlignmentAndBoxKind)
{
    const cBoxCase cases[] = {
        // Walking: bottom-aligned sprite and body.
        {"walk, kind 0", 0, 0, 0, 6, 8, 20, 24, 4, 4, 12, 20, -5, -7, 30, 30, 1},
        // Flying: the odd excess of one dot halves to -1, centred body.
        {"fly, kind 0", 1, 0, 0, -1, 8, 33, 16, 10, 3, 14, 10, 2, -7, 30, 30, 0},
        {"walk, kind 1", 0, 1, 0, 6, 8, 20, 24, -5, -7, 30, 30, -5, -7, 30, 30, 1},
        {"walk, kind 2", 0, 2, 0, 6, 8, 20, 24, 1, -1, 18, 18, -5, -7, 30, 30, 1},
        {"walk, kind 3", 0, 3, 0, 6, 8, 20, 24, 0, -4, 20, 24, -5, -7, 30, 30, 1},
        // Others stand on a block character: no body, the whole cell hits.
        {"block", 0, 0, 1, 0, 0, 32, 32, 0, 0, 0, 0, 0, 0, 32, 32, 1},
        {"block flying", 2, 3, 1, 0, 0, 32, 32, 0, 0, 0, 0, 0, 0, 32, 32, 0},
    };
    for (const cBoxCase& k : cases) {
        cCharaDef def = Def(k.flight, k.boxKind);
        def.m_bBlockChara = k.block;
        cChara c;
        SetupChara(c, 5, def, nullptr, 400, 400, 0);
        EXPECT_EQ(c.m_nOfsX, k.ofsX) << k.what;
        EXPECT_EQ(c.m_nOfsY, k.ofsY) << k.what;
        EXPECT_EQ(c.m_nW, k.w) << k.what;
        EXPECT_EQ(c.m_nH, k.h) << k.what;
        EXPECT_EQ(c.m_boxBody.nOfsX, k.bodyX) << k.what;
        EXPECT_EQ(c.m_boxBody.nOfsY, k.bodyY) << k.what;
        EXPECT_EQ(c.m_boxBody.nW, k.bodyW) << k.what;
        EXPECT_EQ(c.m_boxBody.nH, k.bodyH) << k.what;
        EXPECT_EQ(c.m_boxAttack.nOfsX, k.atkX) << k.what;
        EXPECT_EQ(c.m_boxAttack.nOfsY, k.atkY) << k.what;
        EXPECT_EQ(c.m_boxAttack.nW, k.atkW) << k.what;
        EXPECT_EQ(c.m_boxAttack.nH, k.atkH) << k.what;
        EXPECT_EQ(c.m_anime.m_nPattern, k.anime) << k.what;
        EXPECT_EQ(c.m_nSprW, 32) << k.what;
        EXPECT_EQ(c.m_nId, 5) << k.what;
    }
    EXPECT_EQ(m_env->Closes(), 0);
}

TEST_F(SetupTest, CharaScaleHeldItemAndActivationAxes)
{
    cCharaDef def = Def();
    def.m_nGiant = 0;
    def.m_nActRange = 2;
    cChara c;
    SetupChara(c, 1, def, nullptr, 400, 400, 0);
    EXPECT_EQ(def.m_nGiant, 1);  // in the given definition
    EXPECT_EQ(c.m_nW, 20);
    EXPECT_EQ(c.m_bFreeAxisX, 1);
    EXPECT_EQ(c.m_bFreeAxisY, 0);
    EXPECT_EQ(c.m_Held.m_nChip, 0);
    EXPECT_EQ(c.m_Held.m_bActive, 0);

    cItemDef itemDef;
    itemDef.m_nChip = 9;
    cItem held;
    held.Setup(3, itemDef, 1);
    def.m_nGiant = 2;
    def.m_nActRange = 3;
    cChara big;
    SetupChara(big, 2, def, &held, 400, 400, 0);
    EXPECT_EQ(big.m_nW, 40);
    EXPECT_EQ(big.m_nSprW, 64);
    EXPECT_EQ(big.m_boxBody.nW, 24);
    EXPECT_EQ(big.m_boxBody.nBaseW, 12);
    EXPECT_EQ(big.m_boxAttack.nOfsX, -10);
    EXPECT_EQ(big.m_bFreeAxisX + big.m_bFreeAxisY, 2);
    EXPECT_EQ(big.m_Held.m_nChip, 9);
    EXPECT_EQ(big.m_Held.m_bCarried, 1);
    EXPECT_EQ(big.m_Held.m_bActive, 1);

    // An animation set of one list starts that list for a walker.
    Database.m_vecAnimeSet.At(0).m_vecMotion.resize(1);
    cChara one;
    SetupChara(one, 3, def, nullptr, 400, 400, 0);
    EXPECT_EQ(one.m_anime.m_nPattern, 0);
    EXPECT_EQ(m_env->Closes(), 0);
}

// Placements take copies of their palette entry's flows: the characters set
// up from them run one list, and one that changes its own leaves the others.
TEST_F(SetupTest, CharactersOfOneKindShareTheirFlowDefinitions)
{
    cCharaDef entry = Def();
    entry.m_vecFlow = {WaitFlow(0, 2), WaitFlow(3)};
    std::list<cChara> charas;
    for (int32_t i = 0; i < 3; ++i) {
        cCharaDef placement = entry;
        SetupChara(charas.emplace_back(), i, placement, nullptr, 400, 400, 0);
    }
    cCharaDef other = entry;
    other.m_vecFlow[1].m_nTrigger = 4;
    cChara& different = charas.emplace_back();
    SetupChara(different, 9, other, nullptr, 400, 400, 0);

    const cChara& first = charas.front();
    ASSERT_EQ(first.m_vFlowRun.size(), 2u);
    const cFlow* shared = first.m_vFlowRun[0].m_pFlow;
    for (const cChara& c : charas) EXPECT_EQ(c.m_vFlowRun[0].m_pFlow == shared, &c != &different) << c.m_nId;
    EXPECT_EQ(different.m_vFlowRun[1].m_pFlow->m_nTrigger, 4);

    cChara& second = *std::next(charas.begin());
    EXPECT_EQ(second.ChangeFlow(2), 0);
    ASSERT_EQ(second.m_vFlowRun.size(), 1u);
    EXPECT_EQ(second.m_vFlowRun[0].m_pFlow->m_nTrigger, 3);
    EXPECT_EQ(first.m_vFlowRun.size(), 2u);
    EXPECT_EQ(first.m_vFlowRun[0].m_pFlow, shared);
    EXPECT_EQ(charas.back().m_vFlowRun[0].m_pFlow->m_nFlowId, 2);
    EXPECT_EQ(m_env->Closes(), 0);
}

TEST_F(SetupTest, HeroGeometryBoxesAndFlightSwitch)
{
    cCharaDef def = Def();
    def.m_nDir = 0;
    cPlayer& hero = Heroes.emplace_back();
    SetupPlayer(hero, 0, def, 400, 400);
    EXPECT_EQ(hero.m_nOfsX, 8);
    EXPECT_EQ(hero.m_nOfsY, 8);
    EXPECT_EQ(hero.m_nW, 16);
    EXPECT_EQ(hero.m_nH, 24);
    EXPECT_EQ(hero.m_boxBody.nOfsX, 2);
    EXPECT_EQ(hero.m_boxBody.nOfsY, 4);
    EXPECT_EQ(hero.m_boxAttack.nOfsX, 2);
    EXPECT_EQ(hero.m_boxAttack.nOfsY, 4);
    EXPECT_EQ(hero.m_boxPickUp.nOfsX, -2);
    EXPECT_EQ(hero.m_boxPickUp.nW, 20);
    EXPECT_EQ(hero.m_bRight, 0);
    EXPECT_EQ(hero.m_nPrevFacing, 0);
    EXPECT_EQ(hero.m_bJumpReady, 1);
    EXPECT_EQ(hero.m_pInput, &InputStates.At(0));
    EXPECT_DOUBLE_EQ(hero.m_dFloorAccelUnit, 4 / Stage.m_dSubSteps);
    EXPECT_EQ(hero.m_nFlightSwitchSteps, 0);

    hero.SetStateKind(kMoveFlyThrough, 0);
    EXPECT_EQ(hero.m_bFlying, 1);
    EXPECT_EQ(hero.m_Def.m_nFlight, kMoveFlyThrough);
    EXPECT_EQ(hero.m_nOfsX, 4);
    EXPECT_EQ(hero.m_nW, 24);
    EXPECT_EQ(hero.m_boxBody.nOfsX, 5);
    EXPECT_EQ(hero.m_boxBody.nOfsY, 3);
    EXPECT_EQ(hero.m_nFlightSwitchSteps, 2);

    // Landing: speeds go, and the switch counts down over two flow steps.
    hero.m_dSpeedX = hero.m_dSpeedY = hero.m_dAccelX = hero.m_dAccelY = 3;
    hero.SetStateKind(kMoveWalk, 0);
    EXPECT_EQ(hero.m_dSpeedX + hero.m_dSpeedY + hero.m_dAccelX + hero.m_dAccelY, 0);
    EXPECT_EQ(hero.m_nFlightSwitchSteps, 2);
    hero.StepFlows(0);
    EXPECT_EQ(hero.m_nFlightSwitchSteps, 1);
    hero.StepFlows(0);
    EXPECT_EQ(hero.m_nFlightSwitchSteps, 0);

    // Flying to flying keeps the speeds; the scale flag scales what is current.
    hero.m_Def.m_nGiant = 2;
    hero.SetStateKind(kMoveFlyBlocked, 0);
    hero.m_dSpeedX = 2;
    hero.SetStateKind(kMoveFlyThrough, 1);
    EXPECT_EQ(hero.m_dSpeedX, 2);
    EXPECT_EQ(hero.m_nW, 48);
    EXPECT_EQ(hero.m_nBaseW, 24);
    EXPECT_EQ(hero.m_boxPickUp.nW, 40);
    EXPECT_EQ(hero.m_boxPickUp.nBaseW, 20);
}

TEST_F(SetupTest, HeroOfAnotherPlayerReadsTheFirstInput)
{
    cCharaDef def = Def();
    def.m_nPlayerNo = 2;
    cPlayer& hero = Heroes.emplace_back();
    SetupPlayer(hero, 0, def, 400, 400);
    EXPECT_EQ(hero.m_pInput, &InputStates.At(0));
    EXPECT_NE(m_env->Log().find("player 3 reads the input of player 1"), std::string::npos);
}

TEST_F(SetupTest, OverlaysSortedByAreaWithTheirSettings)
{
    // Settings in the order position, body, attack-hit, pick-up.
    const int32_t show[4] = {1, 2, 0, 1};
    const int32_t colour[4] = {0, 1, 2, 3};
    std::copy_n(show, 4, Stage.m_anBoxShow);
    std::copy_n(colour, 4, Stage.m_anBoxColour);
    cPlayer& hero = Heroes.emplace_back();
    cCharaDef def = Def();
    SetupPlayer(hero, 0, def, 400, 400);
    // Pick-up 20 x 20, position 16 x 24, body 12 x 20, attack 12 x 8.
    const int32_t types[4] = {kOverlayPickUp, kOverlayPos, kOverlayBody, kOverlayAttack};
    const int32_t modes[4] = {1, 1, 2, 0};
    const int32_t palettes[4] = {220, 208, 212, 216};
    ASSERT_EQ(hero.m_vBoxOverlay.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(hero.m_vBoxOverlay[i].nType, types[i]) << i;
        EXPECT_EQ(hero.m_vBoxOverlay[i].nMode, modes[i]) << i;
        EXPECT_EQ(hero.m_vBoxOverlay[i].nPalette, palettes[i]) << i;
    }
    // Equal areas keep the building order: position, pick-up, body, attack.
    Stage.m_anHeroExtraBox[0] = 16;
    Stage.m_anHeroExtraBox[1] = 24;
    hero.SetStateKind(kMoveWalk, 0);
    EXPECT_EQ(hero.m_vBoxOverlay[0].nType, kOverlayPos);
    EXPECT_EQ(hero.m_vBoxOverlay[1].nType, kOverlayPickUp);
}

TEST_F(SetupTest, ItemsScaleCarryAndPlacement)
{
    cItemDef def;
    def.m_nScale = 0;
    def.m_nChip = 4;
    cItem a;
    a.Setup(1, def, 0);
    EXPECT_EQ(def.m_nScale, 1);
    EXPECT_EQ(a.m_nOfsX, 2);
    EXPECT_EQ(a.m_nW, 28);
    EXPECT_EQ(a.m_nChip, 4);
    EXPECT_EQ(a.m_bFlying, 1);
    EXPECT_EQ(a.m_bActive, 0);
    a.PlaceAtBlock(3, 4);
    EXPECT_DOUBLE_EQ(a.m_rcPos.left, 13 * 32 + 2 + 0.5);
    EXPECT_DOUBLE_EQ(a.m_rcPos.top, 14 * 32 + 2);

    def.m_nScale = 2;
    cItem big;
    big.Setup(2, def, 0);
    EXPECT_EQ(big.m_nW, 56);
    EXPECT_EQ(big.m_nSprW, 64);
    big.PlaceAtBlock(3, 4);
    // The centre stays over the cell and the feet on its bottom.
    EXPECT_DOUBLE_EQ(big.m_rcPos.left, 13 * 32 + 2 + 0.5 - 14);
    EXPECT_DOUBLE_EQ(big.m_rcPos.top, 14 * 32 + 2 - 30);

    cItem carried;
    carried.Setup(3, def, 1);
    EXPECT_EQ(carried.m_nW, 28);
    EXPECT_EQ(carried.m_nSprW, 32);
    EXPECT_EQ(carried.m_bActive, 1);
    EXPECT_EQ(carried.m_bCarried, 1);

    // Frame 0 for 15 ticks, frame 1 for 15, then again.
    int32_t frames[31];
    for (int32_t& f : frames) f = a.m_anime.Tick();
    EXPECT_EQ(frames[13], 0);
    EXPECT_EQ(frames[14], 1);
    EXPECT_EQ(frames[28], 1);
    EXPECT_EQ(frames[29], 0);
}

TEST_F(SetupTest, CameraFollowsTheHero)
{
    cPlayer& hero = Heroes.emplace_back();
    cCharaDef def = Def(kMoveFlyThrough);
    SetupPlayer(hero, 0, def, 400, 400);
    ASSERT_EQ(hero.m_nW, 24);
    cScrollAxis& x = m_scene.X();
    x.m_nCamUpper = x.m_nCamMax;
    struct {
        double left;
        double cam;
        int32_t atLimit;
    } const cases[] = {{1000, 692, 0}, {330, 320, 1}, {3400, 3520 - 640, 1},
                       // Position + view right at the upper bound counts as at the limit.
                       {3188, 3520 - 640, 1}, {3187, 3520 - 641, 0}};
    for (const auto& k : cases) {
        hero.m_rcPos.left = k.left;
        hero.AfterMoveX();
        EXPECT_DOUBLE_EQ(x.m_dCamPos, k.cam) << k.left;
        EXPECT_EQ(x.m_bCamAtLimit, k.atLimit) << k.left;
    }
    // Bounds closer than the view: the lower bound wherever the hero is.
    x.m_nCamUpper = x.m_nCamLower + 500;
    for (double left : {330.0, 700.0}) {
        hero.m_rcPos.left = left;
        hero.AfterMoveX();
        EXPECT_DOUBLE_EQ(x.m_dCamPos, x.m_nCamLower) << left;
    }
    // The vertical axis alike, with 240 and the height.
    hero.m_rcPos.top = 700;
    m_scene.Y().m_nCamUpper = 2000;
    hero.AfterMoveY();
    EXPECT_DOUBLE_EQ(m_scene.Y().m_dCamPos, 700 - (240 - 8));

    // An auto-scrolling axis is left alone, and the screen rectangle
    // truncates position and camera apart.
    x.m_nCamUpper = x.m_nCamMax;
    x.m_bCamAuto = 1;
    x.m_dCamPos = 692.5;
    hero.m_rcPos.left = 1000.2;
    hero.AfterMoveX();
    EXPECT_DOUBLE_EQ(x.m_dCamPos, 692.5);
    hero.UpdateScreenRect();
    EXPECT_EQ(hero.m_rcScreen.left, 1000 - 692 - 4);
    x.m_bCamAuto = 0;
    x.m_dCamPos = 692.5;
    hero.UpdateScreenRect();
    EXPECT_EQ(hero.m_rcScreen.left, 303);
    EXPECT_EQ(hero.m_rcScreen.right, 303 + 31);
}

TEST_F(SetupTest, Activation)
{
    cVecChk<int8_t> groups(kActGroups);
    cCharaDef def = Def();
    def.m_nActRange = 2;  // x free
    cChara far;
    SetupChara(far, 1, def, nullptr, 0, 0, 0);
    far.m_rcPos.left = 3000;
    far.m_rcPos.right = 3019;
    far.m_rcPos.top = 400;
    far.m_rcPos.bottom = 423;
    EXPECT_TRUE(far.UpdateInArea(groups));
    def.m_nActRange = 0;
    cChara walker;
    SetupChara(walker, 2, def, nullptr, 0, 0, 0);
    walker.m_rcPos = far.m_rcPos;
    EXPECT_FALSE(walker.UpdateInArea(groups));
    EXPECT_FALSE(walker.UpdateActing(groups));

    // A jump keeps a walker acting outside its area until it lands.
    walker.m_bJumping = 1;
    EXPECT_TRUE(walker.UpdateActing(groups));
    walker.m_bJumping = 0;
    walker.m_bInAir = 1;
    EXPECT_TRUE(walker.UpdateActing(groups));
    walker.m_bInAir = 0;
    EXPECT_FALSE(walker.UpdateActing(groups));
    cChara flyer;
    cCharaDef flyDef = Def(kMoveFlyThrough);
    SetupChara(flyer, 3, flyDef, nullptr, 0, 0, 0);
    flyer.m_rcPos = far.m_rcPos;
    flyer.m_bJumping = flyer.m_bActLatched = flyer.m_bInAir = 1;
    EXPECT_FALSE(flyer.UpdateActing(groups));

    // A member in its area wakes the whole group; free-after-acting frees both axes.
    def.m_bActGroup = 1;
    def.m_nActGroup = 59;
    def.m_nActRule = 1;
    cChara near, member;
    SetupChara(near, 4, def, nullptr, 0, 0, 0);
    SetupChara(member, 5, def, nullptr, 0, 0, 0);
    near.m_rcPos = {400, 400, 419, 423};
    member.m_rcPos = far.m_rcPos;
    EXPECT_TRUE(near.UpdateInArea(groups));
    EXPECT_EQ(groups.At(59), 1);
    EXPECT_FALSE(member.UpdateInArea(groups));
    EXPECT_TRUE(member.UpdateActing(groups));
    EXPECT_EQ(member.m_bFreeAxisX + member.m_bFreeAxisY, 2);

    // A group outside the table counts as none.
    groups.Fill(0);
    for (int16_t bad : {int16_t{60}, int16_t{-1}}) {
        def.m_nActGroup = bad;
        cChara odd;
        SetupChara(odd, 6, def, nullptr, 0, 0, 0);
        odd.m_rcPos = near.m_rcPos;
        EXPECT_TRUE(odd.UpdateInArea(groups));
        odd.m_rcPos = far.m_rcPos;
        odd.m_bInArea = 0;
        EXPECT_FALSE(odd.UpdateActing(groups));
    }
    EXPECT_EQ(std::count(groups.begin(), groups.end(), 1), 0);
    EXPECT_EQ(m_env->Closes(), 0);
}

// The walks over every character test the solid flag and the activation
// group by copies in the node's first line: a set-up, a copy of the whole
// character and a new definition each bring them along.
TEST_F(SetupTest, TheWalksCopiesOfTheDefinitionFollowEveryWriteOfIt)
{
    cVecChk<int8_t> groups(kActGroups);
    const auto wakes = [&](cChara& c) {
        groups.Fill(0);
        c.m_rcPos = {400, 400, 419, 423};
        c.UpdateInArea(groups);
        return static_cast<int32_t>(std::find(groups.begin(), groups.end(), 1) - groups.begin());
    };
    cCharaDef solid = Def(kMoveFlyThrough);
    solid.m_bBlockChara = 1;
    solid.m_bActGroup = 1;
    solid.m_nActGroup = 7;
    solid.m_nActRule = 1;
    solid.m_bFixedDir = 1;
    solid.m_nGiant = 2;
    cChara c;
    SetupChara(c, 1, solid, nullptr, 0, 0, 0);
    EXPECT_TRUE(c.IsSolid());
    EXPECT_EQ(c.m_bDefFixedDir, 1);
    EXPECT_EQ(c.BlockScale(), 2);
    EXPECT_EQ(wakes(c), 7);

    cChara copy;
    copy.CopyFrom(c);
    EXPECT_TRUE(copy.IsSolid());
    EXPECT_EQ(copy.m_bDefFixedDir, 1);
    EXPECT_EQ(wakes(copy), 7);
    copy.m_bInArea = 0;
    copy.m_rcPos = {5000, 5000, 5019, 5023};
    groups.At(7) = 1;
    EXPECT_TRUE(copy.UpdateActing(groups));
    EXPECT_EQ(copy.m_bFreeAxisX + copy.m_bFreeAxisY, 2) << "the rule came with the copy";

    EXPECT_EQ(c.m_bDefAlwaysAppears, 1);
    cCharaDef plain = Def();
    plain.m_bFixedDir = 0;
    plain.m_vecCond.resize(1);
    c.ResetForStage(&plain, 0, 0, 0);
    EXPECT_FALSE(c.IsSolid());
    EXPECT_EQ(c.m_bDefAlwaysAppears, 0) << "the conditions are tested";
    EXPECT_EQ(c.m_bDefFixedDir, 0);
    EXPECT_EQ(c.BlockScale(), plain.m_nGiant);
    EXPECT_EQ(wakes(c), kActGroups);
    c.ResetForStage(nullptr, 0, 0, 0);
    EXPECT_FALSE(c.IsSolid()) << "no definition keeps the one it has";
    copy.ResetForStage(nullptr, 0, 0, 0);
    EXPECT_TRUE(copy.IsSolid());
}

// The driver leaves an instance it found idle untouched until something
// can make it run again: a start, a resume, or instances moving under it.
TEST_F(SetupTest, AFlowFoundIdleRunsAgainOnceItStartsResumesOrMoves)
{
    cCharaDef def = Def();
    def.m_vecFlow = {WaitFlow(kTriggerAlways), WaitFlow(kTriggerDied)};
    cChara c;
    SetupChara(c, 1, def, nullptr, 400, 400, 0);
    c.m_vTarget.assign(4, nullptr);
    c.m_nHp = 1;
    c.TriggerFlowsByKey(kTriggerAlways);
    const auto frame = [&](int32_t i) { return c.m_vFlowRun.At(i).m_nFrame; };
    for (int32_t k = 0; k < 3; ++k) c.StepFlows(0);
    ASSERT_EQ(frame(0), 3);
    ASSERT_EQ(c.m_vFlowRun.At(1).m_bActive, 0);

    c.TriggerFlows(kTriggerDied, nullptr, 0);
    c.StepFlows(0);
    EXPECT_EQ(frame(1), 1) << "started";
    c.m_vFlowRun.At(1).Pause(c);
    c.StepFlows(0);
    c.StepFlows(0);
    EXPECT_EQ(frame(1), 1);
    c.m_vFlowRun.At(1).Resume(c);
    c.StepFlows(0);
    EXPECT_EQ(frame(1), 2) << "resumed";

    // The first flow paused and found idle, then removed: the running one
    // takes its place.
    c.m_vFlowRun.At(0).Pause(c);
    c.StepFlows(0);
    c.RemoveFlow(0);
    ASSERT_EQ(c.m_vFlowRun.Count(), 1);
    c.StepFlows(0);
    EXPECT_EQ(frame(0), 4) << "moved";
}

TEST_F(SetupTest, CharaFlowStepStopsOnDeath)
{
    cCharaDef def = Def();
    def.m_vecFlow = {WaitFlow(kTriggerAlways), WaitFlow(kTriggerAlways), WaitFlow(kTriggerDied)};
    cChara c;
    SetupChara(c, 1, def, nullptr, 400, 400, 0);
    c.m_vTarget.assign(4, nullptr);
    c.TriggerFlowsByKey(kTriggerAlways);
    c.TriggerFlows(kTriggerDied, nullptr, 0);
    ASSERT_EQ(c.m_vFlowRun.Count(), 3);

    c.m_nHp = 1;
    EXPECT_EQ(c.StepFlows(0), 0);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(c.m_vFlowRun.At(i).m_nFrame, 1) << i;

    // No HP after the first flow: the others wait, the step reports 1.
    c.m_nHp = 0;
    EXPECT_EQ(c.StepFlows(0), 1);
    EXPECT_EQ(c.m_vFlowRun.At(0).m_nFrame, 2);
    EXPECT_EQ(c.m_vFlowRun.At(1).m_nFrame, 1);
    EXPECT_EQ(c.m_vFlowRun.At(2).m_nFrame, 1);

    // Death only: the trigger-3 flow alone, and still the HP test at the end.
    EXPECT_EQ(c.StepFlows(1), 1);
    EXPECT_EQ(c.m_vFlowRun.At(0).m_nFrame, 2);
    EXPECT_EQ(c.m_vFlowRun.At(2).m_nFrame, 2);
    c.m_nHp = 5;
    EXPECT_EQ(c.StepFlows(1), 0);
    EXPECT_EQ(c.m_vFlowRun.At(2).m_nFrame, 3);

    // A forced death stops a character at its first flow, not a hero.
    c.m_bForceDeath = 1;
    EXPECT_EQ(c.StepFlows(0), 1);
    EXPECT_EQ(c.m_vFlowRun.At(1).m_nFrame, 1);
    cPlayer& hero = Heroes.emplace_back();
    cCharaDef heroDef = Def();
    heroDef.m_vecFlow = {WaitFlow(kTriggerAlways), WaitFlow(kTriggerAlways)};
    SetupPlayer(hero, 0, heroDef, 400, 400);
    hero.TriggerFlowsByKey(kTriggerAlways);
    hero.m_nHp = 3;
    hero.m_bForceDeath = 1;
    EXPECT_EQ(hero.StepFlows(0), 0);
    EXPECT_EQ(hero.m_vFlowRun.At(1).m_nFrame, 1);
}

TEST_F(SetupTest, BaseSpeedsAndPerStepResets)
{
    cScrollAxis& x = m_scene.X();
    cScrollAxis& y = m_scene.Y();
    x.m_dCamAutoSpeed = 1.5;
    y.m_dCamAutoSpeed = -0.5;
    cCharaDef def = Def(kMoveFlyThrough);
    def.m_bScrollSync = 1;
    cChara c;
    SetupChara(c, 1, def, nullptr, 400, 400, 0);
    c.m_bScrollSync = 1;
    c.m_dSpeedX = c.m_dSpeedY = 9;
    c.StepFlows(0);
    EXPECT_DOUBLE_EQ(c.m_dSpeedX, 1.5);
    EXPECT_DOUBLE_EQ(c.m_dSpeedY, -0.5);
    EXPECT_EQ(c.m_bDecelX + c.m_bDecelY, 2);
    x.m_bCamAtLimit = 1;
    c.StepFlows(0);
    EXPECT_DOUBLE_EQ(c.m_dSpeedX, 0);
    SysData.m_nCompat214 = 1;
    c.StepFlows(0);
    EXPECT_DOUBLE_EQ(c.m_dSpeedY, 0);

    // Under the old rule a flying hero rides both axes whatever its sync.
    x.m_bCamAtLimit = 0;
    cPlayer& hero = Heroes.emplace_back();
    SetupPlayer(hero, 0, def, 400, 400);
    hero.m_bScrollSync = 0;
    hero.StepFlows(0);
    EXPECT_DOUBLE_EQ(hero.m_dSpeedX, 1.5);
    EXPECT_DOUBLE_EQ(hero.m_dSpeedY, -0.5);
    hero.SetStateKind(kMoveWalk, 0);
    hero.m_dSpeedX = hero.m_dSpeedY = 7;
    hero.StepFlows(0);
    EXPECT_DOUBLE_EQ(hero.m_dSpeedX, 0);
    EXPECT_DOUBLE_EQ(hero.m_dSpeedY, 7);

    // No jump step ran: the jump state is reset.
    hero.m_nJumpHold = 5;
    hero.m_bJumpReady = 0;
    hero.m_bHeadBlocked = 1;
    hero.StepFlows(0);
    EXPECT_EQ(hero.m_nJumpHold, 0);
    EXPECT_EQ(hero.m_bJumpReady, 1);
    EXPECT_EQ(hero.m_bHeadBlocked, 0);
}

TEST_F(SetupTest, IdleAnimationUnlessACommandChoseOne)
{
    cCharaDef def = Def(kMoveFlyThrough);
    cChara c;
    SetupChara(c, 1, def, nullptr, 400, 400, 0);
    c.m_anime.Start(1, 1);
    c.m_dAccelX = 1;
    c.StepFlows(0);
    EXPECT_EQ(c.m_anime.m_nPattern, 1);
    c.m_dAccelX = 0;
    c.StepFlows(0);
    EXPECT_EQ(c.m_anime.m_nPattern, 2);
    // A set without the list falls back to list 0.
    Database.m_vecAnimeSet.At(0).m_vecMotion.resize(2);
    c.SetAnimeSet(0, 1);
    c.m_anime.Start(1, 1);
    c.StepFlows(0);
    EXPECT_EQ(c.m_anime.m_nPattern, 0);
    EXPECT_EQ(m_env->Closes(), 0);
}

}  // namespace
