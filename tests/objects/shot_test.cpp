// Shots and sword swings: set-up, the movement kinds against positions worked
// out by hand at one and three logic steps a frame, the ways a shot ends,
// blocks, sword frames, and the lists and back-references after removals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <vector>

#include "../support/test_support.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "scene_fixture.h"
#include "stage/block.h"

namespace {

constexpr int32_t kCmdShot = 11;

cEdShot Def(int8_t move = 0)
{
    cEdShot d;
    d.m_nSize = 1;
    d.m_nMove = move;
    return d;
}

cShotElement At(int32_t x, int32_t y, double vx, double vy)
{
    cShotElement el;
    el.m_nX = x;
    el.m_nY = y;
    el.m_dVX = vx;
    el.m_dVY = vy;
    el.m_dSpeed = std::sqrt(vx * vx + vy * vy);
    return el;
}

// A 32 x 32 character at map (x, y), its screen rectangle up to date.
template <class T>
void Place(T& c, int32_t id, double x, double y, int32_t right = 1)
{
    c.Setup(id, 1, 0, 1, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, right, kMoveWalk, 0);
    c.m_rcPos.left = x;
    c.m_rcPos.top = y;
    c.ClampX(2);
    c.ClampY(2);
    c.UpdateScreenRect();
    c.m_bOnScreen = c.m_bActive = 1;
}

// Target slot of c, with the back-reference a target link keeps.
void SetTarget(cCharaBase& c, int32_t slot, cCharaBase& target)
{
    c.m_vTarget.At(slot) = &target;
    target.m_vRefBy.push_back({&c, slot});
}

class Shots : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_env = std::make_unique<test::LogAndWindow>();
        UseSteps(1);
        Stage.m_anHeroExtraBox[0] = Stage.m_anHeroExtraBox[1] = 16;
        Stage.m_anCharaExtraBox[0] = Stage.m_anCharaExtraBox[1] = 16;
        BlockMap.Build(120, 35, {});
    }
    void TearDown() override
    {
        Game().m_lstShot.clear();
        for (auto& g : Game().m_vGroupWork) g.clear();
        for (auto& g : Game().m_vGroupList) g.clear();
        CharaList.clear();
        Heroes.clear();
        BlockMap.Build(0, 0, {});
        Database.m_vecSwordType.clear();
        m_scene.reset();
        m_env.reset();
    }
    // N steps a frame (speed levels up to 10 give N = level).
    void UseSteps(int32_t n)
    {
        // The old scene first: it gives the scene pointer back as it goes.
        m_scene.reset();
        m_scene = std::make_unique<objtest::cTestScene>(n);
    }
    cSceneGame& Game() { return m_scene->m_scene; }
    cChara& Owner(double x = 400, double y = 400, int32_t right = 1)
    {
        cChara& c = CharaList.emplace_back();
        Place(c, 100 + static_cast<int32_t>(CharaList.size()), x, y, right);
        return c;
    }
    cShot& Fire(const cEdShot& def, const cShotElement& el, cCharaBase* owner = nullptr, int32_t kind = kCmdShot)
    {
        return RegisterFiredShot(Game(), owner ? owner : &Owner(), kind, def, el);
    }
    // A sub-step of the play frame for one shot; 1 when it ends.
    static int32_t Step(cShot& s) { return s.Step(); }

    std::unique_ptr<test::LogAndWindow> m_env;
    std::unique_ptr<objtest::cTestScene> m_scene;
};

