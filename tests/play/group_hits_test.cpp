// The group hits of one logic sub-step (shots against characters, bodies
// against bodies, shots against shots) and the hero's pick-up of items.
#include <functional>
#include <string>
#include <utility>

#include "hit_fixture.h"
#include "play/stage_setup.h"
#include "stage/item_def.h"

namespace {

using hittest::cTrig;
using hittest::gSounds;
using hittest::gTrigs;

// These are the values as they reach gSounds through WM_USER_PLAY_SE. An item's own take sound n
// arrives as 16 + n, so it cannot be mixed up with these two.
constexpr WPARAM kSeHit = 7;
constexpr WPARAM kSeKilled = 9;

class GroupHits : public hittest::HitScene {};

// Compares the whole trigger list of one call under all four pairs of the two compatibility
// settings. The HP in each entry dates the damage: character 1 still has 10 at kind 20 and has 9
// at kind 18, so its damage falls between the two.
TEST_F(GroupHits, TriggerSequenceOfOneCall)
{
    // Hero 0 (group 0) and characters 1 (group 1) and 2 (group 2) all on one
    // spot, each of power 1 and 10 HP. The hero's piercing shot reports its
    // hits to the hero's flows of group 3; character 1's shot has no effect.
    const std::vector<cTrig> pass1 = {
        {7, 1, 0, 0, 10}, {20, 0, 1, 3, 10}, {1, 1, 0, 0, 10}, {18, 0, 1, 3, 9},
        {7, 2, 0, 0, 10}, {20, 0, 2, 3, 10}, {1, 2, 0, 0, 10}, {18, 0, 2, 3, 9},
    };
    // The partner's HP shows whether its own damage came before the events.
    const std::vector<cTrig> bodiesEventsAtOnce = {
        {4, 0, 1, 0, 9}, {4, 1, 0, 0, 10}, {1, 0, 1, 0, 9}, {1, 1, 0, 0, 9},
        {4, 0, 2, 0, 9}, {4, 2, 0, 0, 9},  {1, 0, 2, 0, 9}, {1, 2, 0, 0, 8},
        {4, 1, 2, 0, 8}, {4, 2, 1, 0, 8},  {1, 1, 2, 0, 8}, {1, 2, 1, 0, 7},
    };
    // Differs from the list above only in the first kind 1 entry of each pair: the partner's HP
    // there is 8, 8, 7 instead of 9, 9, 8. Here both bodies have lost their HP before either event
    // is raised.
    const std::vector<cTrig> bodiesEventsAfter = {
        {4, 0, 1, 0, 9}, {4, 1, 0, 0, 10}, {1, 0, 1, 0, 8}, {1, 1, 0, 0, 9},
        {4, 0, 2, 0, 9}, {4, 2, 0, 0, 9},  {1, 0, 2, 0, 8}, {1, 2, 0, 0, 8},
        {4, 1, 2, 0, 8}, {4, 2, 1, 0, 8},  {1, 1, 2, 0, 7}, {1, 2, 1, 0, 7},
    };
    for (const int32_t a : {0, 1}) {
        for (const int32_t b : {0, 1}) {
            SCOPED_TRACE("763a " + std::to_string(a) + ", 763b " + std::to_string(b));
            // Set inside the loops because the SetUp at the end of each round puts both settings
            // back to 0.
            SysData.m_nCompat763a = a;
            SysData.m_nCompat763b = b;
            cPlayer& hero = AddHero(0, 400, 300);
            cChara& one = AddChara(1, 1, 1, 400, 300);
            AddChara(2, 2, 1, 400, 300);
            cEdShot piercing = ShotDef(0, 1);
            piercing.m_bPierce = 1;
            // With this flag on, each victim of the shot raises kinds 20 and 18 for the shooter
            // too, next to the victim's own kinds 7 and 1.
            piercing.m_bAttackTrigger = 1;
            piercing.m_nAttackFlowId = 3;
            AddTestShot(10, &hero, piercing, 400, 300);
            AddTestShot(11, &one, ShotDef(1, 0), 400, 300);

            gTrigs.clear();
            EXPECT_EQ(Game().GroupHits(CharaList), 0);
            std::vector<cTrig> want = pass1;
            // Without effect the shot stops at its first victim and vanishes
            // (763b 0), or only touches both and stays (763b 1).
            want.push_back({7, 0, 1, 0, 9});
            // The 9 is the HP of character 1, the shot's owner: the hero's piercing shot had hit
            // it before its own shot was tried, so the shots of group 0 come first.
            if (b) want.push_back({7, 2, 1, 0, 9});
            const auto& bodies = a ? bodiesEventsAtOnce : bodiesEventsAfter;
            want.insert(want.end(), bodies.begin(), bodies.end());
            EXPECT_EQ(gTrigs, want);
            // The piercing shot outlives its two victims under either setting; only character 1's
            // shot depends on 763b.
            EXPECT_EQ(ShotCount(), b ? 2u : 1u);
            EXPECT_EQ(GroupShots(1), b ? 1u : 0u);
            EXPECT_EQ(Game().m_bHitsRunning, 0);
            // Each round needs an empty scene. Ending on SetUp keeps the calls paired, since
            // googletest runs TearDown once more after the test body.
            TearDown();
            SetUp();
        }
    }
}

// Whether a shot touches and whether it does anything are separate questions. A running timer
// turns away a shot that has an effect, but not one without; status 2 turns away even a shot with
// power while no timer runs.
TEST_F(GroupHits, ShotEffectAgainstInvincibility)
{
    // invincibleSteps and invincibleAfter count logic steps before and after the call; status goes
    // into the character's definition. A touch is seen as trigger 7, and hitSounds tells a full
    // hit from a mere touch.
    struct Case {
        const char* what;
        int32_t power, invincibleSteps, status, compat763b;
        bool touched;
        int32_t hpAfter;
        int32_t hitSounds;
        int32_t invincibleAfter;
    };
    // Stage.m_nCharaInvincible 5 at N steps per frame.
    const int32_t steps = 5 * Stage.m_nSubSteps;
    const Case cases[] = {
        {"a shot with power skips a running timer", 1, 3, 0, 0, false, 10, 0, 3},
        {"a shot without effect still touches it", 0, 3, 0, 0, true, 10, 1, 3},
        {"without effect under 763b 1 it only touches", 0, 0, 0, 1, true, 10, 0, 0},
        {"the timer's last step still guards", 1, 1, 0, 0, false, 10, 0, 1},
        {"an effect starts the timer", 1, 0, 0, 0, true, 9, 1, steps},
        {"status 1 is touched and keeps its HP", 1, 0, 1, 0, true, 10, 1, steps},
        {"status 2 lets shots pass", 1, 0, 2, 0, false, 10, 0, 0},
    };
    Stage.m_nCharaInvincible = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SysData.m_nCompat763b = c.compat763b;
        cPlayer& hero = AddHero(0, 100, 100);
        cChara& victim = AddChara(1, 1, 1, 400, 300);
        // Two fields share this name: the one on the character is the running timer, the one in
        // m_Def is the fixed status 0, 1 or 2.
        victim.m_nInvincible = c.invincibleSteps;
        victim.m_Def.m_nInvincible = static_cast<uint8_t>(c.status);
        // The shot covers 410 to 425 by 310 to 325, inside the victim's 400 to 431 by 300 to 331.
        // The hero stands far off, so no body touch can change the victim's HP.
        AddTestShot(10, &hero, ShotDef(0, c.power), 410, 310);
        EXPECT_EQ(Game().GroupHits(CharaList), 0);
        EXPECT_EQ(Trigs(7).size(), c.touched ? 1u : 0u);
        EXPECT_EQ(victim.m_nHp, c.hpAfter);
        EXPECT_EQ(Count(kSeHit), c.hitSounds);
        // The call starts the timer but does not run it down: a timer of 3 going in is still 3
        // coming out.
        EXPECT_EQ(victim.m_nInvincible, c.invincibleAfter);
        TearDown();
        SetUp();
        // SetUp has just zeroed the setting; without this line the later cases would start no
        // timer.
        Stage.m_nCharaInvincible = 5;
    }
    // TearDown leaves this field alone, so a later test outside this fixture would otherwise
    // inherit the 5.
    Stage.m_nCharaInvincible = 0;
}

