// The stage drawing: background arithmetic, the status-bar layout, the block
// window, which objects each layer pass draws, the frozen frame's generator,
// and the sight mask and status bar as drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../objects/scene_fixture.h"
#include "../support/golden.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_graphics.h"
#include "base/random.h"
#include "globals.h"
#include "graphics/dd.h"
#include "graphics/dd_display_loss.h"
#include "graphics/dd_restore.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "objects/sprite_info.h"
#include "play/backgrounds.h"
#include "platform/bmp.h"
#include "play/status_bar.h"
#include "project/database.h"
#include "project/save_data.h"
#include "stage/block_map.h"
#include "stage/stage_load.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Backgrounds, OffsetRoundsTheCameraOnXAndTruncatesItOnY)
{
    struct Case {
        double camera, scroll, factor;
        int32_t autoScroll, round, offset;
    };
    const Case cases[] = {
        // Parallax: x takes trunc(camera + 0.5), y trunc(camera).
        {330.6, 0, 0.5, 0, 1, 5},  // (331 - 320) x 0.5 = 5.5
        {330.6, 0, 0.5, 0, 0, 5},  // (330 - 320) x 0.5
        {331.5, 0, 1.0, 0, 1, 12},
        {331.5, 0, 1.0, 0, 0, 11},
        // Left of the stage's dot 0 the offset is negative, truncated toward 0.
        {300.2, 0, 1.0, 0, 1, -20},
        {300.7, 0, 1.0, 0, 1, -19},
        {300.7, 0, 1.0, 0, 0, -20},
        {317.0, 0, 0.5, 0, 0, -1},  // -1.5
        // Auto-scroll: camera plus the scroll value, truncated on both axes.
        {330.9, 7.6, 3.0, 1, 1, 18},
        {300.0, -0.5, 0, 1, 0, -20},
        // Factors from a damaged file go through the checked conversion.
        {400, 0, kNaN, 0, 1, INT_MIN},
        {400, 0, kInf, 0, 0, INT_MIN},
        {400, kNaN, 1, 1, 0, INT_MIN},
        {1e300, 0, 1, 0, 1, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BgOffset(c.camera, c.scroll, c.factor, c.autoScroll, c.round), c.offset)
            << c.camera << " " << c.scroll << " " << c.factor << " auto " << c.autoScroll << " round " << c.round;
}

TEST(Backgrounds, ScrollWrapsByOneSizePerFrameAndTilesStartAtOrLeftOfZero)
{
    struct Step {
        double value, speed;
        int32_t size;
        double after;
    };
    const Step steps[] = {
        {10, 2, 100, 8},   {1, 2, 100, 99},     {99, -2, 100, 1},    {0, 0, 100, 0},
        // Faster than the picture is wide: one addition, still out of range.
        {10, 300, 100, -190}, {10, -300, 100, 210},
    };
    for (const Step& s : steps) EXPECT_DOUBLE_EQ(StepBgScrollValue(s.value, s.speed, s.size), s.after) << s.value;
    // No number stays no number and is never looped on.
    EXPECT_TRUE(std::isnan(StepBgScrollValue(kNaN, 1, 100)));
    EXPECT_TRUE(std::isinf(StepBgScrollValue(0, -kInf, 100)));

    const std::tuple<int32_t, int32_t, int32_t> tiles[] = {
        {0, 64, 0}, {130, 64, -2}, {-20, 64, -44}, {-64, 64, 0}, {INT_MIN, 7, -5}, {INT_MAX, 640, -127},
    };
    for (auto [offset, size, start] : tiles) EXPECT_EQ(BgTileStart(offset, size), start) << offset;
}

TEST(StatusBar, LayoutByIntegerDivision)
{
    auto items = [](std::initializer_list<std::tuple<int, int, const char*, int>> shown) {
        cVecChk<cSysStatusItem> v;
        v.resize(5);
        for (auto [i, icon, label, digits] : shown) {
            cSysStatusItem& it = v.At(i);
            it.m_bShow = 1;
            it.m_bIcon = icon;
            it.m_strLabel = label;
            it.m_nDigits = digits;
        }
        return v;
    };
    // Lives alone: in the middle of the 638 dots, (638 - width) / 2.
    cStatusLayout l = LayoutStatusBar(items({{4, 1, "", 2}}));
    EXPECT_EQ(l.nShown, 1);
    EXPECT_EQ(l.w[4], 48);
    EXPECT_EQ(l.x[4], (638 - 48) / 2);
    // A label counts 16 a character, a full-width one too; gauges add 50
    // whatever their digits say.
    l = LayoutStatusBar(items({{0, 0, "\x83X\x83R\x83" "A", 4}, {2, 0, "HP", 9}, {3, 1, "SP", 0}}));
    EXPECT_EQ(l.w[0], 3 * 16 + 4 * 16);
    EXPECT_EQ(l.w[2], 2 * 16 + 50);
    EXPECT_EQ(l.w[3], 16 + 50);
    EXPECT_EQ(l.w[1], 0);
    const int32_t gap = (638 - (112 + 82 + 66)) / 4;  // 94 (94.5)
    EXPECT_EQ(l.nGap, gap);
    EXPECT_EQ(l.x[0], gap);
    EXPECT_EQ(l.x[2], gap + 112 + gap);
    EXPECT_EQ(l.x[3], gap + 112 + gap + 82 + gap);
    // Items wider than the bar give a negative gap; a damaged digit count
    // stays within int32.
    l = LayoutStatusBar(items({{0, 1, "", 60}, {1, 1, "", INT_MAX}}));
    EXPECT_EQ(l.w[1], INT_MAX);
    EXPECT_LT(l.nGap, 0);
    // None shown, and a list shorter than five.
    EXPECT_EQ(LayoutStatusBar(items({})).nShown, 0);
    cVecChk<cSysStatusItem> two = items({{1, 1, "", 3}});
    two.resize(2);
    EXPECT_EQ(LayoutStatusBar(two).x[1], (638 - 64) / 2);
}

// A scene over a 100 x 40 map, without the drawing library: what the passes
// visit shows in the object state they change.
class StageDrawScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database.m_vecAnimeSet.resize(1);
        BlockMap.Build(100, 40, {});
        Stage.m_bLayers = 0;
        Game().m_bTimeStop = 1;
        Game().m_bShowStatus = 0;
        Game().m_scrollX.m_dCamPos = 320;
        Game().m_scrollY.m_dCamPos = 320;
        SceneManager.m_nTargetFps = 60;
    }
    void TearDown() override
    {
        InstallBlockDrawer();
        InstallBlockCondTest();
        Heroes.clear();
        CharaList.clear();
        ItemList.clear();
        BlockMap.Build(0, 0, {});
        Stage.m_bLayers = 0;
    }
    cSceneGame& Game() { return m_scene.m_scene; }
    static void Pattern(cAnimePattern& a)
    {
        cAnimeStepList steps;
        steps.push_back({0, 1000, 0});
        steps.push_back({kAnimeLoop, 0, 0});
        a.Assign({steps});
        a.m_nPattern = a.m_nStep = a.m_nTick = 0;
    }
    void Place(cObj& o)
    {
        o.m_rcPos.left = o.m_rcPos.top = 400;
        o.m_rcPos.right = o.m_rcPos.bottom = 431;
        o.m_nW = o.m_nH = o.m_nSprW = o.m_nSprH = 32;
        o.m_bActive = o.m_bOnScreen = 1;
    }

    objtest::cTestScene m_scene;
};