TEST_F(Shots, SetupFacingBoxesGroupAndTarget)
{
    Stage.m_anHeroExtraBox[0] = 10, Stage.m_anHeroExtraBox[1] = 6;
    Stage.m_anCharaExtraBox[0] = 4, Stage.m_anCharaExtraBox[1] = 12;
    struct Case {
        double vx;
        int32_t ownerRight, side, size, right, boxW, boxH, ofsX, ofsY;
    };
    const Case cases[] = {
        {3, 0, 0, 1, 1, 10, 6, 3, 5},    {-3, 1, 0, 1, 0, 10, 6, 3, 5},  {0, 1, 1, 1, 1, 4, 12, 6, 2},
        {0, 0, 1, 1, 0, 4, 12, 6, 2},    {2, 0, 1, 3, 1, 12, 36, 18, 6},
        {2, 0, 0, 0, 1, 10, 6, 3, 5},    {2, 0, 0, -5, 1, 10, 6, 3, 5},  // sizes below 1 count as 1
    };
    for (const Case& c : cases) {
        cChara& owner = Owner(400, 400, c.ownerRight);
        owner.m_nSide = c.side;
        cEdShot def = Def();
        def.m_nSize = static_cast<int8_t>(c.size);
        cShot& s = Fire(def, At(500, 400, c.vx, 0), &owner);
        const int32_t size = std::max(c.size, 1);
        EXPECT_EQ(s.m_bRight, c.right) << c.vx << " " << c.ownerRight;
        EXPECT_EQ(s.m_nW, 16 * size);
        EXPECT_EQ(s.m_nSprH, 16 * size);
        EXPECT_EQ(s.m_boxHit.nW, c.boxW) << c.side << " " << c.size;
        EXPECT_EQ(s.m_boxHit.nH, c.boxH);
        EXPECT_EQ(s.m_boxHit.nOfsX, c.ofsX);
        EXPECT_EQ(s.m_boxHit.nOfsY, c.ofsY);
        EXPECT_EQ(s.m_boxHit.left, 500 + c.ofsX);
        EXPECT_EQ(s.m_nSide, c.side);
        EXPECT_EQ(s.m_nOwnerId, owner.m_nId);
        EXPECT_EQ(s.m_bIsShot, 1);
        EXPECT_TRUE(s.m_bFlying);
    }

    // The owner's group when asked; target slots 0..3 only, no close for others.
    cChara& owner = Owner();
    cChara& aim = Owner(600, 400);
    owner.m_Def.m_nGroup = 5;
    for (int32_t slot = 0; slot < kTargetSlots; ++slot) SetTarget(owner, slot, aim);
    for (const int8_t slot : {0, 3, 4, -1, 9}) {
        cEdShot def = Def(3);
        def.m_bOwnerGroup = 1;
        def.m_nTargetSlot = slot;
        cShot& s = Fire(def, At(500, 400, 1, 0), &owner);
        EXPECT_EQ(s.m_nGroup, 5);
        EXPECT_EQ(s.m_pTarget, slot >= 0 && slot <= 3 ? &aim : nullptr) << int{slot};
        EXPECT_EQ(&s, Game().m_vGroupWork.At(5).back());
    }
    EXPECT_EQ(m_env->Closes(), 0);
}

// A character has its target slots from construction, not only from its
// stage reset: firing from one that is freshly made reads empty slots and
// reports nothing.
TEST_F(Shots, OwnersHaveTheirTargetSlotsFromConstruction)
{
    cChara& chara = CharaList.emplace_back();
    cPlayer& hero = Heroes.emplace_back();
    for (cCharaBase* owner : {static_cast<cCharaBase*>(&chara), static_cast<cCharaBase*>(&hero)}) {
        EXPECT_EQ(owner->m_vTarget, cVecChk<cCharaBase*>(kTargetSlots, nullptr));
        for (int8_t slot = 0; slot < kTargetSlots; ++slot) {
            cEdShot def = Def(3);
            def.m_nTargetSlot = slot;
            EXPECT_EQ(Fire(def, At(500, 400, 1, 0), owner).m_pTarget, nullptr) << int{slot};
        }
    }
    EXPECT_EQ(m_env->Closes(), 0);
    EXPECT_EQ(m_env->Log().find("err V"), std::string::npos) << m_env->Log();
}

TEST_F(Shots, StraightWithAccelerationAndTheRightBound)
{
    struct Case {
        int32_t n, steps;
        double x;
    };
    // Own velocity 3 / N; acceleration 60 tenths gives 0.1 / N^2 a step, which
    // MoveX adds a second time: x_k = 500 + 3k/N + a k(k+1)/2 + a k.
    const Case cases[] = {{1, 1, 503.2}, {1, 2, 506.5}, {1, 3, 509.9}, {3, 3, 503.1}, {3, 6, 506.3}};
    for (const Case& c : cases) {
        UseSteps(c.n);
        cEdShot def = Def();
        def.m_bAccel = 1;
        def.m_nAccel = 60;
        cShot& s = Fire(def, At(500, 400, 3, 0));
        for (int32_t i = 0; i < c.steps; ++i) ASSERT_EQ(Step(s), 0);
        EXPECT_NEAR(s.m_rcPos.left, c.x, 1e-9) << c.n << " " << c.steps;
        EXPECT_EQ(s.m_rcPos.top, 400);
    }

    // The facing follows the x speed; the map's right edge holds the shot.
    UseSteps(1);
    cShot& s = Fire(Def(), At(3810, 400, -2, 0));
    EXPECT_EQ(s.m_bRight, 0);
    s.m_dVX = 6;
    for (int32_t i = 0; i < 5; ++i) Step(s);
    EXPECT_EQ(s.m_bRight, 1);
    EXPECT_EQ(s.m_rcPos.left, 3840 - 16);
    EXPECT_EQ(s.m_rcPos.right, 3839);
}