// A body meets a guarded character as long as a step of its guard is left:
// the general timer, or the entry for that attacker.
TEST_F(GroupHits, ABodyGuardHoldsToItsLastStep)
{
    // guardFrom is the id of the attacker guarded against, and -1 adds no entry. guardSteps is the
    // number of steps that entry has left.
    struct Case {
        const char* what;
        int32_t timer, guardFrom, guardSteps;
        int32_t hpAfter;
    } cases[] = {
        {"one step of the timer left", 1, -1, 0, 10},
        {"the timer run out", 0, -1, 0, 9},
        {"one step left against this attacker", 0, 2, 1, 10},
        {"a guard against another attacker", 0, 7, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddHero(0, 100, 100);
        cChara& guarded = AddChara(1, 1, 1, 400, 300);
        AddChara(2, 2, 1, 400, 300);
        // Only character 2 deals damage, so the 10 or 9 HP of the guarded one is the whole result.
        guarded.m_Def.m_nPower = 0;
        guarded.m_nInvincible = c.timer;
        // The attacker below has id 2. An entry {2, 1} stops its 1 damage, while {7, 1} does not
        // and leaves 9 HP.
        if (c.guardFrom >= 0) guarded.m_lstInvincibleFrom.push_back({c.guardFrom, c.guardSteps});
        EXPECT_EQ(Game().GroupHits(CharaList), 0);
        EXPECT_EQ(guarded.m_nHp, c.hpAfter);
        TearDown();
        SetUp();
    }
}

// Boxes that share an edge meet; one dot further apart they do not. Each
// pass and the pick-up, on all four sides.
TEST_F(GroupHits, TouchingEdgesMeetAndADotApartDoesNot)
{
    // dx and dy give the direction from the fixed box to the moved one; one of them is 0 on each
    // side.
    struct Side {
        const char* name;
        int dx, dy;
    };
    const Side sides[] = {{"right", 1, 0}, {"left", -1, 0}, {"below", 0, 1}, {"above", 0, -1}};
    // The top-left of a w x h box beside the box of fw x fh at (400, 300),
    // on its edge (gap 0) or gap dots off it.
    auto beside = [](const Side& s, double fw, double fh, double w, double h, int gap) {
        // Starts centred on the fixed box, and the lines below replace one axis only. A 16 box
        // beside a 32 box on the right keeps y = 300 + (32 - 16) / 2 = 308, so the two overlap
        // fully on the other axis.
        double x = 400 + (fw - w) / 2, y = 300 + (fh - h) / 2;
        // Right and bottom edges belong to the box, hence the 1. A 32 box at 400 ends at 431: gap
        // 0 puts the other at 431, on the shared dot, and gap 1 at 432.
        if (s.dx > 0) x = 400 + fw - 1 + gap;
        // For a 16 box, gap 0 gives 400 - 16 + 1 = 385, whose last dot 385 + 15 is 400, the first
        // dot of the fixed box.
        if (s.dx < 0) x = 400 - w + 1 - gap;
        if (s.dy > 0) y = 300 + fh - 1 + gap;
        if (s.dy < 0) y = 300 - h + 1 - gap;
        return std::pair{x, y};
    };
    struct Pass {
        const char* name;
        // Builds its own scene with the moved box at the given corner, runs one call and tells
        // whether the two met. It leaves the scene filled, so the caller has to reset it before
        // the next use.
        std::function<bool(std::pair<double, double>)> meets;
        // fw and fh are the size of the fixed box, w and h of the moved one. They must match what
        // the function builds, or the gap is measured from the wrong edge.
        double fw, fh, w, h;
    };
    const Pass passes[] = {
        {"a shot and a character",
         [this](std::pair<double, double> at) {
             cPlayer& hero = AddHero(0, 100, 100);
             AddChara(1, 1, 1, 400, 300);
             AddTestShot(10, &hero, ShotDef(0, 1), at.first, at.second);
             Game().GroupHits(CharaList);
             return Trigs(7).size() == 1;
         },
         32, 32, 16, 16},
        {"two bodies",
         [this](std::pair<double, double> at) {
             AddHero(0, 100, 100);
             AddChara(1, 1, 1, 400, 300).m_Def.m_nPower = 0;
             AddChara(2, 2, 1, at.first, at.second).m_Def.m_nPower = 0;
             Game().GroupHits(CharaList);
             // One meeting raises kind 4 twice, once from each body's side.
             return Trigs(4).size() == 2;
         },
         32, 32, 32, 32},
        {"two shots",
         [this](std::pair<double, double> at) {
             AddHero(0, 100, 100);
             // The meeting is read from its outcome: strength 3 loses to strength 5, so group 1 is
             // empty exactly when the boxes met.
             cEdShot weak = ShotDef(1, 0), strong = ShotDef(2, 0);
             weak.m_bShotHit = strong.m_bShotHit = 1;
             weak.m_nVanish = 3;
             strong.m_nVanish = 5;
             AddTestShot(10, nullptr, weak, 400, 300);
             AddTestShot(11, nullptr, strong, at.first, at.second);
             Game().GroupHits(CharaList);
             return GroupShots(1) == 0;
         },
         16, 16, 16, 16},
        {"the hero and an item",
         [this](std::pair<double, double> at) {
             // AddHero makes the pick-up box equal to the 32 x 32 body, so the edge arithmetic is
             // the same as for bodies.
             cPlayer& hero = AddHero(0, 400, 300);
             cItem& it = ItemList.emplace_back();
             it.m_nId = 1;
             // An item without a graphic cannot be taken, as TakingAnItem shows, so the item gets
             // one here.
             it.m_nChip = it.m_Def.m_nChip = 5;
             it.m_Def.m_nTakeKind = kTakeOnce;
             it.m_Def.m_bTakeMessage = 0;
             it.m_bActive = 1;
             it.m_rcPos = {at.first, at.second, at.first + 15, at.second + 15};
             Game().PickUpItems(hero);
             return Trigs(8).size() == 1;
         },
         32, 32, 16, 16},
    };
    for (const Pass& p : passes) {
        for (const Side& s : sides) {
            for (const int gap : {0, 1}) {
                SCOPED_TRACE(std::string(p.name) + ", " + s.name + (gap ? ", a dot apart" : ", touching"));
                // Four passes on four sides with two gaps make 32 scenes, and only the 16 with gap
                // 0 may meet.
                EXPECT_EQ(p.meets(beside(s, p.fw, p.fh, p.w, p.h, gap)), gap == 0);
                TearDown();
                SetUp();
            }
        }
    }
}

// Calls GroupHits three times on an unmoved scene. SetUp leaves the invincibility time at 0, so it
// is the shot's own rules, not a guard on the victim, that hold the touches to one.
TEST_F(GroupHits, ShotsUsedUpOrHittingOnce)
{
    struct Case {
        const char* what;
        int8_t pierce, pierceSolid;
        bool sword, solidVictim;
        int32_t touchesOverThreeCalls;
        size_t shotsLeft;
    };
    // The two pierce flags do not include each other: with m_bPierce alone a solid victim uses the
    // shot up, and it takes m_bPierceBlock to pass one.
    const Case cases[] = {
        {"an ordinary shot vanishes on its hit", 0, 0, false, false, 1, 0},
        {"a piercing shot hits each character once", 1, 0, false, false, 1, 1},
        {"a sword hits once per swing and stays", 0, 0, true, false, 1, 1},
        {"piercing ordinary characters only, a solid one uses it up", 1, 0, false, true, 1, 0},
        {"piercing solid characters", 0, 1, false, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cPlayer& hero = AddHero(0, 100, 100);
        cChara& victim = AddChara(1, 1, 1, 400, 300);
        victim.m_Def.m_bBlockChara = c.solidVictim ? 1 : 0;
        victim.MirrorDef();
        cEdShot def = ShotDef(0, 1);
        def.m_bPierce = c.pierce;
        def.m_bPierceBlock = c.pierceSolid;
        cShot& s = AddTestShot(10, &hero, def, 410, 310);
        // A cleared m_bIsShot is the sword case: the object stays after its hit although neither
        // pierce flag is set.
        if (c.sword) s.m_bIsShot = 0;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Game().GroupHits(CharaList), 0);
        EXPECT_EQ(static_cast<int32_t>(Trigs(7).size()), c.touchesOverThreeCalls);
        EXPECT_EQ(ShotCount(), c.shotsLeft);
        // A shot is held both in the scene's list and in its group's work list, so a vanished one
        // has to leave both.
        EXPECT_EQ(GroupShots(0), c.shotsLeft);
        TearDown();
        SetUp();
    }
}

// A shot remembers whom it has hit by the character's id, not by its address, because a new
// character may be built where an old one was.
TEST_F(GroupHits, AHitListNeverMatchesANewObjectInAnOldPlace)
{
    cPlayer& hero = AddHero(0, 100, 100);
    cChara& victim = AddChara(1, 1, 1, 400, 300);
    cEdShot def = ShotDef(0, 1);
    // Piercing keeps the shot alive after the first hit; otherwise the later calls would have
    // nothing to test.
    def.m_bPierce = 1;
    AddTestShot(10, &hero, def, 410, 310);
    EXPECT_EQ(Game().GroupHits(CharaList), 0);
    // Same shot, same victim: the second call adds no touch.
    EXPECT_EQ(Game().GroupHits(CharaList), 0);
    EXPECT_EQ(Trigs(7).size(), 1u);
    // A character built where the one hit lived is another character.
    victim.m_nId = 7;
    EXPECT_EQ(Game().GroupHits(CharaList), 0);
    ASSERT_EQ(Trigs(7).size(), 2u);
    EXPECT_EQ(Trigs(7)[1].obj, 7);
}

// Each body has 1 HP and power 1, so each kills the other. If the first death were handled before
// the second damage, the sound order hit, killed, killed would break.
TEST_F(GroupHits, BodiesDealBothDamagesBeforeEitherDeath)
{
    SaveData.m_nScore = 0;
    cChara& p = AddChara(1, 1, 1, 400, 300, 1);
    cChara& r = AddChara(2, 2, 1, 400, 300, 1);
    p.m_Def.m_nGetsc = 10;
    r.m_Def.m_nGetsc = 20;
    AddHero(0, 100, 100);
    EXPECT_EQ(Game().GroupHits(CharaList), 0);
    EXPECT_EQ(p.m_nHp, 0);
    EXPECT_EQ(r.m_nHp, 0);
    EXPECT_EQ(p.m_bDying, 1);
    EXPECT_EQ(r.m_bDying, 1);
    // Both kills pay although the killers die in the same touch: 10 + 20.
    EXPECT_EQ(SaveData.m_nScore, 30);
    // The pair makes one hit sound, not one for each body, followed by a sound for each death.
    EXPECT_EQ(gSounds, (std::vector<WPARAM>{kSeHit, kSeKilled, kSeKilled}));
}

TEST_F(GroupHits, BodiesThatTakeNoPartTouchNoOne)
{
    // Three groups on one spot: the one of group 1 takes no part in some way
    // (as the first or the second of its pairs); the other two still touch.
    struct Case {
        const char* what;
        // Applied after the scene is complete, so the first case, which changes nothing, proves
        // that the same scene gives all six touches.
        void (*spoil)(cChara&);
        bool takesPart;
    };
    const Case cases[] = {
        {"taking part", [](cChara&) {}, true},
        {"dying", [](cChara& c) { c.m_bDying = 1; }, false},
        {"inactive", [](cChara& c) { c.m_bActive = 0; }, false},
        {"off screen", [](cChara& c) { c.m_bOnScreen = 0; }, false},
        {"solid",
         [](cChara& c) {
             c.m_Def.m_bBlockChara = 1;
             c.MirrorDef();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp turns this off, so each round has to turn it on again for the off screen case.
        Stage.m_bOnScreenOnly = 1;
        cPlayer& hero = AddHero(0, 400, 300);
        cChara& spoilt = AddChara(1, 1, 1, 400, 300);
        AddChara(2, 2, 1, 400, 300);
        hero.m_Def.m_nPower = 0;
        for (cChara& o : CharaList) o.m_Def.m_nPower = 0;
        c.spoil(spoilt);
        EXPECT_EQ(Game().GroupHits(CharaList), 0);
        std::vector<std::pair<int32_t, int32_t>> touches;
        for (const cTrig& t : Trigs(4)) touches.emplace_back(t.obj, t.partner);
        using tPairs = std::vector<std::pair<int32_t, int32_t>>;
        // Pairs run by group, 0 with 1, 0 with 2, then 1 with 2, and the lower group's side is
        // reported first.
        const tPairs all = {{0, 1}, {1, 0}, {0, 2}, {2, 0}, {1, 2}, {2, 1}};
        const tPairs rest = {{0, 2}, {2, 0}};
        EXPECT_EQ(touches, c.takesPart ? all : rest);
        TearDown();
        SetUp();
    }
}

// The return value tells the caller how the call ended: 2 here for a killed hero, 1 in the item
// test for a stage clear, and 0 when play simply goes on.
TEST_F(GroupHits, AKilledHeroEndsTheCallAfterBothDamages)
{
    cPlayer& hero = AddHero(0, 400, 300, 1);
    cChara& r = AddChara(1, 1, 1, 400, 300, 1);
    // Starts at -1 so that a call which raises no trigger is not mistaken for one that raised it
    // with the flag at 0.
    int32_t flagDuringCall = -1;
    static int32_t* sFlag;
    // The lambda below captures nothing, so the static pointer leads it to this local. TearDown
    // runs after the local is gone and clears the hook as its first act.
    sFlag = &flagDuringCall;
    hittest::gTrigs.clear();
    // Takes the place of the fixture's recorder, so gTrigs stays empty for the rest of this test.
    lpTriggerTrace = [](const cCharaBase&, int32_t, const cCharaBase*, int32_t) {
        *sFlag = GameScene()->m_bHitsRunning;
    };
    EXPECT_EQ(Game().GroupHits(CharaList), 2);
    EXPECT_EQ(flagDuringCall, 1);
    EXPECT_EQ(Game().m_bHitsRunning, 0);  // cleared on the early return too
    EXPECT_EQ(hero.m_nHp, 0);
    // The dying hero's own power 1 still lands: both damages come before the call ends.
    EXPECT_EQ(r.m_nHp, 0);
    // The hero's side: the hero death sequence takes over; the character's
    // death is not handled in this call.
    EXPECT_EQ(hero.m_bDying, 0);
    EXPECT_EQ(r.m_bDying, 0);
    EXPECT_EQ(Count(kSeKilled), 0);
}

// Strength is compared only when both shots take part. If one does, it vanishes whatever the
// numbers: 9 against a bystander's 0 is lost too.
TEST_F(GroupHits, ShotsAgainstShots)
{
    struct Case {
        const char* what;
        int8_t inA, strengthA, inB, strengthB;
        bool removedA;
        bool aLeft, bLeft;
    };
    const Case cases[] = {
        {"the weaker of 3 and 5 vanishes", 1, 3, 1, 5, false, false, true},
        {"the weaker on the other side", 1, 5, 1, 3, false, true, false},
        {"equal strengths both vanish", 1, 4, 1, 4, false, false, false},
        {"only the one taking part vanishes", 1, 9, 0, 0, false, false, true},
        {"only the one taking part vanishes (B)", 0, 0, 1, 1, false, true, false},
        {"neither takes part", 0, 0, 0, 0, false, true, true},
        {"a marked shot is swept and meets nothing", 1, 9, 1, 1, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddHero(0, 100, 100);
        cEdShot da = ShotDef(1, 0), db = ShotDef(2, 0);
        da.m_bShotHit = c.inA, da.m_nVanish = c.strengthA;
        db.m_bShotHit = c.inB, db.m_nVanish = c.strengthB;
        // Off screen: shots meet shots anyway.
        cShot& a = AddTestShot(10, nullptr, da, 2000, 900);
        // The first shot spans 2000 to 2015 by 900 to 915 and this one 2008 to 2023 by 905 to 920,
        // so they overlap.
        cShot& b = AddTestShot(11, nullptr, db, 2008, 905);
        a.m_bOnScreen = b.m_bOnScreen = 0;
        Stage.m_bOnScreenOnly = 1;
        // With strength 9 against 1 this shot would win. That the other one survives shows that
        // the marked shot was swept before the shots were compared.
        if (c.removedA) Game().MarkShotRemoved(a);
        EXPECT_EQ(Game().GroupHits(CharaList), 0);
        EXPECT_EQ(GroupShots(1), c.aLeft ? 1u : 0u);
        EXPECT_EQ(GroupShots(2), c.bLeft ? 1u : 0u);
        EXPECT_EQ(ShotCount(), (c.aLeft ? 1u : 0u) + (c.bLeft ? 1u : 0u));
        TearDown();
        SetUp();
    }
}

TEST_F(GroupHits, AShotVanishedByABodyTouchGoesAtTheNextSweep)
{
    // The touch of the two bodies makes the character's shots vanish. The
    // call has swept its marked shots by then: the shot stays, marked, until
    // the next call.
    cPlayer& hero = AddHero(0, 400, 300);
    cChara& c = AddChara(1, 1, 1, 400, 300);
    hero.m_Def.m_nPower = c.m_Def.m_nPower = 0;
    // Far from both bodies, so it can hit nothing and only RemoveOwnShots can end it.
    AddTestShot(10, &c, ShotDef(1, 0), 2000, 900).m_bActive = 1;
    // Kind 4 is raised in the body pass, which puts the removal after this call's sweep.
    // CharaList.front() is the character added above.
    lpTriggerTrace = [](const cCharaBase& who, int32_t kind, const cCharaBase*, int32_t) {
        if (kind == 4 && who.m_nId == 1) CharaList.front().RemoveOwnShots();
    };
    EXPECT_EQ(Game().GroupHits(CharaList), 0);
    ASSERT_EQ(ShotCount(), 1u);
    EXPECT_EQ(Game().m_lstShot.front().m_bRemoved, 1);
    // Without the hook the second call's body touch marks nothing, so the shot goes because of the
    // mark from the first call.
    lpTriggerTrace = nullptr;
    EXPECT_EQ(Game().GroupHits(CharaList), 0);
    EXPECT_EQ(ShotCount(), 0u);
    EXPECT_EQ(GroupShots(1), 0u);
}

// K is the hit level and N the sub-steps of a frame. With K = 2 and N = 5 shots hit on sub-steps 1
// and 3; K = 0 or K = N means every sub-step.
TEST_F(GroupHits, ShotsHitCharactersOnTheScheduledSubSteps)
{
    struct Case {
        int32_t k, n;
        std::vector<int32_t> hitSubSteps;
    };
    const Case cases[] = {
        {2, 5, {1, 3}},
        {0, 5, {1, 2, 3, 4, 5}},
        {5, 5, {1, 2, 3, 4, 5}},
        {3, 4, {1, 2, 3}},
        {1, 3, {1}},
    };
    SysData.m_nCompat763b = 1;  // shots without effect only touch, and stay
    for (const Case& c : cases) {
        SCOPED_TRACE("K " + std::to_string(c.k) + ", N " + std::to_string(c.n));
        AddHero(0, 100, 100);
        AddChara(1, 1, 1, 400, 300);
        // One shot serves all N calls: a shot that only touches is not held to one touch per
        // victim, so each scheduled sub-step raises a new trigger 7.
        AddTestShot(10, nullptr, ShotDef(0, 0), 410, 310);
        Stage.m_nHitLevel = c.k;
        const std::vector<int32_t> schedule = GroupHitSchedule(c.k, c.n);
        // GroupHits goes by the scene's own list of sub-steps, so the schedule has to be stored
        // there, not just the level in Stage.
        Game().m_vGroupHitStep.assign(schedule.begin(), schedule.end());
        std::vector<int32_t> hit;
        for (int32_t b = 1; b <= c.n; ++b) {
            // Sub-steps count from 1, as in the schedule.
            Game().m_nSubStep = b;
            const size_t before = Trigs(7).size();
            Game().GroupHits(CharaList);
            if (Trigs(7).size() > before) hit.push_back(b);
        }
        EXPECT_EQ(hit, c.hitSubSteps);
        TearDown();
        SetUp();
        SysData.m_nCompat763b = 1;
    }
}

TEST_F(GroupHits, AShotGivesItsItemToTheFirstHero)
{
    // Stage item 1: its sound 4 and a stage clear.
    cItemDef item;
    item.m_nChip = 3;
    item.m_nTakeSound = 4;
    item.m_bTakeMessage = 0;
    // Index 0 stays a default entry; the shot refers to index 1.
    Stage.m_vecItemPal.assign(2, cItemDef{});
    Stage.m_vecItemPal[1] = item;
    AddHero(0, 100, 100);
    AddChara(1, 1, 1, 400, 300);
    // Power 0, so the item is all that this shot brings.
    cEdShot def = ShotDef(0, 0);
    def.m_nItemSrc = kPalStage;
    def.m_nItemIdx = 1;
    AddTestShot(10, nullptr, def, 410, 310);
    Stage.m_nCharaInvincible = 1;
    EXPECT_EQ(Game().GroupHits(CharaList), 0);
    EXPECT_EQ(Count(16 + 4), 1);
    // A shot with only an item has an effect: it started the timer.
    EXPECT_GT(CharaList.front().m_nInvincible, 0);
    EXPECT_EQ(ShotCount(), 0u);

    // List 1, kind 2 is the stage clear command, which makes the same hit end the call with 1.
    cFlowCmd clear;
    clear.m_nList = 1;
    clear.m_nKind = 2;
    clear.m_vecParam.assign(9, 0);
    Stage.m_vecItemPal[1].m_vecCmd.push_back(clear);
    // The first shot started the character's timer, which would turn this second shot away, as it
    // has an effect too.
    CharaList.front().m_nInvincible = 0;
    AddTestShot(11, nullptr, def, 410, 310);
    EXPECT_EQ(Game().GroupHits(CharaList), 1);
    // The stage clear leaves the call early, and the flag must be down on that path as well.
    EXPECT_EQ(Game().m_bHitsRunning, 0);
    Stage.m_nCharaInvincible = 0;
}

class PickUp : public hittest::HitScene {};

// Walks on, stays, walks off and walks on again. Kind 0 is taken at the first contact and leaves
// the list, kind 1 is taken at each new contact but not while the hero stays on it, and kind 2 is
// not taken at all.
TEST_F(PickUp, KindsWithSteppingOffAndBack)
{
    cPlayer& hero = AddHero(0, 400, 300);
    // Kinds 0, 1 and 2 with sounds 1, 2 and 3, all on one spot.
    for (int32_t kind = 0; kind < 3; ++kind) {
        cItem& it = ItemList.emplace_back();
        it.m_nId = kind + 1;
        it.m_nChip = 5;
        it.m_Def.m_nChip = 5;
        it.m_Def.m_nTakeKind = static_cast<uint8_t>(kind);
        it.m_Def.m_nTakeSound = static_cast<int16_t>(kind + 1);
        it.m_Def.m_bTakeMessage = 0;
        it.m_bActive = 1;
        // Spans 402 to 429, inside the hero's 400 to 431, and far from the other place at 100.
        it.m_rcPos = {402, 302, 429, 329};
    }
    auto stand = [&](bool on) {
        Place(hero, on ? 400 : 100, 300);
        // Place moves the body and attack boxes but not the pick-up box, which would stay at the
        // old spot.
        hero.m_boxPickUp = hero.m_boxBody;
        EXPECT_EQ(Game().PickUpItems(hero), 0);
    };
    stand(true);
    stand(true);
    stand(false);
    stand(true);
    EXPECT_EQ(Count(16 + 1), 1);  // taken once and gone
    EXPECT_EQ(Count(16 + 2), 2);  // once per contact
    EXPECT_EQ(Count(16 + 3), 0);  // never
    EXPECT_EQ(ItemList.size(), 2u);
    // Trigger 8 for every takeable item in contact, taken or not.
    EXPECT_EQ(Trigs(8).size(), 2u + 1u + 0u + 1u);

    // A new item built where the contact one was is a new contact.
    cItem& repeat = *std::next(ItemList.begin(), 0);
    ASSERT_EQ(repeat.m_Def.m_nTakeKind, 1);
    // The hero still stands on the item from the last call, so only the new id can make this a new
    // contact.
    repeat.m_nId = 40;
    stand(true);
    EXPECT_EQ(Count(16 + 2), 3);
}

// Tries the refusals one at a time, no graphic, no item, inactive, not takeable, and then a take
// that goes through.
TEST_F(PickUp, TakingAnItem)
{
    cPlayer& hero = AddHero(0, 400, 300);
    cItem item;
    item.m_Def.m_nTakeSound = 2;
    item.m_bActive = 1;
    // No graphic: no item.
    EXPECT_EQ(Game().TakeItem(&item, &hero), 0);
    EXPECT_EQ(Game().TakeItem(nullptr, &hero), 0);
    item.m_nChip = 1;
    item.m_bActive = 0;
    EXPECT_EQ(Game().TakeItem(&item, &hero), 0);
    item.m_bActive = 1;
    item.m_Def.m_nTakeKind = kTakeNever;
    EXPECT_EQ(Game().TakeItem(&item, &hero), 0);
    // None of the four refused takes may have made a sound.
    EXPECT_TRUE(gSounds.empty());
    item.m_Def.m_nTakeKind = kTakeOnce;
    cFlowCmd clear;
    clear.m_nList = 1;
    clear.m_nKind = 2;
    clear.m_vecParam.assign(9, 0);
    item.m_Def.m_vecCmd.push_back(clear);
    // The item's command clears the stage, and TakeItem hands that up as 1, the value GroupHits
    // returned for the shot's item.
    EXPECT_EQ(Game().TakeItem(&item, &hero), 1);
    EXPECT_EQ(gSounds, std::vector<WPARAM>{16 + 2});
}

}  // namespace