TEST_F(StageDrawScene, EachLayerPassDrawsItsOwnObjectsOnceAndTheHeroAlways)
{
    struct Case {
        int32_t layers, heroZ, itemZ, charaZ, shotZ;
        int32_t hero, item, chara, shot;  // times drawn in one frame
    };
    const Case cases[] = {
        {0, 9, 9, 9, 9, 1, 1, 1, 1},  // one pass draws everything once, whatever its layer
        {0, 0, 3, 7, 200, 1, 1, 1, 1},
        {1, 3, 3, 3, 3, 1, 1, 1, 1},
        {1, 0, 7, 0, 7, 1, 1, 1, 1},
        // Beyond layer 7: never drawn, except the hero, which goes with the last.
        {1, 9, 8, 8, 8, 1, 0, 0, 0},
        {1, 255, 255, 255, 255, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layers " << c.layers << " z " << c.heroZ << "/" << c.itemZ << "/"
                                        << c.charaZ << "/" << c.shotZ);
        Stage.m_bLayers = c.layers;
        Heroes.clear();
        CharaList.clear();
        ItemList.clear();
        Game().m_lstShot.clear();
        // A dying hero counts its display frames; a dying character of the
        // other side whose display has ended goes at its first draw.
        cPlayer& hero = Heroes.emplace_back();
        Place(hero);
        hero.m_bDying = 1;
        hero.m_Def.m_nZ = static_cast<int8_t>(c.heroZ);
        cChara& chara = CharaList.emplace_back();
        Place(chara);
        chara.m_nSide = 1;
        chara.m_bDying = 1;
        chara.m_Def.m_nZ = static_cast<int8_t>(c.charaZ);
        cItem& item = ItemList.emplace_back();
        Place(item);
        item.m_Def.m_nLayer = static_cast<uint8_t>(c.itemZ);
        Pattern(item.m_anime);
        // The shot takes its layer from its definition.
        cEdShot def;
        def.m_nSize = 1;
        def.m_nZ = static_cast<int8_t>(c.shotZ);
        cShot& shot = Game().m_lstShot.emplace_back();
        shot.Setup(0, nullptr, 0, def, cShotElement{});
        Place(shot);
        Pattern(shot.m_anime);

        Game().Draw(1, 0, 1, 1);
        EXPECT_EQ(Heroes.front().m_nDyingState, c.hero);
        EXPECT_EQ(item.m_anime.m_nTick, c.item);
        EXPECT_EQ(static_cast<int32_t>(1 - CharaList.size()), c.chara);
        EXPECT_EQ(shot.m_anime.m_nTick, c.shot);
    }
    // Frozen frames animate nothing. Drawn by the game thread they remove a
    // character whose display has ended; drawn during a halt, while the game
    // thread may stand in a walk that holds it, they only mark it, and the
    // game thread's next frame removes it.
    Stage.m_bLayers = 0;
    const int32_t ticks = ItemList.front().m_anime.m_nTick;
    for (const int32_t halted : {0, 1}) {
        SCOPED_TRACE(halted ? "halted" : "game thread");
        cChara& gone = CharaList.emplace_back();
        Place(gone);
        gone.m_nSide = 1;
        gone.m_bDying = 1;
        Game().AddToGroupList(gone);
        Game().m_bHalted = halted;
        Game().Draw(0, 1, 0, 1);
        Game().Draw(0, 1, 0, 1);
        EXPECT_EQ(CharaList.size(), halted ? 1u : 0u);
        EXPECT_EQ(Game().m_vGroupList.At(0).size(), halted ? 1u : 0u);
        Game().m_bHalted = 0;
        Game().Draw(0, 1, 0, 1);
        EXPECT_TRUE(CharaList.empty());
        EXPECT_TRUE(Game().m_vGroupList.At(0).empty());
    }
    EXPECT_EQ(ItemList.front().m_anime.m_nTick, ticks);
    // A carried item, and one off the screen, are not drawn.
    ItemList.front().m_bCarried = 1;
    Game().Draw(1, 0, 1, 1);
    ItemList.front().m_bCarried = 0;
    ItemList.front().m_bOnScreen = 0;
    Game().Draw(1, 0, 1, 1);
    EXPECT_EQ(ItemList.front().m_anime.m_nTick, ticks);
}

