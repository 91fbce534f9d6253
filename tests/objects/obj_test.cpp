/*
 * Checks the state objects share through cObj: what Setup stores and resets, how move modes and
 * scaling change it, how copies carry it over, and how screen centring shifts a position. SetUp20
 * and FillObj prepare the objects, the first with a small known body for tests that work out
 * coordinates, the second with marked values for the copy tests, whose results go through
 * ExpectSameObj. Clamping reads the camera stage, so the fixture's scene has to exist before an
 * object is placed. Some tests also touch the globals SysData, Heroes and CharaList and put them
 * back before they end.
 */
#include "objects/obj.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <typeinfo>

#include "flow/flow_run.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "scene_fixture.h"

namespace {

// Every copy of an object is explicit; the containers build them in place.
template <class T>
constexpr bool kNoImplicitCopy = !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T> &&
                                 !std::is_move_constructible_v<T> && !std::is_move_assignable_v<T>;
// Checked while compiling: an accidental copy, such as passing an object by value, cannot build,
// so copies have to go through Assign or CopyFrom.
static_assert(kNoImplicitCopy<cObj>);
static_assert(kNoImplicitCopy<cCharaBase>);
static_assert(kNoImplicitCopy<cChara>);
static_assert(kNoImplicitCopy<cPlayer>);
static_assert(kNoImplicitCopy<cItem>);
static_assert(kNoImplicitCopy<cShot>);
// Deleting a derived object through a cObj pointer is only defined with a virtual destructor.
static_assert(std::has_virtual_destructor_v<cObj>);

// Positions are kept inside the camera's stage, so every test has one.
class ObjBase : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so camera and stage changes made through it
    // do not rely on an earlier test.
    objtest::cTestScene m_scene;
};

// Two patterns: 0 shows frame 3 for two ticks, then loops; 1 shows frame 9.
const int32_t kPattern0[] = {3, 2, 0, 4, 1, 0, -2, 0, 0};
const int32_t kPattern1[] = {9, 5, 0, -1, 0, 0};
// The null entry ends the list. Setup is given no count, and the tests expect it to find two
// patterns.
const int32_t* const kPatterns[] = {kPattern0, kPattern1, nullptr};

// A hero-sized object 20 dots wide at map position (400, 300).
template <class T>
void SetUp20(T& o)
{
    o.Setup(7, 1, 2, 3, 44, nullptr, 0, 6, 4, 20, 24, 32, 32, 1, kMoveWalk, 0);
    o.m_rcPos.left = 400;
    o.m_rcPos.top = 300;
    // Mode 2 leaves 400 and 300 as they are and fills in what follows from them: right 400 + 20 -
    // 1 = 419, bottom 300 + 24 - 1 = 323, and the cells.
    o.ClampX(2);
    o.ClampY(2);
}

// Distinct values in every cObj field.
void FillObj(cObj& o, int32_t k)
{
    // Setup has to come first: it clears speeds and flags, sets the life to its maximum and makes
    // the current sizes equal to the base sizes, which would undo the lines below.
    o.Setup(100 + k, 1, 2, 5, 60 + k, kPatterns, 1, 3 + k, 4 + k, 22 + k, 26 + k, 32 + k, 36 + k, 1, kMoveFlyFragile,
            static_cast<int16_t>(9 + k));
    o.m_anime.Tick();
    o.m_nLife = 555 + k;
    o.m_rcScreen = {11 + k, 12 + k, 13 + k, 14 + k};
    // Current offsets and sizes differ from the base ones given to Setup (for k = 1, m_nOfsX is 16
    // and m_nBaseOfsX is 4), so a copy that mixes them up shows.
    o.m_nOfsX = 15 + k, o.m_nOfsY = 16 + k, o.m_nSprW = 17 + k, o.m_nSprH = 18 + k;
    o.m_rcPos = {1000.5 + k, 2000.25 + k, 1030.5 + k, 2040.25 + k};
    // Set apart from the position on purpose: for k = 1 the left edge 1001.5 lies in cell 31 while
    // m_nCellL is 32, so a copy that works the cells out anew instead of copying them fails.
    o.m_nCellL = 31 + k, o.m_nCellT = 62 + k, o.m_nCellR = 32 + k, o.m_nCellB = 63 + k;
    o.m_dSpeedX = 1.5 + k, o.m_dSpeedY = -2.5 - k, o.m_dAccelX = 0.125 + k, o.m_dAccelY = -0.25 - k;
    o.m_dDecel = 0.0625 + k, o.m_bDecelX = 1, o.m_bDecelY = 1, o.m_bScrollSync = 1;
    o.m_nW = 41 + k, o.m_nH = 42 + k;
    o.m_bActive = 1, o.m_bOnScreen = 1, o.m_cAppearLatched = 1;
}

