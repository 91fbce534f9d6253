// Solid characters as moving blocks: landing and riding, side pushes,
// carrying, crushes, flyers and getting out of blocks after a push.
#include "hit_fixture.h"

namespace {

class SolidCharas : public hittest::HitScene {
protected:
    static void Move(cCharaBase& c, double dx, double dy)
    {
        c.m_rcPrev = c.m_rcPos;
        c.m_rcPos.left += dx, c.m_rcPos.right += dx;
        c.m_rcPos.top += dy, c.m_rcPos.bottom += dy;
    }
    static std::vector<std::pair<int32_t, int32_t>> RideTrigs()
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const hittest::cTrig& t : hittest::gTrigs)
            if (t.kind == 16 || t.kind == 17) out.emplace_back(t.kind, t.obj);
        return out;
    }
};

TEST_F(SolidCharas, AFallingHeroLandsRidesAndLeaves)
{
    cChara& platform = AddSolid(5, 400, 400, 96, 32);
    cPlayer& hero = AddHero(0, 420, 360);
    // Faster than 2 / N dots a step, from above the platform into it.
    hero.m_dSpeedY = 3 * Stage.m_dSubSteps;
    Move(hero, 0, 30);
    EXPECT_EQ(Game().CharaSolidHit(hero, CharaList), 0);
    EXPECT_DOUBLE_EQ(hero.m_rcPos.bottom, 399);
    EXPECT_EQ(hero.m_bRiding, 1);
    EXPECT_EQ(hero.m_nRideId, 5);
    EXPECT_EQ(hero.m_dSpeedY, 0);
    EXPECT_EQ(RideTrigs(), (std::vector<std::pair<int32_t, int32_t>>{{16, 5}, {17, 5}}));
    EXPECT_EQ(Trigs(5).size(), 1u);
    EXPECT_EQ(Trigs(6).size(), 1u);

    // Riding on: the carry raises both again every sub-step; standing still
    // raises no landing.
    for (int i = 0; i < 3; ++i) {
        hittest::gTrigs.clear();
        hero.m_dSpeedX = 0;
        Game().CheckRiding(hero, CharaList);
        hero.SavePrevRect();
        EXPECT_EQ(Game().CharaSolidHit(hero, CharaList), 0);
        EXPECT_EQ(RideTrigs(), (std::vector<std::pair<int32_t, int32_t>>{{16, 5}, {17, 5}}));
        EXPECT_EQ(hero.m_bRiding, 1);
    }

    // Carried by 3 dots to the right, on top of its own speed.
    Move(platform, 3, 0);
    hero.m_dSpeedX = 1.5;
    Game().CheckRiding(hero, CharaList);
    EXPECT_DOUBLE_EQ(hero.m_dSpeedX, 4.5);
    EXPECT_EQ(hero.m_dSpeedY, 0);
    platform.m_bInAir = 1;
    Move(platform, 0, -2);
    hero.m_rcRide = {403, 400, 498, 431};
    Game().CheckRiding(hero, CharaList);
    EXPECT_DOUBLE_EQ(hero.m_dSpeedY, -2);

    // Walked off: it stops riding.
    Place(hero, 700, 368);
    hittest::gTrigs.clear();
    EXPECT_EQ(Game().CharaSolidHit(hero, CharaList), 0);
    EXPECT_EQ(hero.m_bRiding, 0);
    EXPECT_EQ(hero.m_bLeftRide, 1);
    // A flyer is never carried.
    hero.m_bFlying = 1;
    hero.m_dSpeedX = 0;
    Game().CheckRiding(hero, CharaList);
    EXPECT_EQ(hero.m_dSpeedX, 0);
}

