// Chip selection for every kind and both picture paths, and what the mini
// chips and the distance overlay draw in each personality.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/golden.h"
#include "../support/test_support.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_graphics.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/chara.h"
#include "objects/sprite_info.h"
#include "project/sysdata.h"
#include "scene_fixture.h"
#include "shell/ini_values.h"

namespace {

using gfxtest::Mode;

// Fixed pictures sized as loaded sheets, without a drawing library.
class SelectChip : public ::testing::Test {
protected:
    // Sheets 2 to 44 get a size because SelectChip compares a cell's position with the picture's
    // width and height. The eight character surfaces make two animation graphics of four each, and
    // the four sword surfaces make one sword type. Record 2 sets the own-cell flag but leaves the
    // cell size at its default, which the last row of the case table expects to act as factor 2.
    void SetUp() override
    {
        for (int32_t i = 2; i <= 44; ++i) SysBitmapSDs[i].nWidth = 640, SysBitmapSDs[i].nHeight = 480;
        CharaSDs.resize(8);
        SwordSDs.resize(4);
        Database.m_vecBmpCharaExc.assign(3, cBmpCharaExcRec{});
        Database.m_vecBmpCharaExc.At(2).m_bBigCell = 1;
        m_env = std::make_unique<test::LogAndWindow>();
    }
    // The surfaces, the records and the stretch setting are globals shared with other tests, so
    // all are put back to empty or zero here.
    void TearDown() override
    {
        m_env.reset();
        for (DDSURFACEDATA& sd : SysBitmapSDs) sd.nWidth = sd.nHeight = 0;
        CharaSDs.clear();
        SwordSDs.clear();
        Database.m_vecBmpCharaExc.clear();
        IniValues.DD_VideoStretch = 0;
    }
    static DDSURFACEDATA* Pic(int32_t i) { return &SysBitmapSDs[i]; }
    std::unique_ptr<test::LogAndWindow> m_env;
};

TEST_F(SelectChip, KindsTypesAndFallbacks)
{
    // The left character relies on a new cChara not facing right.
    cChara right, left;
    right.m_bRight = 1;
    // A null opp means the opposite picture is not compared for that case.
    struct Case {
        const char* what;
        int32_t type, kind, index, frame, extra;
        const cObj* obj;
        DDSURFACEDATA *src, *opp;
        int32_t x, y, ownCell, scale;
    };
    DDSURFACEDATA* chara = &CharaSDs[0];
    // Characters are stored 15 to a sheet, a sheet being a left and right pair starting at picture
    // 22. Index 37 is 2 * 15 + 7, so it uses pictures 26 and 27 at y 7 * 32 = 224. With type 0 and
    // no object, frames from 20 on move to the right image: 25 - 20 = 5 gives x 160. Type 1 takes
    // the side from the object and adds extra to the frame, so 3 + 2 also gives 160, while 19 + 1
    // gives x 640, past the sheet, and falls back to the first cell of pair 22, 23.
    const Case cases[] = {
        {"block", 0, 0, 37, 0, 0, nullptr, Pic(3), Pic(3), 64, 224, 0, 1},
        {"character row 7 of sheet 2, frame 25: the right image", 0, 1, 37, 25, 0, nullptr, Pic(27), nullptr, 160,
         224, 0, 1},
        {"frame 19 still left", 0, 1, 37, 19, 0, nullptr, Pic(26), nullptr, 608, 224, 0, 1},
        {"facing right", 1, 1, 37, 3, 2, &right, Pic(27), Pic(26), 160, 224, 0, 1},
        {"facing left", 1, 1, 37, 3, 2, &left, Pic(26), Pic(27), 160, 224, 0, 1},
        {"a cell past the picture", 1, 1, 37, 19, 1, &left, Pic(22), Pic(23), 0, 0, 0, 1},
        {"a negative frame", 0, 1, 37, -1, 0, nullptr, Pic(22), Pic(23), 0, 0, 0, 1},
        {"a negative chip", 0, 1, -1, 0, 0, nullptr, Pic(22), Pic(23), 0, 0, 0, 1},
        {"sheet 8", 0, 1, 120, 0, 0, nullptr, Pic(22), Pic(23), 0, 0, 0, 1},
        {"item", 0, 2, 16, 0, 1, nullptr, Pic(41), Pic(41), 64, 32, 0, 1},
        {"item with its animation column", 2, 2, 16, 0, 1, nullptr, Pic(41), Pic(41), 96, 32, 0, 1},
        {"sword facing right", 1, 3, 31, 0, 0, &right, &SwordSDs[3], &SwordSDs[2], 64, 32, 0, 1},
        {"sword, plain", 0, 3, 31, 0, 0, nullptr, &SwordSDs[2], &SwordSDs[2], 64, 32, 0, 1},
        {"animation graphic in 32-dot cells", 0, 4, 1, 17, 0, nullptr, &chara[2], &chara[2], 32, 32, 0, 1},
        {"animation graphic facing right, frame plus extra", 1, 4, 1, 16, 1, &right, &chara[3], &chara[2], 32, 32, 0,
         1},
        {"own cells of factor 2: 8 a row", 0, 4, 2, 9, 0, nullptr, &chara[6], &chara[6], 64, 64, 1, 2},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps results of an earlier selection from passing a later
        // check.
        cSpriteInfo s;
        s.SelectChip(c.type, c.kind, c.index, c.frame, c.obj, c.extra);
        EXPECT_EQ(s.pSrc, c.src) << c.what;
        if (c.opp) { EXPECT_EQ(s.pSrcOther, c.opp) << c.what; }
        EXPECT_EQ(s.nSrcX, c.x) << c.what;
        EXPECT_EQ(s.nSrcY, c.y) << c.what;
        EXPECT_EQ(s.bOwnCell, c.ownCell) << c.what;
        EXPECT_EQ(s.nCellScale, c.scale) << c.what;
    }
    // Falling back to pair 22, 23 is silent. An animation record past its list, tested below, does
    // count as a report.
    EXPECT_EQ(m_env->Closes(), 0);

    // Cell factors 0 and 20 count at least 1, with at least one cell a row.
    cBmpCharaExcRec& rec = Database.m_vecBmpCharaExc.At(2);
    struct Factor {
        int32_t f, scale, x, y;
    };
    // Frame 9 is traced through each factor. Factor 0 acts as 1, with 16 cells a row, so x is 9 *
    // 32. Factor 20 makes cells of 640 dots, one a row, so y is 9 * 640. Factor 2 has 8 a row, so
    // frame 9 is column 1 of row 1.
    for (const Factor& f : {Factor{0, 1, 9 * 32, 0}, Factor{20, 20, 0, 9 * 20 * 32}, Factor{2, 2, 64, 64}}) {
        // rec refers into the global list, so SelectChip sees the new size on its next call.
        rec.m_nCellSize = f.f;
        cSpriteInfo s;
        s.SelectChip(0, 4, 2, 9, nullptr, 0);
        EXPECT_EQ(s.nCellScale, f.scale) << f.f;
        EXPECT_EQ(s.nSrcX, f.x) << f.f;
        EXPECT_EQ(s.nSrcY, f.y) << f.f;
    }
    EXPECT_EQ(m_env->Closes(), 0);
}

TEST_F(SelectChip, BothPicturePathsAndABadRecord)
{
    static cDDCon con;
    cDDCon* saved = lpDDCon;
    // The stretch path needs both this object and the setting below. The checks here are EXPECT,
    // which carry on after a failure, so the saved pointer is still restored further down;
    // TearDown does not restore it.
    lpDDCon = &con;
    IniValues.DD_VideoStretch = 1;
    cChara right;
    right.m_bRight = 1;
    cSpriteInfo s;
    s.SelectChip(1, 1, 37, 3, &right, 0);
    EXPECT_EQ(s.pSrc, Pic(9));  // the stretch path: Character3's pair 8, 9
    EXPECT_EQ(s.pSrcOther, Pic(8));
    // pOwnOther holds the picture for the same facing from the other path's pair, 26 and 27.
    EXPECT_EQ(s.pOwnOther, Pic(27));
    s.SelectChip(0, 0, 1, 0, nullptr, 0);
    EXPECT_EQ(s.pSrc, Pic(2));
    // Of a graphic's four surfaces, the first two serve the stretch path and the last two the
    // plain one. Graphic 1 therefore starts at surface 0 here, but at 2 in the case table.
    s.SelectChip(0, 4, 1, 0, nullptr, 0);
    EXPECT_EQ(s.pSrc, &CharaSDs[0]);
    SelectChipSheets();
    EXPECT_EQ(lpMarkSD, Pic(43));
    EXPECT_EQ(lpEffectWorkSD, Pic(67));
    EXPECT_EQ(lpEffectWork2SD, Pic(68));
    IniValues.DD_VideoStretch = 0;
    SelectChipSheets();
    EXPECT_EQ(lpMarkSD, Pic(44));
    EXPECT_EQ(lpEffectWorkSD, Pic(68));
    lpDDCon = saved;
    EXPECT_EQ(m_env->Closes(), 0);

    // A record past the list, and surfaces past the vector: reported, element 0.
    s.SelectChip(0, 4, 5, 0, nullptr, 0);
    EXPECT_EQ(s.pSrc, &CharaSDs[0]);
    EXPECT_EQ(m_env->Closes(), 3);
}

// The demo's pictures in one personality, with sword and animation surfaces
// of our own.
class ChipDraw : public demotest::MakeDemoTest, public ::testing::WithParamInterface<Mode> {
protected:
    // The demo project is set up first, then the graphics, and the surfaces come last because they
    // are created through those graphics.
    void SetUp() override
    {
        MakeDemoTest::SetUp();
        m_gfx = std::make_unique<demotest::DemoGraphics>(GetParam());
        ASSERT_TRUE(m_gfx->m_bOk);
        ASSERT_TRUE(m_gfx->LoadFilePictures());
        // The work pictures the game scene makes, for the DirectDraw circle stamp.
        const int32_t work[] = {67, 68};
        ASSERT_TRUE(DDLoadPictures(SysBitmapSDs, work, 2));
        // Sword type 0 and animation graphic 1, each four surfaces drawn with
        // a pattern of cells.
        CharaSDs.reserve(4);
        SwordSDs.reserve(4);
        for (int32_t i = 0; i < 4; ++i) {
            ASSERT_TRUE(DDAddSurface(SwordSDs, SwordSDInfo, 256, 256, 1, 0, 0, nullptr));
            ASSERT_TRUE(DDAddSurface(CharaSDs, CharaSDInfo, 512, 512, 1, 0, 0, nullptr));
            // All four surfaces get the same pattern, so the images cannot show which one was
            // chosen. The SelectChip tests check that.
            Cells(&SwordSDs[static_cast<size_t>(i)], 32, 100);
            Cells(&CharaSDs[static_cast<size_t>(i)], 64, 160);
        }
        Database.m_vecBmpCharaExc.assign(2, cBmpCharaExcRec{});
        Database.m_vecBmpCharaExc.At(1).m_bBigCell = 1;
        // Factor 2 gives 64-dot cells, matching the pattern drawn above, so a 512-dot surface
        // holds 8 by 8 cells and frame 63 is the last.
        Database.m_vecBmpCharaExc.At(1).m_nCellSize = 2;
    }
    // Surfaces are released while m_gfx still exists, and the demo project goes last, the reverse
    // of SetUp.
    void TearDown() override
    {
        DDReleaseSurfaceVec(SwordSDs);
        DDReleaseSurfaceVec(CharaSDs);
        SwordSDs.clear(), SwordSDInfo.clear();
        CharaSDs.clear(), CharaSDInfo.clear();
        Database.m_vecBmpCharaExc.clear();
        m_gfx.reset();
        MakeDemoTest::TearDown();
    }
    // Squares of cell size in colours from base on, each with a dark corner.
    static void Cells(DDSURFACEDATA* sd, int32_t cell, int32_t base)
    {
        DDFillSurface(sd, 0);
        for (int32_t y = 0; y < sd->nHeight / cell; ++y)
            for (int32_t x = 0; x < sd->nWidth / cell; ++x) {
                // The two-dot margin and the dark top left corner make a shifted, mirrored or
                // wrongly scaled cell visible. Neighbouring cells differ in colour because the
                // colour follows x + y.
                DDFillRect(sd, x * cell + 2, y * cell + 2, cell - 4, cell - 4, static_cast<DWORD>(base + (x + y) % 8));
                DDFillRect(sd, x * cell + 2, y * cell + 2, cell / 4, cell / 4, 1);
            }
    }
    static void Background() { DDFillRect(&BackBuffer, 0, 0, 640, 480, 20); }
    // Takes the top left w by h dots of a frame 640 dots wide. It does no bounds check, so callers
    // assert the frame size first.
    static std::vector<uint32_t> Crop(const std::vector<uint32_t>& frame, int32_t w, int32_t h)
    {
        std::vector<uint32_t> out;
        for (int32_t r = 0; r < h; ++r) out.insert(out.end(), frame.begin() + r * 640, frame.begin() + r * 640 + w);
        return out;
    }
    std::unique_ptr<demotest::DemoGraphics> m_gfx;
};

TEST_P(ChipDraw, MiniChipsOfEveryKind)
{
    Background();
    // Row per kind: a few chips and frames, then the fallbacks and kind 5.
    const int32_t chips[5][4][2] = {
        {{0, 0}, {1, 0}, {16, 0}, {37, 0}},  {{0, 0}, {1, 3}, {2, 5}, {-1, 0}},
        {{0, 0}, {1, 0}, {15, 0}, {31, 0}},  {{0, 0}, {1, 0}, {31, 0}, {62, 0}},
        {{1, 0}, {1, 1}, {1, 9}, {1, 63}},
    };
    for (int32_t kind = 0; kind < 5; ++kind)
        for (int32_t n = 0; n < 4; ++n)
            DrawChip(&BackBuffer, 8 + n * 24, 8 + kind * 24, kind, chips[kind][n][0], chips[kind][n][1]);
    DrawChip(&BackBuffer, 8, 128, 5, 0, 0);
    const std::vector<uint32_t> frame = m_gfx->Frame();
    ASSERT_EQ(frame.size(), 640u * 480u);
    // The mode name is part of the image name, so each personality is compared with its own
    // picture.
    EXPECT_EQ(test::CheckGolden("objects", std::string("chips_") + gfxtest::ModeName(GetParam()), Crop(frame, 112, 144),
                                112, 144),
              "");
}

TEST_P(ChipDraw, DistanceOverlayShapes)
{
    objtest::cTestScene scene;
    // Sets the global sheet and work picture pointers for the current path, so it has to run
    // before the overlay is drawn.
    SelectChipSheets();
    Background();
    // Seven characters in a column, one shape each; the circle at 100 dots
    // goes through the DirectDraw stamp, the line shapes at 24.
    cCharaList charas;
    for (int32_t shape = 0; shape <= 6; ++shape) {
        cChara& c = charas.emplace_back();
        c.Setup(shape, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, shape % 2, kMoveWalk, 0);
        c.m_rcPos.left = 320 + 300 + (shape == 6 ? 0 : 0), c.m_rcPos.top = 320 + 40 + shape * 60;
        c.ClampX(2), c.ClampY(2);
        // The screen rectangle is derived from the position and does not follow it by itself, so
        // it is refreshed after the position is set and clamped.
        c.UpdateScreenRect();
        c.m_bActive = 1;
        cCond& cond = c.m_Def.m_vecCond.emplace_back();
        cond.m_nKind = 7;
        cond.m_nShape = static_cast<int8_t>(shape);
        cond.m_nValue = shape == 6 ? 6 : 1;  // half blocks
        // The distance is 16 dots for each half block plus these dots: 6 * 16 + 4 = 100 for the
        // circle, 1 * 16 + 8 = 24 for the others.
        cond.m_nRightVarIdx = shape == 6 ? 4 : 8;
        cond.m_nLeftKind = 1;  // shown
        cond.m_nLeftVarKind = static_cast<int8_t>(shape);
        cond.m_nRightKind = cond.m_nRightObject = 1;
        // The scene keeps a plain pointer, so the character must stay at its address until the
        // overlay has been drawn.
        scene.m_scene.m_vGroupList.At(1).push_back(&c);
    }
    // Not drawn: hidden by mode 0, inactive without its flag, and dying.
    for (int32_t k = 0; k < 3; ++k) {
        cChara& c = charas.emplace_back();
        c.Setup(10 + k, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, kMoveWalk, 0);
        c.m_rcPos.left = 320 + 40, c.m_rcPos.top = 320 + 40 + k * 100;
        c.ClampX(2), c.ClampY(2);
        c.UpdateScreenRect();
        // Each k changes one thing: 0 clears the mode, 1 the active state, and 2 sets dying. A
        // character that wrongly appears thus points to the check that let it through.
        c.m_bActive = k != 1;
        c.m_bDying = k == 2;
        cCond& cond = c.m_Def.m_vecCond.emplace_back();
        cond.m_nKind = 7;
        cond.m_nValue = 2;
        cond.m_nLeftKind = k == 0 ? 0 : 1;
        scene.m_scene.m_vGroupList.At(2).push_back(&c);
    }
    // A flow's start conditions draw in the second batch; a huge distance
    // around an on-screen character draws nothing at all.
    cChara& flowChara = charas.front();
    cFlow& flow = flowChara.m_Def.m_vecFlow.emplace_back();
    cCond& far = flow.m_vecCond.emplace_back();
    // At 16 dots a half block this distance is far beyond the 32-bit range, so the case also
    // covers overflow.
    far.m_nKind = 7, far.m_nShape = 6, far.m_nValue = 0x7FFFFFFF, far.m_nLeftKind = 1;
    far.m_nRightKind = far.m_nRightObject = 1;
    // far is completely filled before this append, since a growing vector may move its elements
    // and leave the earlier reference invalid.
    cCond& near = flow.m_vecCond.emplace_back();
    near.m_nKind = 7, near.m_nShape = 3, near.m_nValue = 3, near.m_nLeftKind = 1, near.m_nLeftVarKind = 7;
    near.m_nRightKind = near.m_nRightObject = 1;

    // The overlay is given no characters; it finds them through the groups of the current scene.
    DrawDistanceCondAreas(&BackBuffer);
    const std::vector<uint32_t> frame = m_gfx->Frame();
    ASSERT_EQ(frame.size(), 640u * 480u);
    // The whole frame is compared, so a stray shape anywhere on the screen fails the test.
    EXPECT_EQ(test::CheckGolden("objects", std::string("distance_") + gfxtest::ModeName(GetParam()), frame, 640, 480),
              "");
}

INSTANTIATE_TEST_SUITE_P(Personalities, ChipDraw, ::testing::Values(Mode::kD3D32, Mode::kDD32),
                         [](const ::testing::TestParamInfo<Mode>& info) { return gfxtest::ModeName(info.param); });

}  // namespace