struct cDrawnBlock {
    int32_t chip, x, y;
    auto operator<=>(const cDrawnBlock&) const = default;
};
std::set<cDrawnBlock> gDrawn;

TEST_F(StageDrawScene, BlockLayerDrawsTheAppearedVisibleCellsOfItsPassUnderTheView)
{
    // Chips name the cells: 100 + column for row 10 and friends.
    auto put = [](int32_t col, int32_t row, int16_t chip, uint8_t layer = 0, uint8_t hidden = 0, bool cond = false) {
        cBlock b;
        b.m_nChip = chip;
        b.m_nLayer = layer;
        b.m_bInvisible = hidden;
        if (cond) b.m_vecCond.emplace_back();
        BlockMap.Set(col, row, b);
    };
    put(0, 12, 1);
    put(9, 10, 2);
    put(10, 10, 3);
    put(30, 25, 4);
    put(31, 10, 5);
    put(10, 26, 6);
    put(12, 12, 7, 1);
    put(13, 12, 8, 0, 1);
    put(14, 12, 9, 0, 0, true);
    put(15, 12, 0);
    SetBlockCondTest([](const cBlock&) { return false; });
    SetBlockDrawer([](DDSURFACEDATA*, const cBlock& b, int x, int y) { gDrawn.insert({b.m_nChip, x, y}); });
    struct Case {
        double camX, camY;
        int32_t front;
        std::set<cDrawnBlock> drawn;
    };
    const Case cases[] = {
        // Columns 10..30 and rows 10..25 exactly.
        {320, 320, 0, {{3, 0, 0}, {4, 640, 480}}},
        // The sub-cell offset by truncation and & 31; the window does not widen.
        {345.9, 330.2, 0, {{3, -25, -10}, {4, 615, 470}}},
        {352.0, 320, 0, {{4, 608, 480}, {5, 640, 0}}},
        // The front pass has only the front cell.
        {320, 320, 1, {{7, 64, 64}}},
        // A camera left of the map: column -1 is outside, the offset is 27.
        {-5, 320, 0, {{1, 5, 64}, {2, 293, 0}, {3, 325, 0}}},
    };
    for (const Case& c : cases) {
        gDrawn.clear();
        Game().m_scrollX.m_dCamPos = c.camX;
        Game().m_scrollY.m_dCamPos = c.camY;
        Game().DrawBlockLayer(&BackBuffer, c.front, 0);
        EXPECT_EQ(gDrawn, c.drawn) << c.camX << ", " << c.camY << " front " << c.front;
    }
}