TEST_F(Shots, AimingKindsTurnOnceTowardTheirObject)
{
    // The shot's screen centre is (188, 88); every aim object's is 30 right
    // and 40 down, so speed 5 turns the shot to (3, 4).
    cPlayer& hero = Heroes.emplace_back();
    Place(hero, 0, 522, 432);
    cChara& near = Owner(522, 432);
    near.m_nGroup = 2;
    Game().m_vGroupList.At(2).push_back(&near);
    struct Case {
        int8_t kind;
        bool dying;
        double vx, vy;
    };
    const Case cases[] = {{1, false, 3, 4}, {2, false, 3, 4}, {3, false, 3, 4}, {3, true, -1, 0}};
    for (const Case& c : cases) {
        cChara& owner = Owner(1000, 400);
        SetTarget(owner, 0, near);
        near.m_bDying = c.dying;
        cEdShot def = Def(c.kind);
        def.m_nSpeed = 50;
        def.m_nMoveParam[1] = 2;  // kind 2's group
        cShot& s = Fire(def, At(500, 400, -1, 0), &owner);
        s.StepMove();
        EXPECT_DOUBLE_EQ(s.m_dVX, c.vx) << int{c.kind};
        EXPECT_DOUBLE_EQ(s.m_dVY, c.vy) << int{c.kind};
        EXPECT_EQ(s.m_bDone, 1);
        // Once only.
        s.m_dVX = 7;
        s.StepMove();
        EXPECT_EQ(s.m_dVX, 7);
    }
    near.m_bDying = 0;

    // A turning distance of 2 half blocks at 5 dots a step: the 7th step.
    cEdShot def = Def(1);
    def.m_nSpeed = 50;
    def.m_nMoveParam[0] = 2;
    cShot& s = Fire(def, At(500, 400, -1, 0));
    for (int32_t i = 0; i < 6; ++i) Step(s);
    EXPECT_EQ(s.m_nChangeStep, 6);
    EXPECT_EQ(s.m_rcPos.left, 494);
    // From 6 dots further left: (36, 40), length 53.8...
    Step(s);
    const double d = std::sqrt(36.0 * 36 + 40.0 * 40);
    EXPECT_DOUBLE_EQ(s.m_dVX, 5 * 36 / d);
    EXPECT_DOUBLE_EQ(s.m_dVY, 5 * 40 / d);
}

// Kind 6 homes on the shooter's target: it steers while the target lives,
// and flies on unsteered once the target is dying.
TEST_F(Shots, HomingOnTheTargetSlotFollowsALivingTarget)
{
    cChara& target = Owner(522, 432);  // screen centre 30 right and 40 down of the shot's
    cChara& owner = Owner(1000, 400);
    SetTarget(owner, 0, target);
    cEdShot def = Def(6);
    def.m_nSpeed = 50;
    def.m_nMoveParam[1] = 20;  // ends after 60 steps
    cShot& s = Fire(def, At(500, 400, -1, 0), &owner);
    Step(s);
    EXPECT_EQ(s.m_dVX, 3);
    EXPECT_EQ(s.m_dVY, 4);
    // It follows the target to the upper left.
    Place(target, 0, 300, 200);
    Step(s);
    EXPECT_LT(s.m_dVX, 0);
    EXPECT_LT(s.m_dVY, 0);
    EXPECT_DOUBLE_EQ(std::hypot(s.m_dVX, s.m_dVY), 5);
    const double vx = s.m_dVX, vy = s.m_dVY;
    target.m_bDying = 1;
    Place(target, 0, 800, 700);
    Step(s);
    EXPECT_EQ(s.m_dVX, vx) << "a dying target no longer steers it";
    EXPECT_EQ(s.m_dVY, vy);
    target.m_bDying = 0;
}