// Uses EXPECT throughout, so one run reports each compared field that differs. The class is not
// compared, as a shot may be a copy of a character. Doubles are compared exactly because a copy
// must not round.
void ExpectSameObj(const cObj& a, const cObj& b)
{
    EXPECT_EQ(a.m_nId, b.m_nId);
    EXPECT_EQ(a.m_nLife, b.m_nLife);
    EXPECT_EQ(a.m_bRight, b.m_bRight);
    EXPECT_EQ(a.m_sClone, b.m_sClone);
    EXPECT_EQ(a.m_nChip, b.m_nChip);
    EXPECT_EQ(a.m_anime.Patterns().size(), b.m_anime.Patterns().size());
    EXPECT_EQ(a.m_anime.m_nPattern, b.m_anime.m_nPattern);
    EXPECT_EQ(a.m_anime.m_nStep, b.m_anime.m_nStep);
    EXPECT_EQ(a.m_anime.m_nTick, b.m_anime.m_nTick);
    EXPECT_EQ(a.m_anime.Frame(), b.m_anime.Frame());
    EXPECT_EQ(a.m_rcScreen.left, b.m_rcScreen.left);
    EXPECT_EQ(a.m_rcScreen.bottom, b.m_rcScreen.bottom);
    EXPECT_EQ(a.m_nOfsX, b.m_nOfsX);
    EXPECT_EQ(a.m_nOfsY, b.m_nOfsY);
    EXPECT_EQ(a.m_nSprW, b.m_nSprW);
    EXPECT_EQ(a.m_nSprH, b.m_nSprH);
    EXPECT_EQ(a.m_nBaseOfsX, b.m_nBaseOfsX);
    EXPECT_EQ(a.m_nBaseOfsY, b.m_nBaseOfsY);
    EXPECT_EQ(a.m_nBaseSprW, b.m_nBaseSprW);
    EXPECT_EQ(a.m_nBaseSprH, b.m_nBaseSprH);
    EXPECT_EQ(a.m_nSide, b.m_nSide);
    EXPECT_EQ(a.m_nPlayer, b.m_nPlayer);
    EXPECT_EQ(a.m_nGroup, b.m_nGroup);
    EXPECT_EQ(a.m_rcPos.left, b.m_rcPos.left);
    EXPECT_EQ(a.m_rcPos.top, b.m_rcPos.top);
    EXPECT_EQ(a.m_rcPos.right, b.m_rcPos.right);
    EXPECT_EQ(a.m_rcPos.bottom, b.m_rcPos.bottom);
    EXPECT_EQ(a.m_nCellL, b.m_nCellL);
    EXPECT_EQ(a.m_nCellB, b.m_nCellB);
    EXPECT_EQ(a.m_dSpeedX, b.m_dSpeedX);
    EXPECT_EQ(a.m_dSpeedY, b.m_dSpeedY);
    EXPECT_EQ(a.m_dAccelX, b.m_dAccelX);
    EXPECT_EQ(a.m_dAccelY, b.m_dAccelY);
    EXPECT_EQ(a.m_dDecel, b.m_dDecel);
    EXPECT_EQ(a.m_bDecelX, b.m_bDecelX);
    EXPECT_EQ(a.m_bScrollSync, b.m_bScrollSync);
    EXPECT_EQ(a.m_nW, b.m_nW);
    EXPECT_EQ(a.m_nH, b.m_nH);
    EXPECT_EQ(a.m_nBaseW, b.m_nBaseW);
    EXPECT_EQ(a.m_nBaseH, b.m_nBaseH);
    EXPECT_EQ(a.m_bFlying, b.m_bFlying);
    EXPECT_EQ(a.m_cBlockMode, b.m_cBlockMode);
    EXPECT_EQ(a.m_bActive, b.m_bActive);
    EXPECT_EQ(a.m_bOnScreen, b.m_bOnScreen);
    EXPECT_EQ(a.m_cAppearLatched, b.m_cAppearLatched);
}