TEST_F(StageDrawScene, AFrozenFrameLeavesTheGeneratorAsItFoundIt)
{
    // A block whose condition draws a number, as a random right-hand side does.
    cBlock b;
    b.m_nChip = 1;
    b.m_vecCond.emplace_back();
    BlockMap.Set(12, 12, b);
    static int draws;
    draws = 0;
    SetBlockCondTest([](const cBlock&) {
        ++draws;
        return Rand() % 2 == 0;
    });
    SRand(12345);
    const uint32_t before = RandState();
    for (int i = 0; i < 10; ++i) Game().Draw(0, 1, 0, 1);
    EXPECT_EQ(draws, 10);
    EXPECT_EQ(RandState(), before);
    // A play frame draws from the game's sequence.
    Game().Draw(1, 0, 1, 1);
    EXPECT_EQ(draws, 11);
    SRand(before);
    Rand();
    const uint32_t afterOne = RandState();
    SRand(12345);
    Game().Draw(1, 0, 1, 1);
    EXPECT_EQ(RandState(), afterOne);
}

TEST_F(StageDrawScene, APauseOverARandomOnceBlockChangesNothingThatFollows)
{
    // A block that appears for good the first time its random condition
    // holds. A pause's frozen frames test it too, but must not latch it: a
    // pause of any length leaves play as it would have gone.
    cBlock b;
    b.m_nChip = 1;
    b.m_bCondOnce = 1;
    b.m_vecCond.emplace_back();
    BlockMap.Set(12, 12, b);
    cBlockCell* cell = BlockMap.At(12, 12);
    ASSERT_NE(cell, nullptr);
    SetBlockCondTest([](const cBlock&) { return Rand() % 8 == 0; });
    // Frames of play: the logic draws a number, then the frame is drawn; a
    // pause of some frames comes before frame pauseAt. The first frame after
    // which the block stands for good, 0 for none in 40.
    auto latched = [&](uint32_t seed, int pauseAt, int pauseFrames) {
        cell->m_bCondMet = 0;
        SRand(seed);
        for (int f = 1; f <= 40; ++f) {
            if (f == pauseAt)
                for (int i = 0; i < pauseFrames; ++i) Game().Draw(0, 1, 0, 1);
            Rand();
            Game().Draw(1, 0, 1, 1);
            if (cell->m_bCondMet) return f;
        }
        return 0;
    };
    for (uint32_t seed = 1; seed <= 64; ++seed) {
        const int plain = latched(seed, 0, 0);
        for (const int at : {1, 3})
            for (const int frames : {1, 30}) EXPECT_EQ(latched(seed, at, frames), plain) << seed << " " << at << " " << frames;
    }
}