TEST_F(Shots, HomingRunsFromItsStartToItsEnd)
{
    cPlayer& hero = Heroes.emplace_back();
    Place(hero, 0, 522, 432);
    // Start at 2 and end at 4 half blocks: steps 6 and 12 at 5 dots a step.
    cEdShot def = Def(4);
    def.m_nSpeed = 50;
    def.m_nMoveParam[0] = 2;
    def.m_nMoveParam[1] = 4;
    cShot& s = Fire(def, At(500, 400, 0, 0));
    for (int32_t i = 0; i < 6; ++i) Step(s);
    EXPECT_EQ(s.m_nEndStep, 12);
    EXPECT_EQ(s.m_dVX, 0);
    EXPECT_EQ(s.m_rcPos.left, 500);
    Step(s);
    EXPECT_EQ(s.m_dVX, 3);
    EXPECT_EQ(s.m_dVY, 4);
    EXPECT_EQ(s.m_rcPos.left, 503);
    EXPECT_EQ(s.m_rcPos.top, 404);
    for (int32_t i = 0; i < 6; ++i) Step(s);
    EXPECT_EQ(s.m_bDone, 1);
    // Over for good: the hero moving away changes nothing.
    Place(hero, 0, 340, 340);
    Step(s);
    EXPECT_EQ(s.m_dVX, 3);
    EXPECT_EQ(s.m_dVY, 4);

    // An end of 0 never homes; kinds 5 and 7 home alike.
    def.m_nMoveParam[1] = 0;
    cShot& never = Fire(def, At(500, 400, 1, 0));
    for (int32_t i = 0; i < 10; ++i) Step(never);
    EXPECT_EQ(never.m_bDone, 1);
    EXPECT_EQ(never.m_dVX, 1);
    std::vector<double> paths[2];
    for (int32_t k = 0; k < 2; ++k) {
        cChara& near = Owner(700, 520);
        near.m_nGroup = 3;
        Game().m_vGroupList.At(3).assign(1, &near);
        cEdShot d = Def(k ? 7 : 5);
        d.m_nSpeed = 40;
        d.m_nMoveParam[1] = 50;
        d.m_nMoveParam[2] = 3;
        cShot& h = Fire(d, At(500, 400, 1, 0));
        for (int32_t i = 0; i < 20; ++i) {
            Step(h);
            paths[k].push_back(h.m_rcPos.left);
            paths[k].push_back(h.m_rcPos.top);
        }
    }
    EXPECT_EQ(paths[0], paths[1]);
    EXPECT_GT(paths[0].back(), 400 + 20);

    // At N = 3 the steps scale: 5/3 dots a step, start at 19, end at 38.
    UseSteps(3);
    Heroes.clear();
    cPlayer& hero3 = Heroes.emplace_back();
    Place(hero3, 0, 522, 432);
    def.m_nMoveParam[1] = 4;
    cShot& s3 = Fire(def, At(500, 400, 0, 0));
    for (int32_t i = 0; i < 19; ++i) Step(s3);
    EXPECT_EQ(s3.m_nChangeStep, 19);
    EXPECT_EQ(s3.m_nEndStep, 38);
    EXPECT_EQ(s3.m_dVX, 0);
    Step(s3);
    EXPECT_DOUBLE_EQ(s3.m_dVX, 1);
    EXPECT_DOUBLE_EQ(s3.m_dVY, 4.0 / 3);
}

TEST_F(Shots, WaveAcrossTheFlight)
{
    const double q = 4 * std::numbers::pi / 180;
    {
        // Speed 4, amplitude 4 half blocks (64 dots), start angle 0, right.
        cEdShot def = Def(8);
        def.m_nMoveParam[0] = 4;
        def.m_nMoveParam[1] = 4;
        cShot& s = Fire(def, At(500, 400, 3, 0));
        Step(s);
        EXPECT_EQ(s.m_Def.m_nMoveParam[0], 64);
        EXPECT_NEAR(s.m_dVX, 3, 1e-12);
        EXPECT_DOUBLE_EQ(s.m_dVY, -64 * q);
        Step(s);
        EXPECT_EQ(s.m_Def.m_nMoveParam[0], 64);  // multiplied once
        EXPECT_DOUBLE_EQ(s.m_dVY, -64 * q + 64 * q * q * std::sin(q));
        // The first quarter period (90 degrees at 4 a step) swings one
        // amplitude up.
        double low = 400;
        for (int32_t i = 0; i < 40; ++i) {
            Step(s);
            low = std::min(low, s.m_rcPos.top);
        }
        EXPECT_NEAR(low, 400 - 64, 1);
        // At the top the upward speed would turn downward: it stops at 0
        // instead, and the swing goes on from there.
        double vy = s.m_dVY;
        int32_t stops = 0;
        for (int32_t i = 0; i < 200; ++i) {
            Step(s);
            EXPECT_FALSE((vy < 0 && s.m_dVY > 0) || (vy > 0 && s.m_dVY < 0)) << "step " << i;
            stops += s.m_dVY == 0 && vy != 0;
            vy = s.m_dVY;
        }
        EXPECT_GE(stops, 2);
    }
    {
        // Speed 0: no displacement at all, and no NaN.
        cEdShot def = Def(8);
        def.m_nMoveParam[0] = 4;
        def.m_nMoveParam[2] = 30;
        cShot& s = Fire(def, At(500, 400, 3, 0));
        for (int32_t i = 0; i < 50; ++i) Step(s);
        EXPECT_EQ(s.m_rcPos.left, 650);
        EXPECT_EQ(s.m_rcPos.top, 400);
    }
    {
        // N = 3, facing left: the start angle turns by 180, the phase is
        // 3 x 180 / 4 and the first displacement is up again.
        UseSteps(3);
        cEdShot def = Def(8);
        def.m_nMoveParam[0] = 4;
        def.m_nMoveParam[1] = 4;
        cShot& s = Fire(def, At(500, 400, -3, 0));
        s.StepMove();
        EXPECT_NEAR(s.m_dVX, -1, 1e-12);
        EXPECT_DOUBLE_EQ(s.m_dVY, -64 * q / 3);
        EXPECT_DOUBLE_EQ(s.m_dWavePhase, 135 + 1);
    }
}