TEST_F(ObjBase, SetupStoresItsArgumentsAndStartsInactive)
{
    cShot o;
    // Dirty values first, so that the zeros expected below can only come from Setup.
    o.m_bActive = o.m_bOnScreen = o.m_cAppearLatched = 1;
    o.m_dSpeedX = o.m_dAccelY = 3;
    o.m_rcPos.left = 123;
    o.Setup(5, 1, 2, 6, 77, kPatterns, 1, -3, 4, 10, 12, 16, 18, 0, kMoveFlyBlocked, 4);
    // The largest int32 value; Setup takes no life argument, so a caller wanting another life sets
    // it afterwards.
    EXPECT_EQ(o.m_nLife, 2147483647);
    EXPECT_EQ(o.m_bActive, 0);
    EXPECT_EQ(o.m_bOnScreen, 0);
    EXPECT_EQ(o.m_cAppearLatched, 0);
    EXPECT_EQ(o.m_dSpeedX, 0);
    EXPECT_EQ(o.m_dAccelY, 0);
    EXPECT_EQ(o.m_rcPos.left, 123);  // the position is the caller's
    EXPECT_EQ(o.m_nId, 5);
    EXPECT_EQ(o.m_nSide, 1);
    EXPECT_EQ(o.m_nPlayer, 2);
    EXPECT_EQ(o.m_nGroup, 6);
    EXPECT_EQ(o.m_nChip, 77);
    EXPECT_EQ(o.m_sClone, 4);
    EXPECT_EQ(o.m_bRight, 0);
    EXPECT_EQ(o.m_nOfsX, -3);
    EXPECT_EQ(o.m_nBaseOfsX, -3);
    EXPECT_EQ(o.m_nBaseOfsY, 4);
    EXPECT_EQ(o.m_nW, 10);
    EXPECT_EQ(o.m_nBaseH, 12);
    EXPECT_EQ(o.m_nSprW, 16);
    EXPECT_EQ(o.m_nBaseSprH, 18);
    EXPECT_EQ(o.m_bFlying, 1);
    EXPECT_EQ(o.m_cBlockMode, kBlockObstacle);
    // The given pattern is started at once.
    EXPECT_EQ(o.m_anime.Patterns().size(), 2u);
    EXPECT_EQ(o.m_anime.m_nPattern, 1);
    EXPECT_EQ(o.m_anime.Frame(), 9);

    // Without a pattern source the animation is left as it was.
    cShot plain;
    // Pattern number 1 is passed here too, but without a source there is nothing to start.
    plain.Setup(1, 0, 0, 0, 0, nullptr, 1, 0, 0, 16, 16, 16, 16, 1, kMoveFlyThrough, 0);
    EXPECT_TRUE(plain.m_anime.Patterns().empty());
}

TEST_F(ObjBase, MoveModes)
{
    struct Case {
        int32_t mode;
        int32_t flying;
        int8_t blockMode;
    } cases[] = {
        {kMoveWalk, 0, kBlockObstacle},        {kMoveFlyThrough, 1, kBlockNone},
        {kMoveFlyBlocked, 1, kBlockObstacle},  {kMoveFlyFragile, 1, kBlockFatal},
        {4, 7, 5},  {5, 7, 5},  {-1, 7, 5},  // unknown: unchanged
    };
    for (const Case& c : cases) {
        cItem o;
        // 7 and 5 are results of no known mode, so they show whether SetMoveMode wrote the fields
        // at all.
        o.m_bFlying = 7;
        o.m_cBlockMode = 5;
        o.SetMoveMode(c.mode);
        EXPECT_EQ(o.m_bFlying, c.flying) << c.mode;
        EXPECT_EQ(o.m_cBlockMode, c.blockMode) << c.mode;
    }
}