using gfxtest::Mode;

// The sight mask and the status bar on the demo's pictures and fonts.
class StageDrawPictures : public demotest::MakeDemoTest, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        MakeDemoTest::SetUp();
        m_gfx = std::make_unique<demotest::DemoGraphics>(GetParam());
        ASSERT_TRUE(m_gfx->m_bOk);
        ASSERT_TRUE(m_gfx->LoadFilePictures());
        ASSERT_TRUE(m_gfx->CreateRuntimeFonts());
        SelectChipSheets();
    }
    void TearDown() override
    {
        lpSightMaskSD = nullptr;
        DDReleaseSurface(&SysBitmapSDs[65]);
        DDReleaseSurface(&SysBitmapSDs[66]);
        Heroes.clear();
        m_gfx.reset();
        MakeDemoTest::TearDown();
    }
    cSceneGame& Game() { return m_scene.m_scene; }
    static uint32_t Pixel(DDSURFACEDATA* sd, int32_t x, int32_t y) { return DDSurfacePixels(sd)->Row(y)[x]; }

    objtest::cTestScene m_scene;
    std::unique_ptr<demotest::DemoGraphics> m_gfx;
};

TEST_P(StageDrawPictures, SightMaskWindows)
{
    cPlayer& hero = Heroes.emplace_back();
    struct Case {
        int32_t dots, shape;
        int32_t w, h;
        // Points from the centre and whether they see through.
        std::vector<std::tuple<int32_t, int32_t, bool>> points;
    };
    const Case cases[] = {
        {0, 1, 1280, 960, {{0, 0, false}, {5, 5, false}}},
        {-48, 3, 1280, 960, {{0, 0, false}}},
        // A square window of 2r: dots -r .. r - 1.
        {32, 3, 1344, 1024, {{0, 0, true}, {-32, -32, true}, {31, 31, true}, {32, 0, false}, {0, -33, false}, {28, 28, true}}},
        {32, 0, 1344, 1024, {{0, 0, true}, {28, 28, true}}},
        // Shapes 1 and 2 cut a circle out of it.
        {32, 1, 1344, 1024, {{0, 0, true}, {20, 0, true}, {0, -20, true}, {28, 28, false}, {40, 0, false}}},
        {32, 2, 1344, 1024, {{0, 0, true}, {28, 28, false}}},
    };
    uint32_t firstCover = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sight " << c.dots << " shape " << c.shape);
        hero.m_nSightDots = c.dots;
        hero.m_Def.m_nSightShape = static_cast<uint8_t>(c.shape);
        Game().RebuildSightMask(hero);
        // A mask without a window is made when it is first drawn.
        EXPECT_EQ(DDSurfacePixels(&SysBitmapSDs[65]) == nullptr, c.dots <= 0);
        DDSURFACEDATA* mask = SightMask();
        ASSERT_EQ(mask, &SysBitmapSDs[65]);
        ASSERT_EQ(lpSightMaskSD, mask);
        EXPECT_EQ(mask->nWidth, c.w);
        EXPECT_EQ(mask->nHeight, c.h);
        const uint32_t cover = Pixel(mask, 0, 0);
        // Late or not, the cover is the same colour.
        if (&c == cases) firstCover = cover;
        EXPECT_EQ(cover, firstCover);
        for (auto [dx, dy, through] : c.points)
            EXPECT_EQ(Pixel(mask, c.w / 2 + dx, c.h / 2 + dy) != cover, through) << dx << ", " << dy;
    }
}