TEST_F(Shots, FallKindDropsAfterItsTurningDistance)
{
    Stage.m_dGravity = 0.4;
    Stage.SetSpeedLevel(1);
    cEdShot def = Def(9);
    def.m_nSpeed = 30;
    def.m_nMoveParam[0] = 1;  // 16 dots at 3 a step: the 6th step
    cShot& s = Fire(def, At(500, 400, 3, 0));
    for (int32_t i = 0; i < 5; ++i) Step(s);
    EXPECT_TRUE(s.m_bFlying);
    Step(s);
    EXPECT_FALSE(s.m_bFlying);
    EXPECT_DOUBLE_EQ(s.m_rcPos.top, 400.4);
    Step(s);
    EXPECT_DOUBLE_EQ(s.m_rcPos.top, 401.2);
    EXPECT_EQ(s.m_rcPos.left, 521);
}

TEST_F(Shots, LifetimeAndFlightDistanceEndTheShot)
{
    // A lifetime of 1 tenth: erased on the (6N + 1)th step.
    for (const int32_t n : {1, 3}) {
        UseSteps(n);
        cEdShot def = Def();
        def.m_bUseLife = 1;
        cShotElement el = At(500, 400, 1, 0);
        el.m_nLifetime = 1;
        cShot& s = Fire(def, el);
        for (int32_t i = 1; i <= 6 * n; ++i) ASSERT_EQ(s.StepMove(), 0) << n << " " << i;
        EXPECT_EQ(s.StepMove(), 1);
    }

    struct Case {
        const char* what;
        int32_t n, distance;
        double vx;
        int8_t stop;
        int32_t lastStep;  // the step that ends it (0: never)
        double x;          // after the last step that moves
        int8_t move = 0;   // the movement kind it starts with
    };
    const Case cases[] = {
        {"48 dots at 6", 1, 4, 6, 0, 9, 548},
        {"stopping at the end", 1, 4, 6, 1, 0, 548},
        {"stopping at the end, aiming at no hero", 1, 4, 6, 1, 0, 548, 1},
        {"no longer than the width, slow: N steps at full speed", 3, 1, 3, 0, 4, 503},
        {"no longer than the width, fast: rescaled to standing still", 3, 1, 30, 0, 4, 500},
    };
    for (const Case& c : cases) {
        UseSteps(c.n);
        cEdShot def = Def(c.move);
        def.m_bUseRange = 1;
        def.m_bStopAtRange = c.stop;
        cShotElement el = At(500, 400, c.vx, 0);
        el.m_nDistance = c.distance;
        cShot& s = Fire(def, el);
        int32_t ended = 0;
        for (int32_t i = 1; i <= 20 && !ended; ++i)
            if (Step(s)) ended = i;
        EXPECT_EQ(ended, c.lastStep) << c.what;
        EXPECT_DOUBLE_EQ(s.m_rcPos.left, c.x) << c.what;
        if (c.stop) {
            // Stopped, the shot runs its movement kind no more: its step
            // count stands.
            EXPECT_EQ(s.m_Def.m_nMove, 0) << c.what;
            const int32_t stepCt = s.m_nStepCt;
            Step(s);
            EXPECT_EQ(s.m_nStepCt, stepCt) << c.what;
        }
    }

    // A speed without a direction: the rescale gives 0, not NaN.
    UseSteps(3);
    cEdShot def = Def();
    def.m_bUseRange = 1;
    cShotElement el = At(500, 400, 0, 0);
    el.m_dSpeed = 30;
    el.m_nDistance = 1;
    cShot& s = Fire(def, el);
    EXPECT_EQ(s.m_dVX, 0);
    EXPECT_EQ(s.m_dVY, 0);
    EXPECT_EQ(s.m_nDistSteps, 3);
}