TEST_F(SolidCharas, ARideIdOfTwoSolidsFindsTheFirstInListOrder)
{
    // Two solids with the ride's id: the first one carries, dying or not;
    // the feet test takes the first that takes part.
    cChara& first = AddSolid(5, 400, 400, 96, 32);
    AddSolid(5, 1000, 400, 96, 32);
    AddSolid(6, 2000, 400, 96, 32);
    cPlayer& hero = AddHero(0, 420, 368);
    hero.m_bRiding = 1;
    hero.m_nRideId = 5;
    EXPECT_TRUE(Game().StillOnRiddenChara(hero));
    first.m_bDying = 1;
    EXPECT_FALSE(Game().StillOnRiddenChara(hero));
    hero.m_rcRide = first.m_rcPos;
    hero.m_rcRide.left -= 3;
    Game().CheckRiding(hero, CharaList);
    EXPECT_DOUBLE_EQ(hero.m_dSpeedX, 3);
    Place(hero, 1020, 368);
    EXPECT_TRUE(Game().StillOnRiddenChara(hero));
}

TEST_F(SolidCharas, SidePushesLeaveHalfADotMore)
{
    struct Case {
        const char* what;
        double heroX, solidX, speedX;
        double left;
        bool contactL, contactR;
    };
    const Case cases[] = {
        {"walking left into it", 500, 440, -1, 502.5, true, false},
        {"walking right into it", 400, 430, 1, 397.5, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddSolid(5, c.solidX, 290, 62, 52);
        cPlayer& hero = AddHero(0, c.heroX, 300);
        hero.m_dSpeedX = c.speedX;
        hero.m_rcPrev.left += c.speedX * -3;
        hero.m_rcPrev.right += c.speedX * -3;
        EXPECT_EQ(Game().CharaSolidHit(hero, CharaList), 0);
        EXPECT_DOUBLE_EQ(hero.m_rcPos.left, c.left);
        EXPECT_EQ(hero.m_bContactL, c.contactL ? 1 : 0);
        EXPECT_EQ(hero.m_bContactR, c.contactR ? 1 : 0);
        EXPECT_EQ(hero.m_bLeftRide, 1);
        TearDown();
        SetUp();
    }
}

TEST_F(SolidCharas, Crushes)
{
    struct cSolid {
        double x, y;
        int32_t w, h;
        double vy;
    };
    struct Case {
        const char* what;
        std::vector<cSolid> solids;
        int32_t result;
    };
    // The walker stands at (400, 300), 32 x 32.
    const Case cases[] = {
        {"pinched at the feet from left and right", {{370, 320, 32, 32, 0}, {430, 320, 32, 32, 0}}, 2},
        {"from the left only", {{370, 320, 32, 32, 0}}, 0},
        {"a rising floor under a sinking ceiling", {{390, 326, 52, 32, -1}, {390, 270, 52, 36, 1}}, 2},
        {"a rising floor alone", {{390, 326, 52, 32, -1}}, 0},
        {"every corner inside solid characters", {{390, 326, 52, 32, -1}, {390, 270, 52, 36, 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t id = 5;
        for (const cSolid& s : c.solids) AddSolid(id++, s.x, s.y, s.w, s.h).m_dSpeedY = s.vy;
        cChara& walker = AddChara(1, 1, 1, 400, 300);
        EXPECT_EQ(Game().CharaSolidHit(walker, CharaList), c.result);
        TearDown();
        SetUp();
    }
}

// A walker that touches no solid character skips the corner test; these are
// the two ways its corners can still be held without a touch.
TEST_F(SolidCharas, CrushesWithoutATouch)
{
    {
        SCOPED_TRACE("a walker of no height: its corners lie outside itself");
        AddSolid(5, 390, 300, 52, 41);  // holds the top corners, from the walker's bottom down
        AddSolid(6, 390, 270, 52, 30);  // holds the corners one dot above, ends above the walker
        cChara& walker = AddChara(1, 1, 1, 400, 300, 10, 32, 0);
        EXPECT_EQ(Game().CharaSolidHit(walker, CharaList), 2);
        EXPECT_TRUE(Trigs(5).empty());
        TearDown();
        SetUp();
    }
    {
        SCOPED_TRACE("a rider's trigger brings a solid character over it");
        AddSolid(5, 1000, 100, 52, 80);
        cChara& walker = AddChara(1, 1, 1, 400, 300);
        walker.m_bRiding = 1;
        walker.m_nRideId = 99;
        lpTriggerTrace = [](const cCharaBase& c, int32_t kind, const cCharaBase*, int32_t) {
            if (c.m_nId != 1 || kind != 5) return;
            for (cChara& s : CharaList)
                if (s.m_nId == 5) Place(s, 390, 290);
        };
        EXPECT_EQ(Game().CharaSolidHit(walker, CharaList), 2);
    }
}

TEST_F(SolidCharas, CornersInsideSolidCharacters)
{
    cChara& walker = AddChara(1, 1, 1, 400, 300);
    const cRectD same = walker.m_rcPos;
    EXPECT_EQ(Game().IsCrushed(walker, same), 0);
    AddSolid(5, 390, 290, 26, 60);  // the left corners
    EXPECT_EQ(Game().IsCrushed(walker, same), 0);
    AddSolid(6, 420, 290, 20, 60);  // and the right ones
    EXPECT_EQ(Game().IsCrushed(walker, same), 1);
    // Either rectangle's corner will do.
    Place(walker, 400, 200);
    EXPECT_EQ(Game().IsCrushed(walker, same), 1);
    EXPECT_EQ(Game().IsCrushed(walker, walker.m_rcPos), 0);
    // A flyer that ignores blocks is never crushed.
    walker.m_bFlying = 1;
    walker.m_cBlockMode = kBlockNone;
    EXPECT_EQ(Game().IsCrushed(walker, same), 0);
}

TEST_F(SolidCharas, Flyers)
{
    struct Case {
        const char* what;
        int8_t blockMode;
        double pushSpeed;
        int32_t result;
        double left;
    };
    // The flyer at (420, 300) overlaps a solid ending at x 421 by 2 dots.
    const Case cases[] = {
        {"block mode 0 is left alone", kBlockNone, 0, 0, 420},
        {"block mode 2 dies on the touch", kBlockFatal, 0, 2, 420},
        {"block mode 1 is pushed out", kBlockObstacle, 0, 0, 422},
        {"a pusher moving away does not push it", kBlockObstacle, -1, 0, 420},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddSolid(5, 380, 290, 42, 52).m_dSpeedX = c.pushSpeed;
        cChara& flyer = AddChara(1, 1, 1, 420, 300);
        flyer.m_bFlying = 1;
        flyer.m_cBlockMode = c.blockMode;
        EXPECT_EQ(Game().CharaSolidHit(flyer, CharaList), c.result);
        EXPECT_DOUBLE_EQ(flyer.m_rcPos.left, c.left);
        EXPECT_EQ(Trigs(5).size(), c.blockMode == kBlockNone ? 0u : 1u);
        TearDown();
        SetUp();
    }
}

TEST_F(SolidCharas, APushIntoAWallIsUndoneInTenthsAtMostFifteenTimes)
{
    struct Case {
        double pusherRight, walkerX;
        double left;
    };
    // Wall cells at column 14 (x 448..479); the push leaves the walker's
    // right edge at 453.5 and at 448.25.
    const Case cases[] = {
        {421, 420, 422.5 - 15 * 0.1},     // still in the wall after fifteen steps
        {415.75, 414, 417.25 - 3 * 0.1},  // out after three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pusherRight);
        cBlock wall;
        wall.m_nChip = 1;
        wall.m_nPassGroup = -1;
        wall.m_nHitKind = kHitSolid;
        for (int32_t row = 8; row <= 11; ++row) BlockMap.Set(14, row, wall);
        AddSolid(5, c.pusherRight - 41, 290, 42, 52);
        cChara& walker = AddChara(1, 1, 1, c.walkerX, 300);
        EXPECT_EQ(Game().CharaSolidHit(walker, CharaList), 0);
        EXPECT_EQ(walker.m_bContactL, 1);
        EXPECT_NEAR(walker.m_rcPos.left, c.left, 1e-9);
        TearDown();
        SetUp();
    }
}

}  // namespace