// A display loss empties the file-less pictures; the next stage frame draws
// the sight mask and its stamp again, as they were.
TEST_P(StageDrawPictures, SightMaskIsDrawnAgainAfterADisplayLoss)
{
    cPlayer& hero = Heroes.emplace_back();
    hero.m_nSightDots = 32;
    hero.m_Def.m_nSightShape = 1;
    hero.m_rcScreen = {300, 200, 331, 231};
    hero.m_nSprW = hero.m_nSprH = 32;
    Game().RebuildSightMask(hero);
    ASSERT_NE(DDSurfacePixels(&SysBitmapSDs[65]), nullptr);
    const std::vector<uint32_t> mask(DDSurfacePixels(&SysBitmapSDs[65])->vPixels.begin(),
                                     DDSurfacePixels(&SysBitmapSDs[65])->vPixels.end());
    DDLoseDisplay(0);
    if (lpDTCon) { ASSERT_EQ(DDRestoreSurface(), 1); }
    else ASSERT_TRUE(DDRestore());
    ASSERT_NE(DDSurfacePixels(&SysBitmapSDs[65]), nullptr);
    EXPECT_NE(std::vector<uint32_t>(DDSurfacePixels(&SysBitmapSDs[65])->vPixels.begin(),
                                    DDSurfacePixels(&SysBitmapSDs[65])->vPixels.end()),
              mask)
        << "the loss took the mask";
    Game().Draw(1, 0, 1, 0);
    ASSERT_NE(DDSurfacePixels(&SysBitmapSDs[65]), nullptr);
    EXPECT_EQ(std::vector<uint32_t>(DDSurfacePixels(&SysBitmapSDs[65])->vPixels.begin(),
                                    DDSurfacePixels(&SysBitmapSDs[65])->vPixels.end()),
              mask);
    EXPECT_EQ(SysBitmapSDs[65].bLost, 0);
    EXPECT_EQ(SysBitmapSDs[66].bLost, 0);
}

TEST_P(StageDrawPictures, StatusBarItemsAndGauges)
{
    cVecChk<cSysStatusItem>& items = SysData.m_vStatusItems;
    const cVecChk<cSysStatusItem> saved = items;
    const int32_t lives = SaveData.m_nLives, score = SaveData.m_nScore, total = SaveData.m_nTotalScore;
    cPlayer& hero = Heroes.emplace_back();
    hero.m_Def.m_nMhp = 40;
    hero.m_Def.m_nMsp = 10;
    SaveData.m_nTotalScore = 12345;
    SaveData.m_nScore = 678;
    Game().m_bShowStatus = 1;
    // Row 0: icons, the HP gauge low (row 160), SP full, unlimited lives "-".
    // Row 40: labels, HP at half, SP wider than its frame, lives 3.
    // Row 80: SP at a negative value draws no fill; an empty maximum none.
    struct Row {
        int32_t icon, hp, sp, msp, lives;
    };
    const Row rows[] = {{1, 5, 10, 10, kLivesInfinite}, {0, 20, 30, 10, 3}, {0, 40, -5, 0, 0}};
    if (items.size() < 5) items.resize(5);
    std::vector<uint32_t> out;
    int32_t y = 0;
    for (const Row& r : rows) {
        for (int32_t i = 0; i < 5; ++i) {
            cSysStatusItem& it = items.At(i);
            it.m_bShow = 1;
            it.m_bIcon = r.icon;
            it.m_strLabel = i == 0 ? "T" : i == 1 ? "S" : i == 2 ? "HP" : i == 3 ? "SP" : "L";
            it.m_nDigits = i < 2 ? 5 : 2;
            it.m_bShowValue = 1;
            it.m_nLowLimit = 10;
        }
        hero.m_nHp = r.hp;
        hero.m_nSp = r.sp;
        hero.m_Def.m_nMsp = r.msp;
        SaveData.m_nLives = r.lives;
        DDFillRect(&BackBuffer, 0, 0, 640, 480, 20);
        Game().DrawStatusBar(&BackBuffer);
        // The rows of the three bars one under the other.
        const std::vector<uint32_t> frame = m_gfx->Frame();
        if (out.empty()) out = frame;
        else std::copy(frame.begin(), frame.begin() + 640 * 20, out.begin() + 640 * y);
        y += 40;
    }
    EXPECT_EQ(test::CheckGolden("play", std::string("status_bar_") + gfxtest::ModeName(GetParam()), out, 640, 480), "");
    items = saved;
    SaveData.m_nLives = lives, SaveData.m_nScore = score, SaveData.m_nTotalScore = total;
}