TEST_F(Shots, BlocksStopShotsOfEverySize)
{
    cBlock solid;
    solid.m_nChip = 1;
    solid.m_nHitKind = kHitSolid;
    solid.m_nPassGroup = -1;
    BlockMap.Set(20, 15, solid);  // map dots 640..671, 480..511

    struct Case {
        const char* what;
        int32_t size, x, y;
        int8_t blockHit;
        int32_t hits;
    };
    const Case cases[] = {
        {"16 dots, corner on the block", 1, 630, 470, 0, 1},
        {"16 dots, beside it", 1, 620, 470, 0, 0},
        // Corners that share cells: the block is in the last distinct one.
        {"16 dots, one column, block in the lower cell", 1, 645, 470, 0, 1},
        {"16 dots, one row, block in the right cell", 1, 630, 485, 0, 1},
        {"16 dots, inside the block's cell", 1, 645, 485, 0, 1},
        {"16 dots, one column above the block", 1, 645, 450, 0, 0},
        {"16 dots, passing blocks", 1, 630, 470, 1, 0},
        {"block-pass values other than 1 collide", 1, 660, 500, 2, 1},
        {"80 dots, the block under the middle only", 5, 610, 450, 0, 1},
        {"80 dots, clear of it", 5, 520, 450, 0, 0},
    };
    for (const Case& c : cases) {
        cEdShot def = Def();
        def.m_nSize = static_cast<int8_t>(c.size);
        def.m_nBlockHit = c.blockHit;
        cShot& s = Fire(def, At(c.x, c.y, 0, 0));
        EXPECT_EQ(s.HitsBlock(), c.hits) << c.what;
    }

    // The 80-dot shot's corners are all clear: only the inner cells find it.
    cEdShot def = Def();
    def.m_nSize = 5;
    cShot& wide = Fire(def, At(610, 450, 0, 0));
    for (const auto& [cx, cy] : {std::pair{wide.m_nCellL, wide.m_nCellT}, {wide.m_nCellR, wide.m_nCellB}})
        EXPECT_EQ(BlockMap.At(cx, cy), nullptr);

    // The block lets the shot's group pass; a deadly one stops it too.
    BlockMap.At(20, 15)->m_nPassGroup = 0;
    EXPECT_EQ(Fire(Def(), At(630, 470, 0, 0)).HitsBlock(), 0);
    BlockMap.At(20, 15)->m_nPassGroup = -1;
    BlockMap.At(20, 15)->m_nHitKind = kHitDeadly;
    EXPECT_EQ(Fire(Def(), At(630, 470, 0, 0)).HitsBlock(), 1);

    // A giant swing reaching far beyond the map on every side visits only
    // the map's cells, and still finds the block.
    cShot& giant = Fire(Def(), At(0, 0, 0, 0));
    giant.m_nW = giant.m_nH = 2000000000;
    giant.ClampX();
    giant.m_rcPos.top = -1000000000.0;
    EXPECT_LT(giant.m_rcPos.left, 0);
    EXPECT_EQ(giant.HitsBlock(), 1);
    BlockMap.At(20, 15)->m_nChip = 0;
    BlockMap.At(20, 15)->m_nHitKind = kHitPass;
    EXPECT_EQ(giant.HitsBlock(), 0);
}

class Swords : public Shots {
protected:
    void SetUp() override
    {
        Shots::SetUp();
        // Type 0: in front with offsets, then above; 1: no frames; 2: anchors.
        Database.m_vecSwordType.clear();
        cSwordTypeRec& t0 = Database.m_vecSwordType.emplace_back();
        t0.m_vecFrame.push_back(Frame(0, 24, 8, 4, 2, 1, 1));
        t0.m_vecFrame.push_back(Frame(2, 8, 20, 0, 0, 0, 2));
        Database.m_vecSwordType.emplace_back();
        for (const int32_t place : {1, 2, 3, 7}) {
            cSwordTypeRec& t = Database.m_vecSwordType.emplace_back();
            t.m_vecFrame.push_back(Frame(place, 24, 8, 0, 0, 0, 1));
        }
    }
    static cSwordTypeSubRec Frame(int32_t place, int32_t w, int32_t h, int32_t ox, int32_t oy, int32_t flipX,
                                  int32_t time)
    {
        cSwordTypeSubRec f;
        f.m_nPlace = place;
        f.m_nWidth = w, f.m_nHeight = h;
        f.m_nOffsetX = ox, f.m_nOffsetY = oy;
        f.m_bFlipX = flipX;
        f.m_nTime = time;
        return f;
    }
    cShot& Swing(cChara& owner, int8_t type, int8_t size = 1)
    {
        cEdShot def = Def(type);
        def.m_nSize = size;
        return Fire(def, cShotElement{}, &owner, kCmdKindSword);
    }
};