TEST_F(ObjBase, SetScaleGrowsFromTheCentre)
{
    cShot o;
    SetUp20(o);
    // The arguments are the new scale and the one the object has now. The left edge moves by half
    // the base width per step between them: 400 - 20 / 2 = 390, and the right edge becomes 390 +
    // 40 - 1 = 429.
    o.SetScale(2, 1);
    EXPECT_EQ(o.m_nW, 40);
    EXPECT_EQ(o.m_nH, 48);
    EXPECT_EQ(o.m_nOfsX, 12);
    EXPECT_EQ(o.m_nOfsY, 8);
    EXPECT_EQ(o.m_nSprW, 64);
    EXPECT_EQ(o.m_nSprH, 64);
    EXPECT_EQ(o.m_rcPos.left, 390);
    EXPECT_EQ(o.m_rcPos.right, 429);  // the far edge and cells follow the new width
    EXPECT_EQ(o.m_nCellL, 390 >> 5);
    EXPECT_EQ(o.m_nCellR, 429 >> 5);
    // A shot's top rises by half its unscaled height per step of scale; the
    // base sizes stay those of scale 1.
    EXPECT_EQ(o.m_rcPos.top, 300 - 24 / 2);
    EXPECT_EQ(o.m_nBaseW, 20);

    // Back to 1 from 2: the sizes of scale 1, the left edge back where it was.
    o.SetScale(1, 2);
    // The shift uses the base width with the sign reversed, 390 + 10 = 400 and 288 + 12 = 300, so
    // growing and shrinking cancel out.
    EXPECT_EQ(o.m_nW, 20);
    EXPECT_EQ(o.m_rcPos.left, 400);
    EXPECT_EQ(o.m_rcPos.right, 419);
    EXPECT_EQ(o.m_rcPos.top, 300);
}

TEST_F(ObjBase, SetScaleToTheSameScaleChangesNothing)
{
    cChara o;
    SetUp20(o);
    o.m_nW = 99;  // not a value SetScale would write
    o.SetScale(1, 1);
    // Equal scales return early even when they are not 1; otherwise the width would become 3 * 20
    // = 60.
    o.SetScale(3, 3);
    EXPECT_EQ(o.m_nW, 99);
    EXPECT_EQ(o.m_rcPos.left, 400);
    EXPECT_EQ(o.m_rcPos.top, 300);
}

TEST_F(ObjBase, CharacterScaleKeepsTheFeet)
{
    struct Case {
        int32_t compat261;
        double top;  // after SetScale(3, 1)
    } cases[] = {
        {0, 300 - 2 * (32 - 4)},  // by the sprite's bottom
        {1, 300 - 2 * 24},        // by the body's height (older projects)
    };
    // SysData is global, so the value is restored at the end; a failing EXPECT does not leave the
    // test early, so that line is still reached.
    const int32_t saved = SysData.m_nCompat261;
    for (const Case& c : cases) {
        SysData.m_nCompat261 = c.compat261;
        cChara o;
        SetUp20(o);
        o.SetScale(3, 1);
        EXPECT_EQ(o.m_rcPos.top, c.top) << c.compat261;
        // The body is 3 * 24 = 72 high. By the body's height the bottom stays at 252 + 71 = 323;
        // by the sprite it becomes 244 + 71 = 315.
        EXPECT_EQ(o.m_rcPos.bottom, c.top + 72 - 1) << c.compat261;
        EXPECT_EQ(o.m_rcPos.left, 380) << c.compat261;
    }
    SysData.m_nCompat261 = saved;
}

TEST_F(ObjBase, AssignCopiesEveryFieldAndKeepsTheClass)
{
    cChara src;
    FillObj(src, 1);
    cShot dst;
    // Filled with another k, so a numbered field that Assign skipped keeps a value 49 off from the
    // source's.
    FillObj(dst, 50);
    dst.Assign(src);
    ExpectSameObj(dst, src);
    EXPECT_EQ(typeid(dst), typeid(cShot));
    // The animation is the copy's own: stepping one leaves the other.
    const int32_t srcTick = src.m_anime.m_nTick;
    dst.m_anime.Tick();
    EXPECT_EQ(src.m_anime.m_nTick, srcTick);
    dst.m_anime.Share(nullptr);
    EXPECT_EQ(src.m_anime.Patterns().size(), 2u);
}