// The back pass draws its first background opaque: a solid colour counts as
// drawn, a background whose picture is missing does not, and the front pass
// and every later picture keep the transparent colour.
TEST_P(StageDrawPictures, FirstBackgroundIsDrawnOpaque)
{
    // Two 32 x 32 pictures in picture 0's palette: the first keyed on its
    // left half, the second keyed but for its bottom-right quarter.
    plat::BmpImage pal0;
    ASSERT_TRUE(plat::LoadBmp(plat::ResolveProjectPath(BitmapFileTable[0].szFile), pal0));
    ASSERT_TRUE(pal0.bIndexed && !pal0.vIndices.empty());
    const uint32_t key = pal0.vIndices[0];
    const uint32_t kRight = key == 3 ? 13 : 3, kCorner = key == 4 ? 14 : 4, kUnder = key == 20 ? 21 : 20,
                   kSolid = key == 5 ? 15 : 5;
    std::vector<uint32_t> left(32 * 32), corner(32 * 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            left[y * 32 + x] = x < 16 ? key : kRight;
            corner[y * 32 + x] = x >= 16 && y >= 16 ? kCorner : key;
        }
    ASSERT_TRUE(plat::SaveBmp("bmp/bg_left.bmp", 32, 32, left.data(), pal0.aPalette));
    ASSERT_TRUE(plat::SaveBmp("bmp/bg_corner.bmp", 32, 32, corner.data(), pal0.aPalette));
    DDSURFACEDATA* const pics = &SysBitmapSDs[55];
    ASSERT_EQ(DDCreateSurfaceFromFile(&pics[1], "bmp\\bg_left.bmp", 1, DDInitParams.nBpp, 0, 0, nullptr, 0, 0, 0, 0), 0);
    ASSERT_EQ(DDCreateSurfaceFromFile(&pics[2], "bmp\\bg_corner.bmp", 1, DDInitParams.nBpp, 0, 0, nullptr, 0, 0, 0, 0), 0);
    ASSERT_EQ(pics[0].nWidth, 0);  // background 0 has no picture
    const std::vector<cBackground> saved = Stage.m_vecBackground;
    Stage.m_vecBackground.assign(3, cBackground{});
    for (cBackground& bg : Stage.m_vecBackground) bg.m_bShow = 1;
    Game().m_scrollX.m_dCamPos = Game().m_scrollY.m_dCamPos = 320;
    auto draw = [&](int32_t front) {
        DDFillRect(&BackBuffer, 0, 0, 640, 480, kUnder);
        Game().DrawBgLayers(&BackBuffer, front);
        return std::array{Pixel(&BackBuffer, 0, 0), Pixel(&BackBuffer, 20, 0), Pixel(&BackBuffer, 0, 20),
                          Pixel(&BackBuffer, 20, 20), Pixel(&BackBuffer, 36, 36)};
    };
    const uint32_t under = PalNumToRGB(kUnder), right = PalNumToRGB(kRight), inCorner = PalNumToRGB(kCorner);
    // The first picture drawn covers the screen, its keyed half too; the
    // second shows only its corner over it.
    auto px = draw(0);
    const uint32_t keyOpaque = px[0];
    EXPECT_NE(keyOpaque, under);
    EXPECT_EQ(px[1], right);
    EXPECT_EQ(px[2], keyOpaque);
    EXPECT_EQ(px[3], inCorner);
    EXPECT_EQ(px[4], keyOpaque);  // the next tile
    // After a solid colour the first picture keeps its key.
    Stage.m_vecBackground[0].m_bFill = 1;
    Stage.m_vecBackground[0].m_nFillColour = static_cast<int32_t>(kSolid);
    px = draw(0);
    EXPECT_EQ(px[0], PalNumToRGB(kSolid));
    EXPECT_EQ(px[1], right);
    EXPECT_EQ(px[3], inCorner);
    // The front pass never draws opaque.
    Stage.m_vecBackground[0].m_bFill = 0;
    for (cBackground& bg : Stage.m_vecBackground) bg.m_nLayer = 1;
    px = draw(1);
    EXPECT_EQ(px[0], under);
    EXPECT_EQ(px[1], right);
    EXPECT_EQ(px[2], under);
    EXPECT_EQ(px[3], inCorner);
    Stage.m_vecBackground = saved;
    DDReleaseSurface(&pics[1]);
    DDReleaseSurface(&pics[2]);
}