TEST_F(Swords, FramesFollowTheOwnerAndEnd)
{
    // The owner's screen rectangle is (180, 80)-(211, 111); the camera at 320.
    cChara& owner = Owner(500, 400, 1);
    cShot& s = Swing(owner, 0);
    EXPECT_EQ(s.m_bIsShot, 0);
    EXPECT_EQ(s.m_nW, 24);
    EXPECT_EQ(s.m_pTarget, nullptr);
    ASSERT_EQ(s.StepMove(), 0);
    // In front of an owner facing right, the mirrored x offset taken off.
    EXPECT_EQ(s.m_rcPos.left, 211 + 320 + 1 - 4);
    EXPECT_EQ(s.m_rcPos.top, 80 + 16 + 320 - 4 + 2);
    EXPECT_EQ(s.m_bRight, 1);
    owner.m_bRight = 0;
    s.StepMove();
    EXPECT_EQ(s.m_rcPos.left, 180 + 320 - 24 + 4);
    EXPECT_EQ(s.m_bRight, 0);

    // Frame 0 lasts 1 x 6 + 1 steps, frame 1 2 x 6 + 1; the swing ends after.
    for (int32_t i = 3; i <= 7; ++i) ASSERT_EQ(s.StepMove(), 0);
    EXPECT_EQ(s.m_nSwordFrame, 1);
    EXPECT_EQ(s.m_nStepCt, 0);
    EXPECT_EQ(s.StepMove(), 0);
    EXPECT_EQ(s.m_nW, 8);
    EXPECT_EQ(s.m_nH, 20);
    EXPECT_EQ(s.m_boxHit.nH, 20);
    EXPECT_EQ(s.m_rcPos.left, 180 + 16 + 320 - 4);
    EXPECT_EQ(s.m_rcPos.top, 80 + 320 - 20);
    for (int32_t i = 9; i <= 19; ++i) ASSERT_EQ(s.StepMove(), 0) << i;
    EXPECT_EQ(s.StepMove(), 1);

    // At N = 3 and size 2: 3 x 6 + 1 steps in frame 0, offsets doubled.
    UseSteps(3);
    cChara& big = Owner(500, 400, 1);
    cShot& s2 = Swing(big, 0, 2);
    s2.StepMove();
    EXPECT_EQ(s2.m_nW, 48);
    EXPECT_EQ(s2.m_nBaseW, 24);
    EXPECT_EQ(s2.m_rcPos.left, 211 + 320 + 1 - 8);
    EXPECT_EQ(s2.m_rcPos.top, 80 + 16 + 320 - 8 + 4);
    for (int32_t i = 2; i <= 19; ++i) s2.StepMove();
    EXPECT_EQ(s2.m_nSwordFrame, 1);
}

TEST_F(Swords, AnchorsOwnerGoneAndTypesWithoutFrames)
{
    struct Case {
        int8_t type;
        int32_t ownerRight, x, y, right;
    };
    const Case cases[] = {
        {2, 1, 180 + 320 - 24, 412, 0},      {2, 0, 211 + 320 + 1, 412, 1},  // behind: facing turned
        {3, 1, 180 + 16 + 320 - 12, 392, 1}, {4, 0, 504, 111 + 320 + 1, 0},   // above, below
        {5, 1, 211 + 320 + 1, 412, 1},       {5, 0, 180 + 320 - 24, 412, 0},  // unknown: in front
    };
    for (const Case& c : cases) {
        cChara& owner = Owner(500, 400, c.ownerRight);
        cShot& s = Swing(owner, c.type);
        ASSERT_EQ(s.StepMove(), 0);
        EXPECT_EQ(s.m_rcPos.left, c.x) << int{c.type} << " " << c.ownerRight;
        EXPECT_EQ(s.m_rcPos.top, c.y) << int{c.type};
        EXPECT_EQ(s.m_bRight, c.right) << int{c.type};
    }

    // The owner goes: the swing ends on its next step.
    cChara& owner = Owner();
    cShot& s = Swing(owner, 0);
    EXPECT_EQ(s.StepMove(), 0);
    CharaList.remove_if([&](const cChara& c) { return &c == &owner; });
    EXPECT_EQ(s.m_pOwner, nullptr);
    EXPECT_EQ(s.StepMove(), 1);

    // No frames: a shot-sized swing that ends at once. A type past the list
    // is reported and plays type 0.
    cShot& empty = Swing(Owner(), 1);
    EXPECT_EQ(empty.m_nW, 16);
    EXPECT_EQ(empty.StepMove(), 1);
    EXPECT_EQ(m_env->Closes(), 0);
    cShot& bad = Swing(Owner(), 40);
    EXPECT_EQ(bad.m_nW, 24);
    EXPECT_EQ(bad.StepMove(), 0);
    EXPECT_GE(m_env->Closes(), 1);
}