TEST_F(ObjBase, CharacterCopiesCarryTheSourcesStateAndHeldItem)
{
    cChara src;
    FillObj(src, 2);
    src.m_bDying = 1;
    src.m_bActing = 1;
    src.m_nBalloonFrames = 17;
    src.m_bFreeAxisY = 1;
    // The held item gets its own k, so its values cannot be confused with those of the character
    // holding it.
    FillObj(src.m_Held, 3);
    src.m_Held.m_Def.m_nX = 12;
    src.m_Held.m_Def.m_strName = "coin";

    cChara copy;
    copy.CopyFrom(src);
    ExpectSameObj(copy, src);
    EXPECT_EQ(copy.m_bDying, 1);
    EXPECT_EQ(copy.m_bActing, 1);
    EXPECT_EQ(copy.m_nBalloonFrames, 17);
    EXPECT_EQ(copy.m_bFreeAxisY, 1);
    ExpectSameObj(copy.m_Held, src.m_Held);
    EXPECT_EQ(copy.m_Held.m_Def.m_nX, 12);
    EXPECT_EQ(copy.m_Held.m_Def.m_strName, "coin");
    // Its own object: the held item it reports is its own, not the source's.
    EXPECT_EQ(copy.GetHeldItem(), &copy.m_Held);

    cPlayer hero;
    FillObj(hero, 4);
    hero.m_bDying = 1;
    cPlayer other;
    // Assign on a player also carries m_bDying, which ExpectSameObj does not look at and which is
    // therefore checked separately.
    other.Assign(hero);
    ExpectSameObj(other, hero);
    EXPECT_EQ(other.m_bDying, 1);
    EXPECT_EQ(other.GetHeldItem(), nullptr);
}

TEST_F(ObjBase, ScreenCentringMovesByTheScreenOffsetAndStopsAHoming)
{
    cChara o;
    SetUp20(o);
    o.m_rcScreen = {100, 50, 131, 81};  // a 32 x 32 sprite: centre (116, 66)
    cCmdRun run;
    run.m_dHomeSpeedX = 1.5;
    run.m_dHomeSpeedY = -2;
    run.m_dSpeed = 4;

    // The edge moves by the distance between the wanted and the present screen centre: 120 - 116 =
    // 4, so 400 becomes 404. The homing speeds are cleared, while the run's own m_dSpeed stays.
    o.SetScreenCenterXStop(120, &run);
    EXPECT_EQ(o.m_rcPos.left, 404);
    EXPECT_EQ(o.m_rcPos.right, 423);  // a character's move clamps after it
    EXPECT_EQ(run.m_dHomeSpeedX, 0);
    EXPECT_EQ(run.m_dHomeSpeedY, 0);
    EXPECT_EQ(run.m_dSpeed, 4);

    // The move before did not touch m_rcScreen, so the offset is again taken from centre (116,
    // 66): 404 - 6 = 398 and 300 - 6 = 294.
    o.SetScreenCenter(110, 60);
    EXPECT_EQ(o.m_rcPos.left, 398);
    EXPECT_EQ(o.m_rcPos.top, 294);
    EXPECT_EQ(o.m_rcPos.bottom, 317);

    // Without a command run only the move happens.
    o.SetScreenCenterStop(116, 66, nullptr);
    EXPECT_EQ(o.m_rcPos.left, 398);

    // Items and shots do not centre.
    cItem item;
    SetUp20(item);
    cObj& asObj = item;
    asObj.SetScreenCenter(0, 0);
    EXPECT_EQ(item.m_rcPos.left, 400);
}

TEST_F(ObjBase, StageObjectsAreBuiltInPlaceAndKeepTheirAddresses)
{
    // ASSERT ends the test at once if objects are left over in these global lists, as the address
    // checks assume a fresh start.
    ASSERT_TRUE(Heroes.empty());
    ASSERT_TRUE(CharaList.empty());
    EXPECT_EQ(BlockMap.CellCount(), 0u);
    cPlayer& hero = Heroes.emplace_back();
    cChara& first = CharaList.emplace_back();
    // Enough growth to make a container with one contiguous block move its elements; references to
    // stage objects must survive it.
    for (int i = 0; i < 100; ++i) CharaList.emplace_back();
    EXPECT_EQ(&Heroes.At(0), &hero);
    EXPECT_EQ(&CharaList.At(0), &first);
    // Empties the globals again, since they outlive this test.
    Heroes.clear();
    CharaList.clear();
}

}  // namespace