// The layers draw their characters layer by layer, each in list order: the
// picture of a list whose layers interleave is the one a single pass draws
// from the same list sorted by layer (stably).
TEST_P(StageDrawPictures, LayersDrawTheirCharactersInListOrder)
{
    const auto animeSets = Database.m_vecAnimeSet;
    Database.m_vecAnimeSet.assign(1, cAnimeSetRec{});
    constexpr int32_t kCount = 24;
    std::vector<int8_t> layer(kCount);
    for (int32_t i = 0; i < kCount; ++i) layer[static_cast<size_t>(i)] = static_cast<int8_t>(i * 3 % 4 * 2);
    // Characters of three chips overlapping one another, as list i.
    auto build = [&](const std::vector<int32_t>& order) {
        CharaList.clear();
        for (const int32_t i : order) {
            cChara& c = CharaList.emplace_back();
            c.m_Def.m_nGiant = 1;
            c.m_Def.m_nSheet = 0;
            c.m_Def.m_nZ = layer[static_cast<size_t>(i)];
            c.m_nChip = 1 + i % 3;
            c.m_nBaseSprW = c.m_nSprW = 32;
            c.m_nBaseSprH = c.m_nSprH = 48;
            c.m_bPinX = c.m_bPinY = 1;
            c.m_nPinX = 100 + 5 * i;
            c.m_nPinY = 100 + 3 * i;
            c.m_bActive = c.m_bOnScreen = 1;
        }
    };
    auto frame = [&](int32_t layers, const std::vector<int32_t>& order) {
        build(order);
        DDFillRect(&BackBuffer, 0, 0, 640, 480, 20);
        Game().DrawObjectLayers(layers, 1);
        return m_gfx->Frame();
    };
    std::vector<int32_t> listed(kCount);
    for (int32_t i = 0; i < kCount; ++i) listed[static_cast<size_t>(i)] = i;
    std::vector<int32_t> byLayer = listed;
    std::stable_sort(byLayer.begin(), byLayer.end(),
                     [&](int32_t a, int32_t b) { return layer[static_cast<size_t>(a)] < layer[static_cast<size_t>(b)]; });
    const std::vector<uint32_t> layered = frame(8, listed);
    EXPECT_EQ(layered, frame(1, byLayer));
    // The case shows the order: the plain list order draws another picture,
    // and so does the reverse within each layer.
    EXPECT_NE(layered, frame(1, listed));
    std::vector<int32_t> reversed(listed.rbegin(), listed.rend());
    std::stable_sort(reversed.begin(), reversed.end(),
                     [&](int32_t a, int32_t b) { return layer[static_cast<size_t>(a)] < layer[static_cast<size_t>(b)]; });
    EXPECT_NE(layered, frame(1, reversed));
    CharaList.clear();
    Database.m_vecAnimeSet = animeSets;
}

INSTANTIATE_TEST_SUITE_P(Personalities, StageDrawPictures, ::testing::Values(Mode::kD3D32, Mode::kDD8),
                         [](const ::testing::TestParamInfo<Mode>& i) { return gfxtest::ModeName(i.param); });

}  // namespace