TEST_F(Shots, ListsAndBackReferencesStayConsistent)
{
    cChara& a = Owner();
    cChara& b = Owner();
    cChara& target = Owner(900, 400);
    SetTarget(a, 0, target);
    SetTarget(b, 0, target);
    const int8_t kinds[] = {0, 3, 6, 1};
    std::vector<cShot*> fired;
    for (int32_t i = 0; i < 300; ++i) {
        cEdShot def = Def(kinds[i % 4]);
        def.m_nGroup = static_cast<int8_t>(i % 8);
        fired.push_back(&Fire(def, At(500, 400, 1, 0), i % 3 ? &a : &b));
        EXPECT_EQ(fired.back()->m_nId, i);
    }
    // Only the two target-following kinds keep their target.
    EXPECT_EQ(target.m_vShotRefBy.size(), 150u);
    EXPECT_EQ(a.m_vShotRefBy.size() + b.m_vShotRefBy.size(), 300u);

    auto check = [&](const std::set<cShot*>& live) {
        for (int32_t g = 0; g < 8; ++g) {
            std::vector<cShot*> expected;
            for (cShot* s : fired)
                if (live.count(s) && s->m_nGroup == g) expected.push_back(s);
            const std::list<cShot*>& list = Game().m_vGroupWork.At(g);
            ASSERT_EQ(std::vector<cShot*>(list.begin(), list.end()), expected) << g;
        }
        for (cChara* c : {&a, &b, &target}) {
            std::multiset<std::pair<cShot*, int32_t>> refs, expected;
            for (const cShotRef& r : c->m_vShotRefBy) refs.insert({r.pObj, r.nKind});
            for (cShot* s : live) {
                if (s->m_pOwner == c) expected.insert({s, kShotRefOwner});
                if (s->m_pTarget == c) expected.insert({s, kShotRefTarget});
            }
            ASSERT_EQ(refs, expected);
        }
        ASSERT_EQ(Game().m_lstShot.size(), live.size());
    };

    std::set<cShot*> live(fired.begin(), fired.end());
    std::vector<cShot*> order = fired;
    std::shuffle(order.begin(), order.end(), std::mt19937(34));
    for (size_t i = 0; i < order.size(); ++i) {
        cShot* victim = order[i];
        auto it = std::find_if(Game().m_lstShot.begin(), Game().m_lstShot.end(),
                               [&](const cShot& s) { return &s == victim; });
        EraseShot(Game(), it);
        live.erase(victim);
        check(live);
        // Half way, the target dies first and lets go of the shots.
        if (i == order.size() / 2) {
            target.Detach();
            for (cShot* s : live) ASSERT_EQ(s->m_pTarget, nullptr);
            check(live);
        }
    }
    EXPECT_TRUE(a.m_vShotRefBy.empty());

    // A thousand shots of one owner leaving in one go.
    for (int32_t i = 0; i < 1000; ++i) Fire(Def(), At(500, 400, 1, 0), &a);
    for (auto it = Game().m_lstShot.begin(); it != Game().m_lstShot.end();) it = EraseShot(Game(), it);
    EXPECT_TRUE(a.m_vShotRefBy.empty());
    EXPECT_TRUE(Game().m_vGroupWork.At(0).empty());
}

TEST_F(Shots, DamagedDefinitionsStayHarmless)
{
    // Kinds outside the ten fly straight.
    for (const int8_t kind : {10, 42, -1}) {
        cShot& s = Fire(Def(kind), At(500, 400, 2, 1));
        for (int32_t i = 0; i < 5; ++i) Step(s);
        EXPECT_EQ(s.m_rcPos.left, 510) << int{kind};
        EXPECT_EQ(s.m_rcPos.top, 405) << int{kind};
    }
    // A bad object group is reported and uses group 0.
    cEdShot def = Def();
    def.m_nGroup = 99;
    cShot& s = Fire(def, At(500, 400, 1, 0));
    EXPECT_EQ(Game().m_vGroupWork.At(0).back(), &s);
    EXPECT_GE(m_env->Closes(), 1);
    // Homing with speed 0: no steps, no division by zero, no NaN.
    cPlayer& hero = Heroes.emplace_back();
    Place(hero, 0, 522, 432);
    cEdShot homing = Def(4);
    homing.m_nMoveParam[0] = 3;
    homing.m_nMoveParam[1] = 9;
    cShot& h = Fire(homing, At(500, 400, 1, 0));
    for (int32_t i = 0; i < 5; ++i) Step(h);
    EXPECT_TRUE(std::isfinite(h.m_rcPos.left));
    EXPECT_EQ(h.m_nChangeStep, 0);
    EXPECT_EQ(h.m_bDone, 1);
}

}  // namespace
